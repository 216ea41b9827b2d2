#pragma once
// An SQL statement on a folder's database with bound parameters only: the values go in
// through SetParam, never into the text.
//
//   db::Query q(database, "SELECT * FROM Lookup WHERE TableName = :TableName ORDER BY SortOrder");
//   q.SetParam("TableName", "ODOMETERCODE");
//   q.Open();                       // a read-only dataset, navigated like a table
//   ...
//   db::Query del(database, "DELETE FROM MAIMST WHERE IvTagType = ?");
//   del.SetParam(0, "UR1D");
//   int rows = del.ExecSQL();
//
// Open reads the whole result at once, so that no read lock stays on the file while the
// dataset is open. A column that comes straight from a table column has that column's
// type; any other column (an expression) is typed by its values.

#include "db/DataSet.h"

#include <QMap>

class QSqlQuery;

namespace db {

class Query : public DataSet {
public:
    explicit Query(std::shared_ptr<Database> database, const QString& sql = QString());
    ~Query() override;

    // Closes the query; the parameter values are kept.
    void SetSQL(const QString& sql);
    const QString& SQL() const { return m_sql; }

    // A parameter by name (":Name" in the text; the colon may be left out here) or by
    // position (0-based, in order of appearance). QDate, QTime, QDateTime, bool and
    // Currency values are bound in their stored forms.
    void SetParam(const QString& name, const QVariant& value);
    void SetParam(int index, const QVariant& value);
    void ClearParams();

    // Runs a statement that returns no rows; the number of rows it changed.
    int ExecSQL();

protected:
    void OpenCursor() override;
    void CloseCursor() override;
    int CursorRowCount() const override { return int(m_positions.size()); }
    void LoadRow(int position, Row& row) override;
    Bookmark CursorBookmark(int position) const override { return m_positions[position]; }
    int CursorPosition(Bookmark bookmark) const override;
    std::vector<int> CursorLocate(const std::vector<Field*>& fields, const QVariantList& stored,
                                  LocateOptions options) override;
    void CursorRefresh() override;
    void CursorKeep(const std::vector<bool>& keep) override;

private:
    void BindParams(QSqlQuery& query) const;
    void Fetch();

    QString m_sql;
    QMap<QString, QVariant> m_named;
    QMap<int, QVariant> m_positional;
    std::vector<Row> m_rows;
    std::vector<int> m_positions; // rows of the result shown, in order
};

} // namespace db
