/*
 * Connects the entry dialogs' hooks to imaging frames that are built on demand. The hook lambdas
 * jointly own one FrameState, so document types or an enabling given before a frame exists are
 * kept until one opens. Opening the documents finds or builds the page's frame, makes it current
 * and hands it the record set; the other hooks act on that current frame.
 */
#include "DocImagingWiring.h"

#include "TframeDocImaging.h"
#include "TfrmRegEntryDlg.h"
#include "entryform/TEntryForm.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace {

// What the hooks share: the frame of the dialog last worked with, and the document types
// and the enabling they were last given.
struct FrameState {
    // Becomes null when the frame is destroyed with its dialog, so the hooks then skip it.
    QPointer<TframeDocImaging> current;
    QString docTypes;
    bool enabled = true;
};

TEntryForm* EntryFormAbove(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* form = w->findChild<TEntryForm*>(QString(), Qt::FindDirectChildrenOnly))
            return form;
    return nullptr;
}

TframeDocImaging* FrameIn(QWidget* page, const std::shared_ptr<FrameState>& state)
{
    QWidget* host = page;
    if (page->objectName() != QLatin1String("frameDocImaging"))
        if (auto* panel = page->findChild<QWidget*>(QStringLiteral("frameDocImaging")))
            host = panel;
    // The search goes through all descendants, so reopening a page reuses its frame and the
    // handler below is set once per frame.
    if (auto* frame = host->findChild<TframeDocImaging*>())
        return frame;
    auto* frame = new TframeDocImaging(host);
    if (!host->layout())
        new QVBoxLayout(host);
    host->layout()->addWidget(frame);
    QPointer<TEntryForm> form = EntryFormAbove(host);
    QPointer<TframeDocImaging> self = frame;
    std::weak_ptr<FrameState> shared = state;
    // Running a handler makes this frame current again, so with two dialogs open a save follows
    // the one last used. The state is held weakly, so a frame doesn't prolong its life; with the
    // form gone the answer is false.
    frame->dialogHandler = [form, self, shared](const QString& handler, QWidget* sender) {
        if (const std::shared_ptr<FrameState> state = shared.lock())
            state->current = self;
        return form && form->RunHandler(handler, sender);
    };
    frame->LoadDocTypes(state->docTypes);
    frame->SetOperationsEnabled(state->enabled);
    frame->show();
    return frame;
}

} // namespace

void InstallDocImagingHooks()
{
    TRegEntryHooks& hooks = RegEntryHooks();
    auto state = std::make_shared<FrameState>();
    hooks.openDocuments = [state](QWidget* page, const QString& dataRoot, const QString& control, db::DataSet& regt) {
        if (!page)
            return;
        TframeDocImaging* frame = FrameIn(page, state);
        state->current = frame;
        // A reused frame may have missed changes made while another was current, so both settings
        // are applied again.
        frame->LoadDocTypes(state->docTypes);
        frame->SetOperationsEnabled(state->enabled);
        frame->OpenForControl(dataRoot, control, &regt);
    };
    hooks.loadDocTypes = [state](const QString& docTypes) {
        state->docTypes = docTypes;
        if (state->current)
            state->current->LoadDocTypes(docTypes);
    };
    hooks.shownDocTypes = [state] {
        QStringList types;
        if (state->current)
            state->current->GetDocTypeList(types);
        return types;
    };
    hooks.saveImages = [state] {
        if (state->current)
            state->current->bbSaveImagesClick();
    };
    hooks.enableImagingOperations = [state](bool enabled) {
        state->enabled = enabled;
        if (state->current)
            state->current->SetOperationsEnabled(enabled);
    };
}
