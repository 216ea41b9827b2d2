#pragma once
// What the main window and the logon use of the plate and decal inventory.

class TLog;

class IInventoryServices {
public:
    virtual ~IInventoryServices() = default;

    // Renews the decal series list and the decal master ranges by year and warns when
    // decals run low (the logon calls it when the company's CompL2 is false).
    virtual void InvRefreshDecalSeries() = 0;
    // Recounts every master and location range and resets reservations without a
    // matching registration. log may be null (Rebuild All passes none). An abort raises
    // EAbort; other errors pass on.
    virtual void InvResyncCounts(TLog* log) = 0;
    // True when the active company's ship-to record holds a contact name.
    virtual bool HasShipContact() = 0;
};
