/*
 * Builds the text-only tool buttons of the inquiry windows and a grid cell editor that turns
 * letters into capitals while they are typed.
 */
#include "InquiryWindowParts.h"

#include "env/FileUtils.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/Hints.h"

#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

QToolButton* InquiryToolButton(QToolBar* bar, const char* name, const QString& caption, const QString& hint)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (!hint.isEmpty())
        KeepHint(button, hint);
    bar->addWidget(button);
    return button;
}

QWidget* TUpperCaseDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(m_maxLength);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        // setText moves the cursor to the end, so its place is kept and put back: typing x inside
        // ABCD after B gives ABXCD with the cursor still at 3, not 5. textEdited fires for typing
        // only, so setText here does not call this again.
        const int cursor = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(cursor);
    });
    return edit;
}
