#pragma once
// The claims of "Import Registration": which staged deals of MAIMPEXP this workstation
// takes for import. A row is claimed when its HardwareID holds the machine code of the
// workstation; empty is unclaimed.
//
// Several workstations claim from the one shared table, so every claim is one
// conditional update: the row is claimed only while it is still unclaimed (or already
// this workstation's). A row another workstation took meanwhile, or deleted or
// imported, is not taken, and the outcome says so for the clerk. The same holds for
// Select All (which takes every row still free and reports the ones another workstation
// holds) and for Delete (only a row that is free or this workstation's goes).

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Database;
}

struct TStagedDeal {
    QString control;
    QString dlrNo;
    QString name;     // as the list shows it (see TdmPELLOXRegt::ImportListName)
    QString vin;
    QString hardwareId;
};

class TRegtImportClaims {
public:
    enum class Outcome {
        Claimed,          // now this workstation's
        Released,         // was this workstation's, now free
        Deleted,          // deleted
        Gone,             // deleted or imported by another workstation
        HeldElsewhere,    // another workstation holds it
    };

    TRegtImportClaims(const QString& dataFolder, const QString& machineCode);
    ~TRegtImportClaims();

    const QString& MachineCode() const { return m_machineCode; }

    // The staged deals not written back after completion (Status not "0"), by last name.
    std::vector<TStagedDeal> Rows() const;
    // Rows claimed by this workstation (Status not "0").
    int CountOwnSelections() const;

    // Double click / space: releases a row of this workstation, claims a free one.
    Outcome Toggle(const QString& control, const QString& dlrNo);
    // Claims every free row of the list; gives the control numbers another workstation
    // holds.
    QStringList SelectAll();
    // Deletes a row that is free or this workstation's (the clerk has confirmed), and writes
    // the deletion to the application's log.
    Outcome Delete(const QString& control, const QString& dlrNo);
    // The workstation that holds the row now: empty when free, nothing when the row is gone.
    std::optional<QString> HolderOf(const QString& control, const QString& dlrNo) const;

private:
    Outcome Reread(const QString& control, const QString& dlrNo) const;

    std::shared_ptr<db::Database> m_database;
    QString m_machineCode;
};
