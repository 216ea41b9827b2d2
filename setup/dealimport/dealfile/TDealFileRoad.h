#pragma once
// The deal-file road of the Import button: every deal file of the import folder
// (<ImportDir>/*.<ImportExt>) is converted into staged deals of MAREGTIMPORT (TXMLImport);
// a converted file is deleted, a file that failed is moved into <ImportDir>/Failed/ (its
// problems are in ImpError.log), so no deal file is lost. When every file converted, the
// clerk picks deals from the list (or all are taken); each chosen deal becomes a
// registration (copyDeal). With ImportFlushAfter the staged deals this run offered are
// then deleted; deals staged by other runs, other files or other companies stay.

#include "TXMLImport.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class DataSet;
}

class TDealFileRoad {
public:
    // staged: MAREGTIMPORT. copyDeal: the company's staged deal of a control number into
    // a registration (false when it is not staged).
    TDealFileRoad(TDealFileSettings settings, db::DataSet& staged, std::function<bool(const QString&)> copyDeal);

    // Passed on to the conversion (the deal list window when not given).
    std::function<void(TXMLImport& import, const QStringList& dealLines)> dealList;

    // The whole road; the control numbers chosen.
    QStringList ImportDealFiles();

    // The folder failed deal files are moved into.
    static QString FailedFolder(const QString& importDir);
    // A deal file beginning with "HEADER:" rewritten: each "DEAL DATA:" line without
    // those 10 characters, the fourth quote-separated field of the last "HEADER:" line and
    // a comma in front and CR LF after; every other line dropped. Other files stay.
    static void UnpackHeaderDealFile(const QString& path);

private:
    void ConvertDealFiles(TXMLImport& import);
    bool ConvertDealFile(TXMLImport& import, const QString& path, bool& clearLogging);
    void SetAside(const QString& path, TXMLImport& import);
    void CopyChosenDeals(const QStringList& controls, const QSet<QString>& runControls);

    TDealFileSettings m_settings;
    db::DataSet& m_staged;
    std::function<bool(const QString&)> m_copyDeal;
};
