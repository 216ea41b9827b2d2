/*
 * Builds a tabbed data entry form from a definition of pages, groups and controls, ties the
 * controls to columns of one dataset row, and runs named handlers as the clerk moves and types. A
 * control is known by its index in the definition, which the parallel lists, signal handlers and
 * event filter share. Values go from field to widget in ShowControl, which also remembers what was
 * shown; Commit writes back only what differs from that. A focus change enters through
 * eventFilter, which runs validation, write and exit handlers in that order and gives the focus
 * back when one of the first two fails. Bind attaches the row and its text widths but fills
 * nothing, so ShowRow must follow it.
 */
#include "TEntryForm.h"

#include "ValidationFieldErrors.h"

#include "components/TCurrencyEdit.h"
#include "components/TDBComboBox.h"
#include "components/TDateMaskEdit.h"
#include "components/TEntryController.h"
#include "components/TMapComboBox.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "ui/Hints.h"
#include "ui/MessageBoxes.h"
#include "ui/PromptService.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QSet>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QScopedValueRollback>
#include <QTimer>
#include <QValidator>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

namespace {

// Typed and pasted text alike pass through the filter and the case rule: refused
// characters are dropped, the rest keeps its order.
// The length bound applies to what is left after the filter, so a pasted text loses
// only its refused characters and what goes beyond the bound.
class EntryTextValidator : public QValidator {
public:
    EntryTextValidator(TEntryFilter filter, TEntryCase charCase, QObject* parent)
        : QValidator(parent), m_filter(filter), m_case(charCase)
    {
    }

    // A length of 0 or less means no bound. Bind calls this later with the column width where the
    // definition gives none.
    void SetMaxLength(int length) { m_maxLength = length; }
    int MaxLength() const { return m_maxLength; }

    // The text is corrected in place and then accepted, so the line edit never holds a refused
    // state. With a bound of 5 and "XY" pasted into "ABCD" after "AB", the input is "ABXYCD" with
    // the caret at 4; one character is too many, the part before the caret becomes "ABX", and the
    // result is "ABXCD" with the caret at 3.
    State validate(QString& input, int& pos) const override
    {
        // The caret keeps its place among the characters that stay.
        QString before = ApplyEntryTextRules(input.left(pos), m_filter, m_case);
        QString after = ApplyEntryTextRules(input.mid(pos), m_filter, m_case);
        const qsizetype excess = m_maxLength > 0 ? before.size() + after.size() - m_maxLength : 0;
        if (excess > 0) {
            // What was typed or pasted last (just before the caret) is what does not fit.
            if (before.size() >= excess)
                before.chop(excess);
            else
                after.truncate(m_maxLength - before.size());
        }
        input = before + after;
        pos = int(before.size());
        return Acceptable;
    }

private:
    TEntryFilter m_filter;
    TEntryCase m_case;
    int m_maxLength = 0;
};

// Gives null for a null edit, for one without a validator (masked fields) and for one with a
// validator of another class. QLineEdit hands its validator out as const, hence the const_cast;
// the class has no meta object of its own, so qobject_cast could not tell it apart.
EntryTextValidator* TextValidatorOf(QLineEdit* edit)
{
    return edit ? dynamic_cast<EntryTextValidator*>(const_cast<QValidator*>(edit->validator())) : nullptr;
}

// The combos report their list opening and closing.
template <class Combo>
class EntryCombo : public Combo {
public:
    using Combo::Combo;
    // Plain function members stand in for signals, as a class template cannot declare Qt signals.
    // They hold a pointer to the form's Impl that no disconnect reaches, so the form's destructor
    // empties them by hand.
    std::function<void()> onDropDown;
    std::function<void()> onCloseUp;

    void showPopup() override
    {
        // The hook runs before the list opens, so a handler can still refill the items that are
        // about to be shown.
        if (onDropDown)
            onDropDown();
        Combo::showPopup();
    }
    void hidePopup() override
    {
        // The list is closed first, so a close-up handler does not run under an open popup.
        Combo::hidePopup();
        if (onCloseUp && !m_closingQuietly)
            onCloseUp();
    }

protected:
    // Qt closes the list when the combo is hidden (its page turned, the window closed) or
    // disabled; that is no close-up of the clerk's.
    void hideEvent(QHideEvent* event) override
    {
        // The rollback restores the earlier value on leaving the scope, even when the base call
        // throws or these events nest.
        const QScopedValueRollback quiet(m_closingQuietly, true);
        Combo::hideEvent(event);
    }
    void changeEvent(QEvent* event) override
    {
        const QScopedValueRollback quiet(m_closingQuietly, true);
        Combo::changeEvent(event);
    }

private:
    bool m_closingQuietly = false;
};
using EntryMapCombo = EntryCombo<TMapComboBox>;
using EntryTextCombo = EntryCombo<TDBComboBox>;

// Reasons that take the focus away for a while, without the clerk having left the control: another
// window became active, or a popup opened.
bool IgnoredFocusReason(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// Kinds whose background Paint switches between the window and button colours. Labels, check boxes
// and buttons keep their own look.
bool IsInputKind(TEntryKind kind)
{
    switch (kind) {
    case TEntryKind::Edit:
    case TEntryKind::Memo:
    case TEntryKind::Date:
    case TEntryKind::Currency:
    case TEntryKind::Number:
    case TEntryKind::CodeCombo:
    case TEntryKind::LookupCombo:
    case TEntryKind::TextCombo:
    case TEntryKind::List:
        return true;
    default:
        return false;
    }
}

// Kinds answering false show their caption inside themselves; Build gives them a label beside them
// only when the definition has a row label.
bool HasCaptionLabel(TEntryKind kind)
{
    switch (kind) {
    case TEntryKind::Label:
    case TEntryKind::CheckBox:
    case TEntryKind::Button:
        return false;
    default:
        return true;
    }
}

QString CodeOfItem(const TMapComboBox* combo, int index)
{
    return combo->ItemCode(index);
}

// Tries the formats in order and takes the first that reads; empty or unreadable text gives an
// invalid date. "20240307" has no separators, so the first two formats fail and the third reads 7
// March 2024.
QDate DateFromValue(const QString& value)
{
    const QString t = value.trimmed();
    if (t.isEmpty())
        return {};
    for (const char* format : {"MM/dd/yyyy", "yyyy-MM-dd", "yyyyMMdd", "M/d/yyyy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

// The text form of a date in ValueOf and in text columns. DateFromValue tries the same format
// first, so a written date reads back as the same day.
const QString DateShown = QStringLiteral("MM/dd/yyyy");

// The wheel turned over a combo box the clerk is not in moves the page it stands on.
void ScrollPageOf(QWidget* control, QWheelEvent* wheel)
{
    // Only the nearest enclosing scroll area is considered. When its bar is disabled the event
    // goes nowhere, as the caller has already counted it as handled.
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            QScrollBar* bar = area->verticalScrollBar();
            if (bar && bar->isEnabled())
                QCoreApplication::sendEvent(bar, wheel);
            return;
        }
    }
}

// The two columns of a page stand side by side while its view is wide enough for both,
// and one above the other when it is not, so that a page never needs scrolling sideways.
class PageColumns : public QObject {
public:
    // The object becomes a child of the content widget, which is why Build can create it and keep
    // no pointer to it.
    PageColumns(QScrollArea* area, QBoxLayout* columns, QWidget* left, QWidget* right)
        : QObject(columns->parentWidget()), m_view(area->viewport()), m_content(columns->parentWidget()),
          m_columns(columns), m_left(left), m_right(right)
    {
        m_view->installEventFilter(this);
        m_content->installEventFilter(this);
    }

    // The view's width changed, or what the columns hold (a control shown or hidden).
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The view is watched for its width, the content for layout requests. Returning false
        // below lets both widgets still process their events.
        if ((watched == m_view && event->type() == QEvent::Resize)
            || (watched == m_content && event->type() == QEvent::LayoutRequest))
            Arrange();
        return false;
    }

private:
    void Arrange()
    {
        // While a page is being torn down, events may still arrive after some of these widgets
        // have gone.
        if (!m_view || !m_columns || !m_left || !m_right)
            return;
        // Adds up the least width the columns need side by side. With columns of 300 and 280, a
        // spacing of 6 and margins of 9 on each side, 604 is needed, so a view 600 wide puts them
        // one above the other.
        int needed = m_left->minimumSizeHint().width();
        // Build hides an empty right column; then neither its width nor the gap before it counts.
        if (!m_right->isHidden())
            needed += m_columns->spacing() + m_right->minimumSizeHint().width();
        const QMargins margins = m_columns->contentsMargins();
        needed += margins.left() + margins.right();
        const auto direction = m_view->width() >= needed ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        // Setting the direction invalidates the layout, which posts another layout request that
        // leads back here. Acting only on a real change lets this come to rest.
        if (m_columns->direction() != direction)
            m_columns->setDirection(direction);
    }

    // The filter is the content's child: it goes first when the page goes.
    QPointer<QWidget> m_view;
    QWidget* m_content;
    QPointer<QBoxLayout> m_columns;
    QPointer<QWidget> m_left;
    QPointer<QWidget> m_right;
};

} // namespace

// A QObject, so that it can be the event filter of the widgets and the context of their
// connections. The connections and single-shot timers bound to it end when it is destroyed.
struct TEntryForm::Impl : public QObject {
    explicit Impl(TEntryForm* owner) : q(owner) {}

    TEntryForm* q;
    QTabWidget* pages = nullptr;
    // Pages, groups and controls share one set of names here; a name used twice finds the widget
    // that was inserted last.
    QHash<QString, QWidget*> widgets;       // pages, groups and controls by name
    QHash<QString, QWidget*> groupWidgets;
    QHash<QString, QLabel*> captions;
    // For a page this is its left column, not the tab widget that the widgets map holds under the
    // same name.
    QHash<QString, QWidget*> containers;    // page or group name -> its widget with a form layout
    QSet<QString> building;                 // groups whose enclosing groups are being made
    QHash<QString, QWidget*> secondColumns; // page name -> its right-hand column
    QHash<QString, int> columnOfGroup;      // top-level group -> 0 left, 1 right
    QList<QWidget*> controls;               // by definition index
    QList<QPointer<QWidget>> guards;        // the same, for the form's end
    QHash<QWidget*, int> indexOf;
    // Commit compares against this text, so passing through a control without changing it neither
    // writes nor puts the row into edit state.
    QList<QString> shown;                   // the value each control had when it was shown
    QList<QStringList> groupChains;         // innermost group first
    // Handlers are looked up by name when an event happens, so they may be set or replaced after
    // the controls are built.
    QHash<QString, Handler> handlers;
    QPointer<TEntryController> controller;
    std::unique_ptr<TEntryController> ownController;
    bool browseReadOnly = false;
    QSet<int> readOnlyControls;             // made read-only while the form runs
    // The column's value before the control last wrote it (null: it was empty), for a
    // value the clerk refuses afterwards.
    QHash<int, std::pair<bool, QString>> before;
    QSet<int> checkRefused;                 // the field's check refused what it holds

    // Holds -1 when no control is entered. It stays set while another window is active, which is
    // how a returning focus is told from a new entry.
    int current = -1;                       // the control the clerk is in
    QStringList activeGroups;               // groups the focus is inside, outermost first
    // Above zero, eventFilter lets events pass untouched. It is a counter because a forwarded
    // event can lead to another one being forwarded.
    int inner = 0;                          // events handed to the widget itself
    bool restoring = false;                 // the focus is being given back
    // Above zero while enter or leave handlers run; MoveToNextControl then puts its move off.
    int focusChange = 0;                    // inside a focus move
    bool showing = false;
    // Map combos whose list has closed but whose CloseUp handlers have not run yet.
    QSet<int> pendingCloseUp;

    const TEntryControlDef& Def(int i) const { return q->m_def.controls.at(i); }

    // ---- building ------------------------------------------------------------------
    QWidget* Container(const QString& name);
    QWidget* CreateControl(int i);
    void ConnectTextChange(QLineEdit* edit, int i);
    void AssignColumns();
    void Build(const QString& pageControlName, QWidget* parent);

    // ---- binding -------------------------------------------------------------------
    db::Field* FieldOf(int i) const;
    QString ValueOf(int i) const;
    void SetValueOf(int i, const QString& value);
    void ShowControl(int i);
    void Commit(int i);
    bool DisplayOnly(int i) const;
    // The control takes no typing whatever the row's state (defined or made read-only).
    bool ReadOnlyControl(int i) const;
    // Window colour for a control the clerk can type into, button face otherwise.
    void Paint(int i);
    // The typed character is one the control's filter refuses.
    bool RefusedByFilter(int i, QChar ch) const;
    void SyncReadOnly();
    void SyncReadOnly(int i);

    // ---- events --------------------------------------------------------------------
    int ControlOf(QObject* object) const;
    void Run(const QList<TEntryHandlerRef>& refs, TEntryEventArgs& args);
    void RunEvent(int i, TEntryEvent event);
    void RunGroupEvent(const QString& group, TEntryEvent event);
    void EnterControl(int i);
    bool LeaveControl(int i, QWidget* newFocus);
    void GiveFocusBack(QWidget* w);
    void CloseUp(int i);
    TEntryController* Controller();
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool ForwardToWidget(QObject* watched, QEvent* event);
};

// ---- building ----------------------------------------------------------------------

QWidget* TEntryForm::Impl::Container(const QString& name)
{
    // Boxes are made on demand, the enclosing ones first, so groups may be defined in any order.
    // Later calls for the same name return the same box.
    if (QWidget* existing = containers.value(name))
        return existing;
    const TEntryGroupDef* group = q->m_def.Group(name);
    if (!group) {
        // A control without a known group stands directly on the first page.
        if (q->m_def.pages.isEmpty())
            return nullptr;
        return containers.value(q->m_def.pages.first().name);
    }
    // Groups that enclose each other in a loop end up on the first page.
    if (building.contains(name))
        return q->m_def.pages.isEmpty() ? nullptr : containers.value(q->m_def.pages.first().name);
    // Marks the group while its parent is resolved. If A names B as its parent and B names A,
    // asking for A asks for B, which asks for A again and gets the first page; B is then placed on
    // that page and A inside B.
    building.insert(name);
    // Only a group without a parent chooses a column. Groups that AssignColumns did not place,
    // such as those holding no controls, read as column 0 and stand on the left.
    QWidget* parent = group->parent.isEmpty()
                          ? (columnOfGroup.value(name) == 1 && secondColumns.contains(group->page)
                                 ? secondColumns.value(group->page)
                                 : containers.value(group->page))
                          : Container(group->parent);
    building.remove(name);
    if (QWidget* existing = containers.value(name))
        return existing;
    // A group naming an unknown page falls back to the first page; null is left only when the
    // definition has no pages.
    if (!parent && !q->m_def.pages.isEmpty())
        parent = containers.value(q->m_def.pages.first().name);
    if (!parent)
        return nullptr;
    QWidget* box = nullptr;
    if (group->caption.isEmpty()) {
        auto* frame = new QFrame(parent);
        box = frame;
    } else {
        box = new QGroupBox(group->caption, parent);
    }
    box->setObjectName(group->name);
    box->setProperty("tag", group->tag);
    auto* layout = new QFormLayout(box);
    layout->setObjectName(group->name + QStringLiteral("Layout"));
    // The cast holds because containers receives only widgets laid out by a QFormLayout: the page
    // columns from Build and the boxes made here. The box takes a row across both form columns.
    static_cast<QFormLayout*>(parent->layout())->addRow(box);
    containers.insert(name, box);
    groupWidgets.insert(name, box);
    widgets.insert(name, box);
    return box;
}

void TEntryForm::Impl::ConnectTextChange(QLineEdit* edit, int i)
{
    // A refused key puts the same text back: that is no change.
    auto last = std::make_shared<QString>(edit->text());
    // textChanged also fires for text set by the program, so showing a row or calling SetValue
    // runs the Change handlers as typing does.
    QObject::connect(edit, &QLineEdit::textChanged, this, [this, i, last](const QString& text) {
        if (text == *last)
            return;
        *last = text;
        RunEvent(i, TEntryEvent::Change);
    });
}

QWidget* TEntryForm::Impl::CreateControl(int i)
{
    // The widget is made without a parent and Build places it. The connections capture the index,
    // so Build must append the widget to the controls list at this same position.
    const TEntryControlDef& def = Def(i);
    QWidget* w = nullptr;
    switch (def.kind) {
    case TEntryKind::Label:
        w = new QLabel(def.caption);
        break;
    case TEntryKind::Edit:
    case TEntryKind::Number: {
        auto* edit = new QLineEdit;
        if (!def.mask.isEmpty())
            edit->setInputMask(def.mask);
        TEntryFilter filter = def.filter;
        if (def.kind == TEntryKind::Number) {
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A number field without a filter of its own takes digits. RefusedByFilter repeats
            // this rule, and the two must stay in step or keys would be judged differently from
            // pasted text.
            if (filter == TEntryFilter::None)
                filter = TEntryFilter::Digits;
        }
        // With an input mask the mask alone governs characters and length; the definition's
        // filter, case rule and maximum length are not applied.
        if (def.mask.isEmpty()) {
            auto* validator = new EntryTextValidator(filter, def.charCase, edit);
            validator->SetMaxLength(def.maxLength);
            edit->setValidator(validator);
        }
        edit->setReadOnly(def.readOnly);
        ConnectTextChange(edit, i);
        w = edit;
        break;
    }
    case TEntryKind::Memo: {
        auto* memo = new QPlainTextEdit;
        // Tab leaves the memo as it does any other control, instead of being typed into the text.
        memo->setTabChangesFocus(true);
        memo->setReadOnly(def.readOnly);
        // Mouse events of a scrolling widget arrive at its viewport, not at the widget itself.
        // ControlOf finds the memo again by walking up the parents.
        memo->viewport()->installEventFilter(this);
        QObject::connect(memo, &QPlainTextEdit::textChanged, this, [this, i] { RunEvent(i, TEntryEvent::Change); });
        w = memo;
        break;
    }
    case TEntryKind::Date: {
        auto* date = new TDateMaskEdit;
        date->setReadOnly(def.readOnly);
        ConnectTextChange(date, i);
        w = date;
        break;
    }
    case TEntryKind::Currency: {
        auto* money = new TCurrencyEdit;
        money->setReadOnly(def.readOnly);
        ConnectTextChange(money, i);
        w = money;
        break;
    }
    case TEntryKind::CodeCombo:
    case TEntryKind::LookupCombo: {
        auto* combo = new EntryMapCombo;
        // The wheel gives no focus (and so changes nothing) to a combo the clerk is not in.
        combo->setFocusPolicy(Qt::StrongFocus);
        combo->onDropDown = [this, i] { RunEvent(i, TEntryEvent::DropDown); };
        combo->onCloseUp = [this, i] {
            // The chosen item arrives after the list has closed: the close-up runs once
            // the choice is in (or at once when the list closed without a choice).
            pendingCloseUp.insert(i);
            QTimer::singleShot(0, this, [this, i] { CloseUp(i); });
        };
        if (def.kind == TEntryKind::LookupCombo && def.lookupDisplay.isEmpty()) {
            // A pick list of the values themselves (names): the clerk may also type one
            // that is not in the list.
            combo->SetStyle(TMapComboBox::csDropDown);
            // A line edit exists only on an editable combo, so a combo that picks from its list
            // alone gets no text validator.
            if (QLineEdit* edit = combo->lineEdit()) {
                auto* validator = new EntryTextValidator(def.filter, def.charCase, edit);
                validator->SetMaxLength(def.maxLength);
                edit->setValidator(validator);
            }
        }
        QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this, i] { RunEvent(i, TEntryEvent::Change); });
        QObject::connect(combo, &QComboBox::activated, this, [this, i] {
            // A chosen item goes into the row at once, as the look-up combos always did.
            try {
                // activated comes from the clerk's choice and not from a selection made by the
                // program, so showing a row does not lead to a write here. Errors are shown on the
                // spot because an exception must not pass through Qt's event loop.
                Commit(i);
            } catch (const std::exception& error) {
                ShowMessageOk(QString::fromLocal8Bit(error.what()), mtError);
            }
            CloseUp(i);
        });
        w = combo;
        break;
    }
    case TEntryKind::TextCombo: {
        auto* combo = new EntryTextCombo;
        combo->setFocusPolicy(Qt::StrongFocus);
        combo->onDropDown = [this, i] { RunEvent(i, TEntryEvent::DropDown); };
        // Here a choice is not written at once; the value reaches the row when the control is left
        // or a commit is asked for. The close-up needs no waiting either, unlike that of the map
        // combos.
        combo->onCloseUp = [this, i] { RunEvent(i, TEntryEvent::CloseUp); };
        if (QLineEdit* edit = combo->lineEdit()) {
            auto* validator = new EntryTextValidator(def.filter, def.charCase, edit);
            validator->SetMaxLength(def.maxLength);
            edit->setValidator(validator);
        }
        QObject::connect(combo, &QComboBox::currentTextChanged, this, [this, i] { RunEvent(i, TEntryEvent::Change); });
        w = combo;
        break;
    }
    case TEntryKind::CheckBox: {
        auto* box = new QCheckBox(def.caption);
        // toggled also follows changes made by the program, while clicked means the clerk did it,
        // so only the latter writes to the row. On a click the Change handlers run first, then the
        // write, then the Click handlers.
        QObject::connect(box, &QCheckBox::toggled, this, [this, i] { RunEvent(i, TEntryEvent::Change); });
        QObject::connect(box, &QCheckBox::clicked, this, [this, i] {
            try {
                Commit(i);
            } catch (const std::exception& error) {
                ShowMessageOk(QString::fromLocal8Bit(error.what()), mtError);
            }
            RunEvent(i, TEntryEvent::Click);
        });
        w = box;
        break;
    }
    case TEntryKind::Button: {
        auto* button = new QPushButton(def.caption);
        // Keeps Enter pressed elsewhere in a dialog from setting off this button.
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, this, [this, i] { RunEvent(i, TEntryEvent::Click); });
        w = button;
        break;
    }
    case TEntryKind::List: {
        auto* list = new QListWidget;
        // Mouse events reach the viewport, as with the memo.
        list->viewport()->installEventFilter(this);
        QObject::connect(list, &QListWidget::itemClicked, this, [this, i] { RunEvent(i, TEntryEvent::Click); });
        QObject::connect(list, &QListWidget::currentRowChanged, this, [this, i] { RunEvent(i, TEntryEvent::Change); });
        w = list;
        break;
    }
    }
    w->setObjectName(def.name);
    SetHint(w, def.hint);
    // Read-only controls and those without a tab stop can be clicked but are skipped by Tab.
    // MoveToNextControl tests the same policy and so passes them by as well.
    if (def.kind == TEntryKind::Label)
        w->setFocusPolicy(Qt::NoFocus);
    else if (!def.tabStop || def.readOnly)
        w->setFocusPolicy(Qt::ClickFocus);
    w->installEventFilter(this);
    return w;
}

void TEntryForm::Impl::AssignColumns()
{
    // Each top-level group goes to the shorter column of its page, in tab order, its
    // length being the number of controls it holds.
    const TEntryFormDef& def = q->m_def;
    // Climbs to the outermost group; the set of seen names ends a loop of parents. When a parent
    // is unknown its name is returned as it is, and the caller skips it because no such group is
    // found.
    auto topOf = [&def](QString group) {
        QSet<QString> seen;
        const TEntryGroupDef* g = def.Group(group);
        while (g && !g->parent.isEmpty() && !seen.contains(g->name)) {
            seen.insert(g->name);
            group = g->parent;
            g = def.Group(group);
        }
        return group;
    };
    QHash<QString, int> weight;
    QStringList order;
    for (const TEntryControlDef& control : def.controls) {
        const QString top = topOf(control.group);
        if (!def.Group(top))
            continue;
        if (!weight.contains(top))
            order.append(top);
        weight[top] += 1;
    }
    QHash<QString, std::array<int, 2>> filled;
    for (const QString& group : std::as_const(order)) {
        const QString page = def.Group(group)->page;
        std::array<int, 2>& columns = filled[page];
        // A tie goes to the left. Groups of 5, 3 and 4 controls on one page give left 5, then
        // right 3, then right 7, so a fourth group would go left.
        const int column = columns[1] < columns[0] ? 1 : 0;
        columns[column] += weight.value(group);
        columnOfGroup.insert(group, column);
    }
}

void TEntryForm::Impl::Build(const QString& pageControlName, QWidget* parent)
{
    pages = new QTabWidget(parent);
    pages->setObjectName(pageControlName);
    for (const TEntryPageDef& page : q->m_def.pages) {
        // A page scrolls; its groups stand in two columns.
        auto* widget = new QWidget;
        widget->setObjectName(page.name);
        widget->setProperty("helpContext", page.helpContext);
        auto* outer = new QVBoxLayout(widget);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new QScrollArea(widget);
        scroll->setObjectName(page.name + QStringLiteral("Scroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // The scroll area stays out of the focus chain, so Tab goes from control to control.
        scroll->setFocusPolicy(Qt::NoFocus);
        outer->addWidget(scroll);
        auto* content = new QWidget;
        auto* columns = new QHBoxLayout(content);
        auto* left = new QWidget(content);
        auto* layout = new QFormLayout(left);
        layout->setObjectName(page.name + QStringLiteral("Layout"));
        auto* right = new QWidget(content);
        new QFormLayout(right);
        // Both columns get the same stretch, and the top alignment keeps a short column from being
        // spread over the height of the long one.
        columns->addWidget(left, 1, Qt::AlignTop);
        columns->addWidget(right, 1, Qt::AlignTop);
        scroll->setWidget(content);
        new PageColumns(scroll, columns, left, right);
        pages->addTab(widget, page.caption);
        widgets.insert(page.name, widget);
        containers.insert(page.name, left);
        secondColumns.insert(page.name, right);
    }
    // Must come before the first Container call, which reads the assigned columns and makes each
    // box only once.
    AssignColumns();

    const TEntryFormDef& def = q->m_def;
    for (int i = 0; i < def.controls.size(); ++i) {
        const TEntryControlDef& control = def.controls.at(i);
        QWidget* container = Container(control.group);
        QWidget* w = CreateControl(i);
        if (container) {
            auto* layout = static_cast<QFormLayout*>(container->layout());
            // A kind that shows its own caption can still have a label in front of it, taken from
            // the row label.
            const QString labelText = HasCaptionLabel(control.kind) ? control.caption : control.rowLabel;
            if (!labelText.isEmpty()) {
                auto* label = new QLabel(labelText);
                label->setObjectName(control.name + QStringLiteral("Caption"));
                label->setBuddy(w);
                captions.insert(control.name, label);
                layout->addRow(label, w);
            } else {
                layout->addRow(w);
            }
        } else {
            // Happens when the definition has no pages: the tab widget owns the control, which
            // then has no place in a layout.
            w->setParent(pages);
        }
        // These lists grow together, one entry per control, so one index fits them all. Adding to
        // one and not to the others would shift the controls after it.
        controls.append(w);
        guards.append(w);
        indexOf.insert(w, i);
        shown.append(QString());
        widgets.insert(control.name, w);

        // The chain runs from the control's own group outwards and stops at a name it already
        // holds, so a loop of parents ends.
        QStringList chain;
        const TEntryGroupDef* group = def.Group(control.group);
        while (group && !chain.contains(group->name)) {
            chain.append(group->name);
            group = group->parent.isEmpty() ? nullptr : def.Group(group->parent);
        }
        groupChains.append(chain);
        // ValueOf reads the widget from the controls list, so this cannot be done before the
        // append above.
        shown[i] = ValueOf(i);
    }
    // Groups without controls still stand on their pages.
    for (const TEntryGroupDef& group : def.groups)
        Container(group.name);
    // An empty right column would still take half the width; PageColumns leaves a hidden one out
    // of its sum.
    for (QWidget* right : std::as_const(secondColumns)) {
        if (static_cast<QFormLayout*>(right->layout())->rowCount() == 0)
            right->hide();
    }

    for (int i = 0; i < controls.size(); ++i)
        if (Def(i).readOnly)
            Paint(i);

    // Tab order follows the definition.
    QWidget* previous = nullptr;
    for (QWidget* w : controls) {
        if (w->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

// ---- binding -----------------------------------------------------------------------

db::Field* TEntryForm::Impl::FieldOf(int i) const
{
    // Null stands for a control without a column, no bound row or an inactive one. Callers treat
    // it as nothing to show or write.
    const TEntryControlDef& def = Def(i);
    if (def.field.isEmpty() || !q->m_row || !q->m_row->Active())
        return nullptr;
    return q->m_row->FindField(def.field);
}

QString TEntryForm::Impl::ValueOf(int i) const
{
    // Gives the value as text whatever the kind. Commit uses this text to detect a change, so the
    // same content must yield the same text each time.
    QWidget* w = controls.at(i);
    const TEntryControlDef& def = Def(i);
    switch (def.kind) {
    case TEntryKind::Label:
        return static_cast<QLabel*>(w)->text();
    case TEntryKind::Edit:
    case TEntryKind::Number:
        return static_cast<QLineEdit*>(w)->text();
    case TEntryKind::Memo:
        return static_cast<QPlainTextEdit*>(w)->toPlainText();
    case TEntryKind::Date: {
        auto* date = static_cast<TDateMaskEdit*>(w);
        const QDate d = date->GetDate();
        // A valid date takes the fixed format and an empty field gives empty text. A half-typed
        // date gives the raw text, by which Commit tells an unreadable date from a cleared one.
        if (d.isValid())
            return d.toString(DateShown);
        return date->Text().isEmpty() ? QString() : date->EditText();
    }
    case TEntryKind::Currency:
        return static_cast<TCurrencyEdit*>(w)->Value().ToString(2);
    case TEntryKind::CodeCombo:
    case TEntryKind::LookupCombo: {
        auto* combo = static_cast<TMapComboBox*>(w);
        // Text typed into an editable combo that matches no item is itself the value; otherwise
        // the value is the item's code, not the text on show.
        if (combo->isEditable() && combo->currentIndex() < 0)
            return combo->currentText();
        return CodeOfItem(combo, combo->currentIndex());
    }
    case TEntryKind::TextCombo:
        return static_cast<TDBComboBox*>(w)->Text();
    case TEntryKind::CheckBox:
        return static_cast<QCheckBox*>(w)->isChecked() ? def.checkedValue : def.uncheckedValue;
    case TEntryKind::Button:
        return static_cast<QPushButton*>(w)->text();
    case TEntryKind::List: {
        auto* item = static_cast<QListWidget*>(w)->currentItem();
        return item ? item->text() : QString();
    }
    }
    return {};
}

void TEntryForm::Impl::SetValueOf(int i, const QString& value)
{
    // Changes the widget only. The remembered shown value stays as it was, so a later Commit sees
    // the difference and writes it; ShowControl updates that value itself afterwards.
    QWidget* w = controls.at(i);
    const TEntryControlDef& def = Def(i);
    switch (def.kind) {
    case TEntryKind::Label:
        static_cast<QLabel*>(w)->setText(value);
        break;
    case TEntryKind::Edit:
    case TEntryKind::Number:
        static_cast<QLineEdit*>(w)->setText(value);
        break;
    case TEntryKind::Memo:
        static_cast<QPlainTextEdit*>(w)->setPlainText(value);
        break;
    case TEntryKind::Date:
        // Text that does not read as a date empties the field.
        static_cast<TDateMaskEdit*>(w)->SetDate(DateFromValue(value));
        break;
    case TEntryKind::Currency:
        static_cast<TCurrencyEdit*>(w)->SetValue(value.trimmed().isEmpty() ? Currency() : Currency::FromString(value.trimmed()));
        break;
    case TEntryKind::CodeCombo:
    case TEntryKind::LookupCombo: {
        auto* combo = static_cast<TMapComboBox*>(w);
        // A code missing from the list can still be shown in an editable combo, as plain text.
        combo->SelectCode(value);
        if (combo->isEditable() && combo->currentIndex() < 0)
            combo->setEditText(value);
        break;
    }
    case TEntryKind::TextCombo:
        static_cast<TDBComboBox*>(w)->SetText(value);
        break;
    case TEntryKind::CheckBox:
        // Anything other than the exact checked value clears the box, including values that equal
        // neither of the two defined ones.
        static_cast<QCheckBox*>(w)->setChecked(value == def.checkedValue);
        break;
    case TEntryKind::Button:
        static_cast<QPushButton*>(w)->setText(value);
        break;
    case TEntryKind::List: {
        auto* list = static_cast<QListWidget*>(w);
        const auto found = list->findItems(value, Qt::MatchExactly);
        list->setCurrentItem(found.isEmpty() ? nullptr : found.first());
        break;
    }
    }
}

void TEntryForm::Impl::ShowControl(int i)
{
    const TEntryControlDef& def = Def(i);
    // Controls without a column keep their content when the row changes.
    if (def.field.isEmpty())
        return;
    // The control shows the row again: nothing refused stands in it any more.
    checkRefused.remove(i);
    QWidget* w = controls.at(i);
    db::Field* field = FieldOf(i);
    if (!field) {
        // No row to show: the control is empty.
        switch (def.kind) {
        case TEntryKind::Date:
            static_cast<TDateMaskEdit*>(w)->SetDate(QDate());
            break;
        case TEntryKind::Currency:
            static_cast<TCurrencyEdit*>(w)->SetValue(Currency());
            break;
        case TEntryKind::CodeCombo:
        case TEntryKind::LookupCombo:
            static_cast<TMapComboBox*>(w)->ClearSelection();
            break;
        case TEntryKind::CheckBox:
            static_cast<QCheckBox*>(w)->setChecked(false);
            break;
        default:
            SetValueOf(i, QString());
            break;
        }
        // The emptied state counts as shown, so a commit after the row returns does not write the
        // blanks into it.
        shown[i] = ValueOf(i);
        return;
    }
    switch (def.kind) {
    case TEntryKind::Date:
        // A real date column is read as a date. A text column may hold any of the formats that
        // DateFromValue knows.
        if (field->DataType() == db::FieldType::Date || field->DataType() == db::FieldType::DateTime)
            static_cast<TDateMaskEdit*>(w)->SetDate(field->AsDate());
        else
            static_cast<TDateMaskEdit*>(w)->SetDate(DateFromValue(field->AsString()));
        break;
    case TEntryKind::Currency:
        // A null amount appears as the default amount. It counts as shown, so the column stays
        // null until the clerk changes the value.
        static_cast<TCurrencyEdit*>(w)->SetValue(field->IsNull() ? Currency() : field->AsCurrency());
        break;
    case TEntryKind::CheckBox:
        if (field->DataType() == db::FieldType::Boolean)
            static_cast<QCheckBox*>(w)->setChecked(field->AsBoolean());
        else
            static_cast<QCheckBox*>(w)->setChecked(field->AsString() == def.checkedValue);
        break;
    default:
        SetValueOf(i, field->AsString());
        break;
    }
    // Read back from the widget, because the widget may show the value in another form. A text
    // column holding "20240307" shows as "03/07/2024"; comparing with the column's own text would
    // take that for an edit and rewrite it.
    shown[i] = ValueOf(i);
}

void TEntryForm::Impl::Commit(int i)
{
    const TEntryControlDef& def = Def(i);
    // Labels and buttons may show a column but never write to it.
    if (def.field.isEmpty() || def.kind == TEntryKind::Label || def.kind == TEntryKind::Button)
        return;
    db::Field* field = FieldOf(i);
    // What the field's check refused is not written, not even by a save that commits
    // every field, until the field is left with a value its check accepts.
    if (!field || checkRefused.contains(i))
        return;
    QWidget* w = controls.at(i);
    // A save can come while the clerk is still in the amount. What was typed is taken over before
    // ValueOf reads the value.
    if (def.kind == TEntryKind::Currency && w->hasFocus())
        static_cast<TCurrencyEdit*>(w)->CommitEdit();
    const QString value = ValueOf(i);
    // Leaves before the row is touched, so an unchanged control does not take it out of browse
    // state.
    if (value == shown.at(i))
        return;
    QDate date;
    if (def.kind == TEntryKind::Date) {
        date = static_cast<TDateMaskEdit*>(w)->GetDate();
        if (!date.isValid() && !value.isEmpty())
            return; // a date that does not read is not written (the field refuses it itself)
    }
    db::DataSet* row = q->m_row;
    if (row->State() == db::DataSetState::Browse)
        row->Edit();
    // Keeps only the value from before the latest write, which is what RefuseValue puts back.
    before.insert(i, {field->IsNull(), field->AsString()});
    switch (def.kind) {
    case TEntryKind::Date:
        if (field->DataType() == db::FieldType::Date || field->DataType() == db::FieldType::DateTime)
            field->SetAsDate(date);
        else
            field->SetAsString(date.isValid() ? date.toString(DateShown) : QString());
        break;
    case TEntryKind::Currency:
        field->SetAsCurrency(static_cast<TCurrencyEdit*>(w)->Value());
        break;
    case TEntryKind::CheckBox:
        if (field->DataType() == db::FieldType::Boolean)
            field->SetAsBoolean(static_cast<QCheckBox*>(w)->isChecked());
        else
            field->SetAsString(value);
        break;
    default:
        field->SetAsString(value);
        break;
    }
    // Reached only when the write succeeded. If setting the field throws, the old shown value
    // stays and the next attempt tries the write again.
    shown[i] = value;
    // Other controls on the same column follow.
    for (int j = 0; j < controls.size(); ++j)
        if (j != i && Def(j).field.compare(def.field, Qt::CaseInsensitive) == 0)
            ShowControl(j);
}

bool TEntryForm::Impl::ReadOnlyControl(int i) const
{
    return Def(i).readOnly || readOnlyControls.contains(i);
}

void TEntryForm::Impl::Paint(int i)
{
    QWidget* w = controls.at(i);
    // A control hidden on purpose keeps its colours; one not shown yet is painted.
    if ((w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)) || !IsInputKind(Def(i).kind))
        return;
    // Browse state is left out on purpose of the colour: only a control disabled or made read-only
    // itself takes the button colour, so pages do not change colour when the row goes into edit.
    const bool typed = w->isEnabled() && !ReadOnlyControl(i);
    QPalette palette = w->palette();
    // The colours come from the application's palette and not the widget's own, so the window
    // colour can be restored after the button colour was set.
    palette.setColor(QPalette::All, QPalette::Base,
                     QApplication::palette().color(typed ? QPalette::Base : QPalette::Button));
    w->setPalette(palette);
}

bool TEntryForm::Impl::RefusedByFilter(int i, QChar ch) const
{
    const TEntryControlDef& def = Def(i);
    // A mask judges its own characters. Control characters such as Enter, Escape and Backspace are
    // not printable and are never refused here.
    if (!def.mask.isEmpty() || !ch.isPrint())
        return false;
    TEntryFilter filter = def.filter;
    if (def.kind == TEntryKind::Number && filter == TEntryFilter::None)
        filter = TEntryFilter::Digits;
    if (filter == TEntryFilter::None)
        return false;
    switch (def.kind) {
    case TEntryKind::Edit:
    case TEntryKind::Number:
    case TEntryKind::TextCombo:
        break;
    case TEntryKind::LookupCombo:
        if (!static_cast<QComboBox*>(controls.at(i))->isEditable())
            return false;
        break;
    // Other kinds, such as code combos, do not filter typing; a letter there may serve to find an
    // item.
    default:
        return false;
    }
    // The single character goes through the same rules as the validator's text, so both agree on
    // what is refused; nothing left means refused.
    return ApplyEntryTextRules(QString(ch), filter, def.charCase).isEmpty();
}

bool TEntryForm::Impl::DisplayOnly(int i) const
{
    const TEntryControlDef& def = Def(i);
    if (def.readOnly || readOnlyControls.contains(i))
        return true;
    // Controls without a column stay usable while the row is only browsed, since they change
    // nothing in it.
    return browseReadOnly && !def.field.isEmpty() && q->m_row && q->m_row->State() == db::DataSetState::Browse;
}

void TEntryForm::Impl::SyncReadOnly(int i)
{
    // Line edits, memos and editable combos carry a read-only flag. List-only combos and check
    // boxes have none, so eventFilter swallows their keys and clicks instead.
    QWidget* w = controls.at(i);
    const bool displayOnly = DisplayOnly(i);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (edit->isReadOnly() != displayOnly)
            edit->setReadOnly(displayOnly);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        if (memo->isReadOnly() != displayOnly)
            memo->setReadOnly(displayOnly);
    } else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) {
        if (combo->lineEdit()->isReadOnly() != displayOnly)
            combo->lineEdit()->setReadOnly(displayOnly);
    }
}

void TEntryForm::Impl::SyncReadOnly()
{
    for (int i = 0; i < controls.size(); ++i)
        SyncReadOnly(i);
}

// ---- events ------------------------------------------------------------------------

int TEntryForm::Impl::ControlOf(QObject* object) const
{
    // Walks up the parents, so a viewport or the line edit inside a combo leads to its control.
    // Gives -1 when no control is found.
    for (QObject* o = object; o; o = o->parent()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w) {
            const auto it = indexOf.constFind(w);
            if (it != indexOf.constEnd())
                return it.value();
        }
    }
    return -1;
}

void TEntryForm::Impl::Run(const QList<TEntryHandlerRef>& refs, TEntryEventArgs& args)
{
    // Matching handlers run in definition order on the same arguments, so a later one sees what an
    // earlier one changed. A handler that fails does not stop those after it.
    for (const TEntryHandlerRef& ref : refs) {
        if (ref.event != args.event)
            continue;
        const auto it = handlers.constFind(ref.handler);
        // A name without a handler is passed over silently; MissingHandlers lists such names.
        if (it == handlers.constEnd() || !it.value())
            continue;
        // A failing handler shows its error as the program does for any event; the
        // error never escapes into the event loop.
        try {
            it.value()(args);
        } catch (const std::exception& error) {
            ShowMessageOk(QString::fromLocal8Bit(error.what()), mtError);
        }
    }
}

void TEntryForm::Impl::RunEvent(int i, TEntryEvent event)
{
    const TEntryControlDef& def = Def(i);
    if (def.handlers.isEmpty())
        return;
    TEntryEventArgs args;
    args.sender = controls.at(i);
    args.name = def.name;
    args.event = event;
    Run(def.handlers, args);
}

void TEntryForm::Impl::RunGroupEvent(const QString& group, TEntryEvent event)
{
    const TEntryGroupDef* def = q->m_def.Group(group);
    if (!def || def->handlers.isEmpty())
        return;
    TEntryEventArgs args;
    args.sender = groupWidgets.value(group);
    args.name = group;
    args.event = event;
    Run(def->handlers, args);
}

void TEntryForm::Impl::EnterControl(int i)
{
    // Both lists are compared by name. With A and B active, outermost first, and a control in C
    // inside A, B gets Exit and C gets Enter, while A, shared by both, gets neither.
    const QStringList& chain = groupChains.at(i);
    // Leave the groups the control is not in (innermost first), enter its own
    // (outermost first), then the control itself.
    for (int g = int(activeGroups.size()) - 1; g >= 0; --g) {
        const QString group = activeGroups.at(g);
        if (!chain.contains(group)) {
            // The list is changed before the handler runs, so a handler that moves the focus finds
            // it up to date.
            activeGroups.removeAt(g);
            RunGroupEvent(group, TEntryEvent::Exit);
        }
    }
    for (int g = int(chain.size()) - 1; g >= 0; --g) {
        const QString& group = chain.at(g);
        if (!activeGroups.contains(group)) {
            activeGroups.append(group);
            RunGroupEvent(group, TEntryEvent::Enter);
        }
    }
    // Set before the Enter handlers, so one that calls LeaveFocusedControl acts on this control.
    current = i;
    SyncReadOnly();
    RunEvent(i, TEntryEvent::Enter);
}

TEntryController* TEntryForm::Impl::Controller()
{
    // A controller set on this form comes first, then the shared one, then one the form makes for
    // itself at first need. The pointer turns null when the set controller is destroyed, and the
    // search then goes on.
    if (controller)
        return controller;
    if (TEntryController* shared = SharedEntryController())
        return shared;
    if (!ownController)
        ownController = std::make_unique<TEntryController>();
    return ownController.get();
}

bool TEntryForm::Impl::LeaveControl(int i, QWidget* newFocus)
{
    // Returns false when the clerk must stay in the control, because its check refused the value
    // or the write failed. The Exit handlers have not run then and the control remains the current
    // one.
    const TEntryControlDef& def = Def(i);
    QWidget* w = controls.at(i);
    // A handler may destroy the form. Returning true in that case keeps the caller from giving the
    // focus back.
    QPointer<Impl> alive(this);
    const bool validates = std::any_of(def.handlers.begin(), def.handlers.end(),
                                       [](const TEntryHandlerRef& ref) { return ref.event == TEntryEvent::UserValidation; });
    if (validates) {
        TEntryEventArgs args;
        args.sender = w;
        args.name = def.name;
        args.event = TEntryEvent::UserValidation;
        // The check sees the new text before it is in the row, as the write comes only afterwards.
        args.text = ValueOf(i);
        Run(def.handlers, args);
        if (!alive)
            return true;
        TEntryController* entry = Controller();
        // Code 0 means accepted. Any other code marks the control, so that a later CommitAll
        // leaves the column alone.
        if (args.errorCode != 0) {
            checkRefused.insert(i);
            SetEntryFieldErrorText(args.errorCode, entry);
            entry->ReportFieldError(w, args.errorCode);
            return false;
        }
        // Must be lifted before the Commit below, which skips controls that carry the mark.
        checkRefused.remove(i);
        entry->ClearFieldError(w);
    }
    try {
        Commit(i);
    } catch (const std::exception& error) {
        ShowMessageOk(QString::fromLocal8Bit(error.what()), mtError);
        return false;
    }
    // Cleared before the Exit handlers, so one that asks to leave the focused control does not
    // start the leaving again.
    current = -1;
    RunEvent(i, TEntryEvent::Exit);
    if (!alive)
        return true;
    for (int g = int(activeGroups.size()) - 1; g >= 0 && alive; --g) {
        const QString group = activeGroups.at(g);
        QWidget* box = groupWidgets.value(group);
        // A group that also holds the new focus stays active. Without a new focus the groups are
        // left one after another, the innermost first.
        if (newFocus && box && box->isAncestorOf(newFocus))
            continue;
        activeGroups.removeAt(g);
        RunGroupEvent(group, TEntryEvent::Exit);
    }
    return true;
}

void TEntryForm::Impl::GiveFocusBack(QWidget* w)
{
    // With the flag up, focus events pass the filter without running handlers: the control was
    // never left, so it must not be entered again.
    restoring = true;
    w->setFocus(Qt::OtherFocusReason);
    restoring = false;
}

void TEntryForm::Impl::CloseUp(int i)
{
    // A choice leads here twice, from the activated signal and from the timer. The first call
    // removes the mark and runs the handlers, the second finds nothing; when the list closes
    // without a choice, only the timer comes.
    if (!pendingCloseUp.remove(i))
        return;
    RunEvent(i, TEntryEvent::CloseUp);
}

bool TEntryForm::Impl::ForwardToWidget(QObject* watched, QEvent* event)
{
    // Delivers the event to the widget now, so that the caller can act on the result. The caller
    // then returns true, which stops the first delivery and keeps the widget from getting the
    // event twice.
    ++inner;
    QCoreApplication::sendEvent(watched, event);
    --inner;
    return true;
}

bool TEntryForm::Impl::eventFilter(QObject* watched, QEvent* event)
{
    if (inner > 0)
        return false;
    const int i = ControlOf(watched);
    if (i < 0)
        return false;
    QWidget* w = controls.at(i);
    // Focus and key events count only on the control itself; mouse events may also come through a
    // widget inside it.
    const bool onControl = watched == w;

    switch (event->type()) {
    case QEvent::FocusIn: {
        if (!onControl || restoring)
            return false;
        auto* focus = static_cast<QFocusEvent*>(event);
        // The control was never left, for instance while another window was active, so there is
        // nothing to enter.
        if (current == i)
            return false;
        // The window coming back gives the focus back to the control that had it; only the
        // first focus of a window that no control held yet counts as entering.
        if (focus->reason() == Qt::PopupFocusReason || (focus->reason() == Qt::ActiveWindowFocusReason && current >= 0))
            return false;
        // The widget takes the focus first (it selects its text ...), then the handlers.
        ForwardToWidget(watched, event);
        ++focusChange;
        EnterControl(i);
        --focusChange;
        return true;
    }
    case QEvent::FocusOut: {
        if (!onControl || restoring)
            return false;
        auto* focus = static_cast<QFocusEvent*>(event);
        // A list or menu opening takes the focus for a while: that is no leaving either.
        if (IgnoredFocusReason(focus->reason()) || current != i || QApplication::activePopupWidget())
            return false;
        // The widget reads its text first (a date that does not read keeps the focus).
        QPointer<QWidget> guard(w);
        // Handling the event may destroy the widget, hence the guard before it is used again.
        ForwardToWidget(watched, event);
        if (!guard)
            return true;
        if (QApplication::focusWidget() == w)
            return true;
        ++focusChange;
        // Qt has already set the new focus widget when it sends this event, so LeaveControl can
        // tell which groups the focus stays in.
        const bool left = LeaveControl(i, QApplication::focusWidget());
        --focusChange;
        if (!left && guard)
            GiveFocusBack(w);
        return true;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!onControl)
            return false;
        // The row may have left browse state since the control was entered.
        SyncReadOnly(i);
        const int code = key->key();
        // Tab and Backtab go straight to Qt: no KeyPress handler sees them and display-only
        // controls can still be left.
        if (code == Qt::Key_Tab || code == Qt::Key_Backtab)
            return false;
        if (DisplayOnly(i) && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w)) {
            // Display-only combos and check boxes take no keys but the navigation ones; the
            // text of an editable combo may be walked through, but no item chosen.
            const bool editable = qobject_cast<QComboBox*>(w) && static_cast<QComboBox*>(w)->lineEdit();
            const bool choosing = code == Qt::Key_Up || code == Qt::Key_Down || code == Qt::Key_PageUp ||
                                  code == Qt::Key_PageDown || code == Qt::Key_F4;
            if ((!editable || choosing) && code != Qt::Key_Return && code != Qt::Key_Enter && code != Qt::Key_Escape)
                return true;
        }
        // Handlers receive a character, not a key code: Return and the keypad's Enter both give
        // 13, Escape 27 and Backspace 8. Arrows and function keys carry no text, so the character
        // stays null and the widget gets the key directly.
        QChar ch;
        if (code == Qt::Key_Return || code == Qt::Key_Enter)
            ch = QLatin1Char('\r');
        else if (code == Qt::Key_Escape)
            ch = QChar(27);
        else if (code == Qt::Key_Backspace)
            ch = QLatin1Char('\b');
        else if (!key->text().isEmpty())
            ch = key->text().at(0);
        if (ch.isNull())
            return false;
        const TEntryControlDef& def = Def(i);
        const bool hasKeyPress = std::any_of(def.handlers.begin(), def.handlers.end(),
                                             [](const TEntryHandlerRef& ref) { return ref.event == TEntryEvent::KeyPress; });
        QChar typed = ch;
        if (hasKeyPress) {
            TEntryEventArgs args;
            args.sender = w;
            args.name = def.name;
            args.event = TEntryEvent::KeyPress;
            args.key = ch;
            QPointer<Impl> alive(this);
            Run(def.handlers, args);
            if (!alive)
                return true;
            // A handler swallows the key by marking it handled or by setting it to null.
            if (args.handled || args.key.isNull())
                return true;
            typed = args.key;
        }
        // The key the handlers let through (or changed) must suit the field's filter.
        if (!DisplayOnly(i) && RefusedByFilter(i, typed)) {
            // The validator would drop the character without a word; stopping it here lets the
            // clerk hear that it was refused.
            Prompts().Beep();
            return true;
        }
        if (typed != ch) {
            // The handler changed the key: the control receives the new character.
            QKeyEvent changed(QEvent::KeyPress, key->key(), key->modifiers(), QString(typed));
            // Forwarding keeps the filter out of the way, so the handlers do not run a second time
            // on the character they produced.
            ForwardToWidget(watched, &changed);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel: {
        if (event->type() == QEvent::Wheel && qobject_cast<QComboBox*>(w) && !w->hasFocus()) {
            ScrollPageOf(w, static_cast<QWheelEvent*>(event));
            return true;
        }
        if (!DisplayOnly(i))
            return false;
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w)) {
            // A click still moves the focus to a display-only control and so runs its Enter
            // handlers, but the click itself is swallowed: no list opens and no box is toggled.
            if (event->type() == QEvent::MouseButtonPress && w->focusPolicy() & Qt::ClickFocus)
                w->setFocus(Qt::MouseFocusReason);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // The event passes on afterwards, so the widget's own double-click action, such as
        // selecting a word, still happens.
        RunEvent(i, TEntryEvent::DblClick);
        return false;
    default:
        return false;
    }
}

// ---- TEntryForm --------------------------------------------------------------------

TEntryForm::TEntryForm(const TEntryFormDef& definition, QWidget* parent, const QString& pageControlName)
    : QObject(parent), d(std::make_unique<Impl>(this)), m_def(definition)
{
    // Called from the body because it reads the definition through the owner, and both must be in
    // place by then.
    d->Build(pageControlName, parent);
}

TEntryForm::~TEntryForm()
{
    // The widgets may outlive the form (they belong to the parent window): they stop
    // reporting to it.
    for (const QPointer<QWidget>& w : std::as_const(d->guards)) {
        // Guarded pointers are used because the parent window may already have destroyed some of
        // the controls.
        if (!w)
            continue;
        w->removeEventFilter(d.get());
        QObject::disconnect(w, nullptr, d.get(), nullptr);
        // The combo templates have no meta object of their own, so only dynamic_cast recognises
        // them.
        if (auto* combo = dynamic_cast<EntryMapCombo*>(w.data())) {
            combo->onDropDown = nullptr;
            combo->onCloseUp = nullptr;
        } else if (auto* text = dynamic_cast<EntryTextCombo*>(w.data())) {
            text->onDropDown = nullptr;
            text->onCloseUp = nullptr;
        }
    }
}

QTabWidget* TEntryForm::Pages() const
{
    return d->pages;
}

QWidget* TEntryForm::Page(const QString& pageName) const
{
    // The definition is asked first, since the widget map would also answer to the name of a group
    // or control.
    return m_def.Page(pageName) ? d->widgets.value(pageName) : nullptr;
}

int TEntryForm::PageIndex(const QString& pageName) const
{
    QWidget* page = Page(pageName);
    return page ? d->pages->indexOf(page) : -1;
}

QWidget* TEntryForm::Widget(const QString& name) const
{
    return d->widgets.value(name);
}

QLabel* TEntryForm::CaptionLabel(const QString& controlName) const
{
    return d->captions.value(controlName);
}

void TEntryForm::SetControlVisible(const QString& name, bool visible)
{
    // Group and page names work here too; only controls have a caption label to go with them.
    if (QWidget* w = Widget(name))
        w->setVisible(visible);
    if (QLabel* label = CaptionLabel(name))
        label->setVisible(visible);
}

void TEntryForm::SetHandler(const QString& handlerName, Handler handler)
{
    d->handlers.insert(handlerName, std::move(handler));
}

bool TEntryForm::RunHandler(const QString& handlerName, QWidget* sender)
{
    // False covers both an unknown name and an empty function. A handler that throws still counts
    // as run, its error having been shown by Run.
    if (!d->handlers.value(handlerName))
        return false;
    TEntryEventArgs args;
    args.sender = sender;
    args.name = sender ? sender->objectName() : QString();
    args.event = TEntryEvent::Click;
    d->Run({TEntryHandlerRef{TEntryEvent::Click, handlerName}}, args);
    return true;
}

QStringList TEntryForm::MissingHandlers() const
{
    QStringList missing;
    // Each name is listed once however many controls use it. A name registered with an empty
    // function counts as present, though Run will skip it.
    auto check = [&](const QList<TEntryHandlerRef>& refs) {
        for (const TEntryHandlerRef& ref : refs) {
            if (!d->handlers.contains(ref.handler) && !missing.contains(ref.handler))
                missing << ref.handler;
        }
    };
    for (const TEntryGroupDef& group : m_def.groups)
        check(group.handlers);
    for (const TEntryControlDef& control : m_def.controls)
        check(control.handlers);
    missing.sort();
    return missing;
}

void TEntryForm::SetComboItems(const QString& controlName, const QStringList& items)
{
    QWidget* w = Widget(controlName);
    const int i = d->indexOf.value(w, -1);
    if (i < 0)
        return;
    if (auto* combo = qobject_cast<TMapComboBox*>(w)) {
        // Replacing the items would lose the selection, so the code is taken first and selected
        // again at the end.
        const QString code = d->ValueOf(i);
        // A text stands once in a list of codes (rows of several kinds may share one); of
        // items with the same text the first is kept, or the one whose code the control
        // holds. A pick list of names keeps every row: two lienholders may share a name.
        const TEntryControlDef& def = d->Def(i);
        const bool codes = def.kind == TEntryKind::CodeCombo || !def.lookupDisplay.isEmpty();
        QStringList unique;
        QHash<QString, qsizetype> atText;
        const QString delimiter = combo->Delimiter();
        for (const QString& item : items) {
            if (!codes) {
                unique << item;
                continue;
            }
            const qsizetype cut = item.indexOf(delimiter);
            // An item is its text, the delimiter and its code; without a delimiter the text serves
            // as the code too. With ";" as delimiter and code 7 held, "Blue;1", "Blue;7" and
            // "Red;2" become "Blue;7" and "Red;2": the second item takes the place of the first.
            const QString text = cut < 0 ? item : item.left(cut);
            const QString itemCode = cut < 0 ? item : item.mid(cut + delimiter.size());
            const auto seen = atText.constFind(text);
            if (seen == atText.constEnd()) {
                atText.insert(text, unique.size());
                unique << item;
            } else if (!code.isEmpty() && itemCode == code) {
                unique[seen.value()] = item;
            }
        }
        // Blocking the signals keeps the refill and the renewed selection from running the Change
        // handlers.
        const QSignalBlocker block(combo);
        combo->SetItems(unique);
        combo->SelectCode(code);
    } else if (auto* text = qobject_cast<TDBComboBox*>(w)) {
        const QString value = text->Text();
        const QSignalBlocker block(text);
        text->ClearItems();
        for (const QString& item : items)
            text->AddItem(item);
        text->SetText(value);
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        const QSignalBlocker block(list);
        list->clear();
        list->addItems(items);
    }
}

void TEntryForm::Bind(db::DataSet* row)
{
    m_row = row;
    // Text inputs take their column's width unless the definition bounds them.
    for (int i = 0; i < d->controls.size(); ++i) {
        const TEntryControlDef& def = d->Def(i);
        if (def.maxLength > 0)
            continue;
        // Widths can be read only from an active row, so one bound before it is opened leaves the
        // bounds as they were.
        db::Field* field = d->FieldOf(i);
        if (!field || field->DataType() != db::FieldType::String || field->Size() <= 0)
            continue;
        QLineEdit* edit = qobject_cast<QLineEdit*>(d->controls.at(i));
        if (!edit)
            if (auto* combo = qobject_cast<QComboBox*>(d->controls.at(i)))
                edit = combo->lineEdit();
        // Masked edits have no such validator and are passed over, as are date and amount fields.
        if (EntryTextValidator* validator = TextValidatorOf(edit))
            validator->SetMaxLength(field->Size());
    }
    d->SyncReadOnly();
}

void TEntryForm::SetBrowseReadOnly(bool readOnly)
{
    d->browseReadOnly = readOnly;
    d->SyncReadOnly();
}

void TEntryForm::ShowRow()
{
    // Text not yet committed is replaced by the row's values and refusal marks are lifted; call
    // CommitAll first if it is to be kept.
    for (int i = 0; i < d->controls.size(); ++i)
        d->ShowControl(i);
    d->SyncReadOnly();
}

void TEntryForm::ShowField(const QString& fieldName)
{
    for (int i = 0; i < d->controls.size(); ++i)
        if (!d->Def(i).field.isEmpty() && d->Def(i).field.compare(fieldName, Qt::CaseInsensitive) == 0)
            d->ShowControl(i);
}

void TEntryForm::CommitControl(const QString& controlName)
{
    const int i = d->indexOf.value(Widget(controlName), -1);
    if (i >= 0)
        d->Commit(i);
    d->SyncReadOnly();
}

void TEntryForm::CommitAll()
{
    // No UserValidation handlers run here; only refusals already recorded hold a value back. A
    // failing write throws to the caller and leaves the remaining controls uncommitted.
    for (int i = 0; i < d->controls.size(); ++i)
        d->Commit(i);
    // The first write takes the row out of browse state, which may open controls that were
    // read-only because of it.
    d->SyncReadOnly();
}

QString TEntryForm::Value(const QString& controlName) const
{
    const int i = d->indexOf.value(Widget(controlName), -1);
    return i >= 0 ? d->ValueOf(i) : QString();
}

void TEntryForm::SetValue(const QString& controlName, const QString& value)
{
    const int i = d->indexOf.value(Widget(controlName), -1);
    // The row does not change yet; the value is written at the next commit of this control.
    if (i >= 0)
        d->SetValueOf(i, value);
}

void TEntryForm::LeaveFocusedControl()
{
    // The current control may lack the real focus, for instance while another window is active, so
    // both cases are handled.
    const int i = d->current;
    if (i < 0)
        return;
    QWidget* w = d->controls.at(i);
    if (w->hasFocus()) {
        // The focus leaves for the toolbar: the usual leaving path runs.
        w->clearFocus();
        return;
    }
    // The window has not the focus: the control is left all the same.
    d->LeaveControl(i, nullptr);
}

void TEntryForm::MoveToNextControl()
{
    QWidget* window = d->pages->window();
    QWidget* from = QApplication::focusWidget();
    // When the focus is in another window, the search starts from the widget this window last had
    // in focus.
    if (!from || from->window() != window)
        from = window->focusWidget();
    if (!from)
        return;
    if (d->focusChange > 0) {
        // Inside a focus move: the request waits until the move is over.
        QTimer::singleShot(0, this, [this] { MoveToNextControl(); });
        return;
    }
    // The focus chain is a ring, so coming back to the start means that no other widget can take
    // the focus, and it stays where it is.
    for (QWidget* next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
        // Hidden widgets (those on the pages behind too) and disabled ones are passed by.
        if (next->window() != window || !(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled()
            || !next->isVisible() || next->focusProxy())
            continue;
        // The tab reason makes line edits select their text, as if the clerk had pressed Tab.
        next->setFocus(Qt::TabFocusReason);
        return;
    }
}

void TEntryForm::SetControlsEnabled(const QStringList& controlNames, bool enabled)
{
    for (const QString& name : controlNames) {
        QWidget* w = Widget(name);
        if (!w)
            continue;
        // Group names are accepted as well. Disabling a group disables what it holds, but only a
        // control named itself is repainted.
        w->setEnabled(enabled);
        const int i = d->indexOf.value(w, -1);
        if (i >= 0)
            d->Paint(i);
    }
}

void TEntryForm::SetControlReadOnly(const QString& name, bool readOnly)
{
    const int i = d->indexOf.value(Widget(name), -1);
    if (i < 0)
        return;
    // Lifting this does not open a control that the definition itself makes read-only, as both are
    // checked.
    if (readOnly)
        d->readOnlyControls.insert(i);
    else
        d->readOnlyControls.remove(i);
    d->SyncReadOnly(i);
    d->Paint(i);
}

void TEntryForm::RefuseValue(const QString& controlName)
{
    const int i = d->indexOf.value(Widget(controlName), -1);
    // Does nothing unless this control has written to the row before, since otherwise there is no
    // earlier value to return to.
    if (i < 0 || !d->before.contains(i))
        return;
    db::Field* field = d->FieldOf(i);
    if (!field)
        return;
    // The earlier value is taken out of the store, so a second refusal without a new write in
    // between changes nothing.
    const auto [wasNull, text] = d->before.take(i);
    // The row may have been posted since the write, so it is put back into edit state first.
    if (m_row->State() == db::DataSetState::Browse)
        m_row->Edit();
    if (wasNull)
        field->Clear();
    else
        field->SetAsString(text);
    // The control keeps the refused text (it counts as shown, so it is not written
    // again); the other controls of the column show the row.
    d->shown[i] = d->ValueOf(i);
    const QString column = d->Def(i).field;
    for (int j = 0; j < d->controls.size(); ++j)
        if (j != i && d->Def(j).field.compare(column, Qt::CaseInsensitive) == 0)
            d->ShowControl(j);
}

void TEntryForm::SetEntryController(TEntryController* controller)
{
    // The controller is not owned by the form. Passing null returns to the shared one or the
    // form's own.
    d->controller = controller;
}
