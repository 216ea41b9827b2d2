/*
 * Converts the files of the import folder in name order with a single TXMLImport, then copies the
 * deals whose control numbers that object holds in SelectedControls. The object carries its
 * settings, choice and run's control numbers from file to file, so the loop has to finish before
 * the choice is read. A standard exception from one file is shown and the next file follows, while
 * an exception from copying a deal ends the run after the flush.
 */
#include "TDealFileRoad.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace {

const QString QjvExt = QStringLiteral("QJV");
const QString ZjrExt = QStringLiteral("ZJR");

// The index counts from 1 over the pieces between quotes: HEADER:"A","B" splits into HEADER: then
// A, a comma, B and an empty piece, so index 4 gives B. An index past the end gives an empty
// string.
QString ExtractQuotedField(const QString& line, int index)
{
    const QStringList parts = line.split(u'"');
    return index <= parts.size() ? parts.at(index - 1) : QString();
}

} // namespace

TDealFileRoad::TDealFileRoad(TDealFileSettings settings, db::DataSet& staged,
                             std::function<bool(const QString&)> copyDeal)
    : m_settings(std::move(settings)), m_staged(staged), m_copyDeal(std::move(copyDeal))
{
}

QString TDealFileRoad::FailedFolder(const QString& importDir)
{
    return importDir + QStringLiteral("Failed/");
}

void TDealFileRoad::UnpackHeaderDealFile(const QString& path)
{
    QFile file(path);
    // A file too large to convert is left for the conversion to refuse.
    if (file.size() > MaxDealFileBytes || !file.open(QIODevice::ReadOnly))
        return;
    // peek does not move the read position, so readAll below still returns the file from its first
    // byte.
    if (!file.peek(7).startsWith("HEADER:"))
        return;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    file.close();
    QString header;
    QString out;
    for (QString line : lines) {
        // Splitting at the line feed leaves the carriage return on the line; it would otherwise
        // end up in front of the CR LF added below.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A header holds for the data lines after it until the next one: HEADER:"A","B" followed
        // by DEAL DATA:x gives B,x. A data line before the first header gets nothing in front, not
        // even the comma.
        if (line.startsWith(QLatin1String("HEADER:")))
            header = ExtractQuotedField(line, 4) + u',';
        else if (line.startsWith(QLatin1String("DEAL DATA:")))
            out += header + line.mid(10) + QStringLiteral("\r\n");
    }
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves the original deal file as it was.
    QSaveFile rewritten(path);
    if (rewritten.open(QIODevice::WriteOnly)) {
        rewritten.write(out.toUtf8());
        rewritten.commit();
    }
}

void TDealFileRoad::SetAside(const QString& path, TXMLImport& import)
{
    if (!QFileInfo(path).isFile())
        return;
    const QString folder = FailedFolder(m_settings.importDir);
    QDir().mkpath(folder);
    const QString name = QFileInfo(path).fileName();
    // Earlier failures of the same name are kept: if deal.QJV is taken, deal.QJV.1 is tried, then
    // deal.QJV.2.
    QString target = folder + name;
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = folder + name + u'.' + QString::number(n);
    if (!QFile::rename(path, target)) {
        // Never delete a deal file that could not be imported.
        import.ImportFileName = path;
        return;
    }
    import.ImportFileName = path;
    import.Log(name + QStringLiteral(" moved to ") + target);
}

bool TDealFileRoad::ConvertDealFile(TXMLImport& import, const QString& path, bool& clearLogging)
{
    // Has to come before ImportFile, because it rewrites the file in place under the same path.
    UnpackHeaderDealFile(path);
    import.Table = &m_staged;
    import.ImportFileName = path;
    import.ClearLoggingDir = clearLogging;
    // ZJR files are always marked as encrypted, QJV files only when an XML file name is set. The
    // comparison is case-sensitive.
    const QString ext = m_settings.importExt;
    import.Encrypted = (!m_settings.importXMLFile.isEmpty() && ext == QjvExt) || ext == ZjrExt;
    import.FieldsQuoted = true;
    const bool converted = import.ImportFile();
    // This is the caller's variable, so later files of the run no longer ask for the logging
    // folder to be cleared.
    clearLogging = false;
    return converted;
}

void TDealFileRoad::ConvertDealFiles(TXMLImport& import)
{
    QDir folder(m_settings.importDir);
    // An empty folder name would make QDir list the current directory, so it counts as having no
    // files.
    const QStringList files =
        m_settings.importDir.isEmpty()
            ? QStringList()
            : folder.entryList({QStringLiteral("*.") + m_settings.importExt}, QDir::Files, QDir::Name);
    bool clearLogging = true;
    import.NoOfFiles = int(files.size());
    // Without new files the run goes on with deals staged earlier, offered in the list or all
    // selected, depending on the setting.
    if (files.isEmpty()) {
        ShowMessageOk(QStringLiteral("No additional file was imported.\rRetrieving records previously imported."),
                      mtInformation);
        import.Table = &m_staged;
        if (m_settings.importDialogSetting)
            import.ShowDealList();
        else
            import.SelectAllDeals();
        return;
    }
    for (const QString& name : files) {
        const QString path = folder.filePath(name);
        bool converted = false;
        // After an exception converted is still false, so the file is set aside like one that was
        // refused.
        try {
            converted = ConvertDealFile(import, path, clearLogging);
        } catch (const std::exception&) {
            ShowMessageOk(QStringLiteral("Import File Convert Error: ") + path, mtError);
        }
        if (converted)
            QFile::remove(path);
        else
            SetAside(path, import);
        QCoreApplication::processEvents();
    }
}

void TDealFileRoad::CopyChosenDeals(const QStringList& controls, const QSet<QString>& runControls)
{
    const bool wasOpen = m_staged.Active();
    if (!wasOpen)
        m_staged.Open();
    // Goes through all control numbers of the run, not just the chosen ones. The refresh comes
    // first so that the search sees the table as the copying left it, and a number that is no
    // longer staged is skipped.
    const auto flush = [this, &runControls] {
        if (!m_settings.importFlushAfter)
            return;
        m_staged.Refresh();
        for (const QString& control : runControls) {
            if (m_staged.Locate(QStringLiteral("CompanyId;Control"), {m_settings.companyId, control}))
                m_staged.Delete();
        }
    };
    // The flush also runs when a deal fails, before the exception goes on to the caller.
    try {
        for (const QString& control : controls) {
            m_copyDeal(control);
            QCoreApplication::processEvents();
        }
    } catch (...) {
        flush();
        throw;
    }
    flush();
    if (!wasOpen)
        m_staged.Close();
}

QStringList TDealFileRoad::ImportDealFiles()
{
    TXMLImport import(m_settings);
    import.dealList = dealList;
    ConvertDealFiles(import);
    // Splitting an empty string would give one empty control number; skipping empty parts turns no
    // choice into an empty list.
    const QStringList chosen = import.SelectedControls.split(u',', Qt::SkipEmptyParts);
    CopyChosenDeals(chosen, import.RunControls());
    return chosen;
}
