#pragma once
// Puts the host services into the program: the credential cache becomes the program's
// (CacheValues), the eForms buttons' GetHostTicket and TEFormLink are the host
// services', and the web-service client and its simulator are stopped and the cache
// freed when the application quits.

void InstallHostServicesModule();
// Undoes it (tests).
void RemoveHostServicesModule();
