#pragma once
// "Registration Template Entry": edits one registration template, the current row of
// dmPELLOXRegt->RegtTemplateTbl(), in the state the template list left it: a new row
// (insert state), an opened one (edit state) or one opened read-only because another
// station holds it (browse state: every input is disabled and Save only closes).
// Shown modally by the template list.
//
// Layout, top to bottom: the status panel pnlStatus (template name odsfName, sale type
// dblcbSaleType, dealer number odsfDealerNbr), the toolbar (btnSave "&Save", btnCancel
// "&Cancel", btnExit "E&xit", btnHelp "&Help") and pnlMain with the five pages between
// the focus traps pnlPrior and pnlNext. Fields and pages come from RegTemplateFormDef
// and are built by the entry framework (TEntryForm), bound to the template row.
//
// Behaviour in short (the handlers below carry the detail):
//   - Activation opens the choice tables (owners, lessees, lienholders, insurers, makes,
//     body types, inventory types; closed again when the dialog closes), filters the
//     plate types by the transaction type, sets the Lessee page and the read-only state.
//   - The Lessee page shows while the owner type is "L" or any lessee field holds a
//     value; the owner page's garage county shows only while it is hidden.
//   - Save: an empty name is refused ("Template name is required."); otherwise VehColors
//     becomes the primary colour followed by the second, Owner1ID a copy of Owner1FID,
//     the row is posted, put back into edit state, and the dialog closes (Accepted).
//   - Cancel cancels the row's changes and closes; Exit (and the close box, Escape)
//     closes without posting or cancelling.
//   - Enter moves to the next control; tabbing past the last control of a page turns to
//     the next page, past the last page saves; tabbing back before the first control
//     turns to the previous page.
// Errors of a handler (a post the database refuses ...) are shown as error boxes; the
// dialog stays open.

#include "EntryDialogHelpers.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QTabWidget;
class QToolBar;
class QToolButton;
class TEntryController;
class TEntryForm;
struct TEntryEventArgs;

namespace db {
class DataSet;
} // namespace db

class TfrmRegTemplateEntryDlg : public QDialog {
    Q_OBJECT
public:
    // "Registration Template Entry" on the current row of dmPELLOXRegt->RegtTemplateTbl():
    // a new row (insert state), an opened one (edit state) or one opened read-only
    // (browse state). Shown modally by the template list.
    explicit TfrmRegTemplateEntryDlg(QWidget* parent = nullptr);
    ~TfrmRegTemplateEntryDlg() override;

    // The template row.
    db::DataSet& Row() const;
    TEntryForm& Form() const { return *m_form; }

    QWidget* pnlStatus = nullptr;
    QToolBar* ToolBar = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnCancel = nullptr;
    QToolButton* btnExit = nullptr;
    QToolButton* btnHelp = nullptr;
    QWidget* pnlMain = nullptr;
    QWidget* pnlPrior = nullptr;
    QWidget* pnlNext = nullptr;
    QTabWidget* pgcTemplate = nullptr;

    // --- life cycle ---
    void FormCreate();
    // Runs when the dialog is first shown.
    void FormActivate();
    void FormClose();

    // --- toolbar ---
    void btnSaveClick();
    void btnCancelClick();
    void btnExitClick();
    void btnHelpClick();

    // --- screen state ---
    // Every input disabled in browse state; the dealer number only with sale type "D";
    // sale type and dealer number hidden for a company of Type "C".
    void ApplyReadOnlyState();
    // Shows or hides the Lessee page by the owner type and the lessee fields.
    void ApplyLesseePage();
    bool LesseePageVisible() const;
    // Filters the plate types by the row's transaction type and refills their list.
    void FilterPlateTypes();

    // --- field handlers (bound by name through the form) ---
    void dblcbOwner1TypeExit();
    void dblcbOwner1TypeCloseUp();
    void dblcbSaleTypeCloseUp();
    void dblcbTransTypeEnter();
    void dblcbTransTypeChosen();
    void odnfVehPriceExit();
    // The zip look-ups of the three address blocks: true when the zip code is known.
    bool dblcbOwner1ZipExit();
    bool dblcbLesseeZipExit();
    bool dblcbLien1ZipExit();
    void cbxOwnerCityExit();
    void odsfLesseeCityExit();
    void cbxOwnerCountyExit();
    void cbxLesseeCountyExit();

    // The characters that address, city and lienholder-name fields refuse.
    static bool IsRefusedNameKey(QChar key);

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFrame();
    void RegisterHandlers();
    TEntryController* EntryController() const;

    QString Text(const QString& field) const;
    void SetText(const QString& field, const QString& value);
    bool Browsing() const;
    bool Editing() const;
    QString CompanyType() const;

    void FillCodeLists();
    void OpenChoiceTables();
    void CloseChoiceTables();
    db::DataSet* ChoiceTable(const QString& name) const;
    void FillLookupCombo(const QString& controlName);

    // Zip look-up of a block: the zip, city and state controls and the garage (empty:
    // none).
    bool ZipLookup(const QString& zip, const QString& city, const QString& state, const QString& garage);
    void FillGarages(const QString& city, const QString& zip, const QString& garage);
    void AddGarage(const QString& garage, const QString& city, const QString& zip);
    // Copies the current row of a look-up table (positioned by the combo's choice) into
    // the template: pairs of look-up column and template column.
    void PickFrom(const QString& comboName, const QString& tableName, const QString& keyColumn,
                  const QList<std::pair<const char*, const char*>>& copies);

    // The combo Enter protocol.
    void CBExitAndMoveOn();
    void CBCloseUp();

    void FocusLater(const QString& controlName);
    void TurnPage(int step);
    void FocusEdgeOfPage(bool first);
    void FocusChanged(QWidget* now);

    std::unique_ptr<TEntryForm> m_form;
    std::unique_ptr<TEntryController> m_ownController;
    QList<db::DataSet*> m_openedTables;
    QList<QObject*> m_comboLists;   // the lists of the combo boxes
    TEntryComboKeys m_combo;
    std::optional<bool> m_lesseeShown;
    QString m_transTypeOnEnter;
    bool m_activated = false;
    bool m_closed = false;
};
