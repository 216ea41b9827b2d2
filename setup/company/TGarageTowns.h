#pragma once
// The garage towns of the tables folder (GarTown) without their window: the rows a filter
// by city or garage lets through, the entry of a new or changed town, and the deletion of
// the towns users added. The rows of the shipped garage file (Source "F") stay.
// TfrmGarageMaint wires its controls to these.

#include <QList>
#include <QString>

namespace db {
class Table;
}

// One garage town as the list shows it.
struct GarageTown {
    int garageId = 0;
    QString city;
    QString garage;
    QString code;
    QString zipCode;
    QString source;

    // A row of the shipped garage file.
    static bool ShippedSource(const QString& source) { return source == QLatin1String("F"); }
    bool Shipped() const { return ShippedSource(source); }
};

class TGarageTowns {
public:
    explicit TGarageTowns(db::Table& towns) : m_towns(towns) {}

    // A row passes when the filter text occurs (exact, case-sensitive) in its city or its
    // garage; an empty filter lets every row through.
    static bool Matches(const QString& filter, const QString& city, const QString& garage);

    // Opens the table when it is closed.
    void Open();
    // Closes the table, dropping an entry that was not saved.
    void Close();
    // The rows the filter lets through, read afresh, in the table's order.
    QList<GarageTown> Rows(const QString& filter);

    // True while a new or changed town waits to be saved.
    bool Editing() const;
    // Starts a new town (Code 0).
    void BeginNew();
    // Starts changing the town; false (and nothing started) when it is gone.
    bool BeginEdit(int garageId, GarageTown& town);
    // Saves the town being entered: the zip as typed without blanks, city and garage in
    // capitals. Database errors pass to the caller with the entry still open.
    void Save(const QString& zip, const QString& city, const QString& garage);
    // Drops the town being entered.
    void Cancel();

    // True when the town is on file and users added it.
    bool MayDelete(int garageId);
    // Deletes a town users added; false when it is gone or shipped.
    bool Delete(int garageId);

private:
    GarageTown Current();
    bool Locate(int garageId);

    db::Table& m_towns;
};
