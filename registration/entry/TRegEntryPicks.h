#pragma once
// The pick lists of the registration entry dialog: the saved owners (owner 1 and the two
// lessees), the lienholders and the insurers, the lienholder favourites, and the
// lienholder combos' keys and exits.
//
//   auto* picks = new TRegEntryPicks(dialog);   // the dialog owns it
//   picks->RegisterHandlers();
//   ...
//   picks->ShowLienFavourites();                // on every activation of the dialog
//
// A pick acts only when the clerk chose another row in the combo's list than the one it
// showed when the list opened; the picked row is the row of the pick table (dmPELLOXData:
// OwnerSelTbl, OwnerSelLseTbl, LienSelTbl, InsSelTbl, InsCodeSelTbl) behind the chosen
// item. A pick writes to the row only while it is not browsing.
//
//   owner 1     Owner1LastName, Owner1Type, Owner1FID; residential address into entry 2,
//               mailing into entry 1; the owner-type rules; the lessee page rule
//   lessee 1    Lessee1LastName, Lessee1Type, Lessee1FID; residential into entry 7,
//               mailing into entry 6; lessee 1's individual fields reset
//   lessee 2    Lessee2LastName, Lessee2Type, Lessee2FID; its individual fields reset
//   lienholder  LienNName, LienNCode, address into entry 4 (5); lienholder 1 enables the
//               lienholder 2 controls; the favourite box follows the code shown
//   insurer     InsCoName, InsCoCode (by name or by code); Enter moves on, from the code
//               straight to the policy change date
//
// Favourites: FAVOURITE of the MALIENHD rows of a lien code is "Z" for a favourite and
// empty otherwise. A click on a favourite box stores the box's state for the code shown
// (one bound UPDATE on the data folder's database), then the lienholder pick list is
// read again. With no code shown the box is unchecked and nothing is stored. A failed
// update is not reported: the boxes are set again from what is stored.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class TEntryForm;
class TfrmRegEntryDlg;
struct TEntryEventArgs;

namespace db {
class DataSet;
} // namespace db

class TRegEntryPicks : public QObject {
    Q_OBJECT
public:
    // Lives as long as the dialog (its parent).
    explicit TRegEntryPicks(TfrmRegEntryDlg& dialog);
    ~TRegEntryPicks() override;

    // Binds with the dialog's form: dblcbOwner1LastNameCloseUp, dblcbLesseeLastNameCloseUp,
    // dblcbLessee2LastNameCloseUp, dblcbLien1NameCloseUp, dblcbLien2NameCloseUp,
    // dblcbLien1NameExit, dblcbLien2NameExit, LienNamePress, dblcbLien2NameKeyPress,
    // dblcbInsCoCloseUp, dblcInsCodeCloseUp, cbLien1FavouritesClick,
    // cbLien2FavouritesClick; and the Lien/Insurance page's entry (tsLienSheetEnter) and
    // the page control's exit (pgcRegiEntExit), which come from the focus moves.
    void RegisterHandlers();

    // Both favourite boxes from the row's Lien1Code and Lien2Code; errors leave a box
    // unchecked.
    void ShowLienFavourites();
    // True when the MALIENHD row of the code has FAVOURITE "Z"; false without such a row
    // or when it cannot be read.
    static bool IsLienFavourite(const QString& lienCode);
    // Stores the favourite mark of every MALIENHD row of the code; throws EDatabaseError.
    static void StoreLienFavourite(const QString& lienCode, bool favourite);

    // The handlers, callable directly.
    void Owner1Pick(QWidget* sender);
    void Lessee1Pick(QWidget* sender);
    void Lessee2Pick(QWidget* sender);
    // The owner pick table's row the combo chose into the party's name, type and FID
    // (party: "Owner1", "Lessee1", "Lessee2") and its residential and mailing addresses
    // into those address entries (-1: none); false when no row was picked or the row is
    // browsing.
    bool TakePickedParty(QWidget* sender, const char* party, int residentialEntry, int mailingEntry);
    void LienPick(int lien, QWidget* sender);
    void LienExit(int lien);
    // The name fields' filter (TRegEntryFields::NameKeyPress), then Enter: Enter pressed
    // and, with no list open, the lienholder's exit.
    void LienKeyPress(int lien, TEntryEventArgs& e);
    void InsurerPick(QWidget* sender, bool byCode);
    void FavouritesClick(int lien);
    void LienSheetEnter();

private:
    // The picked row of the combo's pick table, positioned; null when the combo did not
    // report a change (or has no such row).
    db::DataSet* PickedRow(QWidget* combo);
    db::DataSet* PickTable(const QString& comboName) const;
    void WatchList(const QString& comboName);
    void RefillCombos(const QString& tableName);
    void FocusChanged(QWidget* old, QWidget* now);
    QString Column(db::DataSet& table, const char* column) const;
    void SetAddress(int entry, const QString& line1, const QString& line2, const QString& city,
                    const QString& state, const QString& zip);
    void SetFavouriteBox(int lien, bool checked);

    TfrmRegEntryDlg& m_dialog;
    // Gone once the dialog is being destroyed (its window still reports focus moves).
    QPointer<TEntryForm> m_form;
    // The item each watched combo showed when its list last opened.
    QHash<QString, int> m_indexAtDropDown;
    QList<db::DataSet*> m_opened;
};
