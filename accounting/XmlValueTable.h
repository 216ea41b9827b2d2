#pragma once
// The name=value table the DMS replies are read into: each reply is scanned with a
// prefix and every value is kept under prefix + name. An element that stands in the
// reply without content (<ErrorMessage/> or <ErrorMessage></ErrorMessage>) is kept as an
// empty value; an element that is not there has no value at all.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

namespace accounting {

class XmlValueTable {
public:
    // Scans one reply. startTagAttributes: every start tag's attributes are kept (ZZ),
    // else only those of "StartWIP" and "PostWIP" (QJV); splitContent: every element's
    // content is also cut into name=value items (ZZ), else only that of "Echo". False for
    // text that is not well-formed XML; an empty text is no error.
    bool Scan(const QByteArray& xml, const QString& prefix, bool zzKind, bool clearFirst);

    std::optional<QString> Find(const QString& name) const;
    // The value, empty when missing.
    QString Value(const QString& name) const { return Find(name).value_or(QString()); }
    bool IsEmpty() const { return m_values.isEmpty(); }
    void Clear() { m_values.clear(); }

private:
    void Store(const QString& name, const QString& value) { m_values.insert(name, value); }
    void SplitItems(const QString& prefix, const QString& content);

    QHash<QString, QString> m_values;
};

} // namespace accounting
