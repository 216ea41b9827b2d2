/*
 * Collects one outcome per deal name and turns them all into the text of a message box. Both
 * recording calls go through one writer, which keeps a list in order of first mention and a hash
 * from name to list position. The positions stay right because entries are appended or overwritten
 * in place, never removed or moved. Counts and text are worked out from the list at each call.
 */
#include "TDealImportOutcome.h"

#include "MessageBoxes.h"

#include <algorithm>

void TDealImportOutcome::Set(const QString& deal, bool imported, const QString& reason)
{
    // A deal named again keeps its first place and is counted once; only its outcome and reason
    // change.
    if (const auto at = m_byDeal.constFind(deal); at != m_byDeal.constEnd()) {
        TEntry& entry = m_entries[at.value()];
        entry.imported = imported;
        entry.reason = reason;
        return;
    }
    // The size before the append is the index the new entry gets: 0 for the first deal.
    m_byDeal.insert(deal, m_entries.size());
    m_entries.append({deal, imported, reason});
}

void TDealImportOutcome::Imported(const QString& deal, const QString& note)
{
    Set(deal, true, note);
}

void TDealImportOutcome::NotImported(const QString& deal, const QString& reason)
{
    Set(deal, false, reason);
}

int TDealImportOutcome::ImportedCount() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const TEntry& e) { return e.imported; }));
}

int TDealImportOutcome::NotImportedCount() const
{
    return int(m_entries.size()) - ImportedCount();
}

const TDealImportOutcome::TEntry* TDealImportOutcome::Find(const QString& deal) const
{
    const auto at = m_byDeal.constFind(deal);
    // Points into the list, so use it before another deal is recorded: an append may move the
    // entries.
    return at == m_byDeal.constEnd() ? nullptr : &m_entries[at.value()];
}

namespace {

QString DoneWord(TDealImportOutcome::TStep step)
{
    return step == TDealImportOutcome::TStep::Staged ? QStringLiteral("staged") : QStringLiteral("imported");
}

} // namespace

QString TDealImportOutcome::Heading(int imported, int notImported, TStep step)
{
    const QString done = DoneWord(step);
    // The first arg fills both places of %1: "Deals staged: 3, not staged: 1."
    return QStringLiteral("Deals %1: %2, not %1: %3.").arg(done).arg(imported).arg(notImported);
}

QString TDealImportOutcome::Text() const
{
    const QString done = DoneWord(m_step);
    QString text = Heading(ImportedCount(), NotImportedCount(), m_step);
    for (const TEntry& entry : m_entries) {
        text += QStringLiteral("\r\n") + entry.deal + QStringLiteral(": ")
                + (entry.imported ? done : QStringLiteral("not ") + done);
        if (!entry.reason.isEmpty())
            text += QStringLiteral(" - ") + entry.reason;
    }
    return text;
}

void TDealImportOutcome::Show() const
{
    if (IsEmpty())
        return;
    // The text is built here, in the caller's memory: a plug-in may be unloaded while the
    // program still holds what it showed.
    QString text = Text();
    text.detach();
    ShowMessageOk(text, NotImportedCount() > 0 ? mtWarning : mtInformation);
}
