#pragma once
// The row an entry window edits on the shared registration cursor (dmPELLOXRegt's
// RegtTbl). The transaction list and other windows move that cursor too (a delete, the
// opening of another row); an entry window that wrote where the cursor happens to stand
// would change another registration (its control number written over that row's).
//
//   TRegtRowGuard guard(*dmPELLOXRegt->RegtTbl());  // takes the current row
//   ...
//   if (!guard.StandOnOwnRow())                      // before every write of the window
//       return;                                      // gone: told, nothing written
//
// The row is known by its place in the table and by the company and control number it
// had when it was taken (Remember, after a load, a New or a posted change of its control
// number). StandOnOwnRow puts the cursor back on it when it was moved (pending edits of
// the row the cursor stands on are posted or cancelled as any move does); when the row is
// gone it says so once ("Registration <control> no longer exists. Nothing was saved.")
// and answers false.

#include <QString>

namespace db {
class DataSet;
} // namespace db

class TRegtRowGuard {
public:
    explicit TRegtRowGuard(db::DataSet& regt);

    // Takes the cursor's current row as the window's own.
    void Remember();
    int CompanyId() const { return m_companyId; }
    const QString& Control() const { return m_control; }

    // The cursor stands on the window's own row now (nothing is moved).
    bool OnOwnRow() const;
    // Puts the cursor on the window's own row when it stands elsewhere. False when the row
    // is gone (or the cursor is closed); then the clerk is told, once until the row is
    // taken again, unless tell is false.
    bool StandOnOwnRow(bool tell = true);

private:
    db::DataSet& m_regt;
    qint64 m_bookmark = -1;
    int m_companyId = 0;
    QString m_control;
    bool m_told = false;
};
