/*
 * Turns a line of the validation message list into a jump to the field it speaks of. A double
 * click hands the item's text to MessageJump, which lets FieldOfLine resolve the line to a control
 * name and page index and then shows that page and focuses the control. FieldOfLine reads the
 * section and field numbers, asks the rules for a screen name, picks the owner or lessee half,
 * applies the optional name and page rule, and last fits the name to the form's own spelling.
 */
#include "TRegEntryMessageJump.h"

#include "ValidationFieldErrors.h"
#include "entryform/TEntryForm.h"

#include "data/TdmPELLOXTbls.h"
#include "db/DataSet.h"
#include "db/Field.h"

#include <QListWidget>
#include <QTabWidget>

TRegEntryMessageJump::TRegEntryMessageJump(TEntryForm& form, QListWidget* messages, std::function<db::DataSet*()> row,
                               std::function<QString()> owner1Type)
    : QObject(&form)
    , m_form(form)
    , m_messages(messages)
    , m_row(std::move(row))
    , m_owner1Type(std::move(owner1Type))
{
}

// Without a message list there is nothing to connect, though MessageJump still works when called
// directly. A second call would add a second connection, and one double click would then jump
// twice.
void TRegEntryMessageJump::RegisterHandlers()
{
    if (!m_messages)
        return;
    connect(m_messages, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item)
            MessageJump(item->text());
    });
}

namespace {

// The two-digit number at the position, or -1 when the two characters are not digits.
int TwoDigits(const QString& line, int at)
{
    if (line.size() < at + 2 || !line.at(at).isDigit() || !line.at(at + 1).isDigit())
        return -1;
    return line.at(at).digitValue() * 10 + line.at(at + 1).digitValue();
}

} // namespace

bool TRegEntryMessageJump::MessageJump(const QString& line)
{
    QString name;
    int pageIndex = -1;
    if (!FieldOfLine(line, name, pageIndex))
        return false;
    QTabWidget* pages = m_form.Pages();
    ShowPageAndFocusControl(pages, name, pages, pageIndex);
    return true;
}

bool TRegEntryMessageJump::FieldOfLine(const QString& line, QString& control, int& pageIndexOut) const
{
    const int section = TwoDigits(line, 0);
    const int fieldNum = TwoDigits(line, 2);
    // For a line starting "1207" the section is 12 and the field 7. A -1 from TwoDigits, for a
    // short line or a non-digit, ends here too.
    if (section < 0 || fieldNum < 0 || section >= 90 || fieldNum >= 90 || !dmPELLOXTbls)
        return false;

    db::DataSet* row = m_row ? m_row() : nullptr;
    const QString transType = row ? row->FieldByName(QStringLiteral("TransType"))->AsString() : QString();
    QString screenName;
    int pageIndex = -1;
    // A failing rule look-up counts as an unknown field, so a double click cannot throw out of the
    // signal handler from here.
    try {
        if (!dmPELLOXTbls->GetScreenName(section, fieldNum, transType, screenName, pageIndex))
            return false;
    } catch (const std::exception&) {
        return false;
    }

    // "owner control,lessee control": the page index holds both pages as tens and units.
    const QStringList names = screenName.split(QLatin1Char(','));
    QString name = names.value(0).trimmed();
    if (names.size() > 1) {
        const bool leasing = m_owner1Type && m_owner1Type() == QLatin1String("L");
        name = leasing ? names.value(1).trimmed() : names.value(0).trimmed();
        // A page index of 34 gives page 4 for a leasing company and page 3 otherwise.
        pageIndex = leasing ? pageIndex % 10 : pageIndex / 10;
    }

    // The rule gets the single name and page already chosen above, and runs before the spelling
    // search so that the search sees the dialog's own name.
    if (m_nameAndPage)
        m_nameAndPage(name, pageIndex);

    // The rules may spell the name in another case than the control has.
    QTabWidget* pages = m_form.Pages();
    QString exact = name;
    // The tree is searched only when the exact name fails, and the first match wins. If nothing
    // matches, the name stays as given and the result is still true.
    if (pages && !m_form.Widget(name)) {
        for (QWidget* w : pages->findChildren<QWidget*>()) {
            if (w->objectName().compare(name, Qt::CaseInsensitive) == 0) {
                exact = w->objectName();
                break;
            }
        }
    }
    control = exact;
    pageIndexOut = pageIndex;
    return true;
}
