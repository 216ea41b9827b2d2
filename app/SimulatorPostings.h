#pragma once
// What the host inside the program posts for an accounting date: the registrations of
// the company that completed on that date, read from the data root.

#include "AccountingHost.h"

#include <QString>

// A posting source reading the completed registrations kept in the data folder.
wirrel::AccountingHost::PostingSource CompletedRegistrationsPostings(const QString& dataFolder);
