#pragma once
// The deal-file road of the Import button: every deal file of the import folder
// (<ImportDir>/*.<ImportExt>) is converted into staged deals of MAREGTIMPORT (TXMLImport).
// The conversion works on a copy in <ImportDir>/Work/ under the file's own name, so the
// deal file stays byte for byte as it came until it converted; it is then deleted. A
// file that failed is moved as it came into <ImportDir>/Failed/ (its problems are in
// ImpError.log), so no deal file is lost. When every file converted, the clerk picks
// deals from the list (or all are taken); each chosen deal becomes a registration
// (copyDeal). With ImportFlushAfter the staged deals this run offered and the clerk did
// not choose are then deleted; deals whose copy failed, deals staged by other runs,
// other files or other companies stay. The outcome tells each deal imported or not, with
// the reason.

#include "TXMLImport.h"
#include "ui/TDealImportOutcome.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class DataSet;
}

class TDealFileRoad {
public:
    // The company's staged deal of a control number into a registration; false with the
    // reason when it was not imported (an error raised tells its own).
    using CopyDealFn = std::function<bool(const QString& control, QString& reason)>;

    // staged: MAREGTIMPORT.
    TDealFileRoad(TDealFileSettings settings, db::DataSet& staged, CopyDealFn copyDeal);

    // Passed on to the conversion (the deal list window when not given).
    std::function<void(TXMLImport& import, const QStringList& dealLines)> dealList;

    // The whole road; the control numbers chosen.
    QStringList ImportDealFiles();
    // Each deal of the run imported or not, and why not; each file set aside.
    const TDealImportOutcome& Outcome() const { return m_outcome; }

    // The folder failed deal files are moved into.
    static QString FailedFolder(const QString& importDir);
    // The folder the work copies of the deal files are converted in.
    static QString WorkFolder(const QString& importDir);
    // A deal file beginning with "HEADER:" rewritten: each "DEAL DATA:" line without
    // those 10 characters, the fourth quote-separated field of the last "HEADER:" line and
    // a comma in front and CR LF after; every other line dropped. Other files stay.
    static void UnpackHeaderDealFile(const QString& path);

private:
    void ConvertDealFiles(TXMLImport& import);
    bool ConvertDealFile(TXMLImport& import, const QString& path, bool& clearLogging);
    // Moves the file into the Failed folder; where it went (empty when it stayed).
    QString SetAside(const QString& path, TXMLImport& import);
    void CopyChosenDeals(const QStringList& controls, const QSet<QString>& runControls);

    TDealFileSettings m_settings;
    db::DataSet& m_staged;
    CopyDealFn m_copyDeal;
    TDealImportOutcome m_outcome;
    bool m_fileFailed = false;
};
