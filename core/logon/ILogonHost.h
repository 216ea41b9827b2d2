#pragma once
// What the user logon needs of the main window. The logon itself (dialog, up to three
// checks against the host, the password the host library keeps) lives in TUserLogon; the
// window state it touches on the way (the company selector, the menus, the company
// being made active, the follow-up work after an accepted logon) stays with the window.

#include <QList>
#include <QString>

class QWidget;

struct LogonCompany {
    QString Name;       // Name1 of the company row
    int CompanyId = 0;
};

class ILogonHost {
public:
    virtual ~ILogonHost() = default;

    // Parent for the logon dialog.
    virtual QWidget* LogonDialogParent() = 0;

    // The companies on file, in name order, and the one the selector shows now.
    virtual QList<LogonCompany> LogonCompanies() = 0;
    virtual QString SelectorCompanyName() = 0;
    // KELBCode of the company with that Name1; empty when there is none.
    virtual QString KelbCodeForCompanyName(const QString& name) = 0;
    // Keys the logon form discards (besides the blank).
    virtual QString RejectedLogonKeys() = 0;

    virtual void SetCompanySelectorEnabled(bool enabled) = 0;
    virtual void UpdateMenus() = 0;
    // The welcome step after a new version (System Maintenance, modal).
    virtual void OpenSystemMaintenance() = 0;
    // The company named in the dialog becomes the selector's choice and is processed as
    // a close-up with a choice made (closes another company's windows, makes it active).
    virtual void SelectLogonCompany(const QString& name) = 0;
    // The work after an accepted logon: decal series when the company asks for it, the
    // chat details, the credential cache, the service ticket and the VIN decoder. The
    // logon swallows any exception it raises.
    virtual void AfterLogonAccepted(const QString& companyCode, const QString& userId,
                                    const QString& password) = 0;
};
