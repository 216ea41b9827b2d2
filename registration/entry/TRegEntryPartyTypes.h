#pragma once
// The four party type combos of the registration entry dialog (owner 1, owner 2, lessee 1,
// lessee 2) and their keyboard protocol:
//   Enter     clears "list dropped" and "Enter pressed" and turns the dialog's key preview
//             off (owner 1 also remembers its type at entry, the "old" type of a lease
//             change);
//   DropDown  sets "list dropped";
//   KeyPress  Enter sets "Enter pressed" and, with no list open, runs the combo's exit;
//   CloseUp   clears "list dropped" and, after Enter, runs the combo's exit;
//   Exit      turns key preview back on; after Enter, clears it and moves to the next
//             control. Owner 1's exit first shows the Lessee page for a leasing company
//             ("L") and hides it for any other type while the lessee section is empty.
// Owner 1's type change (while the row is being edited or inserted) moves the party data
// for a lease (TRegEntryParties::ConfirmLeaseChange) and then sets the owner, garage and
// tax exemption controls by the new type.
//
//   auto* types = new TRegEntryPartyTypes(form, parties, row, owner1Type, setKeyPreview);
//   types->RegisterHandlers();   // form owns it
//
// Lessee 1's change (TRegEntryParties) and lessee 2's close-up (its own individual-field
// rule) are not bound here.

#include <QObject>
#include <QString>

#include <functional>

class QWidget;
class TEntryForm;
class TRegEntryParties;

namespace db {
class DataSet;
} // namespace db

class TRegEntryPartyTypes : public QObject {
    Q_OBJECT
public:
    // form: the built dialog (the parent of this object); parties: the dialog's party
    // routines; row: the registration row; owner1Type: owner 1's type as the dialog reads
    // it; setKeyPreview: turns the dialog's Enter-moves-on handling on or off.
    TRegEntryPartyTypes(TEntryForm& form, TRegEntryParties& parties, std::function<db::DataSet*()> row,
                        std::function<QString()> owner1Type, std::function<void(bool)> setKeyPreview);

    // Binds dblcbOwner1TypeEnter/DropDown/KeyPress/CloseUp/Change/Exit,
    // dblcbOwner2TypeEnter/DropDown/KeyPress/CloseUp/Change/Exit,
    // dblcbLessee1TypeEnter/DropDown/KeyPress/CloseUp/Exit and
    // dblcbLessee2TypeEnter/DropDown/KeyPress/Exit.
    void RegisterHandlers();

    // Owner 1's type change, by the combo's value.
    void Owner1TypeChange();
    // Owner 1's exit: the lessee page rule of the exit, key preview, Enter moves on.
    void Owner1TypeExit();

    bool EnterPressed() const { return m_enterPressed; }
    bool ListDropped() const { return m_listDropped; }

private:
    void TypeEnter();
    bool TypeKeyPress(QChar key, const std::function<void()>& exit);  // true: key taken
    void TypeCloseUp(const std::function<void()>& exit);
    void TypeExit();  // key preview on; after Enter: clear it and move on
    bool RowEditing() const;
    QString TaxExemptCode() const;

    TEntryForm& m_form;
    TRegEntryParties& m_parties;
    std::function<db::DataSet*()> m_row;
    std::function<QString()> m_owner1Type;
    std::function<void(bool)> m_setKeyPreview;
    bool m_enterPressed = false;
    bool m_listDropped = false;
};
