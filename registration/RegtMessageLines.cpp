/*
 * Reads the stored messages of one registration, with or without deleting them. Both public
 * functions go through ReadLines, which opens its own table for each call and so moves no other
 * cursor.
 */
#include "RegtMessageLines.h"

#include "db/Field.h"
#include "db/Table.h"

namespace {

constexpr int MessageColumns = 10;

QStringList ReadLines(const std::shared_ptr<db::Database>& data, int companyId, const QString& control, bool take)
{
    QStringList lines;
    db::Table messages(data, QStringLiteral("MAREGMSG"));
    messages.Open();
    if (messages.Locate(QStringLiteral("CompanyId;Control"), {companyId, control})) {
        for (int i = 1; i <= MessageColumns; ++i) {
            // Empty columns leave no gap: with only Msg1 and Msg3 filled the result has two lines.
            const QString line = messages.FieldByName(QStringLiteral("Msg") + QString::number(i))->AsString();
            if (!line.isEmpty())
                lines << line;
        }
        // Only after the lines are copied, as the delete takes the row away. A row without text
        // goes too.
        if (take)
            messages.Delete();
    }
    messages.Close();
    return lines;
}

} // namespace

QStringList RegtMessageLines(const std::shared_ptr<db::Database>& data, int companyId, const QString& control)
{
    return ReadLines(data, companyId, control, false);
}

QStringList TakeRegtMessageLines(const std::shared_ptr<db::Database>& data, int companyId, const QString& control)
{
    return ReadLines(data, companyId, control, true);
}
