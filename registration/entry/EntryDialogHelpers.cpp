/*
 * Turns code lists and look-up tables into "text|code" combo items, and carries the row, focus,
 * message and closing steps that the entry dialogs would otherwise each repeat. Look-up tables
 * have to be open before their combos are filled, because a closed table yields no items. The list
 * of tables opened here is handed back at the end so that tables already in use elsewhere stay
 * open. Row, message and control number helpers work on the datasets of the global data modules,
 * whose open state and position they share with other users. Handlers run from buttons, focus
 * traps and window activation all pass through one exception guard, so a database error ends in a
 * message box and not in the Qt event loop.
 */
#include "EntryDialogHelpers.h"

#include "TdmPELLOXInv.h"
#include "RegEntryOpening.h"
#include "TRegtRow.h"
#include "TdmPELLOXRegt.h"
#include "entryform/TEntryForm.h"

#include "components/TEntryController.h"
#include "crypto/TEncTable.h"

#include "data/TdmPELLOXData.h"
#include "data/TdmPELLOXTbls.h"
#include "db/DataSet.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "env/EAbort.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "strings/StringResources.h"
#include "ui/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QVBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

QStringList EntryCodeListItems(const QString& listName, int variant)
{
    const StringLibrary& library =
        listName == QLatin1String("STATESTBL") ? CommonStringLibrary() : ProductStringLibrary();
    if (!library.IsLoaded())
        return {};
    QStringList lines;
    const QString type = QString::fromLatin1(kStringListType);
    // Zero and negative variants both take the unfiltered load; only a positive one selects by
    // flag.
    if (variant > 0)
        LoadCodeListResourceEx(library, listName, type, variant, true, true, QChar(u','), lines);
    else
        LoadCodeListResource(library, listName, type, true, true, QChar(u','), lines);
    QStringList items;
    for (const QString& line : lines) {
        // The split is at the last tab, so a description may hold tabs itself. "Alabama\tAL"
        // becomes "Alabama|AL"; a line without a tab serves as both parts, so "AL" becomes
        // "AL|AL".
        const qsizetype tab = line.lastIndexOf(QChar(u'\t'));
        items << (tab < 0 ? line + QLatin1Char('|') + line : line.left(tab) + QLatin1Char('|') + line.mid(tab + 1));
    }
    return items;
}

QStringList EntryLookupItems(db::DataSet* list, const QString& key, const QString& display)
{
    // Checked before the loop because FieldByName is then used on each row without a further test.
    if (!list || !list->Active() || key.isEmpty())
        return {};
    const QString shown = display.isEmpty() ? key : display;
    if (!list->FindField(key) || !list->FindField(shown))
        return {};
    QStringList items;
    // The walk moves the dataset's own cursor, so whoever relies on its current row has to
    // position it again afterwards.
    for (list->First(); !list->Eof(); list->Next())
        items << list->FieldByName(shown)->AsString() + QLatin1Char('|') + list->FieldByName(key)->AsString();
    list->First();
    return items;
}

void FillEntryCodeCombos(TEntryForm& form, const std::function<int(const TEntryControlDef&)>& variantOf)
{
    for (const TEntryControlDef& control : form.Definition().controls) {
        // Combos fed by a table are passed over here; FillEntryLookupCombo fills those one at a
        // time.
        if (control.kind != TEntryKind::CodeCombo || control.codeList.isEmpty())
            continue;
        form.SetComboItems(control.name, EntryCodeListItems(control.codeList, variantOf(control)));
    }
}

void FillEntryLookupCombo(TEntryForm& form, const QString& controlName,
                          const std::function<db::DataSet*(const QString&)>& tableOf)
{
    const TEntryControlDef* control = form.Definition().Control(controlName);
    if (!control)
        return;
    db::DataSet* list = tableOf(control->lookupTable);
    if (!list || !list->Active())
        return;
    const QString& key = control->lookupKey;
    const QString display = control->lookupDisplay.isEmpty() ? key : control->lookupDisplay;
    // EntryLookupItems makes the same tests, but its empty result would be set as the combo's
    // items. Leaving early here keeps the items the combo already has.
    if (key.isEmpty() || !list->FindField(key) || !list->FindField(display))
        return;
    QStringList items = EntryLookupItems(list, key, control->lookupDisplay);
    // The clerk looks a text up by eye: a list shown by its texts stands in their order,
    // unless its rows come in an order of their own (the odometer codes).
    if (display != key && !control->rowOrder) {
        // Only the text before the first "|" is compared, without regard to case. The stable sort
        // keeps rows with equal texts in dataset order, so "Smith|7" read before "SMITH|3" stays
        // before it.
        std::stable_sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
            return a.section(QLatin1Char('|'), 0, 0).compare(b.section(QLatin1Char('|'), 0, 0), Qt::CaseInsensitive) < 0;
        });
    }
    form.SetComboItems(controlName, items);
}

// Names are matched exactly, including case. Each module is tested before its tables are touched,
// so a name that belongs to a missing module falls through to null, which FillEntryLookupCombo
// accepts.
db::DataSet* SharedEntryLookupTable(const QString& name)
{
    if (dmPELLOXData) {
        if (name == QLatin1String("OwnerSelTbl"))
            return dmPELLOXData->OwnerSelTbl();
        if (name == QLatin1String("OwnerSelLseTbl"))
            return dmPELLOXData->OwnerSelLseTbl();
        if (name == QLatin1String("LienSelTbl"))
            return dmPELLOXData->LienSelTbl();
        if (name == QLatin1String("InsSelTbl"))
            return dmPELLOXData->InsSelTbl();
        if (name == QLatin1String("InsCodeSelTbl"))
            return dmPELLOXData->InsCodeSelTbl();
    }
    if (dmPELLOXTbls) {
        if (name == QLatin1String("VehMakeTbl"))
            return dmPELLOXTbls->VehMakeTbl();
        if (name == QLatin1String("VehBodyTbl"))
            return dmPELLOXTbls->VehBodyTbl();
        if (name == QLatin1String("InvTypeTbl"))
            return dmPELLOXTbls->InvTypeTbl();
    }
    return nullptr;
}

void OpenEntryLookupTables(const QList<db::DataSet*>& tables, QList<db::DataSet*>& opened)
{
    for (db::DataSet* table : tables) {
        // A table that is already open is not recorded, so CloseEntryLookupTables will not close
        // it under another user.
        if (!table || table->Active())
            continue;
        try {
            table->Open();
            // Recorded only after Open has succeeded; a failed table never reaches the list.
            opened << table;
        } catch (const EDatabaseError&) {
            // A pick list whose table cannot be opened stays empty; the dialog works on.
        }
    }
}

void CloseEntryLookupTables(QList<db::DataSet*>& opened)
{
    // A recorded table may have been closed by other code in the meantime, hence the test.
    for (db::DataSet* table : std::as_const(opened))
        if (table->Active())
            table->Close();
    opened.clear();
}

void FilterEntryPlateTypes(db::Query& types, const QString& flag)
{
    // The flag name is captured by value because the filter stays on the query and runs long after
    // this call has returned. An open query keeps running and is filtered in place.
    types.SetOnFilterRecord([flag](db::DataSet& row) { return row.FieldByName(flag)->AsBoolean(); });
    types.SetFiltered(true);
    if (!types.Active())
        types.Open();
}

QString EntryRowText(const db::DataSet& row, const QString& field)
{
    if (!row.Active())
        return {};
    return row.FieldByName(field)->AsString();
}

// Does not put the row into edit state itself; EnsureEntryRowEdit is the helper for that.
// ShowField comes after the assignment so that the controls pick up the new value.
void SetEntryRowText(TEntryForm& form, db::DataSet& row, const QString& field, const QString& value)
{
    row.FieldByName(field)->SetAsString(value);
    form.ShowField(field);
}

bool EntryRowBrowsing(const db::DataSet& row)
{
    const db::DataSetState state = row.State();
    return state == db::DataSetState::Browse || state == db::DataSetState::Inactive;
}

bool EnsureEntryRowEdit(db::DataSet& row, bool editing)
{
    if (!row.Active())
        return false;
    // The caller's word is taken for this; the row's own state is not asked.
    if (editing)
        return true;
    try {
        row.Edit();
    } catch (const EDatabaseError& error) {
        // Only a lock held elsewhere counts as an ordinary "no". Any other database error goes on
        // to the caller, so it is not mistaken for a locked row.
        if (error.ErrorCode() != EDatabaseError::RecordLocked)
            throw;
        return false;
    }
    return true;
}

void ShowDropDownWhenRows(QWidget* combo, db::DataSet* rows)
{
    if (!combo)
        return;
    const bool any = rows && rows->Active() && !rows->IsEmpty();
    // The button is hidden by a style sheet of zero width; an empty style sheet brings the normal
    // look back. This replaces any style sheet set on the combo itself.
    combo->setStyleSheet(any ? QString() : QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"));
}

// Clears what the previous visit left behind. Key preview goes off here and comes back in
// ExitDone, so each Enter needs its ExitDone or the dialog's own Enter handling stays off.
void TEntryComboKeys::Enter()
{
    m_enterPressed = false;
    m_listDropped = false;
    m_keyPreview = false;
}

bool TEntryComboKeys::KeyPress(TEntryEventArgs& e)
{
    if (e.key != QLatin1Char('\r'))
        return false;
    e.handled = true;
    m_enterPressed = true;
    // With the list open the press is only remembered, and CloseUp reports it once the list has
    // closed. On a closed list the exit logic runs now. Either way the exit logic runs once per
    // press.
    return !m_listDropped;
}

bool TEntryComboKeys::CloseUp()
{
    m_listDropped = false;
    // False when the list was closed without Enter, for instance by a mouse pick; the focus then
    // stays in the combo.
    return m_enterPressed;
}

bool TEntryComboKeys::ExitDone()
{
    m_keyPreview = true;
    // The mark is used up here. Leaving by Tab finds it unset and returns false, so the focus is
    // not moved a second time.
    if (!m_enterPressed)
        return false;
    m_enterPressed = false;
    return true;
}

bool IsEnterToMoveOn(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the numeric pad carries the keypad modifier, so that one is masked out. Enter with
    // Shift, Ctrl or Alt is left to the field.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    return !qobject_cast<QAbstractButton*>(watched) && !qobject_cast<QPlainTextEdit*>(watched);
}

std::unique_ptr<TEntryController> OwnEntryControllerWhenNoShared()
{
    // Null means the shared controller exists; SharedOrOwnEntryController reads the null the same
    // way. The dialog has to keep the returned pointer for as long as the controller is in use.
    if (!SharedEntryController())
        return std::make_unique<TEntryController>();
    return nullptr;
}

TEntryController* SharedOrOwnEntryController(const std::unique_ptr<TEntryController>& own)
{
    return own ? own.get() : SharedEntryController();
}

bool RunGuarded(const std::function<void()>& handler)
{
    // The specific types are caught before std::exception, so an abort stays silent. Database
    // texts are read as UTF-8, other exception texts in the local 8-bit encoding.
    try {
        handler();
        return true;
    } catch (const EAbort&) {
    } catch (const EDatabaseError& error) {
        ShowMessageOk(QString::fromStdString(error.what()), mtError);
    } catch (const std::exception& error) {
        ShowMessageOk(QString::fromLocal8Bit(error.what()), mtError);
    }
    return false;
}

QToolButton* AddEntryToolButton(QToolBar* toolBar, const QString& name, const QString& caption, const QString& hint,
                                const std::function<void()>& onClick)
{
    auto* button = new QToolButton(toolBar);
    button->setObjectName(name);
    button->setText(caption);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    // Without focus of its own, a click leaves the focus in the field being edited, so that
    // field's exit logic is not set off by the click.
    button->setFocusPolicy(Qt::NoFocus);
    toolBar->addWidget(button);
    QObject::connect(button, &QToolButton::clicked, toolBar, [onClick] { RunGuarded(onClick); });
    return button;
}

void HideHintsWhenOff(QWidget* window)
{
    if (!Global || Global->GetShowHints())
        return;
    // Works on the widgets that exist now, so it belongs after the window is built. A second run
    // would overwrite the saved hints with the emptied tooltips.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        widget->setProperty("hint", widget->toolTip());
        widget->setToolTip(QString());
    }
}

QWidget* NewFocusTrap(const QString& name, QWidget* parent)
{
    auto* trap = new QWidget(parent);
    trap->setObjectName(name);
    trap->setFocusPolicy(Qt::TabFocus);
    trap->setFixedSize(0, 0);
    return trap;
}

bool TakesTabFocus(QWidget* widget)
{
    // A control on a tab page that is not current is not visible and so does not count.
    return widget && (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled();
}

void EnableFocusTraps(QWidget* main, QWidget* prior, QWidget* next, QWidget* now)
{
    // The main panel itself does not count as inside, nor does a missing focus widget; in both
    // cases the traps are disabled and Tab passes them by.
    const bool inside = now && main && main->isAncestorOf(now);
    if (prior && next) {
        prior->setEnabled(inside);
        next->setEnabled(inside);
    }
}

void AfterTrapFocus(QObject* context, QWidget* trap, const std::function<void()>& onTrap)
{
    // Queued because the focus change is still under way when the trap is told of it. If the
    // context is destroyed before the call is delivered, Qt drops it.
    QMetaObject::invokeMethod(
        context,
        [trap, onTrap] {
            if (QApplication::focusWidget() != trap)
                return;
            RunGuarded(onTrap);
        },
        Qt::QueuedConnection);
}

void FocusControlLater(QTabWidget* pages, QWidget* control)
{
    if (!control)
        return;
    // Control and tab widget may be gone by the time the timer fires; the guarded pointers turn
    // null then.
    QPointer<QWidget> target = control;
    QPointer<QTabWidget> book = pages;
    QTimer::singleShot(0, control, [target, book] {
        if (!target)
            return;
        if (book) {
            // The page is turned before the focus is set, since a control on a hidden page cannot
            // take the focus at once.
            for (int i = 0; i < book->count(); ++i) {
                if (book->widget(i)->isAncestorOf(target)) {
                    book->setCurrentIndex(i);
                    break;
                }
            }
        }
        target->setFocus(Qt::OtherFocusReason);
    });
}

void LoadEntryMessages(QListWidget& list, const db::DataSet& row)
{
    list.clear();
    db::Table& messages = *dmPELLOXRegt->RegtMsgTbl();
    // The messages table is shared, so it is left open or closed as it was found. When it was
    // open, its cursor stays on the row located here.
    const bool wasOpen = messages.Active();
    if (!wasOpen)
        messages.Open();
    if (messages.Locate(QStringLiteral("CompanyId;Control"),
                        {row.FieldByName(QStringLiteral("CompanyId"))->AsInteger(),
                         row.FieldByName(QStringLiteral("Control"))->AsString()})) {
        for (int i = 1; i <= 10; ++i) {
            const QString line = messages.FieldByName(QStringLiteral("Msg%1").arg(i))->AsString();
            if (!line.isEmpty())
                list.addItem(line);
        }
    }
    if (!wasOpen)
        messages.Close();
}

void TellNewRowKept(const db::DataSet& row)
{
    if (!row.Active() || row.IsEmpty() || row.FieldByName(QStringLiteral("Status"))->AsString() != QLatin1String("A"))
        return;
    ShowMessageOk(QStringLiteral("Control # %1 was kept as an Incomplete transaction.\rDelete it in the "
                                 "Registration Selection list if it is not wanted.")
                      .arg(row.FieldByName(QStringLiteral("Control"))->AsString()),
                  mtInformation);
}

std::unique_ptr<TRegtRow> OpenEntryRow()
{
    const TEntryRowKey key = TakeEntryRow();
    auto row = std::make_unique<TRegtRow>(dmPELLOXRegt->MARegt(), key.companyId, key.control);
    // A key that matches no row still gives a TRegtRow; it is just not put into edit state, so
    // callers check Found.
    if (key.edit && row->Found())
        row->Table().Edit();
    return row;
}

QString ValidationOutcomeText(const db::DataSet& row, const QListWidget& messages)
{
    // The message list has to be loaded with LoadEntryMessages first, since its count decides the
    // outcome.
    if (!row.FieldByName(QStringLiteral("Validated"))->AsBoolean() || messages.count() > 0)
        return QString();
    return QStringLiteral("No errors found.");
}

TControlChange CheckControlChange(const QString& typed, const QString& current, const QString& companyName)
{
    // Tested before the empty case, so an empty field on a row without a number counts as Same,
    // not Emptied.
    if (typed == current)
        return TControlChange::Same;
    if (typed.isEmpty())
        return TControlChange::Emptied;
    TEncTable& find = *dmPELLOXRegt->RegtFindTbl();
    if (!find.Active())
        find.Open();
    // The number is looked up under the active company only, so the same number under another
    // company is Free. The find table stays open for the next check.
    if (find.Locate(QStringLiteral("CompanyId;Control"), {ActiveCompanyId(), typed})) {
        ShowMessageOk(QStringLiteral("Control # %1 already exists for company %2").arg(typed, companyName), mtError);
        return TControlChange::Taken;
    }
    return TControlChange::Free;
}

void CloseEntryWindow(QWidget& window)
{
    // Closing the sub-window asks the inner window to close too, so its closeEvent can still
    // refuse.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget()))
        sub->close();
    else
        window.close();
}

void WatchEntryActivation(QWidget& window, const std::function<void()>& onActivate)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget());
    // The mark sits on the sub-window, so repeated calls connect once. Before the window has a
    // sub-window nothing is marked, and a later call can still connect.
    if (!sub || sub->property("entryActivationWatched").toBool())
        return;
    sub->setProperty("entryActivationWatched", true);
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, &window,
                     [onActivate](Qt::WindowStates before, Qt::WindowStates now) {
                         // Only the step from inactive to active counts; a change such as
                         // maximizing an already active window does not run the handler.
                         if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
                             RunGuarded(onActivate);
                     });
}

QSplitter* BuildEntryFrame(QWidget& window, QWidget* statusPanel, QToolBar* toolBar, QWidget*& mainPanel)
{
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(statusPanel);
    layout->addWidget(toolBar);
    auto* split = new QSplitter(Qt::Vertical, &window);
    split->setObjectName(QStringLiteral("splitMsg"));
    layout->addWidget(split, 1);
    mainPanel = new QWidget(split);
    mainPanel->setObjectName(QStringLiteral("pnlMain"));
    auto* mainLayout = new QVBoxLayout(mainPanel);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    split->addWidget(mainPanel);
    return split;
}

bool RunEntryClose(bool& closing, bool& finished, bool& cancelled, TEntryForm& form,
                   const std::function<void()>& formClose)
{
    // Closing can come round again through the sub-window; the second pass must not run the close
    // path twice.
    if (closing)
        return true;
    if (!RunGuarded(formClose)) {
        // The save failed: the row keeps its edit state and the window stays open.
        finished = false;
        cancelled = false;
        return false;
    }
    closing = true;
    // The form is unbound only after the close path has succeeded, because a failed one leaves the
    // window open with its controls still on the row.
    form.Bind(nullptr);
    return true;
}

void ReopenInventoryRegistrationView()
{
    if (!dmPELLOXInv)
        return;
    db::Table& items = *dmPELLOXInv->InvDetailRegtTbl();
    items.Close();
    items.Open();
}
