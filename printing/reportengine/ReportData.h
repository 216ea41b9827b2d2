#pragma once
// The rows a report runs over: a cursor the engine reads from the first row to the last.
// Adapters serve a dataset of the data modules, a list of rows held in memory, or a text
// file read line by line.

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {
class DataSet;
}

namespace rpt {

class IReportData {
public:
    virtual ~IReportData() = default;
    // The names of the row's values, in order (fixed while the report runs).
    virtual QStringList FieldNames() const = 0;
    // Goes to the first row; false when there is none.
    virtual bool First() = 0;
    // Goes to the next row; false after the last.
    virtual bool Next() = 0;
    // The current row's value at a position of FieldNames.
    virtual QVariant Value(int index) const = 0;
};

// Rows held in memory.
class TRowsData : public IReportData {
public:
    explicit TRowsData(QStringList fieldNames) : m_names(std::move(fieldNames)) {}
    void AddRow(QVariantList values) { m_rows.push_back(std::move(values)); }
    qsizetype RowCount() const { return qsizetype(m_rows.size()); }

    QStringList FieldNames() const override { return m_names; }
    bool First() override;
    bool Next() override;
    QVariant Value(int index) const override;

private:
    QStringList m_names;
    std::vector<QVariantList> m_rows;
    std::size_t m_current = 0;
};

// A dataset of the data modules (a table or query, opened by the caller); every field,
// calculated fields included, read through its field object (enciphered fields come out
// in clear).
class TDataSetData : public IReportData {
public:
    explicit TDataSetData(db::DataSet& dataSet) : m_dataSet(dataSet) {}
    QStringList FieldNames() const override;
    bool First() override;
    bool Next() override;
    QVariant Value(int index) const override;

private:
    db::DataSet& m_dataSet;
};

// The lines of a text file, one row each, in the field "Line". First rewinds the file;
// a file that cannot be opened gives no rows.
class TTextFileData : public IReportData {
public:
    explicit TTextFileData(const QString& fileName);
    ~TTextFileData() override;
    QStringList FieldNames() const override { return {QStringLiteral("Line")}; }
    bool First() override;
    bool Next() override;
    QVariant Value(int index) const override;
    // Closes the file (the lister does so after its preview).
    void Close();
    bool IsOpen() const { return m_file.isOpen(); }

private:
    bool ReadLine();

    QFile m_file;
    std::unique_ptr<QTextStream> m_stream;
    QString m_line;
};

} // namespace rpt
