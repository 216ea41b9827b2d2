#include "SessionState.h"

TKELBApplication* KELBApplication = nullptr;
TGlobal* Global = nullptr;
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
    ActiveCompanyId = 0;
    LoggedOn = false;
    HostExchangeActive = false;
    HostUserId.clear();
}
