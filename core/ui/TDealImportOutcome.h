#pragma once
// What one deal import did, deal by deal: each deal imported or not, and why not. A deal
// that cannot be named by its control number is named by its file (and line) or by its
// place in the answer. Every road of the Import button (the plug-in, the deal files and
// the web service) fills one and shows it to the clerk once, when the import is over, so
// that no deal is left behind without the clerk knowing.

#include <QHash>
#include <QList>
#include <QString>

class TDealImportOutcome {
public:
    // What the import did with a deal: made it a registration, or only staged it for
    // Import Registration (the plug-in road), where the clerk still has to import it.
    enum class TStep { Imported, Staged };
    explicit TDealImportOutcome(TStep step = TStep::Imported) : m_step(step) {}

    struct TEntry {
        QString deal;
        bool imported = false;
        QString reason; // why not (or a note on an imported deal)
    };

    // A later word on the same deal replaces the earlier one.
    void Imported(const QString& deal, const QString& note = QString());
    void NotImported(const QString& deal, const QString& reason);

    const QList<TEntry>& Entries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.isEmpty(); }
    int ImportedCount() const;
    int NotImportedCount() const;
    // The entry of a deal; null when the deal is not named.
    const TEntry* Find(const QString& deal) const;

    // "Deals imported: <n>, not imported: <m>." and a line per deal ("staged" in place of
    // "imported" for a staging).
    QString Text() const;
    // The text in one box (a warning when a deal was not imported); nothing when no deal
    // was named.
    void Show() const;

    // The first line of the text, by which the box is known.
    static QString Heading(int imported, int notImported, TStep step = TStep::Imported);

private:
    void Set(const QString& deal, bool imported, const QString& reason);

    TStep m_step = TStep::Imported;
    QList<TEntry> m_entries;
    QHash<QString, qsizetype> m_byDeal; // where each deal stands in m_entries
};
