#pragma once
// The registration an entry window opens on: its key, and whether the row is to be edited
// (an incomplete row the list locked for it). The wizards answer it for the row they stored.

#include <QString>

struct TEntryRowKey {
    int companyId = 0;
    QString control;
    bool edit = false;
};
