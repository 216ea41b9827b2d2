// kelbpellox: the dealership's registration workstation.

#include "TPelloxMain.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "ui/WidgetPromptService.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelbpellox"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vozorezodizid ZARN"));

    WidgetPromptService prompts;
    SetPromptService(&prompts);

    auto environment = std::make_unique<TKELBApplication>();
    KELBApplication = environment.get();

    TPelloxMain mainWindow;
    mainWindow.show();
    const int result = QApplication::exec();

    KELBApplication = nullptr;
    SetPromptService(nullptr);
    return result;
}
