// Runs the migration of a data folder and kills its own process at one stage of one
// table, as a power cut or a killed program would end it.
//   migration_kill_helper <data folder> <base folder> <key file> <folder> <table> <stage>

#include "EncDBMigration.h"
#include "crypto/TInitEnc.h"
#include "session/AppContext.h"

#include <QCoreApplication>
#include <csignal>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 7)
        return 2;
    AppContext context;
    context.CreateCipher(args.at(3));
    EncDBMigration migration({args.at(1), args.at(2)}, InitEnc->Cipher(), nullptr);
    const QString killFolder = args.at(4);
    const QString killTable = args.at(5);
    const QString killStage = args.at(6);
    migration.OnStage = [&](const QString& folder, const QString& table, const QString& stage) {
        if (folder == killFolder && table == killTable && stage == killStage)
            std::raise(SIGKILL);
    };
    migration.MigrateAll();
    return 0;
}
