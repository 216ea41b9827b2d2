#pragma once
// The commands of the transaction list ("Registration Selection") on the registration
// table, without the window: selecting for transmission, the conflict and busy checks of
// the entry dialogs, the record lock, validation, the renewal's control number, mode and
// preset values, and deleting with the reserved plate and decal given back.
//
// Every command finds the transaction by CompanyID and Control on the list's own cursor
// (TRegtRow) and works there; the entry dialogs and the wizards have cursors of their own,
// so nothing the list does moves them. A row an entry dialog holds in edit state keeps its
// record lock: a command that would write or delete it is refused with the message of
// the open entry (another station's lock with the database's message).
//
//   TRegistrationsSelService service(dmPELLOXRegt->MARegt());
//   if (service.SelectForTransmit(key, true))
//       ...                                   // its validation failed: open it
//
// Messages go through the prompt service, today through the clock.

#include "services/IRegistrationFamilies.h"
#include "RegEntryOpening.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TRegtRow;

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

    // data: the registration database (MARegt).
    explicit TRegistrationsSelService(std::shared_ptr<db::Database> data);
    ~TRegistrationsSelService();
    TRegistrationsSelService(const TRegistrationsSelService&) = delete;
    TRegistrationsSelService& operator=(const TRegistrationsSelService&) = delete;

    // --- the selection count ---
    // The number of the company's selected rows that are not complete, counted when not
    // known. RecountSelection only marks it for counting again (of that company), and
    // not even that while no row was written since it was counted: a refresh of an
    // unchanged table costs no count, and a window can paint before it counts.
    int SelCount();
    bool SelectionCounted() const { return m_selCounted; }
    void RecountSelection(int companyId);

    // Finds the transaction on the list's own cursor, which then holds it alone, read by
    // its key as it is stored now.
    bool Locate(const TRegtKey& key);
    // The list's cursor, standing where the last Locate left it.
    db::DataSet& Regt();

    // --- the entry dialogs ---
    // The conflict check of opening or starting a transaction of the type (its conflict
    // group in the table of transaction types): a type of the renewal family conflicts
    // with an open registration entry dialog, every other type with an open renewal-family
    // dialog. True (after telling the clerk) on a conflict.
    static bool EntryDialogBusy(const QString& transType);
    // The open entry dialog (its window class); empty when none is open.
    static QString OpenEntryDialog();
    // The entry dialogs are single-instance windows: while the dialog of the class is
    // open, no other registration can open in it. True (after telling the clerk that the
    // entry is open) while it is.
    static bool RefuseWhileDialogOpen(const QString& dialog);
    // True (after telling the clerk which entry is open) while any entry dialog is open:
    // the batch and the import write rows such a dialog may hold.
    static bool RefuseWhileEntryOpen();
    // True when the entry dialog of the transaction's family is open on that very row:
    // opening it again only brings the dialog to the front.
    static bool EntryDialogOnRow(const TRegtKey& key, const QString& transType);

    // --- selecting ---
    // True when the transaction could not be selected because its validation failed (it
    // needs the clerk's attention); false when it was selected, refused for its status
    // (told when showMessages) or not found.
    bool SelectForTransmit(const TRegtKey& key, bool showMessages);
    // Clears the transaction's Selected flag (a row held in an entry dialog stays as it is,
    // told when showMessages).
    void Deselect(const TRegtKey& key, bool showMessages = true);
    // Validates the transaction and stores the result; false when it is not found.
    bool Validate(const TRegtKey& key);

    // --- opening ---
    // The type code the conflict check of opening a transaction of the type uses.
    static QString ConflictCheckFor(const QString& transType);
    // The entry dialog of a transaction type and the mark it is shown with when the list
    // opens a row of it.
    static QString EntryDialogFor(const QString& transType);
    static TEntryMark EntryMarkFor(const QString& transType);
    // Puts the cursor's current row into edit state (its record lock); false after telling
    // the clerk when another workstation holds it or the edit failed.
    bool LockCurrentRegt();
    // Finds the transaction and tries its record lock: the key the entry dialog opens on,
    // to be edited when the lock was free and the transaction is incomplete. The list's
    // cursor gives the lock back, so that the dialog takes it on its own row. Nothing
    // when it is not found.
    std::optional<TEntryRowKey> FindAndLock(const TRegtKey& key);

    // --- renewals ---
    // The control number proposed for a renewal of a transaction: "R" in front of a short
    // number, or in place of the first character, or of the second when the first is
    // already "R"; a full number that begins with two R's is refused with a warning and
    // comes back unchanged.
    static QString RenewalControlNumber(const QString& control);
    // On the cursor's current row (Locate): 1 for a complete transaction that is not
    // a renewal, else 0; and the values the renewal wizard is given.
    int RenewalMode() const;
    TRenewalPresets RenewalPresets() const;

    // --- deleting ---
    enum class TDeleteResult { NotIncomplete, Declined, Deleted, NotFound, Locked };
    // Deletes an incomplete transaction after the clerk's Yes: its plate and decal go
    // back to stock when they are reserved for this very control number, its messages
    // and the row go in the same job. A row whose record lock is held (open in an entry
    // dialog, or at another station) stays whole: Locked, after telling the clerk.
    TDeleteResult DeleteRegistration(const TRegtKey& key, const QString& listedStatus);

private:
    // Puts the found row into edit state; false (after telling the clerk when asked)
    // when its record lock is held.
    bool EditRow(bool showMessages);
    // Tells the clerk why a held row was refused.
    static void TellRowHeld(const std::exception& error);
    bool SetSelected(bool selected, bool showMessages);
    void ReleaseInventoryItem(const QString& serial, const QString& control, int locationId, QStringList& problems);

    std::shared_ptr<db::Database> m_data;
    std::unique_ptr<TRegtRow> m_row;
    int m_selCount = 0;
    bool m_selCounted = false;
    int m_selCompany = 0;
    std::pair<qint64, qint64> m_selStamp{-1, -1}; // the data's state when counted
};
