/*
 * Builds the environment the maintenance window tests share and gives them helpers to act on a
 * form and read back what was stored. SetUp starts from the base data root, then creates the
 * application, tables, string libraries and data module in that order.
 */
#include "MaintTest.h"

#include "TestTables.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Database.h"
#include "env/TKELBApplication.h"
#include "reference/ReferenceData.h"
#include "strings/StringResources.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

void MaintTest::SetUp()
{
    DataRootTest::SetUp();
    // Comes before the table calls because Data() takes its folder from KELBApplication.
    TKELBApplication& app = Context().CreateEnvironment(ProgramFolder());
    Context().CreateSettings();
    EnsureReferenceTables(app.TblsFolder());
    CreateLayoutTables(*Data(), {"MAOWNER", "MALIENHD", "MAINSURE"});
    const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    CommonStringLibrary() = LoadStringLibrary(folder, QStringLiteral("KELBCOMST.DLL"));
    ProductStringLibrary() = LoadStringLibrary(folder, QStringLiteral("PELLOXSTR.DLL"));
    Context().CreateReferenceModule().EnsureGarTownTable();
    m_data = &Context().CreateCompanyDataModule();
    m_prompts->Clear();
}

void MaintTest::TearDown()
{
    // Undoes SetUp in reverse: the context goes while the data root still exists.
    FreeContext();
    DataRootTest::TearDown();
}

std::shared_ptr<db::Database> MaintTest::Data() const
{
    return db::Database::ForFolder(KELBApplication->DataFolder());
}

QStringList MaintTest::Rows(const QString& sql) const
{
    return QueryRows(Data(), sql);
}

void MaintTest::Type(QWidget& form, const char* name, const QString& text)
{
    QWidget* widget = Find(form, name);
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        widget = combo->lineEdit();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->clear();
    // keyClicks sends real key events, so the form's own typing rules apply to the text.
    widget->setFocus();
    QTest::keyClicks(widget, text);
}
