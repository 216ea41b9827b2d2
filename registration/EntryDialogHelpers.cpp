/*
 * Supplies the combo boxes of the entry dialogs with "text|code" items and decides what Enter does
 * in the dialogs. The two list builders answer an empty list when their source is not ready, so a
 * combo can be filled at any time. TEntryComboKeys carries the state of one visit to a combo:
 * Enter resets it, KeyPress and CloseUp say when to run the exit logic, and ExitDone ends the
 * visit.
 */
#include "EntryDialogHelpers.h"

#include "entryform/TEntryForm.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "session/SessionState.h"
#include "strings/StringResources.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPlainTextEdit>

QStringList EntryCodeListItems(const QString& listName, int variant)
{
    const StringLibrary& library =
        listName == QLatin1String("STATESTBL") ? CommonStringLibrary : ProductStringLibrary;
    if (!library.IsLoaded())
        return {};
    QStringList lines;
    const QString type = QString::fromLatin1(kStringListType);
    if (variant > 0)
        LoadCodeListResourceEx(library, listName, type, variant, true, true, QChar(u','), lines);
    else
        LoadCodeListResource(library, listName, type, true, true, QChar(u','), lines);
    QStringList items;
    for (const QString& line : lines) {
        const qsizetype tab = line.lastIndexOf(QChar(u'\t'));
        // Split at the last tab, so earlier tabs stay in the text: "Lease<tab>L" becomes
        // "Lease|L", and a line "L" without a tab becomes "L|L".
        items << (tab < 0 ? line + QLatin1Char('|') + line : line.left(tab) + QLatin1Char('|') + line.mid(tab + 1));
    }
    return items;
}

QStringList EntryLookupItems(db::DataSet* list, const QString& key, const QString& display)
{
    if (!list || !list->Active() || key.isEmpty())
        return {};
    const QString shown = display.isEmpty() ? key : display;
    if (!list->FindField(key) || !list->FindField(shown))
        return {};
    QStringList items;
    for (list->First(); !list->Eof(); list->Next())
        items << list->FieldByName(shown)->AsString() + QLatin1Char('|') + list->FieldByName(key)->AsString();
    list->First();
    return items;
}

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
    // With the list open the exit logic waits: the flag set above makes CloseUp answer true, so it
    // does not run twice.
    return !m_listDropped;
}

bool TEntryComboKeys::CloseUp()
{
    m_listDropped = false;
    return m_enterPressed;
}

bool TEntryComboKeys::ExitDone()
{
    m_keyPreview = true;
    if (!m_enterPressed)
        return false;
    // Used up here, so that one Enter moves the focus once.
    m_enterPressed = false;
    return true;
}

bool IsEnterToMoveOn(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad's Enter carries KeypadModifier, which is therefore ignored; Shift, Ctrl or Alt
    // with Enter is left to the field.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    return !qobject_cast<QAbstractButton*>(watched) && !qobject_cast<QPlainTextEdit*>(watched);
}
