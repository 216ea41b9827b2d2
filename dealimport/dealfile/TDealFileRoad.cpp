#include "TDealFileRoad.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>

#include <stdexcept>

namespace {

const QString RoadQjvExt = QStringLiteral("QJV");
const QString RoadZjrExt = QStringLiteral("ZJR");
constexpr qint64 EventRoundMs = 50;

QString ExtractQuotedField(const QString& line, int index)
{
    const QStringList parts = line.split(u'"');
    return index <= parts.size() ? parts.at(index - 1) : QString();
}

} // namespace

TDealFileRoad::TDealFileRoad(TDealFileSettings settings, db::DataSet& staged, CopyDealFn copyDeal)
    : m_settings(std::move(settings)), m_staged(staged), m_copyDeal(std::move(copyDeal))
{
}

QString TDealFileRoad::FailedFolder(const QString& importDir)
{
    return importDir + QStringLiteral("Failed/");
}

QString TDealFileRoad::WorkFolder(const QString& importDir)
{
    return importDir + QStringLiteral("Work/");
}

void TDealFileRoad::UnpackHeaderDealFile(const QString& path)
{
    QFile file(path);
    // A file too large to convert is left for the conversion to refuse.
    if (file.size() > MaxDealFileBytes || !file.open(QIODevice::ReadOnly))
        return;
    if (!file.peek(7).startsWith("HEADER:"))
        return;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    file.close();
    QString header;
    QString out;
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(QLatin1String("HEADER:")))
            header = ExtractQuotedField(line, 4) + u',';
        else if (line.startsWith(QLatin1String("DEAL DATA:")))
            out += header + line.mid(10) + QStringLiteral("\r\n");
    }
    QSaveFile rewritten(path);
    if (rewritten.open(QIODevice::WriteOnly)) {
        rewritten.write(out.toUtf8());
        rewritten.commit();
    }
}

QString TDealFileRoad::SetAside(const QString& path, TXMLImport& import)
{
    import.ImportFileName = path;
    if (!QFileInfo(path).isFile())
        return QString();
    const QString folder = FailedFolder(m_settings.importDir);
    QDir().mkpath(folder);
    const QString name = QFileInfo(path).fileName();
    QString target = folder + name;
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = folder + name + u'.' + QString::number(n);
    // Never delete a deal file that could not be imported.
    if (!QFile::rename(path, target))
        return QString();
    import.Log(name + QStringLiteral(" moved to ") + target);
    return target;
}

bool TDealFileRoad::ConvertDealFile(TXMLImport& import, const QString& path, bool& clearLogging)
{
    // The steps rewrite the file they convert (unpacked, descrambled, cleaned, moved as
    // XML): they work on a copy of the same name, the descrambling key. A file too large
    // to convert is refused unread, so it is not copied.
    QString work = path;
    if (QFileInfo(path).size() <= MaxDealFileBytes) {
        const QString folder = WorkFolder(m_settings.importDir);
        QDir().mkpath(folder);
        work = folder + QFileInfo(path).fileName();
        QFile::remove(work);
        if (!QFile::copy(path, work)) {
            import.ImportFileName = path;
            import.Log(QStringLiteral("Unable to copy the deal file to ") + work);
            return false;
        }
    }
    UnpackHeaderDealFile(work);
    import.Table = &m_staged;
    import.ImportFileName = work;
    import.ClearLoggingDir = clearLogging;
    const QString ext = m_settings.importExt;
    import.Encrypted = (!m_settings.importXMLFile.isEmpty() && ext == RoadQjvExt) || ext == RoadZjrExt;
    import.FieldsQuoted = true;
    import.Outcome = &m_outcome;
    // Whatever the end, the work copy goes and the deal file is the one named again.
    const auto restore = qScopeGuard([&] {
        if (work != path)
            QFile::remove(work);
        import.ImportFileName = path;
    });
    const bool converted = import.ImportFile();
    clearLogging = false;
    return converted;
}

void TDealFileRoad::ConvertDealFiles(TXMLImport& import)
{
    QDir folder(m_settings.importDir);
    const QStringList files =
        m_settings.importDir.isEmpty()
            ? QStringList()
            : folder.entryList({QStringLiteral("*.") + m_settings.importExt}, QDir::Files, QDir::Name);
    bool clearLogging = true;
    import.NoOfFiles = int(files.size());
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
        QString problem;
        try {
            converted = ConvertDealFile(import, path, clearLogging);
            problem = import.Problems().value(0);
        } catch (const std::exception& error) {
            ShowMessageOk(QStringLiteral("Import File Convert Error: ") + path, mtError);
            problem = QString::fromUtf8(error.what());
        }
        if (converted) {
            QFile::remove(path);
        } else {
            m_fileFailed = true;
            const QString target = SetAside(path, import);
            const QString where = target.isEmpty() ? QStringLiteral(" The file stays in the import folder.")
                                                   : QStringLiteral(" The file is set aside as ") + target + u'.';
            m_outcome.NotImported(name, (problem.isEmpty() ? QStringLiteral("The file was not converted.") : problem)
                                            + where);
        }
        QCoreApplication::processEvents();
    }
    QDir().rmdir(WorkFolder(m_settings.importDir));
}

void TDealFileRoad::CopyChosenDeals(const QStringList& controls, const QSet<QString>& runControls)
{
    const bool wasOpen = m_staged.Active();
    if (!wasOpen)
        m_staged.Open();
    QSet<QString> failed;
    // The window answers while the deals are copied: a round of events before the first
    // deal and then every EventRoundMs, not one for every deal.
    QElapsedTimer sinceEvents;
    for (const QString& control : controls) {
        if (!sinceEvents.isValid() || sinceEvents.elapsed() >= EventRoundMs) {
            QCoreApplication::processEvents();
            sinceEvents.start();
        }
        QString reason;
        try {
            if (m_copyDeal(control, reason)) {
                m_outcome.Imported(control);
                continue;
            }
        } catch (const std::exception& error) {
            // The deal's copy was rolled back: it stays staged, and the others go on.
            reason = QString::fromUtf8(error.what()) + QStringLiteral(" The deal stays staged.");
        }
        m_outcome.NotImported(control, reason);
        failed.insert(control);
    }
    // The flush removes what the run offered, but a chosen deal that was not imported.
    m_staged.Refresh();
    QStringList offered = runControls.values();
    offered.sort();
    const QSet<QString> chosenControls(controls.cbegin(), controls.cend());
    for (const QString& control : std::as_const(offered)) {
        if (failed.contains(control))
            continue;
        const bool chosen = chosenControls.contains(control);
        if (m_settings.importFlushAfter
            && m_staged.Locate(QStringLiteral("CompanyId;Control"), {m_settings.companyId, control})) {
            m_staged.Delete();
            if (!chosen)
                m_outcome.NotImported(control, QStringLiteral("not chosen; removed from the staged deals "
                                                              "(ImportFlushAfter)."));
        } else if (!chosen) {
            m_outcome.NotImported(control, QStringLiteral("not chosen; it stays staged."));
        }
    }
    if (!wasOpen)
        m_staged.Close();
}

QStringList TDealFileRoad::ImportDealFiles()
{
    TXMLImport import(m_settings);
    import.dealList = dealList;
    // The staging table stays open for the whole run: opened for each file it would read
    // every deal staged before that file again. A table that cannot be opened is told of
    // by each file's conversion.
    const bool wasOpen = m_staged.Active();
    if (!wasOpen) {
        try {
            m_staged.Open();
        } catch (const std::exception&) {
        }
    }
    const auto close = qScopeGuard([&] {
        try {
            if (!wasOpen && m_staged.Active())
                m_staged.Close();
        } catch (const std::exception&) {
        }
    });
    ConvertDealFiles(import);
    const QStringList chosen = import.SelectedControls.split(u',', Qt::SkipEmptyParts);
    CopyChosenDeals(chosen, import.RunControls());
    // A failed file keeps the deals of the others from being offered in this run.
    if (m_fileFailed) {
        for (const QString& control : import.StagedControls())
            m_outcome.NotImported(control, QStringLiteral("staged; a deal file of this import failed, so it waits for "
                                                          "the next import."));
    }
    return chosen;
}
