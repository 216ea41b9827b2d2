/*
 * Shows prompts as modal Qt dialogs over the active window. Ask turns a request into a title,
 * text, icon and buttons, runs the box and turns the pressed button back into an mr result. Input
 * does the same for one line of text. Both return only when the box is closed, and no state is
 * kept between calls.
 */
#include "WidgetPromptService.h"

#include <QApplication>
#include <QInputDialog>
#include "ui/ProgramTitle.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

QString WidgetPromptService::CaptionFor(const PromptRequest& request)
{
    // A plain request gets the program's title whatever its kind; Ask leaves out its icon as well.
    if (request.plain)
        return ProgramTitle();
    switch (request.kind) {
    case mtWarning:
        return QStringLiteral("Warning");
    case mtError:
        return QStringLiteral("Error");
    case mtInformation:
        return QStringLiteral("Information");
    case mtConfirmation:
        return QStringLiteral("Confirm");
    case mtCustom:
        break;
    }
    return ProgramTitle();
}

QString WidgetPromptService::ScreenText(const QString& text)
{
    QString screen = text;
    // The pairs must go first: if single returns were replaced before them, "\r\n" would become
    // two line breaks.
    screen.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    screen.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return screen;
}

int WidgetPromptService::Ask(const PromptRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(CaptionFor(request));
    box.setText(ScreenText(request.text));
    if (!request.plain) {
        switch (request.kind) {
        case mtWarning:
            box.setIcon(QMessageBox::Warning);
            break;
        case mtError:
            box.setIcon(QMessageBox::Critical);
            break;
        case mtInformation:
            box.setIcon(QMessageBox::Information);
            break;
        case mtConfirmation:
            box.setIcon(QMessageBox::Question);
            break;
        case mtCustom:
            break;
        }
    }

    // Pairs a button with the result it stands for. The one list builds the button set, finds the
    // default button and translates the answer, so a new button set needs only its own case here
    // and a fitting fallback at the end.
    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    QList<Choice> choices;
    switch (request.buttons) {
    case PromptButtons::Ok:
        choices = {{QMessageBox::Ok, mrOk}};
        break;
    case PromptButtons::OkCancel:
        choices = {{QMessageBox::Ok, mrOk}, {QMessageBox::Cancel, mrCancel}};
        break;
    case PromptButtons::YesNo:
        choices = {{QMessageBox::Yes, mrYes}, {QMessageBox::No, mrNo}};
        break;
    case PromptButtons::YesNoCancel:
        choices = {{QMessageBox::Yes, mrYes}, {QMessageBox::No, mrNo}, {QMessageBox::Cancel, mrCancel}};
        break;
    case PromptButtons::YesNoCancelAll:
        choices = {{QMessageBox::Yes, mrYes},
                   {QMessageBox::No, mrNo},
                   {QMessageBox::Cancel, mrCancel},
                   {QMessageBox::YesToAll, mrAll}};
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (const auto& choice : choices)
        buttons |= choice.button;
    box.setStandardButtons(buttons);
    // button() finds only buttons already added, so this comes after setStandardButtons. It gives
    // null for the sets without YesToAll, whose caption would otherwise be Qt's own.
    if (QAbstractButton* all = box.button(QMessageBox::YesToAll))
        all->setText(QStringLiteral("All"));
    // The default button is the one Enter presses at once. If the answer is not among the choices,
    // none is set here and the choice is left to Qt.
    const int opening = DefaultAnswer(request);
    for (const auto& choice : choices)
        if (choice.result == opening)
            box.setDefaultButton(choice.button);

    // For standard buttons exec returns the button's own value, so the list can be read backwards
    // from button to result.
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& choice : choices)
        if (choice.button == pressed)
            return choice.result;
    // Closed with Escape or the window's close box.
    return request.buttons == PromptButtons::Ok ? mrOk
         : request.buttons == PromptButtons::YesNo ? mrNo
                                                   : mrCancel;
}

bool WidgetPromptService::Input(const InputRequest& request, QString& value)
{
    bool ok = false;
    const QString entered = QInputDialog::getText(QApplication::activeWindow(), request.caption,
                                                  ScreenText(request.prompt),
                                                  request.password ? QLineEdit::Password : QLineEdit::Normal,
                                                  request.value, &ok);
    // Written only on acceptance: after a cancel the caller's text is untouched. An accepted empty
    // line is still an answer, so callers must go by the returned flag and not by the text.
    if (ok)
        value = entered;
    return ok;
}

void WidgetPromptService::Beep()
{
    QApplication::beep();
}
