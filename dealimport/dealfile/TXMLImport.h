#pragma once
// One deal file into the staging table MAREGTIMPORT: descrambled when it is scrambled,
// cleaned (commas inside double quotes become blanks, the quotes go), translated into
// XML by the translator (or, without a translation file, taken as XML itself), reshaped
// by the style sheet into REGT elements named after the staging columns, and scanned
// element by element into rows of the company. Every problem goes to ImpError.log in
// the import folder ("<file> <date time> <message>"); a file with any problem stages
// nothing (its rows are written in one transaction). A deal with a value its column
// cannot take (an amount or date that is none) or with a control number the company has
// staged already, or that comes twice in the file, is refused with its reason, and so
// is its file: no deal is staged without a value it came with, and none is lost.
//
// Deal files larger than MaxDealFileBytes are refused unread, so a huge file costs no
// memory. The file is converted in memory and stays as it came; with ImportXMLLogging
// the cleaned deal file and both XML work documents (<base>.xml, <base>XSLT.xml) are
// kept in <import folder>/Logging.
//
// Once every file of the run converted, the deal list is offered (ImportDialogSetting)
// or every staged deal of the company is taken; SelectedControls then lists the control
// numbers chosen and RunControls those the run offered. An empty ImportDialogSelection
// stands for Control, Owner1Type, Owner1LastName, Owner1FirstName, Lessee1LastName,
// Lessee1FirstName, VehVIN.

#include <QChar>
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace db {
class DataSet;
}

// What the deal-file road reads of the settings and the session, gathered once per run.
struct TDealFileSettings {
    QString importDir;  // ends with "/" when not empty
    QString importExt;
    QString importXMLFile;
    QString importXSLTFile;
    bool importXMLLogging = false;
    bool importDialogSetting = false;
    QString importDialogSelection;
    bool importFlushAfter = false;
    QString programFolder;
    QString dataFolder;
    int companyId = 0;

    static TDealFileSettings FromProgram();
};

// A deal file larger than this is refused without being read.
inline constexpr qint64 MaxDealFileBytes = 16 * 1024 * 1024;

class TDealImportOutcome;

class TXMLImport {
public:
    explicit TXMLImport(TDealFileSettings settings);

    QString ImportFileName;
    db::DataSet* Table = nullptr;
    bool Encrypted = false;
    QChar FieldDelimiter = u',';
    QChar RecordDelimiter = u'\n';
    bool FieldsQuoted = false;
    bool CryptKeyUpper = true;
    bool ClearLoggingDir = false;
    int NoOfFiles = 0;
    QString SelectedControls;
    // Told each deal of a file that failed, with the reason (none when not given).
    TDealImportOutcome* Outcome = nullptr;

    // The deal list, modal: fills SelectedControls through ChooseDeals and deletes through
    // DeleteDeal; the window's when not given.
    std::function<void(TXMLImport& import, const QStringList& dealLines)> dealList;

    // Converts the deal file; false when it failed (its problems are in the log).
    bool ImportFile();
    // The deal list over the company's staged rows.
    void ShowDealList();
    // Every staged deal of the company.
    void SelectAllDeals();
    // Removes the company's staged deal of that control number.
    void DeleteDeal(const QString& control);
    // Adds the control numbers to SelectedControls (each followed by ",").
    void ChooseDeals(const QStringList& controls);
    // The company's staged rows as the deal list shows them: per row, one quoted
    // "column=value" pair per position of ImportDialogSelection.
    QStringList BuildDealLines();

    // The control numbers of the staged rows this run offered (listed or taken).
    const QSet<QString>& RunControls() const { return m_runControls; }
    // What the last file's conversion logged.
    const QStringList& Problems() const { return m_problems; }
    // The control numbers the run's files staged, in order.
    const QStringList& StagedControls() const { return m_stagedControls; }
    // ImpError.log of the import folder (of the deal file's folder without one).
    QString LogFileName() const;

    // The single steps, public for their tests.
    static QByteArray Descramble(const QByteArray& data, const QString& fileName, bool cryptKeyUpper,
                                 bool translationFile);
    static QString BlankQuotedDelimiters(const QString& line, QChar fieldDelimiter, QChar recordDelimiter,
                                         bool fieldsQuoted);
    static QString ReverseText(const QString& text);
    // Month, day and year of an MMDDYYYY text when the text is not a date as it stands.
    static QDate ParseImportDate(const QString& text);

    // A line of ImpError.log about the current file.
    void Log(const QString& message);

private:
    bool OpenImportFile(QByteArray& content, bool& tableWasOpen);
    // The Logging folder made (emptied first when clear) while logging, else removed.
    void PrepareLoggingFolder(bool clear);
    // A copy of a work document in the Logging folder, while logging.
    void LogWorkFile(const QString& name, const QByteArray& content);
    bool PrepareDealFile(QByteArray& content);
    bool TranslateToXml(const QByteArray& content);
    bool TakeAsXml(QByteArray& content);
    bool ApplyStyleSheet();
    bool ScanXml();
    // Appends and posts the deal; false (the row cancelled, the reason told) when it is
    // refused.
    bool AddImportedRecord(const std::vector<std::pair<QString, QString>>& values);
    void SetFieldValue(const QString& value, const QString& column);
    QString SelectionColumn(int position) const;
    bool IsCompanyRow() const;
    // The control numbers of the company's deals staged already, into m_knownControls.
    void ReadKnownControls();
    // SelectAllDeals by the control numbers alone; false when the table's order or filter
    // asks for walking it.
    bool SelectControlsInKeyOrder();

    TDealFileSettings m_settings;
    int m_converted = 0;
    // The work documents of the current file (translated, reshaped) and the names their
    // logging copies take.
    QByteArray m_xml;
    QByteArray m_styled;
    QString m_xmlName;
    QString m_xsltName;
    QStringList m_problems;
    QSet<QString> m_runControls;
    QStringList m_stagedControls;
    // The control numbers of the company staged before the current file (read from the
    // table at the run's first file), and those the current file brought so far (in their
    // order, and as a set to look them up).
    QSet<QString> m_knownControls;
    bool m_knownControlsRead = false;
    QStringList m_fileControls;
    QSet<QString> m_fileControlSet;
    // The deals of the current file refused, with their reasons.
    QList<std::pair<QString, QString>> m_refused;
};
