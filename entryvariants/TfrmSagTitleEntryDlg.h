#pragma once
// "Salvage Entry": the window in which a clerk edits one salvage title (TransType "LS"),
// on a cursor of its own (TRegtRow). It is the title entry
// window reduced (no trade-ins, second owner, lienholders or plate; the owner a business
// whose type is not the clerk's to change) and extended by three things of its own:
//
// - the salvage title brands: a primary brand and three secondary brands, kept in pairs
//   in SalvageBrand1 and SalvageBrand2 (TSagTitleRules); the rebuilt brand ("RPRB") opens
//   and fills the secondary brands, a parts-only vehicle ("PART") clears and closes them;
//   the pairs reach the row when the focus leaves the brand panel;
// - the alternate mailing address (address entry 9, InsType "Y" while used): filled from
//   the company while its fields stay locked, until the clerk confirms with Edit that it
//   is a business address (InsVerified "Y");
// - the contact: the company's name (Lien1Name) and its contact person, e-mail and phone
//   (the second party's host columns), defaulted from the company where empty.
//
// A vehicle inquiry also makes the vehicle's title owner the seller. New runs the
// salvage wizard and goes on with the new salvage title.
//
// One window at a time, a child window of the main window, created by the transaction
// list for a new salvage title (after the salvage wizard) or for a row of type "LS"; the
// process-wide reference (Current) stands while it lives.

#include "TfrmRegEntryDlg.h"

#include <QHash>

class TfrmSagTitleEntryDlg : public TfrmRegEntryDlg {
    Q_OBJECT

public:
    explicit TfrmSagTitleEntryDlg(QWidget* parent = nullptr);
    ~TfrmSagTitleEntryDlg() override;

    // The open salvage entry window, or null.
    static TfrmSagTitleEntryDlg* Current();
    // Set once a salvage entry window was activated, cleared when one is created and
    // destroyed: before its first activation the alternate address check box fills the
    // screen but stores no address entry.
    static bool DialogActive();

    void FormActivate() override;

    // --- the salvage dialog's own handlers ---
    void dblcbPriBrandChange();
    void PnlSagBrangExit();
    void cbAltMailAddrClick();
    void btnAltMailAddrEditClick();
    // The owner type changed through the row: the business fields rule, nothing more.
    void dblcbOwner1TypeChange();
    // Shows a brand pair column in two brand combos.
    void ShowBrandPair(const QString& value, const QString& first, const QString& second);

protected:
    std::optional<TEntryRowKey> RunNewWizard() override;
    void FamilyScreenState(bool open) override;
    void FamilyEnabling(bool editable) override;

private:
    void RegisterSalvageHandlers();
    void ShowBrands();
    bool Editable() const;
    // The company's title owner as the seller, out of a vehicle inquiry's answer row.
    void SellerAddressFromAnswer(const QHash<QString, QString>& answer);
    void SellerNameFromAnswer(const QHash<QString, QString>& answer);

    QString m_lastTemplateName;
};
