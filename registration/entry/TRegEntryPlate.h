#pragma once
// The plate fields of the registration entry window: the plate number with its
// reservation in the dealer's inventory, the "..." plate-change button, and the plate
// type, transaction type and location combos whose changes clear the plate.
//
// A New Issue ("NA") takes its plate from stock: entering the empty plate number field
// reserves the next available plate of the plate type for the registration (unless the
// company keeps no plate stock, CompL2); a plate typed (or put there by the correction
// dialog) is looked up and reserved in place of the one held, after offering to return
// the held one. Every other transaction type keeps the customer's own plate, and a
// registration that was a New Issue when the window opened gives its stock plate back.
//
// The window's plate bookkeeping (TPlateReservation) keeps the held plate, the plate at
// load, the swapped mark and the row's plates given back to stock (Finish and Cancel
// settle them); this class keeps what only its handlers need. When the plate type's
// stock is empty the clerk is told once per plate type chosen, not at every entry.

#include <QObject>
#include <QSet>
#include <QString>

class TfrmRegEntryDlg;
struct TEntryEventArgs;
class QWidget;

class TRegEntryPlate : public QObject {
    Q_OBJECT
public:
    // Lives as long as the dialog (its parent).
    explicit TRegEntryPlate(TfrmRegEntryDlg& dialog);

    // Binds the handlers with the dialog's form and the dialog's cancel.
    void RegisterHandlers();

    // --- plate number ---
    void odsfPlateNoEnter();
    void odsfPlateNoExit();
    void sbPlateChangeClick();
    // Offers to return the held plate when another number stands in the field; true when
    // the clerk let it go (the inventory view then stands on the number in the field),
    // false when there was nothing to offer or the clerk kept it (the field shows the held
    // plate again and the view stands on it).
    bool OfferReturnHeldPlate(const QString& heldPlate, const QString& loadedPlate);

    // --- plate type ---
    void dblcbPlateTypeEnter();
    void dblcbPlateTypeChange();
    void dblcbPlateTypeKeyPress(TEntryEventArgs& e);
    void dblcbPlateTypeCloseUp();
    void dblcbPlateTypeExit();

    // --- transaction type ---
    void dblcbTransTypeEnter();
    void dblcbTransTypeChange(QWidget* sender);
    void dblcbTransTypeKeyPress(TEntryEventArgs& e);
    void dblcbTransTypeCloseUp();
    void dblcbTransTypeExit();

    // --- location ---
    void dblcbLocationCloseUp();
    void dblcbLocationExit();

    bool PlateTypeChanged() const { return m_plateTypeChanged; }
    bool TransTypeChanged() const { return m_transTypeChanged; }
    bool BackFromPlateChange() const { return m_backFromPlateChange; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Positions the inventory's registration view on the plate; false when unknown.
    bool LocateItem(const QString& serial) const;
    QString ItemText(const char* column) const;
    // The plate is reserved in the inventory for this row's control number.
    bool ReservedForThisRow(const QString& serial) const;
    // Reserves the item the inventory view stands on; the answer becomes the held plate.
    // A refused reservation keeps the plate held before when it is still reserved for
    // this row, and the field shows what is held. Answers the inventory's answer.
    QString ReserveCurrentItem(const QString& previousHeld);
    void SetPlateNo(const QString& plate);
    bool CompanyKeepsNoStock() const;

    TfrmRegEntryDlg& m_dialog;
    bool m_plateTypeChanged = false;      // the plate type combo's text changed since entered
    bool m_transTypeChanged = false;      // the transaction type combo changed with the focus
    bool m_backFromPlateChange = false;   // the plate-change dialog was just shown
    QString m_locationSeen;               // the location combo's value when last entered or closed
};
