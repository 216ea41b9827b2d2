#pragma once
// A test double: the table repair: it keeps its folders and has nothing to
// repair, so every table counts as sound.

#include "services/ITableRepair.h"

class FakeTableRepair final : public ITableRepair {
public:
    void SetAltSourceDirectory(const QString& folder) override { m_altSource = folder; }
    void SetSourceDirectory(const QString& folder) override { m_source = folder; }
    void SetRepairTempPath(const QString& folder) override { m_tempPath = folder; }
    bool FixAll() override { return true; }

    const QString& AltSourceDirectory() const { return m_altSource; }
    const QString& SourceDirectory() const { return m_source; }
    const QString& RepairTempPath() const { return m_tempPath; }

private:
    QString m_altSource;
    QString m_source;
    QString m_tempPath;
};
