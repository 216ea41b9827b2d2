#pragma once
// A data root with the company and location tables in place and small helpers to put
// rows into them.

#include "DataTablesTest.h"
#include "data/TdmMASS.h"

#include <QVariant>

class CompanyTablesTest : public DataTablesTest {
protected:
    void SetUp() override;

    void AddCompany(int id, const QString& name, const QString& kelbCode, const QString& type = QStringLiteral("D"),
                    bool autoControl = false, const QString& controlNo = QString());
    void AddLocation(int locationId, int companyId, const QString& name, bool isDefault = false);
    // The stored ControlNo of a company.
    QString StoredControlNo(int companyId);
    // DefaultLoc<companyId> of MACONFIG.INI, 0 when missing.
    static int DefaultLocSetting(int companyId);
};
