#pragma once
// Small pieces the accounting fixtures share: what the host knows of the registrations
// company KC001 completed on 12/16/2026, and QJV settings that post to a DMS on a
// loopback port.

#include "TdmdAI.h"

// Two registrations (60.00 and 25.50 on account 4010) for KC001 on 20261216; none else.
void InstallCompletedRegistrations();
// The same two registrations for another company (KELB code) and day (yyyymmdd).
void InstallCompletedRegistrations(const QString& kelbCode, const QString& ymd);
// User, password, address, group, the port and posting option P; the interface enabled.
void EnableQjvSettings(accounting::TdmdAI& module, quint16 port);
