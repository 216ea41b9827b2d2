/*
 * Tests an entry form that is built from a definition of pages, groups and controls and bound to
 * one table row. The fixture creates a one-row table, builds the form in a window and registers
 * handlers that log their calls in m_seen, m_keys and m_checked. Values go from the row to the
 * controls with ShowRow and return by an explicit commit or when a field loses the focus; the
 * tests then compare the log, the row's text and its state. Tests that move the focus call
 * ShowActive first, because Qt gives the focus only to widgets of an active window. The log keeps
 * growing, so tests clear it just before the move they check.
 */
#include "DataRootTest.h"

#include "ValidationFieldErrors.h"
#include "components/TCurrencyEdit.h"
#include "components/TDBComboBox.h"
#include "components/TDateMaskEdit.h"
#include "components/TEntryController.h"
#include "components/TMapComboBox.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Table.h"
#include "db/TableDef.h"
#include "entryform/TEntryForm.h"

#include <QComboBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <stdexcept>

// Every fixture and case of this file is local to it.
namespace {

namespace {

const QString Rows = QStringLiteral("ROWS");

// Names the handler only; the function behind the name is registered later with SetHandler, so
// many controls can share one such as "Enter".
TEntryHandlerRef On(TEntryEvent event, const char* handler)
{
    return {event, QString::fromLatin1(handler)};
}

// Fills the five common members and leaves the rest at their defaults for FormDef to adjust. An
// empty field name makes a control that is bound to no column.
TEntryControlDef Input(const char* name, const char* group, TEntryKind kind, const char* field, const char* caption = "")
{
    TEntryControlDef c;
    c.name = QString::fromLatin1(name);
    c.group = QString::fromLatin1(group);
    c.kind = kind;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromLatin1(caption);
    return c;
}

// Two pages. "First": the group " Main " (with the plain panel pnlInner inside) and the
// group " Other "; "Second": the group " Notes ".
TEntryFormDef FormDef()
{
    TEntryFormDef def;
    def.name = QStringLiteral("TfrmTest");
    def.caption = QStringLiteral("Test Entry");
    // The last number of a page comes out as its helpContext property, 20 for tsSecond.
    def.pages = {{QStringLiteral("tsFirst"), QStringLiteral("First"), 10}, {QStringLiteral("tsSecond"), QStringLiteral("Second"), 20}};

    // The number after the caption becomes the widget's tag property, which the group handlers
    // log.
    TEntryGroupDef main{QStringLiteral("gbMain"), QStringLiteral("tsFirst"), {}, QStringLiteral(" Main "), 1,
                        {On(TEntryEvent::Enter, "GroupEnter"), On(TEntryEvent::Exit, "GroupExit")}};
    // Names no page, only gbMain as the enclosing group, which places it inside that box. The
    // empty caption makes it a plain frame.
    TEntryGroupDef inner{QStringLiteral("pnlInner"), {}, QStringLiteral("gbMain"), {}, 7,
                         {On(TEntryEvent::Enter, "GroupEnter"), On(TEntryEvent::Exit, "GroupExit")}};
    // Has no handlers, so crossing its border leaves no entry in the log. That is why the expected
    // lists go straight from "Exit gbMain" to "Enter edQty".
    TEntryGroupDef other{QStringLiteral("gbOther"), QStringLiteral("tsFirst"), {}, QStringLiteral(" Other "), 2, {}};
    TEntryGroupDef notes{QStringLiteral("gbNotes"), QStringLiteral("tsSecond"), {}, QStringLiteral(" Notes "), 3, {}};
    def.groups = {main, inner, other, notes};

    TEntryControlDef name = Input("edName", "gbMain", TEntryKind::Edit, "Name", "Name:");
    // The part before the bar becomes the tool tip and the part after it the status tip. A hint
    // without a bar, like the one of edPaid, serves whole as the tool tip.
    name.hint = QStringLiteral("Name|The person's name");
    name.charCase = TEntryCase::Upper;
    name.filter = TEntryFilter::Name;
    // This is the one control with KeyPress and UserValidation handlers, so the key and refusal
    // tests all work on it.
    name.handlers = {On(TEntryEvent::Enter, "Enter"), On(TEntryEvent::Exit, "Exit"), On(TEntryEvent::KeyPress, "Key"),
                     On(TEntryEvent::UserValidation, "Check")};
    TEntryControlDef born = Input("edBorn", "pnlInner", TEntryKind::Date, "Born", "Born:");
    born.handlers = {On(TEntryEvent::Enter, "Enter"), On(TEntryEvent::Exit, "Exit")};
    TEntryControlDef paid = Input("edPaid", "pnlInner", TEntryKind::Currency, "Paid", "Paid:");
    paid.hint = QStringLiteral("Amount paid");
    TEntryControlDef kind = Input("cbKind", "gbOther", TEntryKind::CodeCombo, "Kind", "Kind:");
    kind.codeList = QStringLiteral("KINDTBL");
    kind.handlers = {On(TEntryEvent::Enter, "Enter"), On(TEntryEvent::Exit, "Exit"), On(TEntryEvent::DropDown, "DropDown"),
                     On(TEntryEvent::CloseUp, "CloseUp")};
    TEntryControlDef lien = Input("chkLien", "gbOther", TEntryKind::CheckBox, "Lien", "Lien attached");
    // Only Click is handled: moving the focus into or out of this box logs nothing for the box
    // itself.
    lien.handlers = {On(TEntryEvent::Click, "Click")};
    TEntryControlDef active = Input("chkActive", "gbOther", TEntryKind::CheckBox, "Active", "Active");
    TEntryControlDef qty = Input("edQty", "gbOther", TEntryKind::Number, "Qty", "Quantity:");
    qty.handlers = {On(TEntryEvent::Enter, "Enter"), On(TEntryEvent::Exit, "Exit"), On(TEntryEvent::Change, "Change")};
    TEntryControlDef city = Input("cbCity", "gbOther", TEntryKind::TextCombo, "City", "City:");
    // Bound to no column and no tab stop: it serves to check that browse read-only leaves it
    // editable and that the tab order passes it by.
    TEntryControlDef skip = Input("edSkip", "gbOther", TEntryKind::Edit, "", "Skipped:");
    skip.tabStop = false;
    TEntryControlDef go = Input("btnGo", "gbOther", TEntryKind::Button, "", "&Go");
    go.handlers = {On(TEntryEvent::Click, "Click")};
    TEntryControlDef note = Input("memNote", "gbNotes", TEntryKind::Memo, "Note", "Note:");
    TEntryControlDef info = Input("lblInfo", "gbNotes", TEntryKind::Label, "", "Information");
    TEntryControlDef msgs = Input("lbMessages", "gbNotes", TEntryKind::List, "", "");
    msgs.handlers = {On(TEntryEvent::DblClick, "DblClick")};
    // The order of this list is the expected tab order. It runs across group borders: edBorn and
    // edPaid of pnlInner follow edName of gbMain.
    def.controls = {name, born, paid, kind, lien, active, qty, city, skip, go, note, info, msgs};
    return def;
}

// What a handler saw.
struct Seen {
    QString what;      // "Enter edName", "Exit gbMain" ...
    // Group handlers put the panel's tag here instead, and a control without a column leaves it
    // empty.
    QString stored;    // for control Exit/CloseUp: the row's value of the control's column
};

} // namespace

// The form is handed the window, the row and the entry controller, and the logging lambdas capture
// the fixture, so the order in which SetUp builds and TearDown releases these members matters.
class EntryFormTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        m_db = db::Database::ForFolder(DataRoot() + QStringLiteral("DATA"));
        // Two column types matter to the tests: CHAR(10) limits what edName accepts, and the check
        // boxes sit on a CHAR(1) and a BOOLEAN column, which store an unticked box as "N" and
        // "False".
        m_db->CreateTable(db::TableDef(Rows)
                              .AddColumns(QStringLiteral("Id INTEGER, Name CHAR(10), Born DATE, Paid MONEY, Kind CHAR(2), "
                                                         "Lien CHAR(1), Active BOOLEAN, Qty INTEGER, City CHAR(20), "
                                                         "Note BLOB(1,1)"))
                              .SetPrimaryKey({QStringLiteral("Id")}));
        {
            // The block ends the life of this seeding table before m_row opens the same table.
            db::Table t(m_db, Rows);
            t.Open();
            t.Append();
            Set(t, "Id", "1");
            Set(t, "Name", "ANN");
            t.FieldByName(QStringLiteral("Born"))->SetAsDate(QDate(1980, 3, 5));
            t.FieldByName(QStringLiteral("Paid"))->SetAsCurrency(Currency::FromString(QStringLiteral("12.5")));
            Set(t, "Kind", "PS");
            Set(t, "Lien", "Y");
            t.FieldByName(QStringLiteral("Active"))->SetAsBoolean(true);
            Set(t, "Qty", "3");
            Set(t, "City", "BOSTON");
            Set(t, "Note", "first line\nsecond line");
            t.Post();
        }
        // The cursor the form is bound to. It stands on the seeded row after Open, and Stored
        // reads from it.
        m_row = std::make_unique<db::Table>(m_db, Rows);
        m_row->Open();

        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        // Kept as a raw pointer and not deleted by the fixture; the form is given the window as
        // its parent and must not be used once TearDown has released the window.
        m_form = new TEntryForm(FormDef(), m_window.get());
        layout->addWidget(m_form->Pages());
        m_controller = std::make_unique<TEntryController>();
        m_form->SetEntryController(m_controller.get());
        // Each item is the shown text, a bar and the stored code: for "Passenger|PS" the combo
        // displays Passenger while its value and the column hold PS.
        m_form->SetComboItems(QStringLiteral("cbKind"), {QStringLiteral("Passenger|PS"), QStringLiteral("Truck|TK"),
                                                         QStringLiteral("Trailer|TL")});
        m_form->SetComboItems(QStringLiteral("cbCity"), {QStringLiteral("BOSTON"), QStringLiteral("SALEM")});
        for (const char* handler : {"Enter", "Exit", "CloseUp", "DropDown", "Click", "DblClick", "Change"}) {
            const QString name = QString::fromLatin1(handler);
            // One logging lambda is registered under seven names. The name is captured by value
            // because the loop variable is gone when the handler runs.
            m_form->SetHandler(name, [this, name](TEntryEventArgs& e) {
                const TEntryControlDef* def = m_form->Definition().Control(e.name);
                QString stored;
                // Buttons and lists have no column, and looking up a field by an empty name is
                // avoided.
                if (def && !def->field.isEmpty())
                    stored = m_row->FieldByName(def->field)->AsString();
                m_seen.push_back({name + QLatin1Char(' ') + e.name, stored});
            });
        }
        for (const char* handler : {"GroupEnter", "GroupExit"}) {
            // Cuts off "Group", so "GroupEnter" logs as "Enter gbMain" and groups and controls can
            // be compared in one list.
            const QString name = QString::fromLatin1(handler).mid(5);
            m_form->SetHandler(QString::fromLatin1(handler), [this, name](TEntryEventArgs& e) {
                m_seen.push_back({name + QLatin1Char(' ') + e.name, e.sender ? e.sender->property("tag").toString() : QString()});
            });
        }
        m_form->SetHandler(QStringLiteral("Key"), [this](TEntryEventArgs& e) {
            // Logged before the key may be changed, so a typed # appears in m_keys as # although
            // the field receives &.
            m_keys.append(e.key);
            if (e.key == QLatin1Char('\r'))
                e.handled = true;
            else if (e.key == QLatin1Char('#'))
                e.key = QLatin1Char('&');   // typed as another character
        });
        // Refuses just the text BAD and leaves the error code alone for anything else. Read as an
        // unsigned 16-bit number the code is 65536 - 32767 = 32769, which is what the controller
        // is expected to report.
        m_form->SetHandler(QStringLiteral("Check"), [this](TEntryEventArgs& e) {
            m_checked.append(e.text);
            if (e.text == QLatin1String("BAD"))
                e.errorCode = -32767;   // the signed form of 32769
        });
        // By now the combos have their items, so the code PS in the row can be shown as Passenger.
        m_form->Bind(m_row.get());
        m_form->ShowRow();
    }

    void TearDown() override
    {
        // The windows go first, while the row and the controller that the form was given still
        // exist. The database reference is dropped after the row that uses it, and the base
        // fixture cleans up last.
        m_other.reset();
        m_window.reset();
        m_row.reset();
        m_controller.reset();
        m_db.reset();
        DataRootTest::TearDown();
    }

    static void Set(db::DataSet& t, const char* field, const char* value)
    {
        t.FieldByName(QString::fromLatin1(field))->SetAsString(QString::fromLatin1(value));
    }

    // Reads the bound row as it stands, including values that are committed but not yet posted.
    QString Stored(const char* field) const { return m_row->FieldByName(QString::fromLatin1(field))->AsString(); }

    // A failed wait ends only this helper, not the test that called it. The test would then run on
    // and fail at its focus checks.
    void ShowActive()
    {
        m_window->show();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. On an unknown
    // name or a wrong type the failure names the control and the caller gets null.
    template <class T> T* W(const char* name) const
    {
        T* w = m_form->As<T>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Moves the focus as a Tab would.
    void FocusTo(const char* name) { m_form->Widget(QString::fromLatin1(name))->setFocus(Qt::TabFocusReason); }

    // Drops the stored texts, so a whole sequence of events can be compared with one list.
    QStringList SeenWhat() const
    {
        QStringList list;
        for (const Seen& s : m_seen)
            list << s.what;
        return list;
    }

    std::shared_ptr<db::Database> m_db;
    std::unique_ptr<db::Table> m_row;
    std::unique_ptr<TEntryController> m_controller;
    std::unique_ptr<QWidget> m_window;
    // A second window, used to take the activation away from the form and give it back.
    std::unique_ptr<QWidget> m_other;
    TEntryForm* m_form = nullptr;
    // Entries stand in the order in which the handlers ran, which is what most focus tests check.
    std::vector<Seen> m_seen;
    QList<QChar> m_keys;
    QStringList m_checked;
};

// Checks the built widgets without showing the window: parents, properties and the focus chain
// exist before anything is visible.
TEST_F(EntryFormTest, BuildsPagesGroupsAndControlsInTabOrder)
{
    QTabWidget* pages = m_form->Pages();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->objectName(), QStringLiteral("pgcRegiEnt"));
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Second"));
    EXPECT_EQ(pages->widget(1), m_form->Page(QStringLiteral("tsSecond")));
    EXPECT_EQ(m_form->Page(QStringLiteral("tsSecond"))->objectName(), QStringLiteral("tsSecond"));
    EXPECT_EQ(m_form->Page(QStringLiteral("tsSecond"))->property("helpContext").toInt(), 20);
    EXPECT_EQ(m_form->PageIndex(QStringLiteral("tsSecond")), 1);
    // Unknown names give -1, or null from the widget lookups; they are not errors.
    EXPECT_EQ(m_form->PageIndex(QStringLiteral("nothing")), -1);
    EXPECT_EQ(m_form->Page(QStringLiteral("gbMain")), nullptr) << "a group is no page";

    auto* main = W<QGroupBox>("gbMain");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->title(), QStringLiteral(" Main "));
    EXPECT_EQ(main->property("tag").toInt(), 1);
    EXPECT_TRUE(m_form->Page(QStringLiteral("tsFirst"))->isAncestorOf(main));
    QWidget* inner = m_form->Widget(QStringLiteral("pnlInner"));
    ASSERT_NE(inner, nullptr);
    // The two casts tell the cases apart because QGroupBox does not derive from QFrame.
    EXPECT_EQ(qobject_cast<QGroupBox*>(inner), nullptr) << "a panel without caption is a plain frame";
    EXPECT_NE(qobject_cast<QFrame*>(inner), nullptr);
    EXPECT_EQ(inner->property("tag").toInt(), 7);
    EXPECT_TRUE(main->isAncestorOf(inner));

    const struct {
        const char* name;
        const char* className;
        const char* group;
    } controls[] = {
        {"edName", "QLineEdit", "gbMain"},       {"edBorn", "TDateMaskEdit", "pnlInner"},
        {"edPaid", "TCurrencyEdit", "pnlInner"}, {"cbKind", "TMapComboBox", "gbOther"},
        {"chkLien", "QCheckBox", "gbOther"},     {"edQty", "QLineEdit", "gbOther"},
        {"cbCity", "TDBComboBox", "gbOther"},    {"btnGo", "QPushButton", "gbOther"},
        {"memNote", "QPlainTextEdit", "gbNotes"}, {"lblInfo", "QLabel", "gbNotes"},
        {"lbMessages", "QListWidget", "gbNotes"},
    };
    for (const auto& c : controls) {
        QWidget* w = m_form->Widget(QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->objectName(), QString::fromLatin1(c.name));
        // The test goes by class name and also accepts a subclass, so the table gives the least
        // that each control has to be.
        EXPECT_TRUE(w->inherits(c.className)) << c.name;
        EXPECT_TRUE(m_form->Widget(QString::fromLatin1(c.group))->isAncestorOf(w)) << c.name;
    }
    EXPECT_EQ(m_form->Widget(QStringLiteral("nothing")), nullptr);

    // Captions, hints and texts.
    ASSERT_NE(m_form->CaptionLabel(QStringLiteral("edName")), nullptr);
    EXPECT_EQ(m_form->CaptionLabel(QStringLiteral("edName"))->text(), QStringLiteral("Name:"));
    EXPECT_EQ(m_form->CaptionLabel(QStringLiteral("edName"))->buddy(), m_form->Widget(QStringLiteral("edName")));
    EXPECT_EQ(m_form->CaptionLabel(QStringLiteral("chkLien")), nullptr) << "a check box carries its own text";
    EXPECT_EQ(W<QCheckBox>("chkLien")->text(), QStringLiteral("Lien attached"));
    EXPECT_EQ(W<QPushButton>("btnGo")->text(), QStringLiteral("&Go"));
    EXPECT_EQ(W<QLabel>("lblInfo")->text(), QStringLiteral("Information"));
    EXPECT_EQ(W<QLineEdit>("edName")->toolTip(), QStringLiteral("Name"));
    EXPECT_EQ(W<QLineEdit>("edName")->statusTip(), QStringLiteral("The person's name"));
    EXPECT_EQ(W<QLineEdit>("edPaid")->toolTip(), QStringLiteral("Amount paid"));
    // The mask removes the vertical part of the alignment, which would spoil a plain comparison.
    EXPECT_EQ(W<QLineEdit>("edQty")->alignment() & Qt::AlignRight, Qt::AlignRight);

    // Tab order: the definition's order, without labels and without controls that are
    // no tab stop.
    QStringList order;
    QWidget* first = m_form->Widget(QStringLiteral("edName"));
    QWidget* w = first;
    // Qt's focus chain is a ring that also holds containers and the inner parts of composite
    // widgets. The loop goes round once from edName and keeps only names the definition knows and
    // that take the Tab key.
    do {
        if (m_form->Definition().Control(w->objectName()) && (w->focusPolicy() & Qt::TabFocus))
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != first);
    EXPECT_EQ(order, (QStringList{QStringLiteral("edName"), QStringLiteral("edBorn"), QStringLiteral("edPaid"),
                                  QStringLiteral("cbKind"), QStringLiteral("chkLien"), QStringLiteral("chkActive"),
                                  QStringLiteral("edQty"), QStringLiteral("cbCity"), QStringLiteral("btnGo"),
                                  QStringLiteral("memNote"), QStringLiteral("lbMessages")}));
    // The mouse can still reach it; Tab cannot.
    EXPECT_EQ(W<QLineEdit>("edSkip")->focusPolicy(), Qt::ClickFocus);
}

// Takes each bound kind of control through the full circle: row to control, new value to control,
// commit, post, and a read by a second table.
TEST_F(EntryFormTest, ShowsTheRowAndCommitsEveryKind)
{
    // Shown and stored forms may differ: 12.5 is shown as 12.50, and both check boxes speak Y and
    // N although Active reads back as "False". WORCESTER is not among the items of cbCity, so a
    // text combo has to accept free text.
    const struct {
        const char* control;
        const char* field;
        const char* shown;     // Value after ShowRow
        const char* typed;     // SetValue
        const char* stored;    // the column after CommitAll
    } cases[] = {
        {"edName", "Name", "ANN", "BOB", "BOB"},
        {"edBorn", "Born", "03/05/1980", "12/31/2001", "12/31/2001"},
        {"edPaid", "Paid", "12.50", "7.25", "7.25"},
        {"cbKind", "Kind", "PS", "TL", "TL"},
        {"chkLien", "Lien", "Y", "N", "N"},
        {"chkActive", "Active", "Y", "N", "False"},
        {"edQty", "Qty", "3", "42", "42"},
        {"cbCity", "City", "BOSTON", "WORCESTER", "WORCESTER"},
        {"memNote", "Note", "first line\nsecond line", "one\ntwo\nthree", "one\ntwo\nthree"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_form->Value(QString::fromLatin1(c.control)), QString::fromLatin1(c.shown)) << c.control;
    // What the clerk sees.
    EXPECT_EQ(W<TDateMaskEdit>("edBorn")->GetDate(), QDate(1980, 3, 5));
    EXPECT_EQ(W<TCurrencyEdit>("edPaid")->Value(), Currency::FromString(QStringLiteral("12.5")));
    EXPECT_EQ(W<TMapComboBox>("cbKind")->GetDisplayText(), QStringLiteral("Passenger"));
    EXPECT_TRUE(W<QCheckBox>("chkLien")->isChecked());
    EXPECT_TRUE(W<QCheckBox>("chkActive")->isChecked());

    for (const auto& c : cases)
        m_form->SetValue(QString::fromLatin1(c.control), QString::fromLatin1(c.typed));
    EXPECT_EQ(m_row->State(), db::DataSetState::Browse) << "setting a value does not write the row";
    EXPECT_EQ(Stored("Name"), QStringLiteral("ANN"));

    m_form->CommitAll();
    EXPECT_EQ(m_row->State(), db::DataSetState::Edit);
    m_row->Post();
    // A separate table object sees what was posted, not the buffer of m_row.
    db::Table check(m_db, Rows);
    check.Open();
    for (const auto& c : cases)
        EXPECT_EQ(check.FieldByName(QString::fromLatin1(c.field))->AsString(), QString::fromLatin1(c.stored)) << c.control;

    // Blank values: a null date, an unchosen code, an empty number.
    m_form->SetValue(QStringLiteral("edBorn"), QString());
    // XX is none of the three codes, so the combo ends up with no choice and the commit writes
    // null, not the text XX.
    m_form->SetValue(QStringLiteral("cbKind"), QStringLiteral("XX"));
    m_form->SetValue(QStringLiteral("edQty"), QString());
    m_form->CommitAll();
    m_row->Post();
    EXPECT_TRUE(m_row->FieldByName(QStringLiteral("Born"))->IsNull());
    EXPECT_TRUE(m_row->FieldByName(QStringLiteral("Kind"))->IsNull());
    EXPECT_TRUE(m_row->FieldByName(QStringLiteral("Qty"))->IsNull());

    // Another row shown; ShowField shows one column again.
    m_row->Edit();
    m_row->FieldByName(QStringLiteral("Kind"))->SetAsString(QStringLiteral("TK"));
    m_row->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("CAROL"));
    // The column is called Kind; the lower-case name shows that case does not matter here.
    m_form->ShowField(QStringLiteral("kind"));
    EXPECT_EQ(m_form->Value(QStringLiteral("cbKind")), QStringLiteral("TK"));
    EXPECT_EQ(m_form->Value(QStringLiteral("edName")), QStringLiteral("BOB")) << "only the named column is shown";
    // Drops TK and CAROL, which were set only to be shown.
    m_row->Cancel();
}

// The form tracks changes control by control: a control writes only if its value has changed since
// it was last shown or committed, and only such a write moves a browsing row into edit state.
TEST_F(EntryFormTest, CommitWritesOnlyChangedControlsAndEditsTheRow)
{
    m_form->CommitAll();
    EXPECT_EQ(m_row->State(), db::DataSetState::Browse) << "nothing changed: the row stays browsing";
    m_form->CommitControl(QStringLiteral("edName"));
    EXPECT_EQ(m_row->State(), db::DataSetState::Browse);

    // The row changes behind the controls: an unchanged control does not write its old value back.
    m_row->Edit();
    // Written past the form, so cbCity still shows BOSTON and cbKind still holds PS. A commit that
    // wrote every control would put both old values back.
    m_row->FieldByName(QStringLiteral("City"))->SetAsString(QStringLiteral("SALEM"));
    m_row->FieldByName(QStringLiteral("Kind"))->SetAsString(QStringLiteral("TK"));
    m_row->Post();
    m_form->SetValue(QStringLiteral("edName"), QStringLiteral("ZED"));
    m_form->CommitAll();
    EXPECT_EQ(m_row->State(), db::DataSetState::Edit);
    EXPECT_EQ(Stored("Name"), QStringLiteral("ZED"));
    EXPECT_EQ(Stored("City"), QStringLiteral("SALEM"));
    EXPECT_EQ(Stored("Kind"), QStringLiteral("TK"));
    m_row->Post();

    // Committed once, the control is not written again.
    m_row->Edit();
    m_row->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("OTHER"));
    m_row->Post();
    // The control still holds ZED while the row says OTHER. ZED was written by the earlier commit
    // and counts as unchanged, so OTHER survives.
    m_form->CommitControl(QStringLiteral("edName"));
    EXPECT_EQ(m_row->State(), db::DataSetState::Browse);
    EXPECT_EQ(Stored("Name"), QStringLiteral("OTHER"));

    // A row being inserted stays in insert state.
    m_row->Append();
    m_row->FieldByName(QStringLiteral("Id"))->SetAsInteger(2);
    // Loads the new, mostly empty row into the controls; otherwise they would still hold the
    // values of the first row.
    m_form->ShowRow();
    m_form->SetValue(QStringLiteral("edName"), QStringLiteral("NEW"));
    m_form->CommitAll();
    // An inserting row already accepts values, so the commit must not switch it to edit state.
    EXPECT_EQ(m_row->State(), db::DataSetState::Insert);
    EXPECT_EQ(Stored("Name"), QStringLiteral("NEW"));
    m_row->Cancel();
}

// Browse read-only ties the lock to the row's state: bound controls refuse input while the row is
// browsing and accept it as soon as the row is edited.
TEST_F(EntryFormTest, BrowseReadOnlyLeavesTheRowAlone)
{
    ShowActive();
    m_form->SetBrowseReadOnly(true);
    auto* name = W<QLineEdit>("edName");
    auto* kind = W<TMapComboBox>("cbKind");
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_FALSE(W<QLineEdit>("edSkip")->isReadOnly()) << "an unbound input stays editable";

    FocusTo("edName");
    QTest::keyClicks(name, QStringLiteral("X"));
    EXPECT_EQ(name->text(), QStringLiteral("ANN"));
    FocusTo("cbKind");
    QTest::keyClick(kind, Qt::Key_Down);
    // Index 0 is Passenger, the seeded PS.
    EXPECT_EQ(kind->currentIndex(), 0) << "a display-only combo takes no keys";
    FocusTo("edQty");
    EXPECT_EQ(m_row->State(), db::DataSetState::Browse);

    // Once the row is being edited the controls take input again.
    m_row->Edit();
    FocusTo("edName");
    // Puts the cursor at the end and drops the selection. Arriving by Tab selects the whole text,
    // and the typed E would replace ANN instead of making ANNE.
    name->end(false);
    QTest::keyClicks(name, QStringLiteral("E"));
    EXPECT_EQ(name->text(), QStringLiteral("ANNE"));
    QTest::keyClick(kind, Qt::Key_Down);   // kind has no focus: sent directly
    EXPECT_EQ(kind->currentIndex(), 1);
    m_row->Cancel();

    // Without browse read-only a typed value puts the browsing row into edit state.
    m_form->SetBrowseReadOnly(false);
    // Brings the controls back to the row after the Cancel: ANNE and the second combo item are
    // dropped, and ANN is shown again.
    m_form->ShowRow();
    EXPECT_FALSE(name->isReadOnly());
    FocusTo("edName");
    name->end(false);
    QTest::keyClicks(name, QStringLiteral("A"));
    // Leaving the field is what commits: ANN plus the typed A reaches the row as ANNA.
    FocusTo("edQty");
    EXPECT_EQ(m_row->State(), db::DataSetState::Edit);
    EXPECT_EQ(Stored("Name"), QStringLiteral("ANNA"));
    m_row->Cancel();
}

// Runs the same keys on four kinds of input twice, first locked and then unlocked. The second run
// proves that the keys can change the value at all, so the first cannot pass for want of effect.
TEST_F(EntryFormTest, ReadOnlyControlShowsTheRowAndTakesNoInput)
{
    ShowActive();
    // Goes through the system clipboard and Ctrl+V, so the widget's own key handling has to refuse
    // it. The clipboard's content is replaced.
    auto paste = [](QWidget* w, const char* text) {
        QApplication::clipboard()->setText(QString::fromLatin1(text));
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    };
    // The values are chosen so that the keys have room to act: TL and SALEM are the last items of
    // their lists, so Up could move to another one.
    const struct {
        const char* name;
        const char* field;
        const char* stored;      // put into the row, then shown
        const char* from;        // the control the focus comes from
        Qt::Key move;            // ... by this key
        std::function<void(QWidget*)> edit;
    } cases[] = {
        {"edName", "Name", "BOB", "edBorn", Qt::Key_Backtab,
         [&paste](QWidget* w) {
             QTest::keyClicks(w, QStringLiteral("X"));
             QTest::keyClick(w, Qt::Key_Backspace);
             paste(w, "ZED");
             QTest::keyClick(w, Qt::Key_X, Qt::ControlModifier);
         }},
        {"edBorn", "Born", "04/07/1991", "edName", Qt::Key_Tab,
         [&paste](QWidget* w) {
             QTest::keyClick(w, Qt::Key_Home);
             paste(w, "12/25/2001");
             QTest::keyClick(w, Qt::Key_Up);
         }},
        {"cbKind", "Kind", "TL", "edPaid", Qt::Key_Tab,
         [](QWidget* w) {
             QTest::keyClick(w, Qt::Key_Up);
             QTest::keyClicks(w, QStringLiteral("P"));
         }},
        {"cbCity", "City", "SALEM", "edQty", Qt::Key_Tab,
         [&paste](QWidget* w) {
             QTest::keyClick(w, Qt::Key_Up);
             QTest::keyClicks(w, QStringLiteral("X"));
             paste(w, "LYNN");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        QWidget* w = m_form->Widget(name);
        ASSERT_NE(w, nullptr);
        m_form->SetControlReadOnly(name, true);
        db::Field* field = m_row->FieldByName(QString::fromLatin1(c.field));
        m_row->Edit();
        // A date column is given a real date, parsed in the month/day/year form of the table; the
        // other columns take the text as it is.
        if (field->DataType() == db::FieldType::Date)
            field->SetAsDate(QDate::fromString(QString::fromLatin1(c.stored), QStringLiteral("MM/dd/yyyy")));
        else
            field->SetAsString(QString::fromLatin1(c.stored));
        m_row->Post();
        // None of these makes it editable again.
        m_form->SetBrowseReadOnly(true);
        m_form->SetBrowseReadOnly(false);
        m_form->SetControlsEnabled({name}, true);
        m_form->ShowRow();
        EXPECT_EQ(m_form->Value(name), QString::fromLatin1(c.stored)) << "it shows the row";
        const QString stored = Stored(c.field);

        FocusTo(c.from);
        // Arrives with a real Tab or Backtab from the neighbouring control. Calling setFocus on
        // the field would work without a tab stop and prove nothing about it.
        QTest::keyClick(m_form->Widget(QString::fromLatin1(c.from)), c.move);
        ASSERT_TRUE(w->hasFocus()) << "it keeps its tab stop";
        c.edit(w);
        EXPECT_TRUE(w->hasFocus());
        EXPECT_EQ(m_form->Value(name), QString::fromLatin1(c.stored));
        // Leaving gives the form its chance to commit, so the checks below would notice a write.
        FocusTo("btnGo");
        EXPECT_EQ(m_row->State(), db::DataSetState::Browse) << "nothing was written";
        EXPECT_EQ(Stored(c.field), stored);

        // Switched back, the same keys change the value.
        m_form->SetControlReadOnly(name, false);
        FocusTo(c.from);
        QTest::keyClick(m_form->Widget(QString::fromLatin1(c.from)), c.move);
        ASSERT_TRUE(w->hasFocus());
        c.edit(w);
        FocusTo("btnGo");
        EXPECT_NE(m_form->Value(name), QString::fromLatin1(c.stored)) << m_form->Value(name).toStdString();
        EXPECT_EQ(m_row->State(), db::DataSetState::Edit);
        // Returns the row to browsing and the controls to its values; the next case expects both.
        m_row->Cancel();
        m_form->ShowRow();
    }
    m_form->SetControlReadOnly(QStringLiteral("nothing"), true);   // an unknown name does nothing
}

// Follows one field from typing to leaving: the text stays in the control until the focus moves,
// then it is committed, and only then does Exit run.
TEST_F(EntryFormTest, ExitRunsOnRealFocusMovesAfterTheCommit)
{
    ShowActive();
    FocusTo("edName");
    auto* name = W<QLineEdit>("edName");
    // The typed letters replace ANN; the upper-case rule turns "bo" into BO.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("bo"));
    EXPECT_EQ(Stored("Name"), QStringLiteral("ANN")) << "typing alone writes nothing";

    m_seen.clear();
    FocusTo("edQty");
    ASSERT_GE(m_seen.size(), 1u);
    EXPECT_EQ(m_seen.front().what, QStringLiteral("Exit edName"));
    EXPECT_EQ(m_seen.front().stored, QStringLiteral("BO")) << "the value is in the row when Exit runs";
    EXPECT_EQ(SeenWhat(), (QStringList{QStringLiteral("Exit edName"), QStringLiteral("Exit gbMain"), QStringLiteral("Enter edQty")}));

    // Another window takes the focus and gives it back: no Exit, no Enter.
    m_seen.clear();
    // Losing the activation also takes the focus away from edQty, but the user has not left the
    // field. The form has to tell this apart from a move to another control.
    m_other = std::make_unique<QWidget>();
    m_other->resize(100, 100);
    m_other->show();
    m_other->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_other.get()));
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    EXPECT_TRUE(W<QLineEdit>("edQty")->hasFocus());
    EXPECT_TRUE(m_seen.empty()) << SeenWhat().join(QLatin1String(", ")).toStdString();

    // The next real move runs Exit again.
    FocusTo("edName");
    // Exit edQty comes first, so edQty was still held as the current field through the change of
    // windows.
    EXPECT_EQ(SeenWhat(), (QStringList{QStringLiteral("Exit edQty"), QStringLiteral("Enter gbMain"), QStringLiteral("Enter edName")}));
}

// On the way in, groups report from the outside inwards and the control last; on the way out the
// control reports first and then the groups from the inside outwards. A group that holds both ends
// of a move reports nothing.
TEST_F(EntryFormTest, GroupsRunEnterAndExitWhenTheFocusCrossesThem)
{
    ShowActive();
    FocusTo("edQty");
    m_seen.clear();
    FocusTo("edName");      // into gbMain
    FocusTo("edBorn");      // deeper, into pnlInner
    FocusTo("edPaid");      // inside pnlInner
    FocusTo("edName");      // out of pnlInner only
    FocusTo("cbKind");      // out of gbMain
    // edPaid has no handlers: going there from edBorn logs only "Exit edBorn", and leaving it for
    // edName logs "Exit pnlInner" with no control before it.
    EXPECT_EQ(SeenWhat(), (QStringList{
                              QStringLiteral("Exit edQty"), QStringLiteral("Enter gbMain"), QStringLiteral("Enter edName"),
                              QStringLiteral("Exit edName"), QStringLiteral("Enter pnlInner"), QStringLiteral("Enter edBorn"),
                              QStringLiteral("Exit edBorn"),
                              QStringLiteral("Exit pnlInner"), QStringLiteral("Enter edName"),
                              QStringLiteral("Exit edName"), QStringLiteral("Exit gbMain"), QStringLiteral("Enter cbKind"),
                          }));
    // The group's sender is its panel (carrying its tag).
    const auto inner = std::find_if(m_seen.begin(), m_seen.end(), [](const Seen& s) { return s.what == QLatin1String("Enter pnlInner"); });
    // Has to stop the test here, because the iterator is dereferenced next.
    ASSERT_NE(inner, m_seen.end());
    EXPECT_EQ(inner->stored, QStringLiteral("7"));

    // Straight from a nested panel to outside: the inner panel leaves first.
    FocusTo("edBorn");
    m_seen.clear();
    FocusTo("edQty");
    EXPECT_EQ(SeenWhat(), (QStringList{QStringLiteral("Exit edBorn"), QStringLiteral("Exit pnlInner"), QStringLiteral("Exit gbMain"),
                                       QStringLiteral("Enter edQty")}));
}

// A refusal on leaving must undo the whole move: the focus returns, the row keeps its value, the
// error stays pending, and no handler sees an Exit or Enter.
TEST_F(EntryFormTest, RefusedValueKeepsTheFocusAndLeavesTheRow)
{
    ShowActive();
    FocusTo("edName");
    auto* name = W<QLineEdit>("edName");
    // Set directly, without key events; the check runs only when the field is left.
    name->setText(QStringLiteral("BAD"));
    m_seen.clear();
    FocusTo("edQty");
    EXPECT_TRUE(name->hasFocus()) << "the refused field keeps the focus";
    EXPECT_EQ(Stored("Name"), QStringLiteral("ANN"));
    EXPECT_EQ(m_row->State(), db::DataSetState::Browse);
    EXPECT_TRUE(m_controller->ErrorPending());
    // The handler gave -32767 and the controller reports the unsigned form.
    EXPECT_EQ(m_controller->ErrorCode(), 32769);
    EXPECT_EQ(m_controller->ErrorField(), name);
    EXPECT_EQ(m_prompts->LastText(), EntryFieldErrorText(32769));
    EXPECT_TRUE(m_seen.empty()) << "no Exit, no Enter elsewhere: " << SeenWhat().join(QLatin1String(", ")).toStdString();
    // One entry: putting the focus back into the field does not check the value a second time.
    EXPECT_EQ(m_checked, QStringList{QStringLiteral("BAD")});

    // The toolbar's "leave the field first" is refused too.
    m_form->LeaveFocusedControl();
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(Stored("Name"), QStringLiteral("ANN"));
    EXPECT_TRUE(m_controller->ErrorPending());

    // An accepted value clears the error and goes on as usual.
    name->setText(QStringLiteral("GOOD"));
    FocusTo("edQty");
    EXPECT_TRUE(W<QLineEdit>("edQty")->hasFocus());
    EXPECT_FALSE(m_controller->ErrorPending());
    EXPECT_EQ(Stored("Name"), QStringLiteral("GOOD"));
    // The log was last cleared before the first refused move, so this exact list also shows that
    // neither refusal left an entry behind.
    EXPECT_EQ(SeenWhat(), (QStringList{QStringLiteral("Exit edName"), QStringLiteral("Exit gbMain"), QStringLiteral("Enter edQty")}));
}

// Ends the editing of a field without choosing a new one, as a button that takes no focus needs
// it: commit, then Exit for the control and each group around it.
TEST_F(EntryFormTest, LeaveFocusedControlCommitsAndRunsExit)
{
    ShowActive();
    FocusTo("edBorn");
    auto* born = W<TDateMaskEdit>("edBorn");
    born->SetDate(QDate(1999, 12, 1));
    m_seen.clear();
    m_form->LeaveFocusedControl();
    EXPECT_EQ(Stored("Born"), QStringLiteral("12/01/1999"));
    EXPECT_EQ(m_row->State(), db::DataSetState::Edit);
    // Both enclosing groups report too, although no other control was entered. The next arrival
    // therefore enters them again from the outside.
    EXPECT_EQ(SeenWhat(), (QStringList{QStringLiteral("Exit edBorn"), QStringLiteral("Exit pnlInner"), QStringLiteral("Exit gbMain")}));
    // Back in the field, Enter runs again.
    m_seen.clear();
    FocusTo("edBorn");
    EXPECT_EQ(SeenWhat(), (QStringList{QStringLiteral("Enter gbMain"), QStringLiteral("Enter pnlInner"), QStringLiteral("Enter edBorn")}));
    m_row->Cancel();
}

// The handler comes before the field's own processing. It can swallow a key by marking it handled
// or replace it, and the field's case rule and filter then work on the result.
TEST_F(EntryFormTest, KeyPressHandlersSeeSwallowAndChangeKeys)
{
    ShowActive();
    FocusTo("edName");
    auto* name = W<QLineEdit>("edName");
    int returns = 0;
    QObject::connect(name, &QLineEdit::returnPressed, [&returns] { ++returns; });
    name->clear();
    QTest::keyClicks(name, QStringLiteral("a#"));
    QTest::keyClick(name, Qt::Key_Return);
    // The a is still lower case here, since the handler sees the key before the case rule. Return
    // arrives as a carriage return.
    EXPECT_EQ(m_keys, (QList<QChar>{QLatin1Char('a'), QLatin1Char('#'), QLatin1Char('\r')}));
    EXPECT_EQ(returns, 0) << "the handled Enter is swallowed";
    EXPECT_EQ(name->text(), QStringLiteral("A&")) << "the changed key is typed, case and filter applied";

    // A control without KeyPress handlers lets Enter through.
    auto* qty = W<QLineEdit>("edQty");
    int qtyReturns = 0;
    QObject::connect(qty, &QLineEdit::returnPressed, [&qtyReturns] { ++qtyReturns; });
    FocusTo("edQty");
    QTest::keyClick(qty, Qt::Key_Return);
    EXPECT_EQ(qtyReturns, 1);
}

// Typed and inserted text pass through the same filter, with the column's width applied to what
// the filter leaves.
TEST_F(EntryFormTest, FiltersApplyToTypedAndPastedText)
{
    ShowActive();
    auto* name = W<QLineEdit>("edName");
    auto* qty = W<QLineEdit>("edQty");
    FocusTo("edName");
    name->clear();
    // The apostrophe belongs to a name and stays; ! and @ are dropped, leaving O'BR.
    QTest::keyClicks(name, QStringLiteral("o'b!r@"));
    EXPECT_EQ(name->text(), QStringLiteral("O'BR"));
    name->clear();
    name->insert(QStringLiteral("smith; jo$n"));   // as a paste inserts it
    EXPECT_EQ(name->text(), QStringLiteral("SMITH JON"));
    // The column's width bounds what is left after the filter.
    name->clear();
    // 19 characters, of which 9 are semicolons, leave exactly the 10 letters that CHAR(10) holds.
    // Cutting to 10 characters before filtering would leave only ABCDE.
    name->insert(QStringLiteral("a;b;c;d;e;f;g;h;i;j"));
    EXPECT_EQ(name->text(), QStringLiteral("ABCDEFGHIJ"));
    name->insert(QStringLiteral("k"));
    EXPECT_EQ(name->text(), QStringLiteral("ABCDEFGHIJ")) << "a full field takes no more";
    // An insertion in the middle must not push the last letter out of a full field.
    name->setCursorPosition(2);
    QTest::keyClicks(name, QStringLiteral("z"));
    EXPECT_EQ(name->text(), QStringLiteral("ABCDEFGHIJ")) << "not in the middle either";

    FocusTo("edQty");
    qty->clear();
    // Cleared after the field was emptied, so a Change from that does not count below.
    m_seen.clear();
    // Five keys, of which 1, 2 and 3 are accepted: hence the text 123 and three Change entries.
    QTest::keyClicks(qty, QStringLiteral("1a2-3"));
    EXPECT_EQ(qty->text(), QStringLiteral("123"));
    EXPECT_EQ(SeenWhat(), QStringList(3, QStringLiteral("Change edQty"))) << "a refused key changes nothing";
    qty->clear();
    // A number field keeps digits alone: spaces, comma and point all go, which gives 456 and not a
    // decimal value.
    qty->insert(QStringLiteral(" 4,5.6 "));
    EXPECT_EQ(qty->text(), QStringLiteral("456"));
}

// Disabling paints an input's background in the button colour and enabling restores it; check
// boxes and hidden controls keep their palette.
TEST_F(EntryFormTest, SetControlsEnabledPaintsInputs)
{
    ShowActive();
    const QColor window = QApplication::palette().color(QPalette::Base);
    const QColor face = QApplication::palette().color(QPalette::Button);
    // With equal colours the palette checks below would pass without any painting, so the test
    // stops here on such a style.
    ASSERT_NE(window, face);
    auto* lien = W<QCheckBox>("chkLien");
    const QPalette lienPalette = lien->palette();
    // Hidden before the call, because it is the visibility at that moment that decides about the
    // painting.
    W<QWidget>("cbCity")->hide();
    const QPalette cityPalette = W<QWidget>("cbCity")->palette();

    // The last name belongs to no control and must simply be passed over.
    const QStringList names{QStringLiteral("edName"), QStringLiteral("cbKind"), QStringLiteral("edBorn"),
                            QStringLiteral("chkLien"), QStringLiteral("cbCity"), QStringLiteral("nothing")};
    m_form->SetControlsEnabled(names, false);
    for (const char* name : {"edName", "cbKind", "edBorn"}) {
        QWidget* w = m_form->Widget(QString::fromLatin1(name));
        EXPECT_FALSE(w->isEnabled()) << name;
        // Both colour groups are checked, so the background is set for the active state as well as
        // the disabled one.
        EXPECT_EQ(w->palette().color(QPalette::Disabled, QPalette::Base), face) << name;
        EXPECT_EQ(w->palette().color(QPalette::Active, QPalette::Base), face) << name;
    }
    EXPECT_FALSE(lien->isEnabled());
    EXPECT_EQ(lien->palette(), lienPalette) << "check boxes keep their colours";
    EXPECT_FALSE(W<QWidget>("cbCity")->isEnabled());
    EXPECT_EQ(W<QWidget>("cbCity")->palette(), cityPalette) << "an invisible control is only disabled";

    m_form->SetControlsEnabled(names, true);
    for (const char* name : {"edName", "cbKind", "edBorn"}) {
        QWidget* w = m_form->Widget(QString::fromLatin1(name));
        EXPECT_TRUE(w->isEnabled()) << name;
        EXPECT_EQ(w->palette().color(QPalette::Active, QPalette::Base), window) << name;
    }
    EXPECT_TRUE(lien->isEnabled());

    // Hiding with the caption.
    m_form->SetControlVisible(QStringLiteral("edName"), false);
    // isHidden looks at the widget's own flag, so the result does not depend on the page or the
    // window being visible.
    EXPECT_TRUE(W<QWidget>("edName")->isHidden());
    EXPECT_TRUE(m_form->CaptionLabel(QStringLiteral("edName"))->isHidden());
}

// The next control is taken from where the focus is, skipping disabled ones. A request made while
// the focus is already moving waits until that move is finished.
TEST_F(EntryFormTest, MoveToNextControlFollowsTheTabOrder)
{
    ShowActive();
    FocusTo("edName");
    m_form->MoveToNextControl();
    EXPECT_TRUE(W<QWidget>("edBorn")->hasFocus());
    m_form->SetControlsEnabled({QStringLiteral("edPaid")}, false);
    m_form->MoveToNextControl();
    EXPECT_TRUE(W<QWidget>("cbKind")->hasFocus()) << "a disabled control is passed by";

    // Asked from an Exit handler (while the focus moves) the move follows afterwards.
    m_form->SetHandler(QStringLiteral("Exit"), [this](TEntryEventArgs& e) {
        // Takes the place of the fixture's logging Exit handler and runs for every control that
        // names "Exit", hence the test for edQty.
        if (e.name == QLatin1String("edQty"))
            m_form->MoveToNextControl();
    });
    FocusTo("edQty");
    FocusTo("chkLien");
    // Runs the waiting move. It starts from chkLien, where the focus has landed, and ends on
    // chkActive; counted from edQty it would have ended on cbCity.
    QApplication::processEvents();
    EXPECT_TRUE(W<QWidget>("chkActive")->hasFocus());
}

// The choice has to be in the row before CloseUp runs, since the handler reads the column. Opening
// the list moves the focus to the popup, but that must not count as leaving the combo.
TEST_F(EntryFormTest, CombosReportDropDownAndCloseUpAfterStoringTheChoice)
{
    ShowActive();
    auto* kind = W<TMapComboBox>("cbKind");
    FocusTo("cbKind");
    m_seen.clear();
    kind->showPopup();
    EXPECT_EQ(SeenWhat(), QStringList{QStringLiteral("DropDown cbKind")});
    // The clerk picks the second item: the code is in the row when CloseUp runs, and the
    // list opening did not count as leaving the field.
    kind->hidePopup();
    kind->setCurrentIndex(1);
    // Qt does not send activated when the index is set by code, so the test sends it as a user's
    // pick would.
    emit kind->activated(1);
    // CloseUp is checked only after pending events have run; the hidden popup and the choice
    // together must give one entry.
    QApplication::processEvents();
    EXPECT_EQ(SeenWhat(), (QStringList{QStringLiteral("DropDown cbKind"), QStringLiteral("CloseUp cbKind")}));
    // Index 1 is Truck, stored as TK.
    EXPECT_EQ(m_seen.back().stored, QStringLiteral("TK"));
    EXPECT_EQ(m_row->State(), db::DataSetState::Edit);

    // Closed without a choice: CloseUp still runs, once.
    m_seen.clear();
    kind->showPopup();
    kind->hidePopup();
    QApplication::processEvents();
    EXPECT_EQ(SeenWhat(), (QStringList{QStringLiteral("DropDown cbKind"), QStringLiteral("CloseUp cbKind")}));
    m_row->Cancel();
}

// A list that vanishes because its combo is disabled or hidden was not closed by the user, so no
// CloseUp may follow even after pending events have run.
TEST_F(EntryFormTest, HidingOrDisablingACombosOpenListIsNoCloseUp)
{
    ShowActive();
    const struct {
        const char* combo;
        const char* how;
    } cases[] = {{"cbKind", "disabled"}, {"cbKind", "hidden"}, {"cbCity", "disabled"}, {"cbCity", "hidden"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.combo) + " " + c.how);
        auto* combo = W<QComboBox>(c.combo);
        FocusTo(c.combo);
        combo->showPopup();
        // Removes the entries made by focusing and opening; what follows comes from the disabling
        // or hiding alone.
        m_seen.clear();
        // Wrapped so that the texts are compared; two plain char pointers would be compared by
        // address.
        if (QByteArray(c.how) == "disabled")
            combo->setEnabled(false);
        else
            combo->hide();
        QApplication::processEvents();
        // Looks for CloseUp only, because a combo that is disabled or hidden can lose the focus
        // and log other entries.
        EXPECT_TRUE(SeenWhat().filter(QStringLiteral("CloseUp")).isEmpty()) << SeenWhat().join(QLatin1Char(',')).toStdString();
        // Both are restored whichever was changed, since the next case may use the same combo.
        combo->setEnabled(true);
        combo->show();
    }
}

// Sends real mouse events to a button, a check box and a list, and checks that a bound control has
// stored its value by the time its Click handler runs.
TEST_F(EntryFormTest, ClicksReachTheirHandlers)
{
    ShowActive();
    // The same call that fills combos also fills a list control.
    m_form->SetComboItems(QStringLiteral("lbMessages"), {QStringLiteral("first message"), QStringLiteral("second message")});
    m_seen.clear();
    QTest::mouseClick(W<QPushButton>("btnGo"), Qt::LeftButton);
    auto* lien = W<QCheckBox>("chkLien");
    // Aims near the left edge, at the box itself; the widget can be much wider than its text.
    QTest::mouseClick(lien, Qt::LeftButton, {}, QPoint(5, lien->height() / 2));
    auto* list = W<QListWidget>("lbMessages");
    // The list is on the second page, which must be showing before its item positions are read and
    // it can be clicked.
    m_form->Pages()->setCurrentIndex(1);
    const QRect item = list->visualItemRect(list->item(1));
    // Item rectangles are in viewport coordinates, and item views receive their mouse events on
    // the viewport.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(SeenWhat(), (QStringList{QStringLiteral("Click btnGo"), QStringLiteral("Click chkLien"),
                                       QStringLiteral("DblClick lbMessages")}));
    // The row began with Y, so one click clears the box and stores N.
    EXPECT_EQ(m_seen.at(1).stored, QStringLiteral("N")) << "the check box stored its value before Click";
    EXPECT_EQ(m_form->Value(QStringLiteral("lbMessages")), QStringLiteral("second message"));
    m_row->Cancel();
}

// Currency and date fields turn their typed text into a value on leaving, and this has to come
// before the form's commit. A text that cannot be read stops the move before the commit and the
// Exit.
TEST_F(EntryFormTest, WidgetsReadTheirTextBeforeTheCommit)
{
    ShowActive();
    // A typed amount is read by the field on leaving, then stored.
    FocusTo("edPaid");
    auto* paid = W<TCurrencyEdit>("edPaid");
    paid->selectAll();
    QTest::keyClicks(paid, QStringLiteral("7.5"));
    FocusTo("edName");
    EXPECT_EQ(Stored("Paid"), QStringLiteral("7.5"));
    m_row->Cancel();
    m_form->ShowRow();

    // A date that does not read keeps the focus: no commit, no Exit.
    FocusTo("edBorn");
    auto* born = W<TDateMaskEdit>("edBorn");
    born->selectAll();
    // The digits fill the mask as 13/45/2000, which is no date.
    QTest::keyClicks(born, QStringLiteral("13452000"));
    m_seen.clear();
    FocusTo("edQty");
    EXPECT_TRUE(born->hasFocus());
    // The user is told once, not again when the focus returns to the field.
    EXPECT_EQ(m_prompts->Asked().size(), 1);
    EXPECT_EQ(Stored("Born"), QStringLiteral("03/05/1980"));
    EXPECT_EQ(m_row->State(), db::DataSetState::Browse);
    EXPECT_TRUE(m_seen.empty()) << SeenWhat().join(QLatin1String(", ")).toStdString();

    // Corrected, it leaves as usual.
    born->selectAll();
    // Fills the mask as 02/14/2001.
    QTest::keyClicks(born, QStringLiteral("02142001"));
    FocusTo("edQty");
    EXPECT_TRUE(W<QLineEdit>("edQty")->hasFocus());
    EXPECT_EQ(Stored("Born"), QStringLiteral("02/14/2001"));
    m_row->Cancel();
}

// Builds a form without the fixture, so no table, row or handlers are involved; only the placing
// of widgets is tested.
TEST(EntryFormBuild, OddDefinitionsStillBuild)
{
    // Panels enclosing each other, a control of an unknown group, a group on an unknown page.
    TEntryFormDef def;
    def.pages = {{QStringLiteral("tsOnly"), QStringLiteral("Only"), 0}};
    // The two panels each name the other as their enclosing group, so following the parents
    // naively would never end. The third group names a page that is not defined.
    def.groups = {{QStringLiteral("pnlLoop1"), {}, QStringLiteral("pnlLoop2"), {}, 0, {}},
                  {QStringLiteral("pnlLoop2"), {}, QStringLiteral("pnlLoop1"), {}, 0, {}},
                  {QStringLiteral("gbLost"), QStringLiteral("tsNone"), {}, QStringLiteral(" Lost "), 0, {}}};
    TEntryControlDef a;
    a.name = QStringLiteral("edA");
    a.group = QStringLiteral("pnlLoop1");
    TEntryControlDef b;
    b.name = QStringLiteral("edB");
    b.group = QStringLiteral("gbNone");
    def.controls = {a, b};
    QWidget window;
    // Declared after the window and so destroyed before it, which keeps the parent from deleting
    // an object on the stack.
    TEntryForm form(def, &window);
    QWidget* page = form.Page(QStringLiteral("tsOnly"));
    ASSERT_NE(page, nullptr);
    for (const char* name : {"edA", "edB", "pnlLoop1", "pnlLoop2", "gbLost"}) {
        ASSERT_NE(form.Widget(QString::fromLatin1(name)), nullptr) << name;
        // Whatever cannot be placed as defined still has to end up on the one page there is.
        EXPECT_TRUE(page->isAncestorOf(form.Widget(QString::fromLatin1(name)))) << name;
    }
}

// An exception from an Exit handler must not escape into Qt's event handling. It is shown as a
// prompt, and the focus move goes on.
TEST_F(EntryFormTest, AFailingHandlerShowsItsErrorAndTheFocusMoves)
{
    ShowActive();
    FocusTo("edQty");
    m_form->SetHandler(QStringLiteral("Exit"), [](TEntryEventArgs&) { throw std::runtime_error("Exit failed"); });
    W<QLineEdit>("edQty")->setText(QStringLiteral("9"));
    FocusTo("edName");
    EXPECT_TRUE(W<QLineEdit>("edName")->hasFocus());
    // The commit comes before Exit, so the failing handler does not cost the user the typed 9.
    EXPECT_EQ(Stored("Qty"), QStringLiteral("9"));
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Exit failed"));
    m_row->Cancel();
}

// Lets a button that is not part of the definition use the form's handlers: the sender's object
// name stands in for the control name, and the event is reported as a Click.
TEST_F(EntryFormTest, AButtonOutsideTheDefinitionRunsARegisteredHandlerByName)
{
    ShowActive();
    QStringList clicks;
    m_form->SetHandler(QStringLiteral("frameSaveClick"), [&clicks](TEntryEventArgs& e) {
        // The comparison adds 1 for a Click and 0 for anything else, so "bbSave 1" checks name and
        // event together.
        clicks << (e.name + QLatin1Char(' ') + QString::number(int(e.event == TEntryEvent::Click)));
    });
    m_form->SetHandler(QStringLiteral("frameFailClick"), [](TEntryEventArgs&) { throw std::runtime_error("Save failed"); });
    QPushButton outside;
    outside.setObjectName(QStringLiteral("bbSave"));
    EXPECT_TRUE(m_form->RunHandler(QStringLiteral("frameSaveClick"), &outside));
    EXPECT_EQ(clicks, QStringList{QStringLiteral("bbSave 1")});
    EXPECT_FALSE(m_form->RunHandler(QStringLiteral("frameNoSuchClick"), &outside));
    // The result says whether a handler of that name was found, not whether it succeeded: this one
    // throws, its message goes to the prompts, and the call still returns true.
    EXPECT_TRUE(m_form->RunHandler(QStringLiteral("frameFailClick"), &outside));
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Save failed"));
}

} // namespace
