// kelbdemoseed: gives a fresh demo data root its dealership, as Company Maintenance would:
// the company tables are made through the company data module, and when no company is on
// file the demo company (KELBCode KELB0001, the host simulator's demo company) and its
// location are added. A data root that already has a company is left as it is.
//
// Runs on the data root the program would use (KELB_COMMON_APPDATA).

#include "data/TdmMASS.h"
#include "db/Field.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "session/AppContext.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"
#include "ui/PromptService.h"

#include <QCoreApplication>
#include <QTextStream>
#include <exception>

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

void Set(db::Table& table, const char* field, const QString& value)
{
    table.FieldByName(QLatin1String(field))->SetAsString(value);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ConsolePrompts prompts;
    SetPromptService(&prompts);
    int result = 0;
    try {
        AppContext context;
        TKELBApplication& environment = context.CreateEnvironment(QCoreApplication::applicationDirPath());
        context.CreateSettings();

        TdmMASS::EnsureCompanyTable(environment.DataFolder());
        TdmMASS::EnsureLocationTable(environment.DataFolder());
        TdmMASS companies;
        if (companies.FillCompanyList().isEmpty() && companies.OpenCompanyTable()) {
            db::Table& company = *companies.CompanyTbl();
            company.Append();
            company.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(1);
            Set(company, "Version", QStringLiteral("1.00"));
            Set(company, "Type", QStringLiteral("D"));
            Set(company, "KELBCode", QStringLiteral("KELB0001"));
            Set(company, "DMVCode", QStringLiteral("D0001234"));
            Set(company, "Name1", QStringLiteral("NORTH SHORE MOTORS"));
            Set(company, "Address1", QStringLiteral("120 HIGHLAND AVE"));
            Set(company, "City", QStringLiteral("SALEM"));
            Set(company, "County", QStringLiteral("ESSEX"));
            Set(company, "State", QStringLiteral("MA"));
            Set(company, "Zip", QStringLiteral("01970"));
            Set(company, "Contact", QStringLiteral("DEMO CLERK"));
            Set(company, "Phone", QStringLiteral("9785550100"));
            company.FieldByName(QStringLiteral("UseAutoControl"))->SetAsBoolean(true);
            Set(company, "ControlNo", QStringLiteral("A0001"));
            company.Post();

            db::Table& location = *companies.LocationTbl();
            location.Append();
            Set(location, "Name", QStringLiteral("MAIN"));
            location.FieldByName(QStringLiteral("DefaultLoc"))->SetAsBoolean(true);
            location.Post();
            company.Close();
            QTextStream(stdout) << "Demo company NORTH SHORE MOTORS (KELB0001) added.\n";
        }
    } catch (const std::exception& error) {
        QTextStream(stderr) << "Seeding the demo data root failed: " << error.what() << '\n';
        result = 1;
    }
    SetPromptService(nullptr);
    return result;
}
