#pragma once
// Host texts travel as Windows-1252 bytes; these convert at the library's boundary.

#include <QByteArray>
#include <QString>

namespace wirrel {

// Characters without a Windows-1252 byte become "?".
QByteArray ToCp1252(const QString& text);
QString FromCp1252(const QByteArray& bytes);

} // namespace wirrel
