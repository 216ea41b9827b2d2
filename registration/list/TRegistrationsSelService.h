#pragma once
// The commands of the transaction list ("Registration Selection") on the registration
// table, without the window: selecting for transmission, the conflict and busy checks of
// the entry dialogs, the record lock, validation, the renewal's control number, mode and
// preset values, and deleting with the reserved plate and decal given back.
//
// Every command finds the transaction in the shared registration table (RegtTbl) by
// CompanyID and Control and works there. The entry dialogs edit that same row of that
// same table while they are open, so a command that would move the table to another row
// (or delete one) first asks RefuseWhileEntryOpen: while any entry dialog is open the
// command is refused with the message of the open dialog, and nothing moves.
//
//   TRegistrationsSelService service(*dmPELLOXRegt->RegtTbl(), dmPELLOXRegt->MARegt());
//   if (!service.RefuseWhileEntryOpen() && service.SelectForTransmit(key, true))
//       ...                                   // its validation failed: open it
//
// Messages go through the prompt service, today through the clock.

#include "IRegistrationFamilies.h"
#include "RegEntryOpening.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace db {
class DataSet;
class Database;
} // namespace db

// A transaction of the list: its company and control number.
struct TRegtKey {
    int companyId = 0;
    QString control;
};

class TRegistrationsSelService {
public:
    // The entry dialogs' window classes.
    static const QString RegEntryDlg;
    static const QString RenEntryDlg;
    static const QString RegTitleEntryDlg;
    static const QString SagTitleEntryDlg;
    static const QStringList& EntryDialogs();

    // regt: the shared registration table; data: its database (for the counts).
    TRegistrationsSelService(db::DataSet& regt, std::shared_ptr<db::Database> data);

    // --- the selection count ---
    // The number of the company's selected rows that are not complete.
    int SelCount() const { return m_selCount; }
    void RecountSelection(int companyId);

    // Finds the transaction in the registration table (opened when closed).
    bool Locate(const TRegtKey& key);

    // --- the entry dialogs ---
    // The conflict check of opening or starting a transaction of the type (its conflict
    // group in the table of transaction types): a type of the renewal family conflicts
    // with an open registration entry dialog, every other type with an open renewal-family
    // dialog. True (after telling the clerk) on a conflict.
    static bool EntryDialogBusy(const QString& transType);
    // The open entry dialog (its window class); empty when none is open.
    static QString OpenEntryDialog();
    // True (after telling the clerk which entry is open) while an entry dialog holds a
    // row of the registration table: a command that moves the table or deletes a row
    // must not run then.
    static bool RefuseWhileEntryOpen();
    // True when the entry dialog of the transaction's family is open on that very row (the
    // table stands on it): opening it again only brings the dialog to the front.
    bool EntryDialogOnRow(const TRegtKey& key, const QString& transType) const;

    // --- selecting ---
    // True when the transaction could not be selected because its validation failed (it
    // needs the clerk's attention); false when it was selected, refused for its status
    // (told when showMessages) or not found.
    bool SelectForTransmit(const TRegtKey& key, bool showMessages);
    // Clears the transaction's Selected flag.
    void Deselect(const TRegtKey& key);
    // Validates the transaction and stores the result; false when it is not found.
    bool Validate(const TRegtKey& key);

    // --- opening ---
    // The type code the conflict check of opening a transaction of the type uses.
    static QString ConflictCheckFor(const QString& transType);
    // The entry dialog of a transaction type and the mark it is shown with when the list
    // opens a row of it.
    static QString EntryDialogFor(const QString& transType);
    static TEntryMark EntryMarkFor(const QString& transType);
    // Puts the table's current row into edit state (its record lock); false after telling
    // the clerk when another workstation holds it or the edit failed.
    bool LockCurrentRegt();
    // Finds and locks the transaction; only an incomplete one stays in edit state. False
    // when it is not found.
    bool FindAndLock(const TRegtKey& key);

    // --- renewals ---
    // The control number proposed for a renewal of a transaction: "R" in front of a short
    // number, or in place of the first character, or of the second when the first is
    // already "R"; a full number that begins with two R's is refused with a warning and
    // comes back unchanged.
    static QString RenewalControlNumber(const QString& control);
    // On the table's current row (FindAndLock): 1 for a complete transaction that is not
    // a renewal, else 0; and the values the renewal wizard is given.
    int RenewalMode() const;
    TRenewalPresets RenewalPresets() const;

    // --- deleting ---
    enum class TDeleteResult { NotIncomplete, Declined, Deleted, NotFound };
    // Deletes an incomplete transaction after the clerk's Yes: its plate and decal go
    // back to stock when they are reserved for this very control number, its messages
    // and the row go in the same job.
    TDeleteResult DeleteRegistration(const TRegtKey& key, const QString& listedStatus);

private:
    void SetSelected(bool selected);
    void ReleaseInventoryItem(const QString& serial, const QString& control, int locationId, QStringList& problems);

    db::DataSet& m_regt;
    std::shared_ptr<db::Database> m_data;
    int m_selCount = 0;
};
