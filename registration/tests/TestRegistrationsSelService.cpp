// The transaction list's commands without the window: the selection rules, the conflict
// and busy checks of the entry dialogs, which dialog opens a transaction and with which
// lock, the renewal's control number and mode, the refusals of deleting, and the rows an
// open entry dialog holds.

#include "ListTest.h"

#include "TRegtRow.h"
#include "list/TRegistrationsSelService.h"

#include "crypto/TEncTable.h"

#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "session/Clock.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

// The tests that need stored rows add them with AddRow, hand the service a company and control
// key, then compare its return value, the fields read back through Stored and the texts recorded
// by m_prompts. An open dialog is played in two separate ways: its name in m_forms.open, and a
// TRegtRow in edit state that holds the row's lock. Prompt texts pile up until cleared, so a step
// that compares them starts with Clear or follows steps that told nothing. The cases of a loop
// mostly share one service, so its selection count and its located row carry over from case to
// case and their order matters.
class RegistrationsSelServiceTest : public ListTest {
protected:
    // Returns a new service by value on every call. The selection count and the located row belong
    // to that object, so a test keeps one service in a local instead of calling this repeatedly.
    TRegistrationsSelService Service() { return TRegistrationsSelService(dmPELLOXRegt->MARegt()); }
    static TRegtKey Key(const char* control) { return {1, QString::fromLatin1(control)}; }
};

// Select: a complete or held row is refused before any validation (told only when asked);
// a valid row is selected and counted; a row whose validation fails needs attention.
TEST_F(RegistrationsSelServiceTest, SelectingForTransmission)
{
    AddRow("C0000001", {{"Validated", true}});
    AddRow("C0000002", {{"Validated", true}});
    AddRow("C0000003", {{"VehVIN", QVariant()}, {"Owner1LastName", QVariant()}, {"Validated", false}});
    // Rows 4 and 5 lack the VIN just as row 3 does, so a validation would fail on them and
    // SelectForTransmit would return true. The false expected for them shows that the status
    // refuses them first.
    AddRow("C0000004", {{"Status", "Z"}, {"VehVIN", QVariant()}, {"Validated", false}});
    AddRow("C0000005", {{"Status", "H"}, {"VehVIN", QVariant()}, {"Validated", false}});
    TRegistrationsSelService service = Service();
    // Counts company 1 from the table before anything is selected. The 2 expected after the loop
    // is therefore reached by the selections alone, without another recount.
    service.RecountSelection(1);
    EXPECT_EQ(service.SelCount(), 0);

    // needsAttention is the expected return value. An empty selected or validated means that
    // Stored finds no value, either because the field was never set or because the row does not
    // exist, as with C0000009. An empty told means no prompt at all.
    struct Case {
        const char* control;
        bool showMessages;
        bool needsAttention;
        const char* selected;
        const char* validated;
        QString told;
    } cases[] = {
        {"C0000001", true, false, "1", "1", {}},
        {"C0000002", true, false, "1", "1", {}},
        {"C0000003", true, true, "", "0", {}},
        {"C0000004", true, false, "", "0", "Unable to select a complete registration for transmission."},
        {"C0000004", false, false, "", "0", {}},
        {"C0000005", true, false, "", "0", "Unable to select a registration on hold for transmission."},
        {"C0000009", true, false, "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + (c.showMessages ? " told" : " silent"));
        m_prompts->Clear();
        // True means only that validation failed. False covers a selected row as well as a refused
        // or missing one, so the stored Selected field has to tell these apart.
        EXPECT_EQ(service.SelectForTransmit(Key(c.control), c.showMessages), c.needsAttention);
        EXPECT_EQ(Stored(c.control, "Selected"), c.selected);
        EXPECT_EQ(Stored(c.control, "Validated"), c.validated);
        EXPECT_EQ(m_prompts->Texts(), c.told.isEmpty() ? QStringList{} : QStringList{c.told});
    }
    // Of the seven cases only C0000001 and C0000002 add to the count; the failed, refused and
    // missing rows leave it alone.
    EXPECT_EQ(service.SelCount(), 2);
    EXPECT_NE(Stored("C0000003", "Errors"), "0");

    service.Deselect(Key("C0000001"));
    // Deselecting writes an explicit 0, unlike a row never selected, whose field reads as empty.
    // The count drops from 2 to 1, and the recount from the table agrees.
    EXPECT_EQ(Stored("C0000001", "Selected"), "0");
    EXPECT_EQ(service.SelCount(), 1);
    service.RecountSelection(1);
    EXPECT_EQ(service.SelCount(), 1);

    // Asked again with nothing written since, the count stands; a row another station
    // selected, or another company, counts afresh.
    service.RecountSelection(1);
    EXPECT_TRUE(service.SelectionCounted());
    {
        // The update goes through a connection of its own to the same database file, so neither
        // the service nor the application's connection takes part in the write that the next
        // recount has to notice.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other station"));
        other.setDatabaseName(dmPELLOXRegt->MARegt()->FilePath());
        ASSERT_TRUE(other.open());
        QSqlQuery select(other);
        ASSERT_TRUE(select.exec(QStringLiteral("UPDATE MAREGT SET Selected = 1 WHERE Control = 'C0000001'")));
        select.finish();
        other.close();
    }
    // Qt requires that no QSqlDatabase or QSqlQuery object still uses a connection when it is
    // removed. The inner block ends first to destroy both.
    QSqlDatabase::removeDatabase(QStringLiteral("other station"));
    service.RecountSelection(1);
    // False means the count was taken anew: C0000001, selected by the other connection, joins
    // C0000002, which was still selected, and that makes 2.
    EXPECT_FALSE(service.SelectionCounted());
    EXPECT_EQ(service.SelCount(), 2);
    service.RecountSelection(2);
    EXPECT_FALSE(service.SelectionCounted());
    EXPECT_EQ(service.SelCount(), 0);
}

// A command reads its transaction by the key alone, as another station stored it last.
TEST_F(RegistrationsSelServiceTest, ACommandReadsItsTransactionByItsKeyAloneAsStored)
{
    for (const char* control : {"C0000001", "C0000002", "C0000003"})
        AddRow(control, {{"Validated", true}});
    TRegistrationsSelService service = Service();
    ASSERT_TRUE(service.Locate(Key("C0000002")));
    // Three rows are stored, so a record count of 1 shows that only the row of the key was
    // fetched.
    EXPECT_EQ(service.Regt().RecordCount(), 1);
    // The status changes after the service has already read from the table. The refusal below can
    // only come from a fresh read of C0000001.
    dmPELLOXRegt->MARegt()->Execute(QStringLiteral("UPDATE MAREGT SET Status = 'H' WHERE Control = 'C0000001'"));
    m_prompts->Clear();
    EXPECT_FALSE(service.SelectForTransmit(Key("C0000001"), true));
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Unable to select a registration on hold for transmission."});
    EXPECT_EQ(service.Regt().RecordCount(), 1);
    EXPECT_FALSE(service.Locate(Key("C0000009")));
    // A failed Locate leaves the data set empty rather than on the row found before, so a later
    // step cannot act on the wrong transaction.
    EXPECT_TRUE(service.Regt().IsEmpty());
}

// Which dialog opens a transaction of a type, with which mark, after which conflict check.
TEST_F(RegistrationsSelServiceTest, EntryDialogByTransactionType)
{
    // check is the type that stands for a whole group in the conflict check: TA, NR and an empty
    // type count as NA, while CP, LR, DR and RI count as S. Only LS opens without a mark.
    struct Case {
        const char* transType;
        const char* check;
        const char* dialog;
        TEntryMark mark;
    } cases[] = {
        {"NA", "NA", "TfrmRegEntryDlg", TEntryMark::Existing}, {"TA", "NA", "TfrmRegEntryDlg", TEntryMark::Existing},
        {"NR", "NA", "TfrmRegEntryDlg", TEntryMark::Existing}, {"", "NA", "TfrmRegEntryDlg", TEntryMark::Existing},
        {"CP", "S", "TfrmRenEntryDlg", TEntryMark::Existing},  {"S", "S", "TfrmRenEntryDlg", TEntryMark::Existing},
        {"LR", "S", "TfrmRenEntryDlg", TEntryMark::Existing},  {"DR", "S", "TfrmRenEntryDlg", TEntryMark::Existing},
        {"RI", "S", "TfrmRenEntryDlg", TEntryMark::Existing},  {"L", "L", "TfrmRegTitleEntryDlg", TEntryMark::Existing},
        {"LS", "LS", "TfrmSagTitleEntryDlg", TEntryMark::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transType);
        EXPECT_EQ(TRegistrationsSelService::ConflictCheckFor(c.transType), c.check);
        EXPECT_EQ(TRegistrationsSelService::EntryDialogFor(c.transType), c.dialog);
        EXPECT_EQ(TRegistrationsSelService::EntryMarkFor(c.transType), c.mark);
    }
}

// The conflict check of the two sides, and the busy check of every open entry dialog.
TEST_F(RegistrationsSelServiceTest, ConflictAndBusyChecks)
{
    const QString registrationOpen = QStringLiteral("The registration entry is open.\rPlease close the entry and continue.");
    const QString renewalOpen = QStringLiteral(
        "The renewal/dup title/reinstatement/reg cancellation entry is open.\rPlease close the entry and continue.");
    // conflict is the answer for the given type, while busyText is the refusal for any open entry
    // dialog. With TfrmRegEntryDlg open, NA has no conflict and S has one, yet both meet the same
    // busy text. The two title dialogs share the registration text.
    struct Case {
        const char* open;
        const char* transType;
        bool conflict;
        QString busyText;
    } cases[] = {
        {"", "NA", false, {}},
        {"TfrmRegEntryDlg", "NA", false, registrationOpen},
        {"TfrmRegEntryDlg", "S", true, registrationOpen},
        {"TfrmRegEntryDlg", "CP", true, registrationOpen},
        {"TfrmRenEntryDlg", "NA", true, renewalOpen},
        {"TfrmRenEntryDlg", "L", true, renewalOpen},
        {"TfrmRenEntryDlg", "LS", true, renewalOpen},
        {"TfrmRenEntryDlg", "S", false, renewalOpen},
        {"TfrmRegTitleEntryDlg", "S", false, registrationOpen},
        {"TfrmSagTitleEntryDlg", "NA", false, registrationOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.open) + " " + c.transType);
        // No open dialog has to be an empty list, not a list that holds one empty name.
        m_forms.open = QString::fromLatin1(c.open).isEmpty() ? QStringList{} : QStringList{c.open};
        m_prompts->Clear();
        EXPECT_EQ(TRegistrationsSelService::EntryDialogBusy(c.transType), c.conflict);
        EXPECT_EQ(m_prompts->Texts().size(), c.conflict ? 1 : 0);
        m_prompts->Clear();
        EXPECT_EQ(TRegistrationsSelService::RefuseWhileEntryOpen(), !c.busyText.isEmpty());
        EXPECT_EQ(m_prompts->Texts(), c.busyText.isEmpty() ? QStringList{} : QStringList{c.busyText});
        EXPECT_EQ(TRegistrationsSelService::OpenEntryDialog(), c.open);
        // The single-instance window of the type's own dialog.
        const QString own = TRegistrationsSelService::EntryDialogFor(c.transType);
        m_prompts->Clear();
        // Only two cases match here: NA with TfrmRegEntryDlg open and S with TfrmRenEntryDlg open.
        // L meets TfrmRenEntryDlg, but its own dialog is TfrmRegTitleEntryDlg, so it passes this
        // check although it conflicts above.
        EXPECT_EQ(TRegistrationsSelService::RefuseWhileDialogOpen(own), own == c.open);
        EXPECT_EQ(m_prompts->Texts(), own == c.open ? QStringList{c.busyText} : QStringList{});
    }
}

// Only an incomplete transaction opens for editing; the list gives the lock back for the
// dialog to take on its own row. The renewal mode follows the row found.
TEST_F(RegistrationsSelServiceTest, LockingAndTheRenewalMode)
{
    AddRow("C0000001");
    AddRow("C0000002", {{"TransType", "S"}, {"Status", "Z"}});
    AddRow("C0000003", {{"TransType", "TA"}, {"Status", "Z"}});
    AddRow("C0000004", {{"TransType", "NA"}, {"Status", "V"}});
    TRegistrationsSelService service = Service();
    // edit is true only for the first row, which keeps AddRow's status A. Mode 1 takes the TA row
    // with status Z; the S row with the same status stays at 0.
    struct Case {
        const char* control;
        bool edit;
        int mode;
    } cases[] = {
        {"C0000001", true, 0},
        {"C0000002", false, 0},
        {"C0000003", false, 1},
        {"C0000004", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        const std::optional<TEntryRowKey> opened = service.FindAndLock(Key(c.control));
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->companyId, 1);
        EXPECT_EQ(opened->control, c.control);
        EXPECT_EQ(opened->edit, c.edit);
        EXPECT_EQ(service.Regt().State(), db::DataSetState::Browse);
        // The lock is free for the dialog's own row.
        TRegtRow dialogRow(dmPELLOXRegt->MARegt(), 1, c.control);
        // Edit takes the row's lock and would throw if the service still held it. The Cancel after
        // it frees the row again for the steps that follow.
        EXPECT_NO_THROW(dialogRow.Table().Edit());
        dialogRow.Table().Cancel();
        EXPECT_EQ(service.RenewalMode(), c.mode);
        // The preset replaces the first character of an eight-character control: C0000001 becomes
        // R0000001.
        EXPECT_EQ(service.RenewalPresets().control, QStringLiteral("R") + QString::fromLatin1(c.control).mid(1));
    }
    EXPECT_FALSE(service.FindAndLock(Key("C0000009")));
    // Covers the whole loop too: a completed row opens read-only without a word, and a missing row
    // gives an empty result without a message.
    EXPECT_TRUE(m_prompts->Texts().isEmpty());

    // Another station holds the row: the dialog opens it read-only.
    TRegtRow elsewhere(dmPELLOXRegt->MARegt(), 1, QStringLiteral("C0000001"));
    elsewhere.Table().Edit();
    const std::optional<TEntryRowKey> readOnly = service.FindAndLock(Key("C0000001"));
    ASSERT_TRUE(readOnly);
    // The row's status would allow editing, so only the lock held by the other row object turns
    // edit off. The key is still returned, since the dialog is to open.
    EXPECT_FALSE(readOnly->edit);
    EXPECT_EQ(m_prompts->Texts(), QStringList{"This registration is being edited by another workstation.\r"
                                              "Opening in read-only mode."});
    elsewhere.Table().Cancel();
}

// A row an open entry dialog holds in edit state keeps its lock: selecting, deselecting,
// validating and deleting it are refused with the open entry's message and leave it whole;
// every other row stays free for the list's commands.
TEST_F(RegistrationsSelServiceTest, RowHeldByAnOpenEntryDialog)
{
    AddRow("C0000001", {{"Validated", false}});
    AddRow("C0000002", {{"Validated", true}});
    AddRow("C0000003", {{"Validated", true}, {"Selected", true}});
    // A message belonging to C0000001 lets the end of the test show that the refused delete and
    // validation did not clear it.
    db::Query(dmPELLOXRegt->MARegt(),
              QStringLiteral("INSERT INTO MAREGMSG (CompanyId, Control) VALUES (1, 'C0000001')"))
        .ExecSQL();
    const QString registrationOpen = QStringLiteral("The registration entry is open.\rPlease close the entry and continue.");
    // The name tells the service which dialog is open and so which message to give; the edit
    // states below hold the locks. Both are needed for the expected refusal.
    m_forms.open = QStringList{QStringLiteral("TfrmRegEntryDlg")};
    TRegtRow dialog(dmPELLOXRegt->MARegt(), 1, QStringLiteral("C0000001"));
    dialog.Table().Edit();
    TRegtRow dialog3(dmPELLOXRegt->MARegt(), 1, QStringLiteral("C0000003"));
    dialog3.Table().Edit();
    TRegistrationsSelService service = Service();
    service.RecountSelection(1);
    using Result = TRegistrationsSelService::TDeleteResult;

    struct Case {
        const char* name;
        std::function<void()> command;
    } held[] = {
        {"select", [&] { EXPECT_FALSE(service.SelectForTransmit(Key("C0000001"), true)); }},
        {"validate", [&] { EXPECT_FALSE(service.Validate(Key("C0000001"))); }},
        {"deselect", [&] { service.Deselect(Key("C0000003")); }},
        {"delete", [&] {
             // The Yes takes the deletion past its question, so that the lock is what stops it.
             // The question is recorded as well, which is why the loop compares only the last
             // text.
             m_prompts->QueueAnswer(mrYes);
             EXPECT_EQ(service.DeleteRegistration(Key("C0000001"), "A"), Result::Locked);
         }},
    };
    for (const Case& c : held) {
        SCOPED_TRACE(c.name);
        m_prompts->Clear();
        c.command();
        const QStringList told = m_prompts->Texts();
        ASSERT_FALSE(told.isEmpty());
        EXPECT_EQ(told.last(), registrationOpen);
        // Both held rows are checked after each command, whichever one it was aimed at. The count
        // stays at 1, from C0000003, so a refused Deselect must not lower it.
        EXPECT_EQ(Stored("C0000001", "Status"), "A");
        EXPECT_EQ(Stored("C0000001", "Validated"), "0");
        EXPECT_EQ(Stored("C0000003", "Selected"), "1");
        EXPECT_EQ(service.SelCount(), 1);
    }
    db::Query messages(dmPELLOXRegt->MARegt(), QStringLiteral("SELECT COUNT(*) AS N FROM MAREGMSG WHERE Control = 'C0000001'"));
    messages.Open();
    EXPECT_EQ(messages.FieldByName(QStringLiteral("N"))->AsInteger(), 1);

    // A row no dialog holds is selected while the dialogs stay open on theirs.
    m_prompts->Clear();
    EXPECT_FALSE(service.SelectForTransmit(Key("C0000002"), true));
    EXPECT_EQ(Stored("C0000002", "Selected"), "1");
    EXPECT_EQ(service.SelCount(), 2);
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
    // Selecting another row must neither end the dialog's edit state nor move its table off
    // C0000001.
    EXPECT_EQ(dialog.Table().State(), db::DataSetState::Edit);
    EXPECT_EQ(dialog.Table().FieldByName(QStringLiteral("Control"))->AsString(), "C0000001");
    dialog.Table().Cancel();
    dialog3.Table().Cancel();
}

// A control shorter than eight characters gets an R in front, so 1234567 becomes R1234567. At
// eight characters the R overwrites the first character that is not yet part of an R prefix:
// 12345678 gives R2345678, which gives RR345678. With two leading Rs at full length the number
// comes back unchanged with a warning, while an empty one stays empty silently.
TEST_F(RegistrationsSelServiceTest, RenewalControlNumbers)
{
    struct Case {
        const char* control;
        const char* renewal;
        bool warned;
    } cases[] = {
        {"", "", false},
        {"1234567", "R1234567", false},
        {"12345678", "R2345678", false},
        {"R2345678", "RR345678", false},
        {"RR345678", "RR345678", true},
        {"RR34567", "RRR34567", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        m_prompts->Clear();
        EXPECT_EQ(TRegistrationsSelService::RenewalControlNumber(c.control), c.renewal);
        EXPECT_EQ(m_prompts->Texts(),
                  c.warned ? QStringList{"This record cannot be renewed using the control number from the original "
                                         "transaction."}
                           : QStringList{});
    }
}

// Deleting asks first and takes only an incomplete transaction; the list's status decides.
TEST_F(RegistrationsSelServiceTest, DeletingRefusalsAndTheQuestion)
{
    AddRow("C0000001");
    AddRow("C0000002", {{"Status", "V"}});
    TRegistrationsSelService service = Service();
    using Result = TRegistrationsSelService::TDeleteResult;

    // The status passed in refuses the deletion before any question, so no answer is queued and
    // the refusal is the only text.
    EXPECT_EQ(service.DeleteRegistration(Key("C0000002"), "V"), Result::NotIncomplete);
    EXPECT_EQ(m_prompts->Texts(), QStringList{"A registration must be incomplete before it can be deleted."});
    m_prompts->Clear();
    m_prompts->QueueAnswer(mrNo);
    EXPECT_EQ(service.DeleteRegistration(Key("C0000001"), "A"), Result::Declined);
    EXPECT_EQ(Stored("C0000001", "Status"), "A");
    m_prompts->QueueAnswer(mrYes);
    // The passed status A gets past the first check and the Yes past the question; only then does
    // the missing row show.
    EXPECT_EQ(service.DeleteRegistration(Key("C0000009"), "A"), Result::NotFound);
    m_prompts->QueueAnswer(mrYes);
    EXPECT_EQ(service.DeleteRegistration(Key("C0000001"), "A"), Result::Deleted);
    // Stored gives an empty string because the row itself is gone, while C0000002 beside it is
    // untouched.
    EXPECT_EQ(Stored("C0000001", "Status"), "");
    EXPECT_EQ(Stored("C0000002", "Status"), "V");
}
