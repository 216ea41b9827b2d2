#pragma once
// The scanners reached through SANE. Source names are SANE device names ("test:0").
// Modes map onto the scanning standard's pixel types: Lineart "Black&White", Gray
// "GrayScale", Color "RGB"; other modes keep their SANE name. Duplex is a source
// ("ADF Duplex") the device offers. SANE has no dialog of its own: showDialog is left
// without effect.

#include "IScanner.h"

class TSaneScanner : public IScanner {
public:
    TSaneScanner();
    ~TSaneScanner() override;

    QStringList Sources() override;
    TScanCapabilities Capabilities(const QString& source) override;
    QList<QImage> Acquire(const QString& source, const TScanRequest& request) override;

private:
    bool m_initialised = false;
};
