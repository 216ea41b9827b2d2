#pragma once
// The host simulator's configuration file, an INI file:
//
//   [Host]
//   Region=PROD            ; PROD or TEST
//   Jurisdiction=MA
//   CMF=KELB0001           ; empty: the company code the terminal was started with
//
//   [User DEMO]            ; one section per user the host knows
//   Company=KELB0001       ; the user's KELB company code
//   Password=...
//   Name=Demo Clerk        ; the display name
//   LastPassword=...       ; optional: a password the host reports as the current one
//                          ; (without it: the password the user signed on with)
//
//   [Orders]               ; the inventory orders
//   RefuseSeries=LVN       ; optional: an order with a line of this series is refused
//   [FileServer]           ; the maker's file-transfer server
//   Folder=hostfiles       ; its files, served by name (relative: to this file's folder)
//   [Vehicle 1HGCM82633A004352]   ; one section per vehicle of the host's register
//   S4TitleNumber=...      ; the inquiry reply's columns (host layout of the inquiry
//   S4AddressD1=...        ; reply) with the values the host answers for this vehicle
//   [Party S10000000]      ; one section per person or business the RMV knows, by its
//   Type=I                 ; driver's licence number or FID; its owner type letter,
//   LastName=...           ; LastName, FirstName, MiddleName, Suffix, BirthDate
//   BirthDate=19500101     ; (yyyymmdd), EntityKey, and one Address line per address on
//   EntityKey=E100         ; file: street 1/street 2/city/zip/state/location key
//   Address=10 ELM ST//BOSTON/02118/MA/L100
//
// Section names and keys are case-insensitive; lines starting with ";" or "#" are notes.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace wirrel {

// One vehicle of the host's register: its VIN and the reply columns answered for it.
struct SimVehicle {
    QString vin;
    QList<QPair<QString, QString>> columns;
    // The value of a column (name compared case-insensitively), empty when not given.
    QString Value(const QString& column) const;
};

// One party of the host's register: its licence number or FID and its keys; a key may
// repeat (Address).
struct SimParty {
    QString key;
    QList<QPair<QString, QString>> columns;
    // The first value of a key (compared case-insensitively), empty when not given.
    QString Value(const QString& column) const;
    // Every value of a key, in file order.
    QStringList Values(const QString& column) const;
};

struct SimUser {
    QString userId;
    QString company;
    QString password;
    QString name;
    QString lastPassword;
};

class HostSimConfig {
public:
    // Reads the file; false when it cannot be read (the configuration is then empty).
    bool Load(const QString& path);
    void Clear();

    // The user with this ID (compared case-insensitively), or nullptr.
    const SimUser* FindUser(const QString& userId) const;
    // Gives the user a new password (held in memory: the file is not written); false
    // when there is no such user.
    bool SetPassword(const QString& userId, const QString& password);
    qsizetype UserCount() const { return m_users.size(); }

    // The register of vehicles, in file order.
    const QList<SimVehicle>& Vehicles() const { return m_vehicles; }
    // The register of parties, in file order.
    const QList<SimParty>& Parties() const { return m_parties; }

    QString Region() const { return m_region; }
    QString Jurisdiction() const { return m_jurisdiction; }
    QString Cmf() const { return m_cmf; }
    // The series whose orders the host refuses; empty: none.
    QString RefusedOrderSeries() const { return m_refusedOrderSeries; }
    // The folder of the file-transfer server's files (absolute); empty: none served.
    QString FileServerFolder() const { return m_fileServerFolder; }

private:
    QList<SimUser> m_users;
    QList<SimVehicle> m_vehicles;
    QList<SimParty> m_parties;
    QString m_region = QStringLiteral("PROD");
    QString m_jurisdiction = QStringLiteral("MA");
    QString m_cmf;
    QString m_refusedOrderSeries;
    QString m_fileServerFolder;
};

} // namespace wirrel
