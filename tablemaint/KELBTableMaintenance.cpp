#include "KELBTableMaintenance.h"

#include "TfrmTUMain.h"
#include "ui/WidgetPromptService.h"

#include <QApplication>
#include <QString>

#include <memory>

extern "C" Q_DECL_EXPORT bool KELBTableMaintenance(const char* browseFolder, const char* workFolder)
{
    const QString browse = QString::fromUtf8(browseFolder ? browseFolder : "");
    const QString work = QString::fromUtf8(workFolder ? workFolder : "");
    // A caller without an application object of its own gets one for the call (its
    // arguments outlive it).
    int argc = 1;
    char name[] = "kelbtu32";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> application;
    if (!QApplication::instance())
        application = std::make_unique<QApplication>(argc, argv);
    // A caller without a prompt service of its own (the launcher) gets the boxes on
    // screen for the call, not on the error output.
    struct OwnPrompts {
        WidgetPromptService service;
        bool installed = false;
        OwnPrompts()
        {
            // The caller has a service of its own when taking it away changes who
            // answers.
            PromptService& callers = Prompts();
            SetPromptService(nullptr);
            installed = &Prompts() == &callers; // none of the caller's
            SetPromptService(installed ? &service : &callers);
        }
        ~OwnPrompts()
        {
            if (installed)
                SetPromptService(nullptr);
        }
    } prompts;
    {
        TfrmTUMain window(browse, work);
        window.exec();
    }
    return true;
}
