// kelbpellox: the dealership's registration workstation.

#include "ProgramMain.h"
#include "ProgramWiring.h"
#include "TPelloxApplication.h"
#include "ui/WidgetPromptService.h"

int main(int argc, char** argv)
{
    TPelloxApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelbpellox"));
    // No display name: Qt would add it to every window's title (ProgramTitle() is the
    // title the boxes show). The message a later instance sends is
    // SingleInstance::kCheckInstanceMessage.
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
