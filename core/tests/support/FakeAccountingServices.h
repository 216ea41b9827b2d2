#pragma once
// A test double: the accounting data module: it keeps the company id text,
// has no tables to open or close, and no interface is enabled. No key is rejected (the
// real module's set is empty as well).

#include "services/IAccountingServices.h"

class FakeAccountingServices final : public IAccountingServices {
public:
    void CreateGenAITables() override {}
    QString CompanyIdText() const override { return m_companyId; }
    void SetCompanyIdText(const QString& companyId) override { m_companyId = companyId; }
    void OpenTables() override {}
    void CloseTables() override {}
    bool IsInterfaceEnabled() override { return false; }
    QString GetRejectedKeys() override { return QString(); }

private:
    QString m_companyId;
};
