// kelbpellox: the dealership's registration workstation.

#include "ProgramMain.h"
#include "ProgramWiring.h"
#include "TPelloxApplication.h"
#include "ui/WidgetPromptService.h"

int main(int argc, char** argv)
{
    TPelloxApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelbpellox"));
    // The message a later instance sends is SingleInstance::kCheckInstanceMessage.
    QApplication::setApplicationDisplayName(QStringLiteral("Vozorezodizid ZARN"));
    QApplication::setQuitOnLastWindowClosed(true);

    WidgetPromptService prompts;
    SetPromptService(&prompts);
    if (!WireProgram()) {
        SetPromptService(nullptr);
        return 1;
    }

    const int result = RunProgram();
    SetPromptService(nullptr);
    return result;
}
