#pragma once
// The RMV status report of the inventory data module (damaged and missing items) as the
// host's INVU exchange: each report makes its own order manager, sends the range and
// hands back the host's lines. The program installs one (InstallInvStatusReporter).

#include "IInvStatusReporter.h"

class TInvOrderStatusReporter final : public IInvStatusReporter {
public:
    bool UpdateStatus(const QString& type, const QString& count, const QString& firstSerial,
                      const QString& lastSerial, const QString& newStatus, QStringList& messages) override;
};
