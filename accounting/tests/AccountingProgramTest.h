#pragma once
// The accounting module as the program makes it: a fresh data root with its settings and
// field cipher, the company module with the companies 3 (KC001, MA, a QJV dealer) and
// 4 (KC002, NH, no DMS kind), the accounting module of the context and its services
// installed, the element definitions in the tables folder, the host simulator with the
// registrations company 3 completed on 12/16/2026 and a QJV DMS on a loopback port.
// Today is 12/17/2026.

#include "DataRootTest.h"
#include "QjvDmsSimulator.h"
#include "AccountingModule.h"
#include "TdmdAI.h"

#include <QString>
#include <memory>

class AccountingProgramTest : public DataRootTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Company 3's QJV interface set up and enabled, posting to the QJV DMS with option P.
    void EnableQjvInterface();
    accounting::TdmdAI& Module() { return *m_module; }

    QjvDmsSimulator m_dms;
    quint16 m_port = 0;
    accounting::TdmdAI* m_module = nullptr;
    std::unique_ptr<accounting::TAccountingServices> m_services;
};
