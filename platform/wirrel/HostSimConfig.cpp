/*
 * Parses the simulator's INI file into lists of users, vehicles and parties plus a few single
 * settings, and answers lookups on them. Load makes one pass: a heading selects the current
 * section and, for users, vehicles and parties, appends a new entry that the following key lines
 * fill. Lookups scan the lists in file order, so the first match wins over later duplicates.
 * Password changes touch only the list in memory, and the next Load discards them.
 */
#include "HostSimConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wirrel {
namespace {

// None covers lines before the first heading and those under an unknown one; their keys are
// dropped.
enum class Section { None, Host, User, Orders, Vehicle, FileServer, Party };

bool Is(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

void HostSimConfig::Clear()
{
    *this = HostSimConfig();
}

// Clears first, so a failed load leaves the defaults (region PROD, jurisdiction MA) and no users.
// Once the file is open the result is true: unknown keys and malformed lines are skipped without
// failing the load.
bool HostSimConfig::Load(const QString& path)
{
    Clear();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;

    Section section = Section::None;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            if (Is(name, "Host")) {
                section = Section::Host;
            } else if (Is(name, "Orders")) {
                section = Section::Orders;
            } else if (Is(name, "FileServer")) {
                section = Section::FileServer;
            } else if (name.startsWith(QLatin1String("User "), Qt::CaseInsensitive)
                       && !name.mid(5).trimmed().isEmpty()) {
                // For "[User DEMO]" the five characters of "User " are cut and "DEMO" remains. A
                // heading without a name has lost its trailing blank to trimming, so it matches no
                // prefix and ends up as None.
                section = Section::User;
                SimUser user;
                user.userId = name.mid(5).trimmed();
                m_users.append(user);
            } else if (name.startsWith(QLatin1String("Vehicle "), Qt::CaseInsensitive)
                       && !name.mid(8).trimmed().isEmpty()) {
                section = Section::Vehicle;
                SimVehicle vehicle;
                // VINs and party keys are stored in upper case whatever the file holds; user IDs
                // keep their case, which FindUser ignores.
                vehicle.vin = name.mid(8).trimmed().toUpper();
                m_vehicles.append(vehicle);
            } else if (name.startsWith(QLatin1String("Party "), Qt::CaseInsensitive)
                       && !name.mid(6).trimmed().isEmpty()) {
                section = Section::Party;
                SimParty party;
                party.key = name.mid(6).trimmed().toUpper();
                m_parties.append(party);
            } else {
                section = Section::None;
            }
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" (-1) and lines with an empty key (0). Only the first "="
        // separates, so "Name=A=B" gives the value "A=B".
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (section == Section::Host) {
            if (Is(key, "Region"))
                m_region = value.toUpper();
            else if (Is(key, "Jurisdiction"))
                m_jurisdiction = value;
            else if (Is(key, "CMF"))
                m_cmf = value;
        } else if (section == Section::FileServer) {
            // With the configuration in /srv/sim, "Folder=../files" becomes /srv/files; an
            // absolute folder does not depend on the file's place.
            if (Is(key, "Folder") && !value.isEmpty())
                m_fileServerFolder = QDir::cleanPath(QFileInfo(path).absoluteDir().absoluteFilePath(value));
        } else if (section == Section::Orders) {
            if (Is(key, "RefuseSeries"))
                m_refusedOrderSeries = value.toUpper();
        } else if (section == Section::User) {
            // last() needs a non-empty list. The section becomes User only after an entry was
            // appended, and the same holds for vehicles and parties below.
            SimUser& user = m_users.last();
            if (Is(key, "Company"))
                user.company = value;
            else if (Is(key, "Password"))
                user.password = value;
            else if (Is(key, "Name"))
                user.name = value;
            else if (Is(key, "LastPassword"))
                user.lastPassword = value;
        } else if (section == Section::Vehicle) {
            // Any key is accepted here and repeats are kept; Value then returns the first one.
            m_vehicles.last().columns.append({key, value});
        } else if (section == Section::Party) {
            m_parties.last().columns.append({key, value});
        }
    }
    return true;
}

QString SimVehicle::Value(const QString& column) const
{
    for (const auto& [name, value] : columns) {
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QString();
}

QString SimParty::Value(const QString& column) const
{
    const QStringList values = Values(column);
    return values.isEmpty() ? QString() : values.first();
}

QStringList SimParty::Values(const QString& column) const
{
    QStringList values;
    for (const auto& [name, value] : columns) {
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            values.append(value);
    }
    return values;
}

// The pointer refers to an entry of m_users, so it must not be kept across Load or Clear.
const SimUser* HostSimConfig::FindUser(const QString& userId) const
{
    for (const SimUser& user : m_users) {
        if (user.userId.compare(userId, Qt::CaseInsensitive) == 0)
            return &user;
    }
    return nullptr;
}

// Picks the same entry as FindUser, so the password changed is the one the next logon is checked
// against.
bool HostSimConfig::SetPassword(const QString& userId, const QString& password)
{
    for (SimUser& user : m_users) {
        if (user.userId.compare(userId, Qt::CaseInsensitive) == 0) {
            user.password = password;
            return true;
        }
    }
    return false;
}

} // namespace wirrel
