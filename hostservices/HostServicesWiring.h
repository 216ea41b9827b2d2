#pragma once
// Puts the host services into the program: the credential cache becomes the program's
// (CacheValues: the session's cache of the current application context), the eForms
// buttons' GetHostTicket and TEFormLink are the host services', and the web-service
// client and its simulator are stopped and the cache freed when the application quits.

#include <memory>

class ICredentialCache;

// The installed credential cache, which the caller keeps while the program runs.
std::unique_ptr<ICredentialCache> InstallHostServicesModule();
// Undoes it (tests).
void RemoveHostServicesModule();
