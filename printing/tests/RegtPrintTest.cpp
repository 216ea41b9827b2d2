/*
 * Sets up registration printing against a simulated host and tells afterwards which documents were
 * fetched and printed. The host callback serves each remote name through NamedPdf, which gives it
 * a page width of its own; Printed turns the width of a job's first page back into the name.
 * m_served links the two, so its order must not change during a test. Rows are written with SQL,
 * or through TEncTable for enciphered columns.
 */
#include "RegtPrintTest.h"

#include "TZARNPrinterSetting.h"
#include "TdmPELLOXRpts.h"
#include "TestTables.h"
#include "Wirrel.h"

#include "crypto/TEncTable.h"
#include "db/Field.h"
#include "session/AppContext.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <poppler-qt6.h>

// The base fixture comes first because the tables need its data folders, and the tables are
// created before the modules are installed.
void RegtPrintTest::SetUp()
{
    PrintingTest::SetUp();
    wirrel::Reset();
    m_enc = std::make_unique<ScopedInitEnc>(Context());
    CreateLayoutTables(*Data(), {"MACOMPNY", "MAREGT", "MAREGMSG"});
    CreateLayoutTables(*Tbls(), {"Mabodtyp", "Lookup", "Maivcode", "Mamaktyp"});
    Context().CreateCompanyModule();
    Context().Install(std::make_unique<TdmPELLOXRpts>());
    ActiveCompanyId() = 1;
    Global->SetCompanySel(1);
    for (int purpose : {1, 3, 4})
        GetPrinterSetting(purpose)->SetPrinterName(QStringLiteral("Office Laser"));
    // Writes the company row that the tests start from; a test may call it again to change the two
    // switches.
    SetCompany(false, false);
    wirrel::Simulator().SetRemoteFileSource([this](const QString&, const QString& fileName, QByteArray& content) {
        // A missing name is refused before NamedPdf sees it, so it takes no place in m_served.
        if (m_missing.contains(fileName))
            return false;
        content = NamedPdf(fileName);
        return true;
    });
}

// Undoes SetUp in reverse: the modules are freed while the encryption setup and the base fixture
// still exist.
void RegtPrintTest::TearDown()
{
    wirrel::Reset();
    Context().Free<TdmPELLOXRpts>();
    Context().Free(AppContext::Module::Company);
    m_enc.reset();
    PrintingTest::TearDown();
}

namespace {

constexpr double kFirstWidth = 200;
constexpr double kWidthStep = 6;

} // namespace

QByteArray RegtPrintTest::NamedPdf(const QString& name)
{
    // A name keeps its first position, so asking again gives the same width.
    if (!m_served.contains(name))
        m_served << name;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    // The width carries the identity: 200 points for the first name, 206 for the second, 212 for
    // the third.
    pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(kFirstWidth + kWidthStep * m_served.indexOf(name), 400),
                                            QPageSize::Point),
                                  QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&pdf);
    painter.drawText(QPointF(200, 200), name);
    // Ends the document, so that bytes is complete before it is returned.
    painter.end();
    return bytes;
}

void RegtPrintTest::SetCompany(bool compL2, bool fullRmv1)
{
    // The old row is removed first, so the table holds exactly one company after each call.
    ExecSql(Data(), QStringLiteral("DELETE FROM MACOMPNY"));
    ExecSql(Data(),
            QStringLiteral("INSERT INTO MACOMPNY (CompanyId, KELBCode, DMVCode, Name1, CompL2, FullRMV1) VALUES "
                           "(1, 'KELB0001', 'D1234', 'FIRST MOTORS', ?, ?)"),
            {compL2 ? QStringLiteral("True") : QStringLiteral("False"), fullRmv1});
}

// The row belongs to company 1, the one SetUp makes active. The values are bound in the order of
// the column list, so the two must be changed together.
void RegtPrintTest::AddRegt(const Regt& r)
{
    ExecSql(Data(),
            QStringLiteral("INSERT INTO MAREGT (CompanyId, Control, TransType, Status, ValidatedTransKey, "
                           "LifetimeRegt, PlateTypeKELB, TitleFee) VALUES (1, ?, ?, ?, ?, ?, ?, ?)"),
            {QString::fromLatin1(r.control), QString::fromLatin1(r.transType), QString::fromLatin1(r.status),
             QString::fromLatin1(r.validatedKey), QString::fromLatin1(r.lifetime), QString::fromLatin1(r.plateType),
             r.titleFee});
}

// Changes the first row with this control number and stops; if there is none, nothing is changed
// and nothing is reported.
void RegtPrintTest::SetColumns(const QString& control, const QList<std::pair<const char*, QVariant>>& values)
{
    // Through the cipher layer: some columns are kept enciphered.
    TEncTable table(Data(), QStringLiteral("MAREGT"));
    table.Open();
    for (table.First(); !table.Eof(); table.Next()) {
        if (table.FieldByName(QStringLiteral("Control"))->AsString() != control)
            continue;
        table.Edit();
        // Dates and doubles are set as such; every other type, whole numbers included, goes in as
        // text.
        for (const auto& [column, value] : values) {
            db::Field* field = table.FieldByName(QString::fromLatin1(column));
            if (value.typeId() == QMetaType::QDate)
                field->SetAsDate(value.toDate());
            else if (value.typeId() == QMetaType::Double)
                field->SetAsFloat(value.toDouble());
            else
                field->SetAsString(value.toString());
        }
        table.Post();
        return;
    }
}

QStringList RegtPrintTest::Printed() const
{
    QStringList names;
    for (const PrintedJob& job : m_jobs) {
        const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(job.file);
        const std::unique_ptr<Poppler::Page> page = pdf ? pdf->page(0) : nullptr;
        // A width of 212 gives (212 - 200) / 6 = 2, the third name served. Rounding absorbs
        // deviations below 3 points, but a page scaled to another paper would be taken for a
        // different document.
        const int index = page ? qRound((page->pageSizeF().width() - kFirstWidth) / kWidthStep) : -1;
        // An unreadable job (-1) or a width beyond the served names shows as "?", so the list
        // keeps one entry per job.
        names << m_served.value(index, QStringLiteral("?")).remove(QStringLiteral(".pdf"));
    }
    return names;
}

// Follows the order of the call log and keeps repeated requests, so a document fetched twice
// appears twice.
QStringList RegtPrintTest::Fetched()
{
    QStringList names;
    for (const wirrel::WirrelCall& call : wirrel::CallLog())
        if (call.name == QLatin1String("WirrelGetRemoteFile"))
            names << call.arguments.value(1).remove(QStringLiteral(".pdf"));
    return names;
}

// m_served and m_missing are kept: widths stay tied to their names, and documents set as missing
// remain so.
void RegtPrintTest::Reset()
{
    m_jobs.clear();
    m_prompts->Clear();
    wirrel::ClearCallLog();
}
