#pragma once
// A data root with the field cipher and an empty MAIMPEXP, a program folder whose
// IMPORT/ holds the definition files a test writes, and the import folder of the
// setting ImportDir. Run() is what ImportFiles of a plug-in does.

#include "DataRootTest.h"
#include "EncTestSupport.h"
#include "QStringPrinter.h"
#include "PluginProfile.h"

#include <QStringList>
#include <memory>

class TKELBApplication;

class EngineTest : public DataRootTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString DataFolder() const;
    QString ImportFolder() const;
    // Writes IMPORT/MA_<code>.CSV of the program folder.
    void WriteDefinition(const QString& code, const QByteArray& content);
    // Copies a shipped definition file (plugins/MA_<CODE>/<name>) into IMPORT/.
    void ShipDefinition(const QString& pluginFolder, const QString& name);
    void WriteData(const QString& name, const QByteArray& content);
    bool DataFileExists(const QString& name) const;
    void SetImportVersion(int version);

    // RunImportFiles with the profile, the DATA folder and dealer number "D1001".
    void Run(const kelbplugin::TPluginProfile& profile);
    // Rows of MAIMPEXP ordered by Control: the columns joined by "/".
    QStringList Rows(const QString& columns) const;
    // One column of the staged deal (through an enciphering view, so enciphered
    // columns read plain).
    QString Staged(const QString& control, const QString& column) const;
    // Boxes shown, in order, but for the outcome shown at the end of each import.
    QStringList Messages() const;
    // The outcomes shown, one per import that named a deal or file.
    QStringList Outcomes() const;

    TKELBApplication* m_app = nullptr;
    std::unique_ptr<ScopedInitEnc> m_enc;
};

// A plain profile of the generic mapping for files *.TST and IMPORT/MA_TST.CSV.
kelbplugin::TPluginProfile TestProfile();
