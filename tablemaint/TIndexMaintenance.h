#pragma once
// What the index window does, without its widgets: checks the indexes of the table and
// regenerates them, telling each step as a line of its status list.

#include "TIdxUtl.h"

#include <QObject>
#include <QString>

#include <functional>

class TIndexMaintenance : public QObject {
    Q_OBJECT

public:
    // Takes the table (its type is checked and its index list read); raises
    // ETUtilityError when it cannot.
    explicit TIndexMaintenance(const QString& tablePath, QObject* parent = nullptr);

    // Receives every line for the status list.
    std::function<void(const QString& line)> AddLine;

    TIdxUtl& IdxUtl1() { return m_idxUtl; }
    void CheckIndexes();
    // Out-of-date indexes are regenerated; for each up-to-date one the clerk is asked.
    void RegenIndexes();

private:
    void Line(const QString& text);

    TIdxUtl m_idxUtl;
};
