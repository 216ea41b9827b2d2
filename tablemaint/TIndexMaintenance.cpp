/*
 * Wraps one table's index utility and turns its callbacks into lines of text for the AddLine hook.
 * Each run sets its own callback on the utility first and then starts it, so the wording and the
 * questions live here while the work stays in the utility.
 */
#include "TIndexMaintenance.h"

#include "ui/MessageBoxes.h"

TIndexMaintenance::TIndexMaintenance(const QString& tablePath, QObject* parent) : QObject(parent)
{
    m_idxUtl.SetRegenAll(false);
    m_idxUtl.SetTableName(tablePath);
}

void TIndexMaintenance::Line(const QString& text)
{
    if (AddLine)
        AddLine(text);
}

void TIndexMaintenance::CheckIndexes()
{
    m_idxUtl.onInfoIdxCheck = [this](TIdxUtl*, const QString& name, bool upToDate) {
        Line(upToDate ? QStringLiteral("Index ") + name + QStringLiteral(" is up to date.")
                      : QStringLiteral("INDEX ") + name.toUpper() + QStringLiteral(" IS OUT OF DATE."));
    };
    // The callback has told the state of each reported index by now; a false answer adds one box
    // for the table as a whole.
    if (!m_idxUtl.CheckIndexes())
        ShowMessageOk(QStringLiteral("Index(es) are out of date and should be regenerated."), mtWarning);
}

void TIndexMaintenance::RegenIndexes()
{
    // skip is written only after a yes. For an out-of-date index, and after a no, it keeps the
    // value the utility passed in.
    m_idxUtl.onInfoIdxRegen = [this](TIdxUtl*, const QString& name, bool upToDate, bool& skip) {
        if (!upToDate) {
            Line(name + QStringLiteral(" is being regenerated."));
            return;
        }
        if (ShowMessageYesNo(name + QStringLiteral(" is not out of date do you want to regenerate it anyway?"),
                             mtConfirmation)
            == mrYes) {
            skip = false;
            Line(name + QStringLiteral(" is being regenerated."));
        } else {
            Line(name + QStringLiteral(" not out of date and not being regenerated."));
        }
    };
    m_idxUtl.RegenIndexes();
}
