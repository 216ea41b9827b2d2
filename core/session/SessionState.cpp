#include "SessionState.h"

TKELBApplication* KELBApplication = nullptr;
TGlobal* Global = nullptr;
StringLibrary CommonStringLibrary;
StringLibrary ProductStringLibrary;
int ActiveCompanyId = 0;
bool LoggedOn = false;
bool HostExchangeActive = false;
QString HostUserId;

HostExchangeGuard::HostExchangeGuard() : m_previous(HostExchangeActive)
{
    HostExchangeActive = true;
}

HostExchangeGuard::~HostExchangeGuard()
{
    HostExchangeActive = m_previous;
}

void ResetSessionState()
{
    KELBApplication = nullptr;
    Global = nullptr;
    CommonStringLibrary = StringLibrary();
    ProductStringLibrary = StringLibrary();
    ActiveCompanyId = 0;
    LoggedOn = false;
    HostExchangeActive = false;
    HostUserId.clear();
}
