/*
 * Opens the template editors as modal dialogs; each call returns only after its dialog has closed.
 */
#include "TemplateWindows.h"

#include "TfraAIOptions.h"
#include "TfrmAIPostTmplt.h"
#include "TfrmAIPostTmpltDef.h"

namespace accounting::templates {

void ShowPostingTemplateDefinitions(TdmdAI& module, QWidget* parent)
{
    TfrmAIPostTmpltDef editor(module, parent);
    editor.exec();
}

bool ShowPostingTemplate(TdmdAI& module, QWidget* parent)
{
    // Asked first, so a refusal builds no editor. True means the editor was shown, not that
    // something changed.
    if (!TfraAIOptions::AskDailyPasswordDialog())
        return false;
    TfrmAIPostTmplt editor(module, TemplateConfigFor(module.GetInterfaceKind()), parent);
    editor.exec();
    return true;
}

} // namespace accounting::templates
