/*
 * Turns the numeric error codes of entry fields into message text, hands that text to a field's
 * controller, and takes the user to a named control on a form. Codes are normalized before the
 * lookup, so both spellings of a code reach the same table entry. The jump keeps a fixed order:
 * page first, then scrolling, then focus, then a second scroll from the event loop.
 */
#include "ValidationFieldErrors.h"

#include "components/TEntryController.h"

#include <QHash>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QScrollArea>
#include <QTabWidget>
#include <QWidget>

QString EntryFieldErrorText(int code)
{
    static const QHash<int, QString> texts = {
        {32768, QStringLiteral("Date cannot be in the future.")},
        {32769, QStringLiteral("Invalid drivers license.")},
        {32770, QStringLiteral("Entered date is too old.")},
        {32771, QStringLiteral("A duplicate drivers license has been entered.")},
        {32772, QStringLiteral("Entered date may not be earlier than the current date.")},
        {32773, QStringLiteral("Entered date must be the end of the month.")},
        {32774, QStringLiteral("Entered date must equal today's date.")},
        {32775, QStringLiteral("Entered date is after expiration date.")},
        {32776, QStringLiteral("Purchased date cannot be after date operated.")},
        {32777, QStringLiteral("Entered year must be 4 digit year.")},
        {32868, QStringLiteral("The number of axles is invalid.")},
        {32869, QStringLiteral("Unladen weight must be greater than 0 and may not exceed 8000 lbs.")},
        {32870, QStringLiteral("Gross weight must be greater than or equal to 1000 lbs and less than or equal to "
                               "999,999 lbs.")},
        {32871, QStringLiteral("Gross weight must be greater than 100 lbs for trailers.")},
        {32968, QStringLiteral("Invalid lien code. Must be 6 characters long and first character must be 'C' or "
                               "'I'.")},
        {32969, QStringLiteral("Invalid dealer number. Must be 9 characters long.")},
        {32970, QStringLiteral("Invalid FID number. Must be 9 characters long.")},
    };
    return texts.value(TEntryController::NormalizeErrorCode(code), QStringLiteral("An unknown error has occurred."));
}

bool SetEntryFieldErrorText(int code, TEntryController* controller)
{
    if (controller)
        controller->SetErrorText(EntryFieldErrorText(code));
    return true;
}

namespace {

// Every scrolled panel around the control scrolls it into view, the innermost first.
void ScrollIntoView(QWidget* control, QWidget* form)
{
    // The target changes on the way up. With a field in panel A and A in panel B, A scrolls to
    // show the field, then B scrolls to show A.
    QWidget* inner = control;
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(inner, 10, 10);
            inner = area;
        }
        // The test comes after the scroll, so a form that is itself a scroll area is still
        // scrolled, while panels outside the form stay where they are.
        if (w == form)
            break;
    }
}

} // namespace

void ShowPageAndFocusControl(QWidget* form, const QString& controlName, QTabWidget* pages, int pageIndex)
{
    // The page is switched before the control is looked up, so it comes forward even when the name
    // is empty or matches nothing.
    if (pages && pageIndex >= 0 && pageIndex < pages->count())
        pages->setCurrentIndex(pageIndex);
    if (!form || controlName.isEmpty())
        return;
    QWidget* control = form->findChild<QWidget*>(controlName);
    // A disabled parent also makes isEnabled false, so a field in a disabled group is left alone.
    if (!control || control->focusPolicy() == Qt::NoFocus || !control->isEnabled())
        return;
    // A page just brought forward is laid out (and its scroll range set) by events still
    // waiting: the field is scrolled to now and once more when they have run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ScrollIntoView(control, form);
    control->setFocus(Qt::OtherFocusReason);
    // The control as context cancels the call if it is destroyed first, and the guarded pointer
    // covers a form that has gone. A control hidden meanwhile, for example by another page change,
    // is not scrolled to.
    QTimer::singleShot(0, control, [control = QPointer<QWidget>(control), form = QPointer<QWidget>(form)] {
        if (control && form && control->isVisible())
            ScrollIntoView(control, form);
    });
}
