// The transaction list: selecting for transmission, Select All, opening by family with
// the record lock, deleting with the stock given back, sorting, Show All, the renewal
// control number, the buttons by company type and the states of an empty list.

#include "ListTest.h"

#include "InvPlateAssignment.h"
#include "ModalDriver.h"
#include "TRegtListModel.h"
#include "TRegtRow.h"
#include "TfrmRegtMsgs.h"
#include "list/TRegistrationsSelService.h"

#include "crypto/TEncTable.h"
#include "db/Field.h"
#include "db/Query.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "ui/Hints.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString Complete = QStringLiteral("Unable to select a complete registration for transmission.");
const QString OnHold = QStringLiteral("Unable to select a registration on hold for transmission.");
const QString LockedText =
    QStringLiteral("This registration is being edited by another workstation.\rOpening in read-only mode.");

// A row that fails validation: no VIN, no owner.
const QList<std::pair<QString, QVariant>> Invalid = {
    {"VehVIN", QVariant()}, {"Owner1LastName", QVariant()}, {"Owner1FirstName", QVariant()}, {"Validated", false}};

} // namespace

class RegistrationsSelTest : public ListTest {};

// A validated row is selected and counted; a complete or held row is refused with its
// message and is not validated (its messages and Validated stay as they were).
TEST_F(RegistrationsSelTest, SelectingCountsValidRowsAndRefusesCompleteOrHeldOnesUnvalidated)
{
    AddRow("C0000001", {{"Validated", true}});
    AddRow("C0000002", {{"Status", "Z"}, {"StatDate", Clock::Today()}, {"VehVIN", QVariant()}, {"Validated", false}});
    AddRow("C0000003", {{"Status", "H"}, {"VehVIN", QVariant()}, {"Validated", false}});
    TfrmRegistrationsSel& list = OpenList();
    EXPECT_EQ(list.SelCount(), 0);
    EXPECT_FALSE(list.actTransmit->isEnabled());

    GoTo("C0000001");
    DoubleClickCurrentRow();
    EXPECT_EQ(Stored("C0000001", "Selected"), "1");
    EXPECT_EQ(list.SelCount(), 1);
    EXPECT_TRUE(list.IsRowSelected(RowOf("C0000001")));
    EXPECT_TRUE(list.actTransmit->isEnabled());
    const QModelIndex cell = list.Model()->index(RowOf("C0000001"), 0);
    EXPECT_EQ(list.Model()->data(cell, Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::cyan));
    EXPECT_TRUE(m_prompts->Texts().isEmpty());

    struct Case {
        const char* control;
        QString told;
    } cases[] = {{"C0000002", Complete}, {"C0000003", OnHold}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        m_prompts->Clear();
        GoTo(c.control);
        DoubleClickCurrentRow();
        EXPECT_EQ(m_prompts->Texts(), QStringList{c.told});
        EXPECT_EQ(m_prompts->Asked().value(0).kind, mtError);
        EXPECT_EQ(Stored(c.control, "Selected"), "");
        EXPECT_EQ(Stored(c.control, "Validated"), "0");
        EXPECT_TRUE(Messages(c.control).isEmpty());
        EXPECT_TRUE(m_forms.shown.isEmpty());
    }
    EXPECT_EQ(list.SelCount(), 1);

    // Deselecting through the menu.
    GoTo("C0000001");
    PopUp();
    EXPECT_EQ(list.smSelect->text(), "De&select");
    list.smSelect->trigger();
    ClosePopUp();
    EXPECT_EQ(Stored("C0000001", "Selected"), "0");
    EXPECT_EQ(list.SelCount(), 0);
    EXPECT_FALSE(list.actTransmit->isEnabled());
}

// A row whose validation fails: the mouse opens it in its entry dialog, the space bar
// only moves on, Select All skips it without a word.
TEST_F(RegistrationsSelTest, EachNewButtonsHintNamesWhatItMakes)
{
    TfrmRegistrationsSel& list = OpenList();
    ApplyHints(&list, true);
    const std::pair<QToolButton*, const char*> buttons[] = {
        {list.btnRegistration, "Create new registration"},
        {list.btnDupTitle, "Create new duplicate title"},
        {list.btnReinstatement, "Create new reinstatement"},
        {list.btnTitleOnly, "Create new title only"},
        {list.btnSalvge, "Create new salvage title"},
    };
    for (const auto& [button, hint] : buttons)
        EXPECT_EQ(button->statusTip(), QLatin1String(hint)) << button->objectName().toStdString();
}

TEST_F(RegistrationsSelTest, ARowThatFailsValidationOpensOnlyFromTheMouse)
{
    AddRow("C0000001", Invalid);
    AddRow("C0000002", {{"Validated", true}});
    AddRow("C0000003", {{"Status", "Z"}, {"StatDate", Clock::Today()}, {"Validated", true}});
    TfrmRegistrationsSel& list = OpenList();

    GoTo("C0000001");
    PressSpace();
    EXPECT_TRUE(m_forms.shown.isEmpty());
    EXPECT_EQ(Stored("C0000001", "Selected"), "");
    EXPECT_NE(Stored("C0000001", "Errors"), "0");
    EXPECT_EQ(list.CurrentRow(), RowOf("C0000002"));

    GoTo("C0000001");
    DoubleClickCurrentRow();
    ASSERT_EQ(m_forms.shown.size(), 1);
    EXPECT_EQ(m_forms.shown[0].first, "TfrmRegEntryDlg");
    EXPECT_EQ(m_forms.shown[0].second, TEntryMark::Existing);
    EXPECT_TRUE(m_prompts->Texts().isEmpty());

    m_forms.shown.clear();
    EXPECT_EQ(list.actSelectAll->text(), "Select All");
    list.btnSelectAll->click();
    EXPECT_EQ(list.actSelectAll->text(), "Deselect All");
    EXPECT_EQ(Stored("C0000001", "Selected"), "");
    EXPECT_EQ(Stored("C0000002", "Selected"), "1");
    EXPECT_EQ(Stored("C0000003", "Selected"), "");
    EXPECT_EQ(list.SelCount(), 1);
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
    EXPECT_TRUE(m_forms.shown.isEmpty());

    list.btnSelectAll->click();
    EXPECT_EQ(list.actSelectAll->text(), "Select All");
    EXPECT_EQ(Stored("C0000002", "Selected"), "0");
    EXPECT_EQ(list.SelCount(), 0);
}

// Each family opens in its own dialog on the row's key; a row another station holds opens
// read-only, and only an incomplete row is opened for editing (the list keeps no lock).
TEST_F(RegistrationsSelTest, OpenByFamilyWithTheRecordLock)
{
    struct Case {
        const char* transType;
        const char* status;
        bool lockedElsewhere;
        const char* dialog;
        TEntryMark mark;
        db::DataSetState state;
    };
    const Case cases[] = {
        {"NA", "A", false, "TfrmRegEntryDlg", TEntryMark::Existing, db::DataSetState::Edit},
        {"TA", "V", false, "TfrmRegEntryDlg", TEntryMark::Existing, db::DataSetState::Browse},
        {"NA", "A", true, "TfrmRegEntryDlg", TEntryMark::Existing, db::DataSetState::Browse},
        {"S", "A", false, "TfrmRenEntryDlg", TEntryMark::Existing, db::DataSetState::Edit},
        {"RI", "Z", false, "TfrmRenEntryDlg", TEntryMark::Existing, db::DataSetState::Browse},
        {"L", "A", false, "TfrmRegTitleEntryDlg", TEntryMark::Existing, db::DataSetState::Edit},
        {"LS", "A", true, "TfrmSagTitleEntryDlg", TEntryMark::None, db::DataSetState::Browse},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString control = QStringLiteral("C%1").arg(++n, 7, 10, QLatin1Char('0'));
        AddRow(control, {{"TransType", c.transType}, {"Status", c.status}, {"StatDate", Clock::Today()}});
    }
    TfrmRegistrationsSel& list = OpenList();
    n = 0;
    for (const Case& c : cases) {
        const QString control = QStringLiteral("C%1").arg(++n, 7, 10, QLatin1Char('0'));
        SCOPED_TRACE(control.toStdString());
        m_prompts->Clear();
        m_forms.shown.clear();
        m_forms.rows.clear();
        if (c.lockedElsewhere) {
            ASSERT_TRUE(m_regt->Locate("CompanyId;Control", {1, control}));
            m_regt->Edit();
        }
        GoTo(control);
        list.btnOpen->click();
        ASSERT_EQ(m_forms.shown.size(), 1);
        EXPECT_EQ(m_forms.shown[0].first, c.dialog);
        EXPECT_EQ(m_forms.shown[0].second, c.mark);
        EXPECT_EQ(m_prompts->Texts(), c.lockedElsewhere ? QStringList{LockedText} : QStringList{});
        ASSERT_EQ(m_forms.rows.size(), 1);
        EXPECT_EQ(m_forms.rows[0].companyId, 1);
        EXPECT_EQ(m_forms.rows[0].control, control);
        EXPECT_EQ(m_forms.rows[0].edit, c.state == db::DataSetState::Edit);
        if (c.lockedElsewhere)
            m_regt->Cancel();
        // The list gave the lock back for the dialog.
        TRegtRow dialog(Data(), 1, control);
        EXPECT_NO_THROW(dialog.Table().Edit());
        dialog.Table().Cancel();
    }
}

// Opening, sorting and scrolling the list read its model only; closing the list leaves an
// entry dialog's row as it is.
TEST_F(RegistrationsSelTest, TheListReadsOnlyItsModelAndLeavesTheDialogsRowAlone)
{
    AddRow("C0000001", {{"TransType", "NA"}, {"Status", "A"}});
    AddRow("C0000002", {{"TransType", "NA"}, {"Status", "A"}});
    TfrmRegistrationsSel& list = OpenList();
    for (int sort : {1, 2, 0}) {
        Global->SetRegtSort(sort);
        list.RefreshList();
    }
    list.cbShowAll->click();
    list.cbShowAll->click();
    EXPECT_EQ(ListedControls(), (QStringList{"C0000001", "C0000002"}));

    GoTo(ListedControls().constLast());
    list.btnOpen->click();
    ASSERT_EQ(m_forms.rows.size(), 1);
    EXPECT_EQ(m_forms.rows[0].control, ListedControls().constLast());
    // The dialog takes its row; the list closes around it.
    TRegtRow dialog(Data(), 1, m_forms.rows[0].control);
    dialog.Table().Edit();
    dialog.Table().FieldByName("Owner1LastName")->SetAsString("UNSAVED");
    m_forms.open = QStringList{"TfrmRegEntryDlg"};
    list.close();
    m_list.reset();
    EXPECT_EQ(dialog.Table().State(), db::DataSetState::Edit);
    dialog.Table().Post();
    EXPECT_EQ(Stored("C0000002", "Owner1LastName"), "UNSAVED");
}

// The registration-side dialogs and the renewal-family dialog exclude each other.
TEST_F(RegistrationsSelTest, AnOpenDialogOfTheOtherSideRefusesTheOpen)
{
    AddRow("C0000001", {{"TransType", "NA"}});
    AddRow("C0000002", {{"TransType", "S"}});
    TfrmRegistrationsSel& list = OpenList();
    struct Case {
        const char* control;
        const char* openDialog;
        QString told;
    } cases[] = {
        {"C0000001", "TfrmRenEntryDlg",
         "The renewal/dup title/reinstatement/reg cancellation entry is open.\rPlease close the entry and continue."},
        {"C0000002", "TfrmRegEntryDlg", "The registration entry is open.\rPlease close the entry and continue."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        m_prompts->Clear();
        m_forms.shown.clear();
        m_forms.open = QStringList{c.openDialog};
        GoTo(c.control);
        list.btnOpen->click();
        EXPECT_EQ(m_prompts->Texts(), QStringList{c.told});
        EXPECT_TRUE(m_forms.shown.isEmpty());
        // Nothing was locked for it.
        TRegtRow row(Data(), 1, QString::fromLatin1(c.control));
        EXPECT_NO_THROW(row.Table().Edit());
        row.Table().Cancel();
    }
    // A dialog of the same side does not refuse (it is brought to the front).
    m_prompts->Clear();
    m_forms.open = QStringList{"TfrmRegEntryDlg"};
    GoTo("C0000001");
    EXPECT_FALSE(TRegistrationsSelService::EntryDialogBusy("NA"));
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
}

// Deleting gives back only what is reserved for this very row; its messages go with it.
TEST_F(RegistrationsSelTest, DeleteReleasesOnlyItemsReservedForThisRow)
{
    ReceivePlates(QStringLiteral("PAN"), QStringLiteral("100AA"), 3);
    auto reserve = [this](const QString& control, const QString& serial) {
        ASSERT_TRUE(m_regt->Locate("CompanyId;Control", {1, control}));
        ASSERT_TRUE(m_inv->LocateRegtItem(serial));
        QString reserved;
        InvReserveRegtItem(*m_regt, reserved);
        ASSERT_EQ(reserved, serial);
    };
    AddRow("C0000001", {{"PlateNo", "100AA"}, {"StickerNo", "100AB"}});
    AddRow("C0000009", {{"PlateNo", "100AB"}});
    reserve("C0000001", "100AA");
    reserve("C0000009", "100AB");
    Data()->Execute(QStringLiteral("INSERT INTO MAREGMSG (CompanyId, Control, Msg1) VALUES (1, 'C0000001', 'x')"));
    const QStringList countsBefore = Rows("SELECT IvAvailable, IvReserved FROM MAILOCMST");
    EXPECT_EQ(countsBefore, QStringList{"1/2"});

    TfrmRegistrationsSel& list = OpenList();
    GoTo("C0000001");
    m_prompts->QueueAnswer(mrNo);
    list.btnDelete->click();
    EXPECT_EQ(m_prompts->LastText(), "About to delete registration C0000001. OK to Continue?");
    EXPECT_EQ(Stored("C0000001", "Status"), "A");

    m_prompts->QueueAnswer(mrYes);
    list.btnDelete->click();
    EXPECT_EQ(Stored("C0000001", "Status"), "");
    EXPECT_EQ(ListedControls(), QStringList{"C0000009"});
    EXPECT_EQ(Rows("SELECT IvSerial, IvStat, COALESCE(IvControlID, '') FROM MAIDET ORDER BY IvSerial"),
              (QStringList{"100AA/A/", "100AB/R/C0000009", "100AC/A/"}));
    EXPECT_EQ(Rows("SELECT IvAvailable, IvReserved FROM MAILOCMST"), QStringList{"2/1"});
    EXPECT_EQ(Rows("SELECT IvAvailable, IvReserved FROM MAIMST WHERE IvTagType = 'PAN'"), QStringList{"2/1"});
    EXPECT_EQ(Rows("SELECT h.IvAction, h.IvNewStat FROM MAIHST h JOIN MAIDET d ON d.IvDetailID = h.IvDetailID "
                   "WHERE d.IvSerial = '100AA' ORDER BY h.rowid DESC LIMIT 1"),
              QStringList{"T/A"});
    EXPECT_TRUE(Messages("C0000001").isEmpty());
    EXPECT_EQ(m_prompts->Texts().size(), 2);
}

// Only an incomplete row can be deleted.
TEST_F(RegistrationsSelTest, DeleteRefusesARowThatIsNotIncomplete)
{
    AddRow("C0000001", {{"Status", "V"}});
    TfrmRegistrationsSel& list = OpenList();
    GoTo("C0000001");
    list.actDelete->trigger();
    EXPECT_EQ(m_prompts->Texts(), QStringList{"A registration must be incomplete before it can be deleted."});
    EXPECT_EQ(Stored("C0000001", "Status"), "V");
}

// A complete row stays in the list on the day it completed, and drops out the next day
// unless every row is shown.
TEST_F(RegistrationsSelTest, ShowAllAndTheCompleteRowsOfToday)
{
    AddRow("C0000001");
    AddRow("C0000002", {{"Status", "Z"}, {"StatDate", Clock::Today()}});
    AddRow("C0000003", {{"Status", "Z"}, {"StatDate", Clock::Today().addDays(-1)}});
    TfrmRegistrationsSel& list = OpenList();
    EXPECT_FALSE(list.cbShowAll->isChecked());
    EXPECT_EQ(ListedControls(), (QStringList{"C0000001", "C0000002"}));

    list.cbShowAll->setChecked(true);
    EXPECT_EQ(ListedControls(), (QStringList{"C0000001", "C0000002", "C0000003"}));
    list.cbShowAll->setChecked(false);

    Clock::SetFixed(Clock::Now().addDays(1));
    list.RefreshList();
    EXPECT_EQ(ListedControls(), QStringList{"C0000001"});

    // Show All is kept for the next time the window opens.
    list.cbShowAll->setChecked(true);
    list.close();
    m_list.reset();
    EXPECT_TRUE(Global->GetRegtSelShowAll());
    OpenList();
    EXPECT_TRUE(m_list->cbShowAll->isChecked());
    EXPECT_EQ(ListedControls().size(), 3);
}

// The renewal mode by the row under the cursor, and what the wizard is given.
TEST_F(RegistrationsSelTest, RenewalModeAndPresets)
{
    AddRow("C0000001", {{"VehVIN", "1M8GDM9AXKP042788"}, {"InsCoName", "SAFE INS"}});
    AddRow("C0000002", {{"TransType", "S"}, {"Status", "Z"}, {"StatDate", Clock::Today()}});
    AddRow("C0000003", {{"TransType", "NA"}, {"Status", "Z"}, {"StatDate", Clock::Today()}});
    TfrmRegistrationsSel& list = OpenList();
    for (const char* control : {"C0000001", "C0000002", "C0000003"}) {
        GoTo(control);
        list.btnRenewal->click();
    }
    EXPECT_EQ(m_families.renModes, (QList<int>{0, 0, 1}));
    const TRenewalPresets& first = m_families.presets.at(0);
    EXPECT_EQ(first.control, "R0000001");
    EXPECT_EQ(first.vinLastFour, "2788");
    EXPECT_EQ(first.plateNo, "100AA");
    EXPECT_EQ(first.plateTypeKelb, "PAN");
    EXPECT_EQ(first.insCoName, "SAFE INS");
    EXPECT_EQ(first.owner1LastName, "DOE");

    // Reg Cancel, Duplicate Title, Duplicate Reg and Reinstatement pass their tags; an
    // accepted wizard opens the renewal-family dialog on the new row.
    m_families.renModes.clear();
    m_families.accept = true;
    SetCompanyType("I");
    list.RefreshList();
    ASSERT_TRUE(list.actReinstatement->isEnabled());
    GoTo("C0000001");
    list.btnCancel->click();
    EXPECT_EQ(m_families.renModes, QList<int>{2});
    ASSERT_EQ(m_forms.shown.size(), 1);
    EXPECT_EQ(m_forms.shown[0].first, "TfrmRenEntryDlg");
    EXPECT_EQ(m_forms.shown[0].second, TEntryMark::New);
    ASSERT_EQ(m_forms.rows.size(), 1);
    EXPECT_EQ(m_forms.rows[0].control, "N0000001");
    EXPECT_TRUE(m_forms.rows[0].edit);
    Data()->Execute(QStringLiteral("DELETE FROM MAREGT WHERE Control = 'N0000001'"));
    m_families.accept = false;
    list.btnDupTitle->click();
    list.btnDuplicateReg->click();
    list.actReinstatement->trigger();
    EXPECT_EQ(m_families.renModes, (QList<int>{2, 3, 4, 5}));
}

// Which buttons a company type leaves, and that nothing stands enabled for a family
// whose wizard is not available.
TEST_F(RegistrationsSelTest, ButtonsByCompanyTypeAndAvailability)
{
    AddRow("C0000001");
    struct Case {
        const char* type;
        bool available;
        // Registration, Reg Cancel, Renewal, Dup Title, Dup Reg, Reinstatement, Title Only, Salvage, Import
        std::vector<bool> enabled;
    };
    const Case cases[] = {
        {"D", true, {true, true, true, true, true, false, true, false, true}},
        {"I", true, {true, true, true, true, true, true, true, false, true}},
        {"S", true, {false, false, false, true, false, false, false, true, true}},
        {"D", false, {true, false, false, false, false, false, false, false, false}},
        {"S", false, {false, false, false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.available ? " available" : " not available"));
        SetCompanyType(c.type);
        m_families.available = c.available;
        TfrmRegistrationsSel& list = OpenList();
        const std::vector<bool> enabled = {
            list.btnRegistration->isEnabled(), list.btnCancel->isEnabled(),       list.btnRenewal->isEnabled(),
            list.btnDupTitle->isEnabled(),     list.btnDuplicateReg->isEnabled(), list.btnReinstatement->isEnabled(),
            list.btnTitleOnly->isEnabled(),    list.btnSalvge->isEnabled(),       list.btnImport->isEnabled(),
        };
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_TRUE(list.btnOpen->isEnabled());
        EXPECT_TRUE(list.btnDelete->isEnabled());
        list.close();
        m_list.reset();
    }
}

// An empty list: no Open or Delete, and only the RMV error report and the sort entries
// stay in the pop-up menu.
TEST_F(RegistrationsSelTest, AnEmptyListDisablesTheRowCommands)
{
    TfrmRegistrationsSel& list = OpenList();
    EXPECT_EQ(list.CurrentRow(), -1);
    EXPECT_FALSE(list.actOpen->isEnabled());
    EXPECT_FALSE(list.actDelete->isEnabled());
    EXPECT_FALSE(list.actTransmit->isEnabled());
    PopUp();
    for (QAction* a : {list.smSelect, list.smOpen, list.smValidate, list.smShowErrors, list.smPrint})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    for (QAction* a : {list.smPrintErrors, list.ssmControl, list.ssmName, list.ssmPlate})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    ClosePopUp();
    EXPECT_EQ(list.PanelText(0), "Sort by Control");
    // The commands do nothing without a row.
    list.btnDelete->click();
    QTest::mouseDClick(list.dbgRegSel->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    PressSpace();
    list.smPrintErrors->trigger();
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
    EXPECT_TRUE(m_families.errorReports.isEmpty());
}

// The pop-up menu on a complete row, validation from the menu, the messages of the row
// under the cursor, and printing the rows marked in the grid.
TEST_F(RegistrationsSelTest, PopupValidateAndPrint)
{
    AddRow("C0000001", Invalid);
    AddRow("C0000002", {{"Status", "Z"}, {"StatDate", Clock::Today()}});
    AddRow("C0000003");
    TfrmRegistrationsSel& list = OpenList();
    GoTo("C0000002");
    PopUp();
    EXPECT_FALSE(list.smValidate->isEnabled());
    EXPECT_EQ(list.smSelect->text(), "&Select");
    ClosePopUp();

    GoTo("C0000001");
    PopUp();
    EXPECT_TRUE(list.smValidate->isEnabled());
    list.smValidate->trigger();
    ClosePopUp();
    EXPECT_EQ(Stored("C0000001", "Validated"), "0");
    EXPECT_FALSE(Messages("C0000001").isEmpty());
    EXPECT_EQ(Stored("C0000001", "Errors").toInt(), Messages("C0000001").size());

    QStringList shown;
    ModalDriver messages(QStringLiteral("frmRegtMsgs"));
    messages.Then([&shown](QDialog& dialog) {
        auto& window = static_cast<TfrmRegtMsgs&>(dialog);
        for (int i = 0; i < window.MessageList()->count(); ++i)
            shown << window.MessageList()->item(i)->text();
        dialog.accept();
    });
    list.smShowErrors->trigger();
    EXPECT_EQ(messages.Showings(), 1);
    EXPECT_EQ(shown.size(), Messages("C0000001").size());
    EXPECT_TRUE(shown.join(QLatin1Char('|')).contains(QLatin1String("Field is missing"))) << shown.join('|').toStdString();

    list.dbgRegSel->selectRow(RowOf("C0000003"));
    list.dbgRegSel->selectionModel()->select(list.Model()->index(RowOf("C0000001"), 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list.smPrint->trigger();
    list.smPrintErrors->trigger();
    EXPECT_EQ(m_families.infoReports, (QList<QStringList>{{"C0000001", "C0000003"}}));
    EXPECT_EQ(m_families.errorReports, (QList<QStringList>{{"C0000001", "C0000003"}}));
}

// Every sort orders the rows under its status text, whether the clerk takes it from the
// pop-up menu or from a column title; the names are those the registration's posting
// makes, out of control-number order, so that every order differs.
TEST_F(RegistrationsSelTest, EverySortOrdersTheRows)
{
    PostThroughModule("C0000001", "CRANE", "CY", "200BB");
    PostThroughModule("C0000002", "ADAMS", "AL", "300CC");
    PostThroughModule("C0000003", "BAKER", "BO", "100AA");
    PostThroughModule("C0000004", "DAVIS", "DI", "050AA");
    Data()->Execute(QStringLiteral("UPDATE MAREGT SET Status = 'V' WHERE Control = 'C0000004'"));
    TfrmRegistrationsSel& list = OpenList();
    ASSERT_EQ(list.Model()->Text(RowOf("C0000002"), "FullName"), "ADAMS, AL");

    const QStringList byControl = {"C0000001", "C0000002", "C0000003", "C0000004"};
    const QStringList byName = {"C0000002", "C0000003", "C0000001", "C0000004"};
    const QStringList byPlate = {"C0000003", "C0000001", "C0000002", "C0000004"};
    struct Case {
        const char* how;
        std::function<void()> choose;
        int sort;
        const char* text;
        QStringList order;
    };
    const Case cases[] = {
        {"menu Name", [&] { list.ssmName->trigger(); }, 1, "Sort by Names", byName},
        {"menu Plate", [&] { list.ssmPlate->trigger(); }, 2, "Sort by Plate", byPlate},
        {"menu Control", [&] { list.ssmControl->trigger(); }, 0, "Sort by Control", byControl},
        {"title Name", [&] { ClickTitle(3); }, 1, "Sort by Names", byName},
        {"title Plate", [&] { ClickTitle(4); }, 2, "Sort by Plate", byPlate},
        {"title Control", [&] { ClickTitle(0); }, 0, "Sort by Control", byControl},
        {"title Name again", [&] { ClickTitle(3); }, 1, "Sort by Names", byName},
        {"title Transaction Type", [&] { ClickTitle(1); }, 0, "Sort by Control", byControl},
        {"title Status", [&] { ClickTitle(2); }, 0, "Sort by Control", byControl},
        {"title Messages", [&] { ClickTitle(5); }, 0, "Sort by Control", byControl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        GoTo("C0000003");
        c.choose();
        EXPECT_EQ(Global->GetRegtSort(), c.sort);
        EXPECT_EQ(list.PanelText(0), c.text);
        EXPECT_EQ(ListedControls(), c.order);
        // The current row is kept.
        EXPECT_EQ(list.CurrentRow(), RowOf("C0000003"));
        PopUp();
        EXPECT_EQ(list.ssmControl->isChecked(), c.sort == 0);
        EXPECT_EQ(list.ssmName->isChecked(), c.sort == 1);
        EXPECT_EQ(list.ssmPlate->isChecked(), c.sort == 2);
        ClosePopUp();
    }

    // The sorts the list has no entry for: the date sort orders by ProcDate; 3 and 4 keep
    // the order the rows were stored in, with no text and no entry checked.
    Data()->Execute(QStringLiteral("UPDATE MAREGT SET ProcDate = CASE Control WHEN 'C0000001' THEN '2024-05-03' "
                                   "WHEN 'C0000002' THEN '2024-05-01' ELSE '2024-05-02' END"));
    struct Setting {
        int sort;
        const char* text;
        QStringList order;
    } settings[] = {
        {5, "Sort by Date", {"C0000002", "C0000003", "C0000001", "C0000004"}},
        {3, "", byControl},
        {4, "", byControl},
    };
    for (const Setting& c : settings) {
        SCOPED_TRACE(c.sort);
        Global->SetRegtSort(c.sort);
        list.cbShowAll->click();
        EXPECT_EQ(list.PanelText(0), c.text);
        EXPECT_EQ(ListedControls(), c.order);
        PopUp();
        EXPECT_FALSE(list.ssmControl->isChecked() || list.ssmName->isChecked() || list.ssmPlate->isChecked());
        ClosePopUp();
    }
}

// An entry dialog works on a row of its own: its row keeps its place and its unsaved edit
// whatever the list does. A command on that very row that would write or delete it is
// refused with the message of the open entry; commands on other rows go on; the batch and
// the import wait for the dialog; another row of the same family cannot open in the
// single-instance dialog; the very row only brings the dialog to the front.
TEST_F(RegistrationsSelTest, AnOpenEntryDialogKeepsItsRow)
{
    const QString registrationOpen = QStringLiteral("The registration entry is open.\rPlease close the entry and continue.");
    const QString renewalOpen = QStringLiteral(
        "The renewal/dup title/reinstatement/reg cancellation entry is open.\rPlease close the entry and continue.");
    struct Open {
        const char* dialog;
        QString told;
    } opens[] = {{"TfrmRegEntryDlg", registrationOpen}, {"TfrmRenEntryDlg", renewalOpen},
                 {"TfrmRegTitleEntryDlg", registrationOpen}, {"TfrmSagTitleEntryDlg", registrationOpen}};
    for (const Open& open : opens) {
        SCOPED_TRACE(open.dialog);
        Data()->Execute(QStringLiteral("DELETE FROM MAREGT"));
        AddRow("C0000001", {{"Validated", false}});
        AddRow("C0000002", {{"VehVIN", QVariant()}, {"Validated", false}});
        AddRow("C0000003", {{"Selected", true}, {"Validated", true}});
        AddRow("C0000004");
        TfrmRegistrationsSel& list = OpenList();
        // The dialog edits C0000001 on its own row and has not posted its edit yet.
        TRegtRow dialog(Data(), 1, QStringLiteral("C0000001"));
        db::DataSet& row = dialog.Table();
        row.Edit();
        row.FieldByName("Owner1LastName")->SetAsString("UNSAVED");
        m_forms.open = QStringList{open.dialog};
        const auto dialogKeepsItsRow = [&] {
            EXPECT_EQ(row.State(), db::DataSetState::Edit);
            EXPECT_EQ(row.FieldByName("Control")->AsString(), "C0000001");
            EXPECT_EQ(row.FieldByName("Owner1LastName")->AsString(), "UNSAVED");
        };

        // On the dialog's own row: refused, nothing written.
        struct Command {
            const char* name;
            std::function<void()> run;
        };
        const Command onItsRow[] = {
            {"delete", [&] { m_prompts->QueueAnswer(mrYes); list.btnDelete->click(); }},
            {"menu select", [&] { list.smSelect->trigger(); }},
            {"space bar", [&] { PressSpace(); }},
            {"validate", [&] { list.smValidate->trigger(); }},
        };
        for (const Command& command : onItsRow) {
            SCOPED_TRACE(command.name);
            m_prompts->Clear();
            m_forms.shown.clear();
            GoTo("C0000001");
            command.run();
            EXPECT_EQ(m_prompts->Texts().value(m_prompts->Texts().size() - 1), open.told);
            EXPECT_TRUE(m_forms.shown.isEmpty());
            dialogKeepsItsRow();
        }
        EXPECT_EQ(Stored("C0000001", "Status"), "A");
        EXPECT_EQ(Stored("C0000001", "Selected"), "");
        EXPECT_EQ(Stored("C0000001", "Validated"), "0");

        // The batch and the import write any row: they wait for the dialog.
        for (const Command& command : {Command{"import", [&] { list.btnImport->click(); }},
                                       Command{"transmit", [&] { list.btnTransmit->click(); }}}) {
            SCOPED_TRACE(command.name);
            m_prompts->Clear();
            GoTo("C0000003");
            command.run();
            EXPECT_EQ(m_prompts->Texts(), QStringList{open.told});
        }
        EXPECT_EQ(m_families.imports, 0);
        EXPECT_EQ(Stored("C0000003", "Status"), "A");

        // Other rows go on.
        m_prompts->Clear();
        GoTo("C0000002");
        list.smValidate->trigger();
        EXPECT_NE(Stored("C0000002", "Errors"), "");
        EXPECT_NE(Stored("C0000002", "Errors"), "0");
        GoTo("C0000003");
        list.smSelect->trigger();
        EXPECT_EQ(Stored("C0000003", "Selected"), "0");
        GoTo("C0000004");
        m_prompts->QueueAnswer(mrYes);
        list.btnDelete->click();
        EXPECT_EQ(Stored("C0000004", "Status"), "");
        EXPECT_EQ(ListedControls(), (QStringList{"C0000001", "C0000002", "C0000003"}));
        dialogKeepsItsRow();

        // Another row cannot open in the open dialog.
        m_prompts->Clear();
        m_forms.shown.clear();
        const QString sameFamily = QString::fromLatin1(open.dialog) == "TfrmRenEntryDlg"        ? "S"
                                   : QString::fromLatin1(open.dialog) == "TfrmRegTitleEntryDlg" ? "L"
                                   : QString::fromLatin1(open.dialog) == "TfrmSagTitleEntryDlg" ? "LS"
                                                                                                : "NA";
        Data()->Execute(QStringLiteral("UPDATE MAREGT SET TransType = '%1' WHERE Control = 'C0000002'").arg(sameFamily));
        list.RefreshList();
        GoTo("C0000002");
        list.btnOpen->click();
        EXPECT_EQ(m_prompts->Texts(), QStringList{open.told});
        EXPECT_TRUE(m_forms.shown.isEmpty());

        // What only reads the list goes on.
        m_prompts->Clear();
        list.ssmName->trigger();
        ClickTitle(4);
        list.cbShowAll->click();
        list.cbShowAll->click();
        list.smPrint->trigger();
        EXPECT_TRUE(m_prompts->Texts().isEmpty());
        dialogKeepsItsRow();
        row.Cancel();
        EXPECT_EQ(Stored("C0000001", "Owner1LastName"), "DOE");
        list.close();
        m_list.reset();
    }
    EXPECT_TRUE(m_families.renModes.isEmpty());
}

// Opening the very row an entry dialog stands on only brings the dialog to the front; the
// dialog is asked which row it stands on.
TEST_F(RegistrationsSelTest, OpeningTheDialogsOwnRowBringsItToTheFront)
{
    AddRow("C0000001", {{"TransType", "NA"}});
    AddRow("C0000002", {{"TransType", "NA"}});
    TfrmRegistrationsSel& list = OpenList();
    m_forms.open = QStringList{"TfrmRegEntryDlg"};
    m_forms.openRow = TEntryRowKey{1, QStringLiteral("C0000001"), false};
    struct Case {
        const char* control;
        bool refused;
    } cases[] = {{"C0000001", false}, {"C0000002", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        m_prompts->Clear();
        m_forms.shown.clear();
        m_forms.rows.clear();
        GoTo(c.control);
        list.btnOpen->click();
        EXPECT_EQ(m_prompts->Texts(),
                  c.refused ? QStringList{"The registration entry is open.\rPlease close the entry and continue."}
                            : QStringList{});
        EXPECT_EQ(m_forms.shown.size(), c.refused ? 0 : 1);
        // Brought to the front: no key is handed over, the dialog keeps its own row.
        EXPECT_TRUE(m_forms.rows.isEmpty() || m_forms.rows[0].control.isEmpty());
    }
}

// The list's model keeps the rules of a model through everything the list does to it.
TEST_F(RegistrationsSelTest, TheListModelKeepsTheModelRules)
{
    AddRow("C0000001", {{"Validated", true}});
    AddRow("C0000002", {{"Status", "Z"}, {"StatDate", Clock::Today().addDays(-1)}});
    AddRow("C0000003", {{"FullName", "ADAMS, AL"}});
    TfrmRegistrationsSel& list = OpenList();
    QAbstractItemModelTester tester(list.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.ssmName->trigger();
    ClickTitle(4);
    list.cbShowAll->click();
    GoTo("C0000001");
    DoubleClickCurrentRow();
    list.btnSelectAll->click();
    list.btnSelectAll->click();
    GoTo("C0000003");
    m_prompts->QueueAnswer(mrYes);
    list.btnDelete->click();
    EXPECT_EQ(ListedControls(), (QStringList{"C0000001", "C0000002"}));
    list.close();
    EXPECT_EQ(list.Model()->rowCount(), 0);
}

// A list longer than a page paints its first page and counts the rest afterwards; in every
// sort, with and without the complete rows, it lists the rows a plain sort of the company's
// rows gives (status, then the sort's column with blanks first, then the order stored), and
// it keeps the current row, found again by its identity beyond the first page.
TEST_F(RegistrationsSelTest, ALongListIsCountedAfterItsFirstPageAndKeepsTheOrderOfEverySort)
{
    struct Row {
        QString control, status;
        QDate statDate;
        QString name, plate;
    };
    const char* statuses[] = {"A", "V", "Z", "H", "Z"};
    const QDate today = Clock::Today();
    for (int r = 0; r < 540; ++r) {
        const int scrambled = (r * 37) % 540;
        Data()->Execute(QStringLiteral("INSERT INTO MAREGT (CompanyId, Control, TransDesc, Status, StatusText, StatDate, "
                                       "FullName, PlateNo) VALUES (?, ?, 'New Registration', ?, 'Incomplete', ?, ?, ?)"),
                        {r % 10 == 9 ? 2 : 1, QStringLiteral("C%1").arg(r, 7, 10, QLatin1Char('0')),
                         QString::fromLatin1(statuses[r % 5]),
                         (r % 4 == 2 ? today : today.addDays(-1)).toString(Qt::ISODate),
                         r % 7 == 0 ? QVariant() : QVariant(QStringLiteral("NAME%1").arg(scrambled % 60, 3, 10, QLatin1Char('0'))),
                         r % 11 == 0 ? QVariant() : QVariant(QStringLiteral("%1AB").arg(scrambled % 90, 3, 10, QLatin1Char('0')))});
    }
    std::vector<Row> stored;
    db::Query all(Data(), QStringLiteral("SELECT Control, Status, StatDate, FullName, PlateNo FROM MAREGT "
                                         "WHERE CompanyId = 1 ORDER BY rowid"));
    all.Open();
    for (all.First(); !all.Eof(); all.Next())
        stored.push_back({all.FieldByName("Control")->AsString(),
                          all.FieldByName("Status")->AsString(), all.FieldByName("StatDate")->AsDate(),
                          all.FieldByName("FullName")->AsString(), all.FieldByName("PlateNo")->AsString()});
    auto expected = [&](int sort, bool showAll) {
        std::vector<Row> rows;
        for (const Row& row : stored)
            if (showAll || row.status != QLatin1String("Z") || row.statDate == today)
                rows.push_back(row);
        auto key = [sort](const Row& row) { return sort == 1 ? row.name : sort == 2 ? row.plate : row.control; };
        std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
            if (a.status != b.status)
                return a.status < b.status;
            return key(a) < key(b); // a blank (stored null) first
        });
        QStringList controls;
        for (const Row& row : rows)
            controls << row.control;
        return controls;
    };

    TfrmRegistrationsSel& list = OpenList();
    QAbstractItemModelTester tester(list.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_LT(list.Model()->rowCount(), 300); // the first page
    QApplication::processEvents();
    EXPECT_EQ(ListedControls(), expected(0, false));
    ASSERT_GT(ListedControls().size(), 300); // counted
    GoTo(ListedControls().at(300));
    const QString current = ListedControls().at(300);
    for (bool showAll : {false, true}) {
        if (showAll)
            list.cbShowAll->click();
        for (int sort : {1, 2, 0}) {
            SCOPED_TRACE(sort + (showAll ? 10 : 0));
            Global->SetRegtSort(sort);
            list.RefreshList();
            QApplication::processEvents();
            EXPECT_EQ(ListedControls(), expected(sort, showAll));
            EXPECT_EQ(list.CurrentRow(), RowOf(current));
        }
    }
    list.cbShowAll->click();
}

// In a window too narrow for the tool bar, the buttons it cannot show are pressed through
// its overflow button's menu.
TEST_F(RegistrationsSelTest, TheHiddenButtonsAreReachedThroughTheOverflowButton)
{
    AddRow("C0000001", {{"Status", "V"}});
    TfrmRegistrationsSel& list = OpenList();
    list.resize(420, 500);
    QApplication::processEvents();
    auto* bar = list.findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(overflow, nullptr);
    ASSERT_NE(overflow->menu(), nullptr);
    ASSERT_FALSE(list.btnDelete->isVisibleTo(bar));
    ASSERT_FALSE(list.btnHelp->isVisibleTo(bar));

    QMenu* menu = overflow->menu();
    menu->popup(overflow->mapToGlobal(QPoint(0, 0)));
    QStringList entries;
    QAction* deleteEntry = nullptr;
    for (QAction* entry : menu->actions()) {
        entries << entry->text();
        if (entry->text() == list.actDelete->text())
            deleteEntry = entry;
    }
    const QStringList lastFour = {"&Transmit", "&Delete", "E&xit", "&Help"};
    EXPECT_EQ(entries.mid(entries.size() - lastFour.size()), lastFour);
    ASSERT_NE(deleteEntry, nullptr);
    GoTo("C0000001");
    deleteEntry->trigger();
    menu->hide();
    EXPECT_EQ(m_prompts->Texts(), QStringList{"A registration must be incomplete before it can be deleted."});
}
