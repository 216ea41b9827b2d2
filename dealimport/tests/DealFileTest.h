#pragma once
// A data root with MAREGT and MAREGTIMPORT beside the import test's MAIMPEXP, the
// translator and its shipped translation file and style sheet in the program folder,
// and the deal-file road's settings for company 1 (deal files *.ZDF).

#include "DealImportTest.h"
#include "TXMLImport.h"

#include <QStringList>

namespace db {
class Table;
}

class DealFileTest : public DealImportTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The shipped translation and style sheet, list positions for the deal list, no
    // dialog, no flush, no logging.
    TDealFileSettings Settings() const;
    // The road with a copy step that records the control numbers it is given.
    QStringList RunRoad(const TDealFileSettings& settings);
    // A deal file (or any file) in the import folder.
    void PutDealFile(const QString& name, const QByteArray& content) const;
    // A staged row: its column's text, "<no row>" when none.
    QString StagedValue(int companyId, const QString& control, const QString& column) const;
    // Control numbers staged for the company, sorted.
    QStringList StagedControls(int companyId) const;
    // Stages a row as an earlier run or another company would have.
    void StageXml(int companyId, const QString& control, const QString& lastName) const;
    // The lines of ImpError.log in the import folder.
    QStringList LogLines() const;
    // Every file below the temporary folder except those of the import folder.
    QStringList FilesOutsideImportFolder() const;
    QString ShippedFile(const char* name) const;

    std::unique_ptr<db::Table> m_staged;
    QStringList m_copied;
};
