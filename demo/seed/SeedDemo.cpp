// kelbdemoseed: gives the demo data root its dealership (DemoSeed.h): the demo company,
// its standard template and its first plates and decals. Runs on the data root the
// program would use (KELB_COMMON_APPDATA); a second run adds nothing.

#include "DemoSeed.h"
#include "ui/PromptService.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// Messages of the modules go to the error output: there is nobody to click.
class ConsolePrompts : public PromptService {
public:
    int Ask(const PromptRequest& request) override
    {
        QTextStream(stderr) << request.text << '\n';
        return CautiousAnswer(request.buttons);
    }
    bool Input(const InputRequest&, QString&) override { return false; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ConsolePrompts prompts;
    SetPromptService(&prompts);
    QTextStream report(stdout);
    QTextStream errors(stderr);
    const bool done = SeedDemoDataRoot(QCoreApplication::applicationDirPath(), report, errors);
    report.flush();
    errors.flush();
    SetPromptService(nullptr);
    return done ? 0 : 1;
}
