#pragma once
// What the main window and the logon use of the accounting interface (its data module
// TdmdAI and its table builder).

#include <QString>

class IAccountingServices {
public:
    virtual ~IAccountingServices() = default;

    // The accounting table builder, created once at start-up and kept until the end.
    virtual void CreateGenAITables() = 0;

    // The company whose accounting tables the module opens (CompanySel in decimal).
    virtual QString CompanyIdText() const = 0;
    virtual void SetCompanyIdText(const QString& companyId) = 0;
    // Open and close that company's accounting tables; the first open creates them.
    virtual void OpenTables() = 0;
    virtual void CloseTables() = 0;
    // True when the accounting interface of the company's DMS kind is enabled.
    virtual bool IsInterfaceEnabled() = 0;
    // The characters the key filters of the logon form discard besides the blank.
    virtual QString GetRejectedKeys() = 0;
};
