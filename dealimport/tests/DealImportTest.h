#pragma once
// A data root with the settings, the field cipher and an empty MAIMPEXP; the program
// folder is the test program's own (its IMPORT/ holds the built plug-ins and their
// definition files), and the DMS exports are looked for in ImportFolder().

#include "DataRootTest.h"
#include "EncTestSupport.h"
#include "QStringPrinter.h"

#include <QStringList>
#include <memory>

class TKELBApplication;
class TGlobal;

class DealImportTest : public DataRootTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString DataFolder() const;
    QString ImportFolder() const;
    // Copies a sample export of plugins/tests/fixtures into the import folder.
    void CopyFixture(const QString& name);
    bool ImportFileExists(const QString& name) const;
    // The program's importer runs the plug-in of the DMS code on the import folder for
    // dealer D1001 (the test fails when the plug-in does not load).
    void RunPlugin(const QString& code);
    // A staged deal: Control, DlrNo, HardwareID, Owner1LastName (Status "" unless given).
    void Stage(const QString& control, const QString& hardwareId = QString(), const QString& lastName = QString(),
               const QString& status = QString());
    // Rows of MAIMPEXP ordered by Control, the columns joined by "/".
    QStringList Rows(const QString& columns) const;
    // A column of a staged deal read through the enciphering view (plain text; money with
    // two decimals, "" when blank).
    QString Staged(const QString& control, const QString& column) const;

    // Set before SetUp: a program folder of the test's own (ProgramFolder()) in place of
    // the test program's folder.
    bool m_ownProgramFolder = false;
    TKELBApplication* m_app = nullptr;
    TGlobal* m_global = nullptr;
    std::unique_ptr<ScopedInitEnc> m_enc;
};
