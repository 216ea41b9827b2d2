// The windows of the posting templates, driven through their controls.

#include "AccountingLayouts.h"
#include "ComboPick.h"
#include "DataRootTest.h"
#include "ModalDriver.h"
#include "QStringPrinter.h"
#include "TemplateTest.h"
#include "TfraAIOptions.h"
#include "TfrmAIPostTmplt.h"
#include "TfrmAIPostTmpltDef.h"
#include "components/TMapComboBox.h"
#include "logon/AccessCodes.h"
#include "logon/TLogonDlg.h"
#include "session/AppContext.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// Every fixture and case of this file is local to it.
namespace {

using namespace accounting;
using namespace accounting::templates;

namespace {

// Looks the control up by object name and type at any depth below the window. A failed lookup is
// only reported with EXPECT, because a fatal gtest assertion can't stand in a function that
// returns a value; the null pointer then goes back to the caller.
template <typename T>
T* Child(QWidget& window, const QString& name)
{
    T* child = window.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name.toStdString();
    return child;
}

// The click is delivered synchronously, so it returns only when the button's handlers are done,
// including any modal prompt or dialog they run. Answers and dialog drivers must therefore be set
// up before this call, while the effects can be checked right after it.
void Click(QWidget& window, const QString& name)
{
    QTest::mouseClick(Child<QPushButton>(window, name), Qt::LeftButton);
}

// Types a text into an edit and leaves it with Return.
void Enter(QWidget& window, const QString& name, const QString& text)
{
    QLineEdit* edit = Child<QLineEdit>(window, name);
    edit->setFocus();
    // With everything selected, the first typed key replaces the old entry instead of extending
    // it. An empty text types no key, so this helper can't clear an edit.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // Return makes the edit report that editing is finished, so the entry is taken over without
    // another control having to get the focus.
    QTest::keyClick(edit, Qt::Key_Return);
}

// Reads the widget's own style sheet, not its painted colour, so a yellow inherited from a parent
// would not count. The tests use it as the mark of a required entry that is still missing.
bool IsYellow(QWidget& window, const QString& name)
{
    return Child<QWidget>(window, name)->styleSheet().contains(QStringLiteral("yellow"));
}

// Chooses the item of a slot whose element is the SeqNo (empty: none).
void Choose(QWidget& window, const QString& control, const QString& seqNo)
{
    // An item's text ends in "|" and its SeqNo, and the whole last field is compared: an item
    // ending in "|9" matches "9", while one ending in "|19" does not. The index stays -1 when
    // nothing matches, and the last item wins if several do.
    auto* combo = Child<TMapComboBox>(window, control);
    int index = -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).section(QLatin1Char('|'), -1) == seqNo)
            index = i;
    PickComboItem(*combo, index);
}

// For combo boxes that are chosen by their full text rather than by SeqNo. findText compares
// exactly and with case, and gives -1 for a text that is not in the list.
void ChooseText(QWidget& window, const QString& control, const QString& text)
{
    auto* combo = Child<QComboBox>(window, control);
    PickComboItem(*combo, combo->findText(text));
}

// Goes through the view's selection, as a user's click on the row would, so the window switches
// its current element or line. The row is the zero-based position in the grid, not a SeqNo.
void SelectGridRow(QWidget& window, const QString& grid, int row)
{
    Child<QTableView>(window, grid)->selectRow(row);
}

// A grid's rows, checked as the window changes them.
QAbstractItemModel* GridRows(QWidget& window, const QString& grid, std::unique_ptr<QAbstractItemModelTester>& tester)
{
    QAbstractItemModel* rows = Child<QTableView>(window, grid)->model();
    // The tester checks the model at each change signal for as long as it lives, and Fatal mode
    // aborts the run at the first inconsistency. The caller holds it, and declares it after the
    // window so that it is destroyed first.
    tester = std::make_unique<QAbstractItemModelTester>(rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    return rows;
}

// The role is a parameter because a grid can carry more than its shown text: the definitions grid
// keeps the SeqNo under Qt::UserRole in column 0.
QString Cell(const QAbstractItemModel* grid, int row, int column, int role = Qt::DisplayRole)
{
    return grid->index(row, column).data(role).toString();
}

} // namespace

// Takes one new element from Add through refused and accepted entries to closing. The steps build
// on each other: each refusal is checked against the state that the previous entry left.
TEST_F(TemplateTest, DefinitionsEditorAddsAnElementAndRefusesWhatBreaksItsRules)
{
    TfrmAIPostTmpltDef editor(*m_module);
    editor.show();
    std::unique_ptr<QAbstractItemModelTester> tester;
    QAbstractItemModel* grid = GridRows(editor, QStringLiteral("dbgPostTmpltDefLines"), tester);
    ASSERT_EQ(grid->rowCount(), 19);
    EXPECT_EQ(Cell(grid, 0, 1), QStringLiteral("Cash Account"));

    // A new element has SeqNo 0 until its use is chosen. Choosing "Amount" gives it 20, the number
    // after the 19 elements already there, and adds its row to the grid.
    Click(editor, QStringLiteral("btnPostTmpltDefAdd"));
    EXPECT_EQ(editor.CurrentSeqNo(), 0);
    EXPECT_TRUE(IsYellow(editor, QLatin1String(defcontrol::kUse)));
    ChooseText(editor, QLatin1String(defcontrol::kUse), QStringLiteral("Amount"));
    EXPECT_EQ(editor.CurrentSeqNo(), 20);
    // No record source is chosen yet, so the description of an amount element also serves as its
    // fixed output value.
    Enter(editor, QLatin1String(defcontrol::kDescription), QStringLiteral("25.00"));
    EXPECT_EQ(Child<QLineEdit>(editor, QLatin1String(defcontrol::kOutputValue))->text(), QStringLiteral("25.00"));
    EXPECT_EQ(grid->rowCount(), 20);
    EXPECT_TRUE(editor.MissingEntry().isEmpty());
    EXPECT_TRUE(Child<QWidget>(editor, QLatin1String(defcontrol::kDataFormat))->isEnabled());

    // The use Qualifier is refused and the list shows the stored use again.
    ChooseText(editor, QLatin1String(defcontrol::kUse), QStringLiteral("Qualifier"));
    EXPECT_EQ(m_prompts.LastText(), QStringLiteral("Additional Qualifier Template Uses cannot be entered."));
    EXPECT_EQ(Child<QComboBox>(editor, QLatin1String(defcontrol::kUse))->currentText(), QStringLiteral("Amount"));

    // A record source wants a valid field number: 0.5 is refused, the entry stays yellow
    // and blocks Add and closing.
    ChooseText(editor, QLatin1String(defcontrol::kRecordSource), QStringLiteral("1"));
    // Choosing a record source drops the fixed value 25.00, because the value now has to come from
    // a field. That makes the field number the entry still missing.
    EXPECT_EQ(Child<QLineEdit>(editor, QLatin1String(defcontrol::kOutputValue))->text(), QString());
    Enter(editor, QLatin1String(defcontrol::kFieldNumber), QStringLiteral("0.5"));
    EXPECT_EQ(m_prompts.LastText(), QStringLiteral("Field Number 0.5 is not a section and field number such as 3.13."));
    EXPECT_TRUE(IsYellow(editor, QLatin1String(defcontrol::kFieldNumber)));
    // Clearing the recorded prompts makes sure that the next text checked comes from the Add click
    // and not from the refused field number.
    m_prompts.Clear();
    Click(editor, QStringLiteral("btnPostTmpltDefAdd"));
    EXPECT_EQ(m_prompts.LastText(), QStringLiteral("All required fields must be entered."));
    Click(editor, QStringLiteral("btnOK"));
    EXPECT_TRUE(editor.isVisible());

    // 3.13 names section 3, field 13. Once it is accepted the yellow mark goes, and nothing blocks
    // closing any more.
    Enter(editor, QLatin1String(defcontrol::kFieldNumber), QStringLiteral("3.13"));
    EXPECT_FALSE(IsYellow(editor, QLatin1String(defcontrol::kFieldNumber)));
    // No end position was chosen, so it follows the start and gives the range 12 to 12. The end
    // list still offers later positions, up to 30.
    ChooseText(editor, QLatin1String(defcontrol::kStartPos), QStringLiteral("12"));
    auto* ends = Child<QComboBox>(editor, QLatin1String(defcontrol::kEndPos));
    EXPECT_EQ(ends->currentText(), QStringLiteral("12"));
    EXPECT_EQ(ends->itemText(ends->count() - 1), QStringLiteral("30"));

    // Element 1 was not edited here. That its version differs after OK shows that closing stamps
    // more than the one element that was changed.
    const int version = editor.Definitions().Find(1)->version;
    Click(editor, QStringLiteral("btnOK"));
    EXPECT_FALSE(editor.isVisible());
    EXPECT_NE(editor.Definitions().Find(1)->version, version);
}

// Covers three outcomes of deleting: an element in use is refused by a message, an unused one goes
// after a Yes, and a shipped one has its button disabled.
TEST_F(TemplateTest, DefinitionsEditorDeletesOnlyElementsNoTemplateUses)
{
    m_module->OpenTables();
    // Without a WHERE clause this gives account 9 to every detail line, which puts element 9 in
    // use. The tables have to be open first, and the rows have to be in place before the editor is
    // created.
    m_module->Database()->Execute(QStringLiteral("UPDATE \"AIPostTmpltDtl\" SET AccountNo = 9"));
    // Storing a use under SeqNo 0 creates a new element. It gets number 20, which no template line
    // refers to, so it is the one that can be deleted below.
    TemplateDefinitions(*m_module).StoreTemplateUse(0, QStringLiteral("Miscellaneous"));
    TfrmAIPostTmpltDef editor(*m_module);
    editor.show();

    SelectGridRow(editor, QStringLiteral("dbgPostTmpltDefLines"), 0); // Cash Account, used by the line
    ASSERT_EQ(editor.CurrentSeqNo(), 9);
    Click(editor, QStringLiteral("btnPostTmpltDefDelete"));
    EXPECT_EQ(m_prompts.LastText(), QStringLiteral("Definition is currently in use and cannot be deleted."));

    std::unique_ptr<QAbstractItemModelTester> tester;
    QAbstractItemModel* grid = GridRows(editor, QStringLiteral("dbgPostTmpltDefLines"), tester);
    // The grid is not in SeqNo order (element 9 stands in row 0), so the row of element 20 is
    // searched by its number. The assertion after the loop stops the test if it was not found,
    // before -1 is used as a row.
    int spare = -1;
    for (int row = 0; row < grid->rowCount(); ++row)
        if (Cell(grid, row, 0, Qt::UserRole).toInt() == 20)
            spare = row;
    ASSERT_GE(spare, 0);
    SelectGridRow(editor, QStringLiteral("dbgPostTmpltDefLines"), spare);
    // The answer is queued before the click because the question is asked while the click is still
    // being handled. No must leave element 20 stored; only the later Yes removes it and brings the
    // grid back to 19 rows.
    m_prompts.QueueAnswer(mrNo);
    Click(editor, QStringLiteral("btnPostTmpltDefDelete"));
    EXPECT_EQ(m_prompts.LastText(), QStringLiteral("Delete selected Definition item?"));
    EXPECT_TRUE(editor.Definitions().Find(20).has_value());
    m_prompts.QueueAnswer(mrYes);
    Click(editor, QStringLiteral("btnPostTmpltDefDelete"));
    EXPECT_FALSE(editor.Definitions().Find(20).has_value());
    EXPECT_EQ(grid->rowCount(), 19);

    // A shipped element cannot be touched.
    SelectGridRow(editor, QStringLiteral("dbgPostTmpltDefLines"), 2); // Cash Price
    EXPECT_FALSE(Child<QWidget>(editor, QStringLiteral("btnPostTmpltDefDelete"))->isEnabled());
    EXPECT_FALSE(Child<QWidget>(editor, QLatin1String(defcontrol::kUse))->isEnabled());
}

// Fills an empty QJV template slot by slot. The order matters: Add and OK are first tried with
// slots missing, and later with the line complete, when they go through.
TEST_F(TemplateTest, QjvTemplateEditorStoresSlotsAmountsAndLines)
{
    TfrmQjvAIPostTmplt editor(*m_module);
    editor.show();
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Define QJV Posting Template"));
    // These four slots are marked from the start because the template is still empty. The text
    // streamed after the check names the slot that failed, as they all share one line.
    for (const char* slot : {"mcbSourceCo", "mcbReferNo", "mcbTargetCo", "mcbAccountNo"})
        EXPECT_TRUE(IsYellow(editor, QLatin1String(slot))) << slot;
    EXPECT_FALSE(Child<QWidget>(editor, QStringLiteral("mcbQualifierNot1"))->isEnabled());

    // Closing with slots missing asks; Yes keeps the editor open.
    m_prompts.QueueAnswer(mrYes);
    Click(editor, QStringLiteral("btnOK"));
    EXPECT_EQ(m_prompts.LastText(), QStringLiteral("Required fields have not been entered, continue entering?"));
    EXPECT_TRUE(editor.isVisible());

    // The prompts are cleared so that the text checked next can only come from Add, which refuses
    // outright where OK asked a question.
    m_prompts.Clear();
    Click(editor, QStringLiteral("btnQJVAIPostTmpltAdd"));
    EXPECT_EQ(m_prompts.LastText(), QStringLiteral("All required fields must be entered."));

    // Each pair is a slot and the SeqNo to choose in it. One element may serve several slots:
    // SeqNo 1 fills both the source and the target company. Only the first entry has to name
    // std::pair; the others take its type.
    for (const auto& [slot, seqNo] : {std::pair{"mcbSourceCo", "1"}, {"mcbJournalNo", "2"}, {"mcbAcctgDate", "3"},
                                      {"mcbDocType", "4"}, {"mcbReferNoSuffix", "15"}, {"mcbTargetCo", "1"},
                                      {"mcbAccountNo", "9"}})
        Choose(editor, QLatin1String(slot), QLatin1String(seqNo));
    // mcbReferNo itself was never chosen. A value in its suffix slot alone meets the requirement.
    EXPECT_FALSE(IsYellow(editor, QStringLiteral("mcbReferNo")));
    EXPECT_TRUE(editor.MissingSlot().isEmpty());

    // Ticking Doc Fee then Cash Price stores them in list order (Cash Price first).
    auto* amounts = Child<QListWidget>(editor, QString::fromLatin1(kAmountListControl));
    // A hard assertion, since item(0) and item(1) are dereferenced next and would be null in a
    // shorter list.
    ASSERT_EQ(amounts->count(), 3);
    amounts->item(1)->setCheckState(Qt::Checked);
    amounts->item(0)->setCheckState(Qt::Checked);
    const qint64 line = editor.CurrentLine();
    // The SeqNos of the ticked amounts are joined with "|" in one value. Item 1 (12) was ticked
    // before item 0 (7), yet the result is "7|12" and not "12|7".
    EXPECT_EQ(editor.Template().Value(QStringLiteral("Amount1"), line), QStringLiteral("7|12"));
    // Once the line has an amount, its sign becomes required, so mcbSign1 is now reported although
    // no slot was missing before the ticks.
    EXPECT_EQ(editor.MissingSlot(), QStringLiteral("mcbSign1"));
    Choose(editor, QStringLiteral("mcbSign1"), QStringLiteral("11"));

    // An additional amount: its amount opens with its sign, and goes with it.
    EXPECT_FALSE(Child<QWidget>(editor, QStringLiteral("mcbAmount2"))->isEnabled());
    // The sign comes first here: choosing it enables mcbAmount2 and marks it as required. Taking
    // the sign away again must also empty the stored amount, or the line would keep an 8 that has
    // no sign.
    Choose(editor, QStringLiteral("mcbSign2"), QStringLiteral("10"));
    EXPECT_TRUE(Child<QWidget>(editor, QStringLiteral("mcbAmount2"))->isEnabled());
    EXPECT_TRUE(IsYellow(editor, QStringLiteral("mcbAmount2")));
    Choose(editor, QStringLiteral("mcbAmount2"), QStringLiteral("8"));
    Choose(editor, QStringLiteral("mcbSign2"), QString());
    EXPECT_EQ(editor.Template().Value(QStringLiteral("Amount2"), line), QString());

    // Add works now because the current line is complete. It creates the second line at once and
    // makes it current, with its own account slot empty and yellow.
    Click(editor, QStringLiteral("btnQJVAIPostTmpltAdd"));
    std::unique_ptr<QAbstractItemModelTester> tester;
    QAbstractItemModel* grid = GridRows(editor, QStringLiteral("dbgPostTmpltDetLines"), tester);
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(Cell(grid, 0, 1), QStringLiteral("Cash Account"));
    // The stored "7|12" is shown as the names of its elements, in the same order.
    EXPECT_EQ(Cell(grid, 0, 4), QStringLiteral("Cash Price, Doc Fee"));
    EXPECT_NE(editor.CurrentLine(), line);
    EXPECT_TRUE(IsYellow(editor, QStringLiteral("mcbAccountNo")));

    // Deleting the new, incomplete line makes the first one current again, recognised by its line
    // key. With no slot missing any more, the OK below closes without a question.
    m_prompts.QueueAnswer(mrYes);
    Click(editor, QStringLiteral("btnQJVAIPostTmpltDelete"));
    EXPECT_EQ(m_prompts.LastText(), QStringLiteral("Delete selected Detail Line?"));
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(editor.CurrentLine(), line);

    Click(editor, QStringLiteral("btnOK"));
    EXPECT_FALSE(editor.isVisible());
    // After OK the template no longer counts as changed, so closing has dealt with the edits made
    // above.
    EXPECT_FALSE(editor.Template().HeaderChanged());
}

// Uses two editors in turn, because the cash slots depend on the transaction code in the interface
// settings, which is changed between them.
TEST_F(TemplateTest, ZzTemplateEditorTiesCashSlotsToTheCodeAndKeepsOneInterCompanyLine)
{
    // The kind is switched before the tables are opened and the editor is built, as both work on
    // the ZZ template from here on.
    UseKind(kKindZz);
    m_module->OpenTables();
    auto database = m_module->Database();
    // The line already there gets an account, and two more lines with the same account are added,
    // so the grid has rows 0 to 2 to move between.
    database->Execute(QStringLiteral("UPDATE \"AIPostTmpltDtl\" SET AccountNo = 9"));
    database->Execute(QStringLiteral("INSERT INTO \"AIPostTmpltDtl\" (CMF, AccountNo) VALUES ('KC001', 9)"));
    database->Execute(QStringLiteral("INSERT INTO \"AIPostTmpltDtl\" (CMF, AccountNo) VALUES ('KC001', 9)"));
    {
        TfrmZzAIPostTmplt editor(*m_module);
        editor.show();
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Define ZZ Posting Template"));
        for (const char* slot : {"mcbBankCode", "mcbVendorNo", "mcbJournalNo"})
            EXPECT_FALSE(Child<QWidget>(editor, QLatin1String(slot))->isEnabled()) << slot;
        // Uses findChild directly, because Child would report a failure for a missing control, and
        // here its absence is what is wanted.
        EXPECT_EQ(editor.findChild<QWidget*>(QStringLiteral("mcbDocType")), nullptr);

        SelectGridRow(editor, QStringLiteral("dbgPostTmpltDetLines"), 1);
        // Yes on row 1 takes the one place for an inter-company line. Row 2 then finds the slot
        // disabled, while row 1 keeps it enabled so that the choice can be undone. After No on row
        // 1, row 0 may choose again.
        Choose(editor, QStringLiteral("mcbAllocID"), QStringLiteral("5")); // Yes
        EXPECT_EQ(Cell(Child<QTableView>(editor, QStringLiteral("dbgPostTmpltDetLines"))->model(), 1, 5),
                  QStringLiteral("Yes"));
        SelectGridRow(editor, QStringLiteral("dbgPostTmpltDetLines"), 2);
        EXPECT_FALSE(Child<QWidget>(editor, QStringLiteral("mcbAllocID"))->isEnabled());
        SelectGridRow(editor, QStringLiteral("dbgPostTmpltDetLines"), 1);
        EXPECT_TRUE(Child<QWidget>(editor, QStringLiteral("mcbAllocID"))->isEnabled());
        Choose(editor, QStringLiteral("mcbAllocID"), QStringLiteral("6")); // No
        SelectGridRow(editor, QStringLiteral("dbgPostTmpltDetLines"), 0);
        EXPECT_TRUE(Child<QWidget>(editor, QStringLiteral("mcbAllocID"))->isEnabled());
    }
    // With the code CDJ the three slots that were disabled in the first editor must be enabled.
    database->Execute(QStringLiteral("UPDATE \"ZzAcctgIntrfc\" SET TransCode = 'CDJ'"));
    TfrmZzAIPostTmplt editor(*m_module);
    editor.show();
    for (const char* slot : {"mcbBankCode", "mcbVendorNo", "mcbJournalNo"})
        EXPECT_TRUE(Child<QWidget>(editor, QLatin1String(slot))->isEnabled()) << slot;
}

// Runs the settings frame through entry, saving, a round trip to the host and the opening of the
// editors. Later parts rely on earlier ones: recovery is expected to bring back the group name and
// posting option entered here.
TEST_F(TemplateTest, QjvSettingsFrameStoresEntriesAndSendsAndRecoversTheTemplates)
{
    TfraQjvAIOptions frame(*m_module);
    frame.show();
    frame.LoadSettings();
    QList<bool> enabledSignals;
    // Connected after LoadSettings, so only signals from the user's steps are collected. The list
    // is later compared as a whole, which also proves that entering single fields sends none.
    QObject::connect(&frame, &TfraAIOptions::InterfaceEnabledChanged,
                     [&](bool enabled) { enabledSignals << enabled; });

    Enter(frame, QStringLiteral("dbedLoginName"), QStringLiteral("SMITH"));
    // The product name is added behind a "*": SMITH becomes SMITH*KELB.
    EXPECT_EQ(Child<QLineEdit>(frame, QStringLiteral("dbedLoginName"))->text(), QStringLiteral("SMITH*KELB"));
    // The second character is the letter O, not a zero. The entry is refused and the edit goes
    // back to 30.
    Enter(frame, QStringLiteral("dbedTimeOut"), QStringLiteral("3O"));
    EXPECT_EQ(m_prompts.LastText(), QStringLiteral("Time Out (seconds) must be a whole number of at most 4 digits."));
    EXPECT_EQ(Child<QLineEdit>(frame, QStringLiteral("dbedTimeOut"))->text(), QStringLiteral("30"));
    ChooseText(frame, QStringLiteral("cbPostingOption"), QStringLiteral("POST TO ACCOUNTING"));
    // The list shows a long text, but the setting stores the code "P" for it.
    EXPECT_EQ(frame.Settings().Value(QStringLiteral("PostingOption")), QStringLiteral("P"));

    // Ctrl+Alt+A shows the product fields, the server password never.
    auto* product = Child<QLineEdit>(frame, QStringLiteral("dbedProductName"));
    auto* server = Child<QLineEdit>(frame, QStringLiteral("dbedProductServerPassword"));
    EXPECT_EQ(product->text(), QStringLiteral("***************"));
    // The shortcut is typed in another edit than the ones it reveals, so it has to work for the
    // frame and not just for the product fields. A second press hides the text again.
    Child<QLineEdit>(frame, QStringLiteral("dbedUserID"))->setFocus();
    QTest::keyClick(Child<QLineEdit>(frame, QStringLiteral("dbedUserID")), Qt::Key_A,
                    Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(product->text(), QStringLiteral("KELB"));
    EXPECT_EQ(server->text(), QStringLiteral("***************"));
    QTest::keyClick(Child<QLineEdit>(frame, QStringLiteral("dbedUserID")), Qt::Key_A,
                    Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(product->text(), QStringLiteral("***************"));

    for (const auto& [name, text] : {std::pair{"dbedUserID", "CLERK"}, {"dbedLoginPassword", "pw1"},
                                     {"dbedHostDmsIpAddress", "10.0.0.9"}, {"dbedGroupName", "GROUP"}})
        Enter(frame, QLatin1String(name), QLatin1String(text));
    const int version = frame.Settings().Value(QStringLiteral("Version")).toInt();
    // The save succeeds, announces the enabled interface exactly once and gives the settings a
    // different version.
    EXPECT_TRUE(frame.SaveSettings());
    EXPECT_EQ(enabledSignals, QList<bool>({true}));
    EXPECT_NE(frame.Settings().Value(QStringLiteral("Version")).toInt(), version);

    // Send to the host simulator, change here, recover: the templates come back as sent.
    PostingTemplate tmpl(*m_module, QjvTemplateConfig());
    tmpl.Open();
    tmpl.StoreSlot(QStringLiteral("SourceCo"), 0, QStringLiteral("1"));
    tmpl.StoreAmounts(tmpl.DetailLines().first(), {QStringLiteral("12"), QStringLiteral("8")});
    // The template is stamped as changed before it is sent, so what goes to the host is the
    // finished state.
    tmpl.StampChanged();
    m_prompts.QueueAnswer(mrYes);
    Click(frame, QStringLiteral("btnQjvSendAccountingInfo"));
    EXPECT_EQ(m_prompts.Asked().last().text, QStringLiteral("Are you sure you want to\rSEND all posting template files ?"));
    // Slot, amounts and group name are altered only after sending. If the old values return, they
    // can only have come from the host.
    tmpl.StoreSlot(QStringLiteral("SourceCo"), 0, QString());
    tmpl.StoreAmounts(tmpl.DetailLines().first(), {});
    frame.Settings().Store(QStringLiteral("GroupName"), QStringLiteral("OTHER"));
    m_prompts.QueueAnswer(mrYes);
    Click(frame, QStringLiteral("btnQjvRecoverAccountingInfo"));
    EXPECT_EQ(m_prompts.LastText(), QStringLiteral("Are you sure you want to\rREPLACE all posting template files ?"));
    // tmpl was opened before the recovery and is not reopened, so its reads have to reach the
    // recovered data. The frame's own controls must show the recovered settings as well.
    EXPECT_EQ(tmpl.HeaderValue(QStringLiteral("SourceCo")), QStringLiteral("1"));
    EXPECT_EQ(tmpl.Value(QStringLiteral("Amount1"), tmpl.DetailLines().first()), QStringLiteral("12|8"));
    EXPECT_EQ(Child<QLineEdit>(frame, QStringLiteral("dbedGroupName"))->text(), QStringLiteral("GROUP"));
    EXPECT_EQ(Child<QComboBox>(frame, QStringLiteral("cbPostingOption"))->currentIndex(), 1);

    // Update opens the definitions editor; the posting template waits for the code of the day.
    auto* update = Child<QPushButton>(frame, QStringLiteral("btnQjvDefinePostingTemplate"));
    // The button stays disabled until one of the two radio buttons says which editor to open.
    EXPECT_FALSE(update->isEnabled());
    QTest::mouseClick(Child<QRadioButton>(frame, QStringLiteral("rbPostTmpltDef")), Qt::LeftButton);
    // The driver has to exist before the click, because the editor runs modally and the click
    // doesn't return until the driver has pressed OK in it.
    ModalDriver definitions(QStringLiteral("frmAIPostTmpltDef"));
    definitions.Then([](QDialog& dialog) { Click(dialog, QStringLiteral("btnOK")); });
    Click(frame, QStringLiteral("btnQjvDefinePostingTemplate"));
    EXPECT_EQ(definitions.Showings(), 1);
    int asked = 0;
    // Replaces the password question with one that counts its calls and refuses. The template
    // editor then stays closed, so no driver is needed for it.
    frame.AskDailyPassword = [&] {
        ++asked;
        return false;
    };
    QTest::mouseClick(Child<QRadioButton>(frame, QStringLiteral("rbPostTmplt")), Qt::LeftButton);
    Click(frame, QStringLiteral("btnQjvDefinePostingTemplate"));
    EXPECT_EQ(asked, 1);
}

// Checks that saving happens when the focus leaves the frame, and that it also changes the
// template when the transaction code moves away from CDJ.
TEST_F(TemplateTest, ZzSettingsFrameLeavingCashJournalEmptiesTheHeaderCashSlots)
{
    UseKind(kKindZz);
    // The frame shares a page with a second edit, since the focus needs somewhere outside the
    // frame to go. Both are children of the page, which deletes them.
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* frame_ = new TfraZzAIOptions(*m_module, &page);
    auto* outside = new QLineEdit(&page);
    layout->addWidget(frame_);
    layout->addWidget(outside);
    TfraZzAIOptions& frame = *frame_;
    page.show();
    // Qt delivers focus changes only within the active window; without this line the save on
    // leaving might not be triggered.
    QApplication::setActiveWindow(&page);
    frame.LoadSettings();
    EXPECT_EQ(Child<QComboBox>(frame, QStringLiteral("cbTransCode"))->currentText(), QStringLiteral("GEJ"));
    EXPECT_FALSE(Child<QWidget>(frame, QStringLiteral("dbedOrigSysID"))->isEnabled());
    ChooseText(frame, QStringLiteral("cbTransCode"), QStringLiteral("CDJ"));
    // CDJ is saved first, so that the later change to GEJ is a move away from a stored CDJ.
    frame.SaveSettings();
    PostingTemplate tmpl(*m_module, ZzTemplateConfig());
    tmpl.Open();
    tmpl.StoreSlot(QStringLiteral("BankCode"), 0, QStringLiteral("18"));
    tmpl.StampChanged();
    const int version = tmpl.HeaderValue(QStringLiteral("Version")).toInt();

    // Leaving the frame saves it: moving away from "CDJ" empties the cash slots.
    ChooseText(frame, QStringLiteral("cbTransCode"), QStringLiteral("GEJ"));
    int saved = 0;
    // The signal that saving sends serves as the counter. It is connected after the first save, so
    // the expected 1 stands for leaving the frame alone.
    QObject::connect(&frame, &TfraAIOptions::InterfaceEnabledChanged, [&] { ++saved; });
    // The focus first has to be inside the frame, so that the next line really moves it out.
    Child<QComboBox>(frame, QStringLiteral("cbTransCode"))->setFocus();
    outside->setFocus();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(tmpl.HeaderValue(QStringLiteral("BankCode")), QString());
    EXPECT_NE(tmpl.HeaderValue(QStringLiteral("Version")).toInt(), version);
}

namespace {

// The settings of an installation, for the access code of the day.
class DailyPasswordTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        // The code of the day depends on the date. With a fixed clock the test and the dialog
        // compute it for the same day, even around midnight.
        Clock::SetFixed(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        Context().CreateEnvironment(ProgramFolder());
        Context().CreateSettings();
        // The shipped posting template elements seed the definitions.
        QDir().mkpath(m_dir->filePath(QStringLiteral("TBLS")));
        // QFile::copy creates no folders, so TBLS is made first. The file must be in place before
        // the module is created with that folder.
        QFile::copy(QStringLiteral(":/reference/AIPostTmpltDef.txt"), m_dir->filePath(QStringLiteral("TBLS/AIPostTmpltDef.txt")));
        m_module = std::make_unique<TdmdAI>(m_dir->filePath(QStringLiteral("DATA")),
                                            m_dir->filePath(QStringLiteral("TBLS")), ProgramFolder());
        m_module->SetCompany({3, QStringLiteral("KC001"), QStringLiteral("MA"), QStringLiteral("Main Road Motors")},
                             QStringLiteral("QJV"));
    }
    void TearDown() override
    {
        // The module goes first, while the data root it works on is still set up. The clock is
        // reset last, because a fixed time would carry over into later tests of the process.
        m_module.reset();
        DataRootTest::TearDown();
        Clock::Reset();
    }

    // Void because ASSERT_NE needs it; a failure leaves only this helper, not the calling test.
    // The edit is cleared first, so that no leftover text mixes with the typed code.
    static void EnterCode(QDialog& form, const QString& code)
    {
        auto* edit = form.findChild<QLineEdit*>(QStringLiteral("edtPassword"));
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, code);
        Click(form, QStringLiteral("btnOK"));
    }

    std::unique_ptr<TdmdAI> m_module;
};

} // namespace

TEST_F(DailyPasswordTest, ThePostingTemplateOpensOnlyWithTheCodeOfTheDay)
{
    // Taken from the same fixed clock that SetUp installed, so it is the code the dialog has to
    // accept.
    const int code = accesscodes::CodeOfDay(AccessCodeKind::First, Clock::Today());
    TfraQjvAIOptions frame(*m_module);
    frame.show();
    frame.LoadSettings();
    QTest::mouseClick(Child<QRadioButton>(frame, QStringLiteral("rbPostTmplt")), Qt::LeftButton);

    // A wrong code, then Cancel: the editor stays closed (a showing of it would fail here).
    ModalDriver password(QStringLiteral("LogonDlgForm"));
    ModalDriver editor(QStringLiteral("frmQjvAIPostTmplt"));
    password.Then([&](QDialog& form) {
        // Adding 1 modulo 10000 gives a number that differs from the code and has at most four
        // digits: 1234 becomes 1235, and 9999 becomes 0. The dialog stays open after the wrong
        // code, so Cancel is needed to end it.
        EnterCode(form, QString::number((code + 1) % 10000));
        EXPECT_TRUE(form.isVisible());
        Click(form, QStringLiteral("btnCancel"));
    });
    Click(frame, QStringLiteral("btnQjvDefinePostingTemplate"));
    // The message about the invalid code is still the last one, so Cancel itself asked nothing
    // more.
    EXPECT_EQ(m_prompts->LastText(), TLogonDlg::kInvalidPassword);
    EXPECT_EQ(editor.Showings(), 0);

    password.Then([&](QDialog& form) { EnterCode(form, QString::number(code)); });
    editor.Then([](QDialog& dialog) { Click(dialog, QStringLiteral("btnOK")); });
    Click(frame, QStringLiteral("btnQjvDefinePostingTemplate"));
    EXPECT_EQ(editor.Showings(), 1);
    // The template is still empty, so OK in the editor asks about missing fields. Seeing this text
    // confirms that the editor really ran after the right code.
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Required fields have not been entered, continue entering?"));
}

} // namespace
