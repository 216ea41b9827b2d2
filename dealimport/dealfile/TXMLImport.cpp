/*
 * Converts one deal file at a time into staged deals and, after the last, settles which staged
 * deals are chosen. ImportFile leads the content through memory: read, descrambled and unquoted,
 * translated to XML or taken as XML, restyled into m_styled, then scanned into rows of Table. A
 * file is staged whole or not at all, and its failures go through Log. ImportFileName, Table and
 * NoOfFiles must be set before ImportFile is called. The sets of known, staged and offered control
 * numbers live as long as the object, so one object serves a whole run.
 */
#include "TXMLImport.h"

#include "TDealImport.h"
#include "TDealXml.h"
#include "Descramblers.h"
#include "Trellan.h"
#include "ValueConversions.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/SqlDialect.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "env/FileUtils.h"
#include "env/TKELBApplication.h"
#include "env/TextUtils.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"
#include "ui/TDealImportOutcome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTextStream>

#include <stdexcept>

namespace {

const QString ZjrExt = QStringLiteral("ZJR");
const QString QjvExt = QStringLiteral("QJV");
// The element of the restyled XML whose end tag completes one deal.
const QString RecordElement = QStringLiteral("REGT");
// A place in the list of columns that stands for no column: it keeps its position in a deal's line
// but has no value.
const QString TempPosition = QStringLiteral("TEMP");
const QString DefaultDealListColumns =
    QStringLiteral("Control,Owner1Type,Owner1LastName,Owner1FirstName,Lessee1LastName,Lessee1FirstName,VehVIN");

// The copies the logging keeps are no record of the deals: the deal file itself stays as it
// came until its deals are staged, and a conversion cut short starts again from it. So
// they are not waited for on the disk.
bool WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // Comparing the written count with the size makes a short write count as a failure too.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size()
           && file.flush();
}

// The translator library of the program folder, loaded for one conversion.
class TTrellan {
public:
    // Loads the library and resolves all its entry points, or throws; an object that exists can
    // therefore call each pointer without testing it.
    explicit TTrellan(const QString& path) : m_library(path)
    {
        if (!m_library.load())
            throw std::runtime_error(
                (QStringLiteral("DLL Load Error: ") + path + QStringLiteral(" (") + m_library.errorString() + u')')
                    .toStdString());
        m_create = reinterpret_cast<TrellanCreateFn>(m_library.resolve("TrellanCreate"));
        m_destroy = reinterpret_cast<TrellanDestroyFn>(m_library.resolve("TrellanDestroy"));
        m_setFile = reinterpret_cast<TrellanSetTextFn>(m_library.resolve("TrellanSetTranslationFile"));
        m_setInput = reinterpret_cast<TrellanSetTextFn>(m_library.resolve("TrellanSetInput"));
        m_setOption = reinterpret_cast<TrellanSetOptionFn>(m_library.resolve("TrellanSetOption"));
        m_result = reinterpret_cast<TrellanGetResultFn>(m_library.resolve("TrellanGetResult"));
        m_lastError = reinterpret_cast<TrellanLastErrorFn>(m_library.resolve("TrellanLastError"));
        if (!m_create || !m_destroy || !m_setFile || !m_setInput || !m_setOption || !m_result || !m_lastError) {
            // The destructor does not run for an object whose constructor throws, and a QLibrary
            // does not unload when it goes, so it is done by hand.
            m_library.unload();
            throw std::runtime_error((QStringLiteral("DLL Load Error: ") + path
                                      + QStringLiteral(" (not the deal-file translator)"))
                                         .toStdString());
        }
    }
    // The entry points are invalid after this, so what Translate returns must hold nothing of the
    // library's memory.
    ~TTrellan() { m_library.unload(); }
    TTrellan(const TTrellan&) = delete;
    TTrellan& operator=(const TTrellan&) = delete;

    // The four calls in their order; false with the translator's reason.
    bool Translate(const QString& translationFile, const QString& deals, QString& xml, QString& problem)
    {
        TrellanTranslator* translator = m_create();
        if (!translator) {
            problem = QStringLiteral("the translator could not be created");
            return false;
        }
        // QString already holds UTF-16, so the translator reads the strings in place. They must
        // outlive the calls, which the references of the parameters ensure.
        const auto text = [](const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); };
        const char16_t* result = nullptr;
        std::size_t length = 0;
        // Each call gives 0 on success, and the chain stops at the first failure, so the error
        // fetched below is asked for directly after the call that failed.
        const bool ok = m_setFile(translator, text(translationFile), std::size_t(translationFile.size())) == 0
                        && m_setInput(translator, text(deals), std::size_t(deals.size())) == 0
                        && m_setOption(translator, TrellanOptionTrim) == 0
                        && m_result(translator, &result, &length) == 0;
        if (ok) {
            // Copied by its length before the translator is destroyed below; the same holds for
            // the error text.
            xml = QString(reinterpret_cast<const QChar*>(result), qsizetype(length));
        } else {
            std::size_t errorLength = 0;
            const char16_t* error = m_lastError(translator, &errorLength);
            problem = QString(reinterpret_cast<const QChar*>(error), qsizetype(errorLength));
        }
        m_destroy(translator);
        return ok;
    }

private:
    QLibrary m_library;
    TrellanCreateFn m_create = nullptr;
    TrellanDestroyFn m_destroy = nullptr;
    TrellanSetTextFn m_setFile = nullptr;
    TrellanSetTextFn m_setInput = nullptr;
    TrellanSetOptionFn m_setOption = nullptr;
    TrellanGetResultFn m_result = nullptr;
    TrellanLastErrorFn m_lastError = nullptr;
};

} // namespace

TDealFileSettings TDealFileSettings::FromProgram()
{
    TDealFileSettings settings;
    settings.companyId = ActiveCompanyId();
    if (Global) {
        settings.importDir = Global->GetImportDir();
        // Later code appends names such as ImpError.log straight to the folder, so C:/Deals
        // becomes C:/Deals/. An empty folder stays empty: a lone slash would point to the root.
        if (!settings.importDir.isEmpty() && !settings.importDir.endsWith(u'/'))
            settings.importDir += u'/';
        settings.importExt = Global->GetImportExt();
        settings.importXMLFile = Global->GetImportXMLFile();
        settings.importXSLTFile = Global->GetImportXSLTFile();
        settings.importXMLLogging = Global->GetImportXMLLogging();
        settings.importDialogSetting = ImportDialogSetting();
        settings.importDialogSelection = Global->GetImportDialogSelection();
        settings.importFlushAfter = Global->GetImportFlushAfter();
    }
    // Without the application object both folders keep the values a new settings object has.
    if (KELBApplication) {
        settings.programFolder = KELBApplication->ProgramFolder();
        settings.dataFolder = KELBApplication->DataFolder();
    }
    return settings;
}

TXMLImport::TXMLImport(TDealFileSettings settings) : m_settings(std::move(settings))
{
    // Without a choice of columns the list and the taking of all deals use the staging
    // table's own: control number, owner type, owner's and lessee's names, VIN.
    if (m_settings.importDialogSelection.trimmed().isEmpty())
        m_settings.importDialogSelection = DefaultDealListColumns;
}

QString TXMLImport::LogFileName() const
{
    // The file converted may be a work copy outside the import folder; the log stays
    // where the clerk's support looks for it.
    if (!m_settings.importDir.isEmpty())
        return m_settings.importDir + QStringLiteral("ImpError.log");
    return QFileInfo(ImportFileName).absolutePath() + QStringLiteral("/ImpError.log");
}

void TXMLImport::Log(const QString& message)
{
    // Kept even when the log cannot be written. The deal-file road reports the first problem as
    // the file's reason, so the order of logging matters.
    m_problems << message;
    QFile log(LogFileName());
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&log);
    // All three texts go in with a single arg call, so a percent sign and digit inside a file name
    // or message is not taken for a placeholder.
    out << QStringLiteral("%1 %2 %3")
               .arg(QFileInfo(ImportFileName).fileName(),
                    Clock::Now().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")), message)
        << '\n';
}

QString TXMLImport::ReverseText(const QString& text)
{
    QString reversed;
    reversed.reserve(text.size());
    for (qsizetype i = text.size(); i > 0; --i)
        reversed += text.at(i - 1);
    return reversed;
}

// The extension picks the method: ZJR keeps its leading key bytes and has the rest descrambled by
// them, QJV with a translation file uses the fixed key, and anything else is keyed by its own
// reversed name. For the last, Deal1.txt with cryptKeyUpper gives the key TXT.1LAED, so a renamed
// file can no longer be read; work copies must keep the name.
QByteArray TXMLImport::Descramble(const QByteArray& data, const QString& fileName, bool cryptKeyUpper,
                                  bool translationFile)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.compare(ZjrExt, Qt::CaseInsensitive) == 0)
        return data.left(kelbplugin::HeaderKeySize) + kelbplugin::DescrambleHeaderKey(data);
    if (suffix.compare(QjvExt, Qt::CaseInsensitive) == 0 && translationFile)
        return kelbplugin::XorFixedKey(data);
    const QString name = QFileInfo(fileName).fileName();
    return kelbplugin::XorCyclic(data, ReverseText(cryptKeyUpper ? name.toUpper() : name).toLatin1());
}

// Replaces delimiters inside quotes by blanks of the same length and leaves the quotes. With a
// comma as field delimiter, "Smith, Ann",12 becomes "Smith  Ann",12. A doubled quote switches the
// state twice and so changes nothing; without fieldsQuoted the line comes back as it was.
QString TXMLImport::BlankQuotedDelimiters(const QString& line, QChar fieldDelimiter, QChar recordDelimiter,
                                          bool fieldsQuoted)
{
    QString out = line;
    bool quoted = false;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (fieldsQuoted && c == u'"')
            quoted = !quoted;
        else if (quoted && (c == fieldDelimiter || c == recordDelimiter))
            out[i] = u' ';
    }
    return out;
}

QDate TXMLImport::ParseImportDate(const QString& text)
{
    const QString value = text.trimmed();
    // Each layout has its separators: a text without them (MMDDYYYY) is none of them.
    if (value.contains(u'/') || value.contains(u'-')) {
        // Tried in this order: 3/7/2024 does not fit the two-digit layout but fits the second and
        // is March 7.
        for (const char* layout : {"MM/dd/yyyy", "M/d/yyyy", "yyyy-MM-dd"}) {
            const QDate date = QDate::fromString(value, QLatin1String(layout));
            if (date.isValid())
                return date;
        }
    }
    bool month = false;
    bool day = false;
    bool year = false;
    // Cut by position: 03072024 gives month 03, day 07 and year 2024. Numbers that form no date,
    // such as month 13, give an invalid QDate, which SetFieldValue refuses through isValid.
    const QDate date(value.mid(4, 4).toInt(&year), value.left(2).toInt(&month), value.mid(2, 2).toInt(&day));
    return month && day && year ? date : QDate();
}

bool TXMLImport::OpenImportFile(QByteArray& content, bool& tableWasOpen)
{
    QFile file(ImportFileName);
    // Refused by its size before anything is read into memory.
    if (file.exists() && file.size() > MaxDealFileBytes) {
        Log(QStringLiteral("Import file too large: %1 (%2 bytes; at most %3 are read)")
                .arg(ImportFileName)
                .arg(file.size())
                .arg(MaxDealFileBytes));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        Log(QStringLiteral("Unable to open import file: ") + ImportFileName);
        return false;
    }
    // One byte more than allowed is asked for, so a file that grew after the size test is noticed
    // instead of being silently cut at the limit.
    content = file.read(MaxDealFileBytes + 1);
    if (content.size() > MaxDealFileBytes) {
        Log(QStringLiteral("Import file too large: ") + ImportFileName);
        return false;
    }
    // Tells ImportFile whether to close the table again. On the returns above it keeps the
    // caller's true, so a table this method never touched is not closed.
    tableWasOpen = Table->Active();
    try {
        if (!tableWasOpen)
            Table->Open();
    } catch (const std::exception&) {
        Log(QStringLiteral("Unable to open destination table: MAREGTIMPORT"));
        return false;
    }
    return true;
}

// With clear set, which the deal-file road does for the first file of a run, the copies of the run
// before are deleted. Later files leave them, so one run's copies stay together. With logging off,
// an existing folder is emptied and removed in either case.
void TXMLImport::PrepareLoggingFolder(bool clear)
{
    const QString folder = m_settings.importDir + QStringLiteral("Logging");
    if (m_settings.importXMLLogging && !clear) {
        QDir().mkpath(folder);
    } else if (QFileInfo(folder).isDir()) {
        DeleteFolderFiles(folder);
        if (!m_settings.importXMLLogging)
            QDir().rmdir(folder);
    }
}

void TXMLImport::LogWorkFile(const QString& name, const QByteArray& content)
{
    if (!m_settings.importXMLLogging)
        return;
    const QString folder = m_settings.importDir + QStringLiteral("Logging");
    QDir().mkpath(folder);
    // The result is ignored on purpose: a copy that cannot be written must not stop the
    // conversion.
    WriteFile(folder + u'/' + name, content);
}

bool TXMLImport::PrepareDealFile(QByteArray& content)
{
    if (Encrypted)
        content = Descramble(content, ImportFileName, CryptKeyUpper, !m_settings.importXMLFile.isEmpty());
    // Tested after descrambling, because scrambled bytes may rightly contain zeros. A zero left
    // now means a wrong key or a binary file; UTF-16 text is refused here as well.
    if (content.contains('\0')) {
        Log(QStringLiteral("Import file is not text: ") + ImportFileName);
        return false;
    }
    // Only text for the translator is unquoted. Without a translation file the content is XML
    // already, and its quotes belong to the attributes.
    if (!m_settings.importXMLFile.isEmpty()) {
        QStringList lines = QString::fromUtf8(content).split(RecordDelimiter);
        for (QString& line : lines) {
            // The delimiters must be blanked before the quotes go: once they are gone, the comma
            // in "Smith, Ann" would look like the start of another field.
            line = BlankQuotedDelimiters(line, FieldDelimiter, RecordDelimiter, FieldsQuoted);
            line.remove(u'"');
        }
        content = lines.join(RecordDelimiter).toUtf8();
    }
    LogWorkFile(QFileInfo(ImportFileName).fileName(), content);
    return true;
}

bool TXMLImport::TranslateToXml(const QByteArray& content)
{
    const QString library = m_settings.programFolder + TDealImport::TranslatorLibrary();
    if (m_settings.companyId <= 0 || !QFileInfo(library).isFile()) {
        Log(QStringLiteral("The translator %1 cannot be used.").arg(library));
        return false;
    }
    QString xml;
    QString problem;
    bool translated = false;
    try {
        // Lives only inside the try block, so the library is unloaded before the outcome is looked
        // at; xml and problem are declared outside for that reason. Loading failures throw, while
        // a failed translation returns false with its reason.
        TTrellan translator(library);
        translated = translator.Translate(m_settings.importXMLFile, QString::fromUtf8(content), xml, problem);
    } catch (const std::runtime_error& error) {
        Log(QString::fromUtf8(error.what()));
        ShowMessageOk(QString::fromUtf8(error.what()), mtError);
        return false;
    }
    if (!translated) {
        Log(QStringLiteral("Error translating: ") + problem);
        ShowMessageOk(QStringLiteral("Error translating"), mtError);
        return false;
    }
    m_xml = xml.toUtf8();
    LogWorkFile(m_xmlName, m_xml);
    return true;
}

// The way without a translation file: the content takes the place of the translator's output. It
// is moved, not copied, so the caller's content must not be used afterwards.
bool TXMLImport::TakeAsXml(QByteArray& content)
{
    if (m_settings.companyId <= 0) {
        Log(QStringLiteral("No company is selected."));
        return false;
    }
    m_xml = std::move(content);
    return true;
}

bool TXMLImport::ApplyStyleSheet()
{
    // No message is needed here, since TranslateToXml and TakeAsXml have already refused and
    // logged a missing company.
    if (m_settings.companyId <= 0)
        return false;
    QFile sheet(m_settings.importXSLTFile);
    if (!sheet.open(QIODevice::ReadOnly) || sheet.size() > MaxDealFileBytes) {
        Log(QStringLiteral("Unable to read the style sheet ") + m_settings.importXSLTFile);
        return false;
    }
    try {
        m_styled = dealxml::Transform(m_xml, sheet.readAll(), m_settings.importXSLTFile);
    } catch (const TDealXmlError& error) {
        Log(QString::fromUtf8(error.what()));
        return false;
    }
    // No longer needed once the styled document exists; a large file would otherwise be held in
    // both forms while it is staged.
    m_xml.clear();
    LogWorkFile(m_xsltName, m_styled);
    return true;
}

bool TXMLImport::ScanXml()
{
    // Takes the document out of the member, so nothing of this file is left there for the next
    // one, whatever the way out.
    const QByteArray document = std::exchange(m_styled, QByteArray());
    std::vector<std::pair<QString, QString>> values;
    m_fileControls.clear();
    m_fileControlSet.clear();
    m_refused.clear();
    // Read once a run; each file's deals join them as they are committed.
    if (!m_knownControlsRead) {
        ReadKnownControls();
        m_knownControlsRead = true;
    }
    bool scanned = true;
    {
        // The file's deals are staged together or not at all; each deal's row is posted in
        // a savepoint of its own, kept in memory.
        db::Transaction staging(Table->GetDatabase(), db::Transaction::SavepointScratch::Memory);
        try {
            dealxml::Scan(
                document, RecordElement,
                [&values](const QString& name, const QString& text) {
                    // A name that comes twice within a deal keeps its first place but takes the
                    // last text: Control 100, VehVIN X, Control 200 ends as Control 200, VehVIN X.
                    // The vector keeps the order of the document, in which the fields are then
                    // set.
                    for (auto& entry : values) {
                        if (entry.first == name) {
                            entry.second = text;
                            return;
                        }
                    }
                    values.emplace_back(name, text);
                },
                [this, &values] {
                    // The result is not looked at: the scan goes on after a refused deal, so that
                    // one pass finds the problems of all the deals. m_refused decides at the end.
                    AddImportedRecord(values);
                    values.clear();
                });
            // One refused deal holds back the whole file. Of deals 101, 102 and 103 with a bad
            // date in 102, nothing is committed: 101 and 103 stand in m_fileControls, 102 with its
            // reason in m_refused, and all three are reported below.
            if (m_refused.isEmpty())
                staging.Commit();
            else
                scanned = false;
        } catch (const TDealXmlError& error) {
            // Only XML errors end here. Others, such as a database error, leave the method and are
            // caught by the deal-file road around the conversion.
            Log(QString::fromUtf8(error.what()));
            scanned = false;
        }
    }
    if (!scanned) {
        // The transaction's block has ended without a commit by now, so this drops the rows the
        // table still shows from the refused file.
        Table->Refresh();
        // Every deal of the file waits in the file set aside: those refused with their
        // reason, the others for the file's.
        if (Outcome) {
            const QString file = QFileInfo(ImportFileName).fileName();
            for (const QString& control : std::as_const(m_fileControls))
                Outcome->NotImported(control, QStringLiteral("%1 was refused as a whole (see its reason).").arg(file));
            for (const auto& [deal, reason] : std::as_const(m_refused))
                Outcome->NotImported(deal, reason);
        }
        return false;
    }
    // Joined only after the commit. Had a refused file's numbers been added, a later file with the
    // same deals would be turned away as staged already.
    m_stagedControls += m_fileControls;
    for (const QString& control : std::as_const(m_fileControls))
        m_knownControls.insert(control);
    return true;
}

bool TXMLImport::AddImportedRecord(const std::vector<std::pair<QString, QString>>& values)
{
    // Opens a new row that must end in Post or Cancel on every way out, or the next deal would
    // find the table still in its edit.
    Table->Append();
    QStringList reasons;
    // A bad value does not end the loop, so the refusal names every bad field of the deal
    // together.
    for (const auto& [name, value] : values) {
        try {
            SetFieldValue(value, name);
        } catch (const std::exception& error) {
            reasons << QString::fromUtf8(error.what());
            Log(QStringLiteral("Control: %1 %2")
                    .arg(Table->FieldByName(QStringLiteral("Control"))->AsString(), QString::fromUtf8(error.what())));
        }
    }
    // Read back from the field, not from values, so that the comparisons below use the number as
    // it is stored, after SetFieldValue has stripped and simplified it.
    const QString control = Table->FieldByName(QStringLiteral("Control"))->AsString();
    // A deal is known by its control number: a second one of the same number would be
    // lost beside the first.
    const QString deal = control.isEmpty()
                             ? QStringLiteral("%1, deal %2")
                                   .arg(QFileInfo(ImportFileName).fileName())
                                   .arg(m_fileControls.size() + m_refused.size() + 1)
                             : control;
    QString keyProblem;
    if (control.isEmpty())
        keyProblem = QStringLiteral("the deal has no control number.");
    else if (m_fileControlSet.contains(control))
        keyProblem = QStringLiteral("the control number comes twice in the deal file.");
    else if (m_knownControls.contains(control))
        keyProblem = QStringLiteral("a deal with this control number is staged already; import or delete it first.");
    if (!keyProblem.isEmpty()) {
        Log(QStringLiteral("Control: %1 %2").arg(control, keyProblem));
        reasons << keyProblem;
    }
    if (!reasons.isEmpty()) {
        Table->Cancel();
        m_refused.append({deal, reasons.join(u' ')});
        return false;
    }
    // What the checks above cannot foresee, such as a rule of the database, shows only when the
    // row is posted and refuses the deal in the same way.
    try {
        Table->Post();
    } catch (const std::exception& error) {
        Log(QStringLiteral("Control: %1 %2").arg(control, QString::fromUtf8(error.what())));
        Table->Cancel();
        m_refused.append({deal, QString::fromUtf8(error.what())});
        return false;
    }
    // List and set are filled together and only after a successful Post: the list keeps the file's
    // order for the reports, the set answers the test for duplicates quickly.
    m_fileControls << control;
    m_fileControlSet.insert(control);
    return true;
}

void TXMLImport::SetFieldValue(const QString& value, const QString& column)
{
    db::Field* field = Table->FindField(column);
    // A column the table does not have is logged and passed over; it does not refuse the deal,
    // unlike a bad amount or date, which throws.
    if (!field) {
        Log(QStringLiteral("Field '%1' not found").arg(column));
        return;
    }
    switch (field->DataType()) {
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
        // NaN is what a style sheet's number() gives for text that is no number; the field then
        // stays as the new row had it.
        if (value.compare(QLatin1String("NaN"), Qt::CaseInsensitive) != 0)
            field->SetAsInteger(value.trimmed().toInt());
        break;
    case db::FieldType::Float:
    case db::FieldType::Currency: {
        bool ok = false;
        const double amount = value.trimmed().toDouble(&ok);
        if (!ok)
            throw std::runtime_error(QStringLiteral("'%1' is not a valid amount for %2").arg(value, column).toStdString());
        // An amount without a decimal point counts in hundredths: 125000 is stored as 1250.00,
        // while 1250.5 is taken as it stands.
        field->SetAsFloat(value.contains(u'.') ? amount : amount / 100.0);
        break;
    }
    case db::FieldType::Date:
    case db::FieldType::Time:
    case db::FieldType::DateTime: {
        const QDate date = ParseImportDate(value);
        if (!date.isValid())
            throw std::runtime_error(QStringLiteral("'%1' is not a valid date for %2").arg(value, column).toStdString());
        field->SetAsDate(date);
        break;
    }
    default:
        // Simplifying also joins runs of blanks, so the "Smith  Ann" left by a blanked comma is
        // stored as "Smith Ann".
        field->SetAsString(StripChars(value, kelbplugin::StrippedPunctuation()).simplified());
        break;
    }
    // The company is what IsCompanyRow and the queries select by, so a row without it would never
    // be offered. It is filled in with the first value that is stored; a number already there is
    // kept.
    db::Field* company = Table->FieldByName(QStringLiteral("CompanyId"));
    if (company->IsNull())
        company->SetAsInteger(m_settings.companyId);
}

bool TXMLImport::ImportFile()
{
    // The problems are those of one file, so the reason reported for it cannot come from the file
    // before.
    m_problems.clear();
    const QFileInfo info(ImportFileName);
    // Names for the logged copies: A1.QJV is logged under its own name, as A1.xml and as
    // A1XSLT.xml. Only the last extension is cut, so A1.v2.QJV gives A1.v2.xml.
    m_xmlName = info.completeBaseName() + QStringLiteral(".xml");
    m_xsltName = info.completeBaseName() + QStringLiteral("XSLT.xml");
    if (!info.exists())
        Log(QStringLiteral("Import file not found: ") + ImportFileName);

    QByteArray content;
    bool tableWasOpen = true;
    bool ok = OpenImportFile(content, tableWasOpen);
    // Runs even when the file could not be opened: the clearing is asked for with the first file
    // only and would otherwise be lost for the run.
    PrepareLoggingFolder(ClearLoggingDir);
    // The file is converted in memory (written only as the logging's copies), so it stays
    // as it came whatever the end.
    ok = ok && PrepareDealFile(content);
    if (ok) {
        ok = !m_settings.importXMLFile.isEmpty() ? TranslateToXml(content) : TakeAsXml(content);
        content.clear();
        ok = ok && ApplyStyleSheet() && ScanXml();
        m_xml.clear();
        m_styled.clear();
    }
    // Closes only what OpenImportFile opened; the selection below opens the table for itself when
    // it needs it.
    if (!tableWasOpen && Table->Active())
        Table->Close();
    // The count rises only for converted files, so it reaches NoOfFiles only when none failed.
    // With three files and the second failing it ends at 2, and no deals are offered.
    if (ok && ++m_converted == NoOfFiles) {
        if (m_settings.importDialogSetting)
            ShowDealList();
        else
            SelectAllDeals();
    }
    return ok;
}

// Positions count from 1. With "Control, TEMP,VehVIN", 1 gives Control, 3 gives VehVIN, and both 2
// and 4 give an empty name, which callers treat as no column.
QString TXMLImport::SelectionColumn(int position) const
{
    const QStringList columns = m_settings.importDialogSelection.split(u',');
    const QString column = position <= columns.size() ? columns.at(position - 1).trimmed() : QString();
    return column.compare(TempPosition, Qt::CaseInsensitive) == 0 ? QString() : column;
}

void TXMLImport::ReadKnownControls()
{
    // The control numbers alone, straight from the table: walking the table would read
    // every staged deal whole for each deal file.
    if (const auto* table = dynamic_cast<const db::Table*>(Table)) {
        db::Query known(table->SharedDatabase(),
                        QStringLiteral("SELECT Control FROM %1 WHERE CompanyId = ?").arg(db::SqlDialect::Quote(table->TableName())));
        known.SetParam(0, m_settings.companyId);
        known.Open();
        for (; !known.Eof(); known.Next())
            m_knownControls.insert(known.FieldAt(0)->AsString());
        return;
    }
    // The way for a data set that is not a db::Table. It needs the table open, which
    // OpenImportFile has seen to, and it moves the current row.
    for (Table->First(); !Table->Eof(); Table->Next()) {
        if (IsCompanyRow())
            m_knownControls.insert(Table->FieldByName(QStringLiteral("Control"))->AsString());
    }
}

bool TXMLImport::IsCompanyRow() const
{
    // Looks at the current row only; the staging table also holds the deals of other companies.
    return Table->FieldByName(QStringLiteral("CompanyId"))->AsInteger() == m_settings.companyId;
}

// Makes one line for each staged deal of the company, with quoted name=value pairs such as
// "Control=1001","Owner1LastName=Smith". Deals staged by earlier runs are included.
QStringList TXMLImport::BuildDealLines()
{
    QStringList lines;
    const bool wasOpen = Table->Active();
    // The deals as they are staged now, another station's of this run among them.
    if (wasOpen)
        Table->Refresh();
    else
        Table->Open();
    const QStringList positions = m_settings.importDialogSelection.split(u',');
    for (Table->First(); !Table->Eof(); Table->Next()) {
        if (!IsCompanyRow())
            continue;
        QStringList pairs;
        for (int position = 1; position <= positions.size(); ++position) {
            const QString name = positions.at(position - 1).trimmed();
            const QString column = SelectionColumn(position);
            // A missing or TEMP column still yields its pair with nothing after the equals sign,
            // so each pair stays at its position in the line.
            const db::Field* field = column.isEmpty() ? nullptr : Table->FindField(column);
            QString pair = name + u'=' + (field ? field->AsString() : QString());
            // Quotes within a value are doubled, so that the reader of the line can tell them from
            // the closing one.
            pairs << u'"' + pair.replace(u'"', QStringLiteral("\"\"")) + u'"';
        }
        lines << pairs.join(u',');
        // Collects the deals offered in this run; DeleteDeal takes one out again.
        m_runControls.insert(Table->FieldByName(QStringLiteral("Control"))->AsString());
    }
    if (!wasOpen)
        Table->Close();
    return lines;
}

void TXMLImport::ShowDealList()
{
    const QStringList lines = BuildDealLines();
    // The handler also receives this object, so it can give its choice back through ChooseDeals.
    // Without a handler SelectedControls stays as it was.
    if (dealList)
        dealList(*this, lines);
}

// Takes the values of the first selection column from all the company's rows. When that column is
// empty or unknown to the table, nothing is selected.
void TXMLImport::SelectAllDeals()
{
    const QString column = SelectionColumn(1);
    const bool wasOpen = Table->Active();
    if (!wasOpen)
        Table->Open();
    db::Field* field = column.isEmpty() ? nullptr : Table->FindField(column);
    // The short way is only for the control number. It returns false before it has added anything,
    // so the walk below cannot select a deal twice.
    if (field && field->FieldName().compare(QLatin1String("Control"), Qt::CaseInsensitive) == 0
        && SelectControlsInKeyOrder()) {
        if (!wasOpen)
            Table->Close();
        return;
    }
    // A table opened just above has read its rows afresh; only one that was open before may show
    // old ones.
    if (wasOpen && field)
        Table->Refresh();
    for (Table->First(); field && !Table->Eof(); Table->Next()) {
        if (!IsCompanyRow())
            continue;
        SelectedControls += field->AsString() + u',';
        m_runControls.insert(Table->FieldByName(QStringLiteral("Control"))->AsString());
    }
    if (!wasOpen)
        Table->Close();
}

bool TXMLImport::SelectControlsInKeyOrder()
{
    // The control numbers alone, in the order of the table's key, when the table shows
    // every row in that order; otherwise the table is walked.
    const auto* table = dynamic_cast<const db::Table*>(Table);
    // A filter would hide rows from the walk and a named index could order them otherwise, so the
    // query would not give the same deals in the same order.
    if (!table || table->Filtered() || !table->IndexName().isEmpty())
        return false;
    const QStringList order = table->IndexFieldNames().isEmpty() ? table->Def().PrimaryKey()
                                                                 : table->IndexFieldNames().split(u';');
    // The company is fixed by the WHERE clause, so ordering by Control equals the key's order only
    // when the key is exactly these two columns in this order.
    if (order.size() != 2 || order.at(0).trimmed().compare(QLatin1String("CompanyId"), Qt::CaseInsensitive) != 0
        || order.at(1).trimmed().compare(QLatin1String("Control"), Qt::CaseInsensitive) != 0)
        return false;
    db::Query controls(table->SharedDatabase(),
                       QStringLiteral("SELECT Control FROM %1 WHERE CompanyId = ? ORDER BY Control, %2")
                           .arg(db::SqlDialect::Quote(table->TableName()), db::SqlDialect::RowId()));
    controls.SetParam(0, m_settings.companyId);
    controls.Open();
    for (; !controls.Eof(); controls.Next()) {
        const QString control = controls.FieldAt(0)->AsString();
        SelectedControls += control + u',';
        m_runControls.insert(control);
    }
    return true;
}

void TXMLImport::ChooseDeals(const QStringList& controls)
{
    // The same form as in SelectAllDeals, each number followed by a comma, as in "1001,1002,";
    // ImportDealFiles skips the empty part after the last one.
    for (const QString& control : controls)
        SelectedControls += control + u',';
}

void TXMLImport::DeleteDeal(const QString& control)
{
    const bool wasOpen = Table->Active();
    if (!wasOpen)
        Table->Open();
    // Located by company and number together, so another company's deal of the same number is not
    // touched. A deal already gone is no error.
    if (Table->Locate(QStringLiteral("CompanyId;Control"), {m_settings.companyId, control}))
        Table->Delete();
    // A deleted deal is no longer one the run offered, so the steps after the choice do not report
    // it as left out.
    m_runControls.remove(control);
    if (!wasOpen)
        Table->Close();
}
