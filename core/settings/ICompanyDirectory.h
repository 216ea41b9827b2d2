#pragma once
// What the settings object needs of the company table: the companies in list order and
// the KELBCode of one company. The company data module provides it; with none installed
// the list is empty and every code empty.

#include <QList>
#include <QString>

struct CompanyListEntry {
    int CompanyId = 0;
    QString KELBCode;
};

class ICompanyDirectory {
public:
    virtual ~ICompanyDirectory() = default;
    virtual QList<CompanyListEntry> FillCompanyList() = 0;
    // Empty when no company has that CompanyId.
    virtual QString GetCompanyKelbCode(int companyId) = 0;
};
