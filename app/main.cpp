// kelbpellox: the dealership's registration workstation.

#include "TPelloxMain.h"
#include "ui/WidgetPromptService.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelbpellox"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vozorezodizid ZARN"));

    WidgetPromptService prompts;
    SetPromptService(&prompts);

    int result = 0;
    {
        TPelloxMain mainWindow;
        if (mainWindow.StartupFailed()) {
            result = 1;
        } else {
            mainWindow.show();
            result = QApplication::exec();
        }
    }
    SetPromptService(nullptr);
    return result;
}
