#pragma once
// The document types a page can be given: the rows of Madoctyp (tables folder) in order
// of SortOrder and Description. Types received by the dealership (Inbound "Y") are
// offered by their description; RTACMP and OTHER are offered in numbered variants
// instead (RTACMP twice, OTHER five times: "-01", "-02", ... after description and code).

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace db {
class Database;
}

struct TDocTypeItem {
    QString description;
    QString code;
};

namespace docimage {

QList<TDocTypeItem> DocTypeItems(const std::shared_ptr<db::Database>& tbls);

// One line per required code found in Madoctyp: the code, " - " and its description
// (requiredCodes: a comma list; blanks and unknown codes are left out).
QStringList RequiredDocLines(const std::shared_ptr<db::Database>& tbls, const QString& requiredCodes);

} // namespace docimage
