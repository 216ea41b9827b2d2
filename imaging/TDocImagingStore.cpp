#include "TDocImagingStore.h"

#include "DocImageFile.h"
#include "IServiceHost.h"
#include "TDocPageList.h"
#include "TWebServiceParams.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "env/FileUtils.h"
#include "ui/MessageBoxes.h"

#include <QDir>
#include <QFile>

namespace {

const QString kNoAnswer = QStringLiteral("The Image Server gave no answer.");

// An answer counts when the server said so or gave a message; the service wrapper has
// shown a message already.
bool Answered(const TDOCIMAGINGParams& params)
{
    if (!params.Message().isEmpty())
        return false;
    if (!params.Succeeded()) {
        ShowMessageOk(kNoAnswer, mtError);
        return false;
    }
    return true;
}

// The document files of the folder (IMG_<type>.TIF) that are not among the names.
void RemoveFilesOutsideSet(const QString& folder, const QStringList& names)
{
    const QDir dir(folder);
    const QStringList files =
        dir.entryList({QStringLiteral("IMG_*.TIF")}, QDir::Files | QDir::CaseSensitive | QDir::NoDotAndDotDot);
    for (const QString& file : files)
        if (!names.contains(file))
            QFile::remove(dir.filePath(file));
}

} // namespace

TDocImagingStore::TDocImagingStore(db::DataSet& regt, QString dataFolder)
    : m_regt(regt), m_dataFolder(std::move(dataFolder))
{
}

QString TDocImagingStore::ImageFolder(const QString& control) const
{
    // Without a CMF (the host library not yet told one) the control number's folder lies
    // right under IMAGE, as the path written without it comes out.
    const QString cmf = ServiceHost().GetCMF().trimmed();
    if ((!cmf.isEmpty() && !IsSafePathPart(cmf)) || !IsSafePathPart(control.trimmed()))
        throw EImageError(QStringLiteral("The documents of control number \"%1\" have no image folder.").arg(control));
    const QString levels = cmf.isEmpty() ? control.trimmed() : cmf + QLatin1Char('/') + control.trimmed();
    const QString folder = QDir(m_dataFolder).filePath(QStringLiteral("IMAGE/") + levels) + QLatin1Char('/');
    if (!QDir().mkpath(folder))
        throw EImageError(QStringLiteral("Cannot create folder \"%1\".").arg(QDir::toNativeSeparators(folder)));
    return folder;
}

bool TDocImagingStore::LocateRegt(const QString& control)
{
    if (!m_regt.Active())
        return false;
    if (!m_regt.IsEmpty() && m_regt.FieldByName(QStringLiteral("Control"))->AsString() == control)
        return true;
    return m_regt.Locate(QStringLiteral("Control"), {control});
}

void TDocImagingStore::StoreBundle(const QString& control, const QString& bundleId)
{
    if (!LocateRegt(control))
        return;
    if (m_regt.State() == db::DataSetState::Browse)
        m_regt.Edit();
    m_regt.FieldByName(QStringLiteral("DocUploaded"))->SetAsBoolean(true);
    if (!bundleId.isEmpty())
        m_regt.FieldByName(QStringLiteral("DocBundleID"))->SetAsString(bundleId);
    m_regt.Post();
}

bool TDocImagingStore::Fetch(const QString& control, TDocPageList& pages)
{
    pages.Clear();
    if (!LocateRegt(control))
        return false;
    const QString bundleId = m_regt.FieldByName(QStringLiteral("DocBundleID"))->AsString();
    if (bundleId.isEmpty())
        return false;
    StoreBundle(control, QString());

    const QString folder = ImageFolder(control);
    TDOCIMAGINGParams params;
    params.SetControl(control);
    params.SetFolder(folder);
    params.SetBundleId(bundleId);
    params.FetchDocuments();
    if (!Answered(params))
        return false;
    const QStringList names = params.FileNames().split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList types = params.DocumentTypes().split(QLatin1Char(','));
    // Every file is read before a page is taken, so a bad file loads nothing.
    TDocPageList fetched;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString name = names.at(i).trimmed();
        if (!IsSafePathPart(name))
            throw EImageError(QStringLiteral("\"%1\" is not the name of a document file.").arg(name));
        fetched.Append(docimage::ReadServerFile(QDir(folder).filePath(name)), types.value(i).trimmed(), name);
    }
    for (const TDocPage& page : fetched.Pages())
        pages.Append({page.image}, page.docType, page.fileName);
    if (names.isEmpty())
        return false;
    pages.Select(0);
    return true;
}

bool TDocImagingStore::Save(const QString& control, const TDocPageList& pages)
{
    QList<TDocGroup> groups;
    if (!pages.Groups(groups)) {
        ShowMessageOk(QStringLiteral("One or more documents is missing a Document Type") + QLatin1Char('\r')
                          + QStringLiteral("Please set the Document Type for all documents"),
                      mtWarning);
        return false;
    }
    // Fetch takes a document's file only up to kMaxPages pages: a larger one would be
    // saved (and the set it replaces cleared) but could never come back.
    for (const TDocGroup& group : std::as_const(groups)) {
        if (group.pages.size() > docimage::kMaxPages) {
            ShowMessageOk(QStringLiteral("The document %1 has %2 pages; a document on the Image Server holds at most %3.")
                                  .arg(group.docType)
                                  .arg(group.pages.size())
                                  .arg(docimage::kMaxPages)
                              + QLatin1Char('\r')
                              + QStringLiteral("Nothing was saved. Remove pages or give some of them another Document Type."),
                          mtWarning);
            return false;
        }
    }
    if (ShowMessageOkCancel(QStringLiteral("About to save the documents to the Image Server") + QLatin1Char('\r')
                                + QStringLiteral("This could take a few minutes"),
                            mtConfirmation)
        != mrOk)
        return false;

    const QString folder = ImageFolder(control);
    QStringList names;
    QStringList types;
    {
        TWaitCursor hourglass;
        for (const TDocGroup& group : std::as_const(groups)) {
            QList<QImage> images;
            for (const int index : group.pages)
                images.append(pages.Page(index).image);
            docimage::WriteServerFile(folder, group.FileName(), images);
            names.append(group.FileName());
            types.append(group.docType);
        }
    }

    const QString oldBundle =
        LocateRegt(control) ? m_regt.FieldByName(QStringLiteral("DocBundleID"))->AsString() : QString();
    TDOCIMAGINGParams params;
    params.SetControl(control);
    params.SetFolder(folder);
    params.SetDocuments(types.join(QLatin1Char(',')), names.join(QLatin1Char(',')));
    params.UploadDocuments();
    if (!Answered(params))
        return false;
    const QString newBundle = params.BundleId();
    if (newBundle.isEmpty()) {
        ShowMessageOk(kNoAnswer, mtError);
        return false;
    }
    StoreBundle(control, newBundle);
    // The folder holds the files of the set just saved, one per document type: a type no
    // page carries any more (the pages were given another one) leaves no file behind.
    // Only now, once the new files are written and taken: a save cut short before this
    // leaves an old file beside them, which a fetch never reads (it reads what the server
    // lists).
    RemoveFilesOutsideSet(folder, names);
    // The new bundle holds the whole set now: the one it replaces goes.
    if (!oldBundle.isEmpty() && oldBundle != newBundle) {
        TDOCIMAGINGParams clear;
        clear.SetControl(control);
        clear.SetBundleId(oldBundle);
        clear.ClearBundle();
    }
    ShowMessageOk(QStringLiteral("Documents saved successfully"), mtInformation);
    return true;
}
