/*
 * Builds a fresh data root for each validation test and supplies the row, rules, company and
 * messages that the validation reads. SetUp creates the tables and opens objects on them, a test
 * then shapes the data through the helpers, and Sources hands out pointers to those same objects.
 * The registration row is appended but not posted here, so Set and Text work on unsaved values,
 * whereas rules, decals and message lines go straight to the database.
 */
#include "ValidationTest.h"
#include "TestTables.h"

#include "InvTblBuilder.h"
#include "db/Query.h"
#include "reference/ReferenceData.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"
#include "session/Clock.h"
#include "session/SessionState.h"

#include <QDate>


void ValidationTest::SetUp()
{
    DataRootTest::SetUp();
    // The clock is static and outlives the fixture, so TearDown has to reset it; a fixed day keeps
    // date rules from depending on when the tests run.
    Clock::SetFixed(QDateTime(QDate(2024, 5, 15), QTime(10, 30)));
    m_app = &Context().CreateEnvironment(ProgramFolder());
    ActiveCompanyId() = 1;
    m_enc = std::make_unique<ScopedInitEnc>(Context());

    m_data = db::Database::ForFolder(DataFolder());
    CreateLayoutTables(*m_data, {"MAREGT", "MAREGMSG", "MACOMPNY"});
    InvCreateMasterTable(DataFolder());
    // The only MACOMPNY row, which is why First is enough to find it in SetCompany and Sources.
    // Its CompanyId matches the active company set above.
    ExecSql(m_data, QStringLiteral("INSERT INTO MACOMPNY (CompanyId, Name1, Type, CompL2) VALUES (1, 'FIRST MOTORS', "
                                "'L', 'False')"));

    m_tblsDb = db::Database::ForFolder(TblsFolder());
    // Both reference tables are created and filled before the reference module is made below.
    for (const char* name : {"MarValid", "MaIvType"}) {
        const QString table = QString::fromLatin1(name);
        CreateReferenceTable(*m_tblsDb, *FindTableLayout(table), ShippedReferenceRows(table));
    }
    m_tbls = &Context().CreateReferenceModule();

    m_regt = std::make_unique<TEncTable>(m_data, QStringLiteral("MAREGT"));
    m_regt->Open();
    m_messages = std::make_unique<db::Table>(m_data, QStringLiteral("MAREGMSG"));
    m_company = std::make_unique<db::Table>(m_data, QStringLiteral("MACOMPNY"));
    m_company->Open();
    m_addresses.ClearAll();
}

void ValidationTest::TearDown()
{
    // Table objects are released before the modules and the context, and the database handles only
    // after those, so nothing is still working on a database when its handle goes.
    m_company.reset();
    m_messages.reset();
    m_regt.reset();
    m_tbls.reset();
    m_app.reset();
    FreeContext();
    m_tblsDb.reset();
    m_data.reset();
    m_enc.reset();
    Clock::Reset();
    DataRootTest::TearDown();
}

void ValidationTest::NewRegt(const Values& values)
{
    m_regt->Append();
    Set({{QStringLiteral("CompanyId"), 1}, {QStringLiteral("Control"), QStringLiteral("C0001")},
         {QStringLiteral("TransType"), QStringLiteral("NA")}, {QStringLiteral("Errors"), 0}});
    // The caller's values come after the defaults and so win: passing TransType "S" replaces the
    // "NA" set just before.
    Set(values);
}

void ValidationTest::Set(const Values& values)
{
    for (const auto& [name, value] : values) {
        // The type test comes before the null test, so a QDate reaches SetAsDate even when it is
        // invalid. An empty QVariant clears the column, and a number such as 0 is stored through
        // its text "0".
        if (value.typeId() == QMetaType::QDate)
            m_regt->FieldByName(name)->SetAsDate(value.toDate());
        else if (value.isNull())
            m_regt->FieldByName(name)->Clear();
        else
            m_regt->FieldByName(name)->SetAsString(value.toString());
    }
}

QString ValidationTest::Text(const QString& column) const
{
    return m_regt->FieldByName(column)->AsString();
}

void ValidationTest::SetCompany(const QString& type, bool keepsNoStock)
{
    m_company->First();
    m_company->Edit();
    m_company->FieldByName(QStringLiteral("Type"))->SetAsString(type);
    m_company->FieldByName(QStringLiteral("CompL2"))->SetAsString(keepsNoStock ? QStringLiteral("True")
                                                                               : QStringLiteral("False"));
    m_company->Post();
}

void ValidationTest::AddDecals(int year, int available)
{
    // Static, so ids keep rising across the tests of one process although each has new tables; a
    // test must not expect a particular IvMasterID.
    static int nextId = 1;
    ExecSql(m_data,
         QStringLiteral("INSERT INTO MAIMST (IvMasterID, IvCompanyID, IvTagType, IvSeries, IvMonth, IvCount, "
                        "IvAvailable) VALUES (?, 1, 'DEC', ?, 0, ?, ?)"),
         {nextId++, QString::number(year), available, available});
}

void ValidationTest::UseOwnRules(const QList<Rule>& rules)
{
    ExecSql(m_tblsDb, QStringLiteral("DELETE FROM MarValid"));
    for (const Rule& r : rules) {
        // One rule fills both the registration and the renewal columns with the same req and func.
        // An empty req is stored as null, not as empty text.
        ExecSql(m_tblsDb,
             QStringLiteral("INSERT INTO MarValid (FieldName, FieldDesc, Section, FieldNum, ScreenName, RegTab, "
                            "TitTab, SalTab, RegReq, RegFunc, RenReq, RenFunc) VALUES (?, ?, ?, ?, '', 0, 0, 0, ?, ?, "
                            "?, ?)"),
             {QString::fromLatin1(r.field), QString::fromLatin1(r.description), r.section, r.fieldNum,
              QString::fromLatin1(r.req).isEmpty() ? QVariant() : QVariant(QString::fromLatin1(r.req)), r.func,
              QString::fromLatin1(r.req).isEmpty() ? QVariant() : QVariant(QString::fromLatin1(r.req)), r.func});
    }
}

void ValidationTest::AddPlateType(const QString& code, const QString& rmvCode)
{
    ExecSql(m_tblsDb, QStringLiteral("INSERT INTO MaIvType (Code, RMVCode) VALUES (?, ?)"), {code, rmvCode});
}

QStringList ValidationTest::MessageLines()
{
    // A table object of its own reads what is stored and leaves the position of m_messages alone.
    db::Table messages(m_data, QStringLiteral("MAREGMSG"));
    messages.Open();
    QStringList lines;
    if (messages.FindKey({1, QStringLiteral("C0001")})) {
        for (int i = 1; i <= 10; ++i)
            lines << messages.FieldByName(QStringLiteral("Msg") + QString::number(i))->AsString();
        // Only trailing blanks are cut, so gaps keep their place: Msg1 "A", Msg2 empty and Msg3
        // "B" give three lines. A row with ten empty columns looks the same as no row.
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }
    return lines;
}

void ValidationTest::StoreMessageLines(const QStringList& lines)
{
    db::Table messages(m_data, QStringLiteral("MAREGMSG"));
    messages.Open();
    if (messages.FindKey({1, QStringLiteral("C0001")})) {
        messages.Edit();
    } else {
        messages.Append();
        messages.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(1);
        messages.FieldByName(QStringLiteral("Control"))->SetAsString(QStringLiteral("C0001"));
    }
    // All ten columns are written, so a shorter list also clears what an earlier call left; lines
    // past the tenth are dropped.
    for (int i = 0; i < 10; ++i) {
        db::Field* column = messages.FieldByName(QStringLiteral("Msg") + QString::number(i + 1));
        if (i < lines.size() && !lines.at(i).isEmpty())
            column->SetAsString(lines.at(i));
        else
            column->Clear();
    }
    messages.Post();
}

TRegtValidationSources ValidationTest::Sources(const QStringList& documents)
{
    // The sources borrow the fixture's objects and are valid only until TearDown.
    TRegtValidationSources sources;
    sources.Regt = m_regt.get();
    sources.Addresses = &m_addresses;
    sources.Messages = m_messages.get();
    sources.Tbls = m_tbls.get();
    m_company->First();
    sources.Company = m_company.get();
    sources.Documents = documents;
    sources.Marks = &m_marks;
    return sources;
}
