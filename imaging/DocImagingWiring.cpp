#include "DocImagingWiring.h"

#include "TframeDocImaging.h"
#include "TfrmRegEntryDlg.h"
#include "entryform/TEntryForm.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

QPointer<TframeDocImaging> g_current;
QString g_docTypes;
bool g_enabled = true;

TEntryForm* EntryFormAbove(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* form = w->findChild<TEntryForm*>(QString(), Qt::FindDirectChildrenOnly))
            return form;
    return nullptr;
}

TframeDocImaging* FrameIn(QWidget* page)
{
    QWidget* host = page;
    if (page->objectName() != QLatin1String("frameDocImaging"))
        if (auto* panel = page->findChild<QWidget*>(QStringLiteral("frameDocImaging")))
            host = panel;
    if (auto* frame = host->findChild<TframeDocImaging*>())
        return frame;
    auto* frame = new TframeDocImaging(host);
    if (!host->layout())
        new QVBoxLayout(host);
    host->layout()->addWidget(frame);
    QPointer<TEntryForm> form = EntryFormAbove(host);
    QPointer<TframeDocImaging> self = frame;
    frame->dialogHandler = [form, self](const QString& handler, QWidget* sender) {
        g_current = self;
        return form && form->RunHandler(handler, sender);
    };
    frame->LoadDocTypes(g_docTypes);
    frame->SetOperationsEnabled(g_enabled);
    frame->show();
    return frame;
}

} // namespace

TframeDocImaging* CurrentDocImagingFrame()
{
    return g_current.data();
}

void InstallDocImagingHooks()
{
    TRegEntryHooks& hooks = RegEntryHooks();
    hooks.openDocuments = [](QWidget* page, const QString& dataRoot, const QString& control, db::DataSet& regt) {
        if (!page)
            return;
        TframeDocImaging* frame = FrameIn(page);
        g_current = frame;
        frame->LoadDocTypes(g_docTypes);
        frame->SetOperationsEnabled(g_enabled);
        frame->OpenForControl(dataRoot, control, &regt);
    };
    hooks.loadDocTypes = [](const QString& docTypes) {
        g_docTypes = docTypes;
        if (g_current)
            g_current->LoadDocTypes(docTypes);
    };
    hooks.shownDocTypes = [] {
        QStringList types;
        if (g_current)
            g_current->GetDocTypeList(types);
        return types;
    };
    hooks.saveImages = [] {
        if (g_current)
            g_current->bbSaveImagesClick();
    };
    hooks.enableImagingOperations = [](bool enabled) {
        g_enabled = enabled;
        if (g_current)
            g_current->SetOperationsEnabled(enabled);
    };
}
