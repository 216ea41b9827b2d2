/*
 * Gives the host simulator a posting source with two registrations for one company and day, and
 * fills in the settings a QJV posting needs.
 */
#include "AccountingFixtures.h"

#include "Wirrel.h"

void InstallCompletedRegistrations()
{
    InstallCompletedRegistrations(QStringLiteral("KC001"), QStringLiteral("20261216"));
}

void InstallCompletedRegistrations(const QString& kelbCode, const QString& ymd)
{
    // The lambda stays with the simulator after this call returns, so it captures company and day
    // by value. Amounts are in cents: 6000 and 2550 add up to the 85.50 the posting tests expect.
    wirrel::Simulator().Accounting().SetPostingSource([kelbCode, ymd](const QString& company, const QString& day) {
        QList<wirrel::PostingEntry> entries;
        if (company == kelbCode && day == ymd)
            entries << wirrel::PostingEntry{QStringLiteral("00000041"), 6000, QStringLiteral("4010")}
                    << wirrel::PostingEntry{QStringLiteral("00000042"), 2550, QStringLiteral("4010")};
        return entries;
    });
}

void EnableQjvSettings(accounting::TdmdAI& module, quint16 port)
{
    for (const auto& [column, value] : std::initializer_list<std::pair<QString, QString>>{
             {QStringLiteral("UserID"), QStringLiteral("ACCT")},
             {QStringLiteral("LoginPassword"), QStringLiteral("S3CRET")},
             {QStringLiteral("HostDmsIpAddress"), QStringLiteral("127.0.0.1")},
             {QStringLiteral("GroupName"), QStringLiteral("GL")},
             {QStringLiteral("PortNumber"), QString::number(port)},
             {QStringLiteral("PostingOption"), QStringLiteral("P")}})
        module.SetSettingsValue(column, value);
    // Comes after the loop because the flags are worked out from the settings stored by then.
    module.UpdateEnabledFlags();
}
