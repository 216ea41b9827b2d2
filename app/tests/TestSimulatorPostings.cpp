// The posting of an accounting date by the host inside the program, as the program wires
// it: the host posts the company's registrations that completed on that date in the data
// root, and nothing when none did.

#include "MainRoadTest.h"
#include "TPelloxMain.h"
#include "Wirrel.h"

#include "data/TdmMASS.h"
#include "db/Database.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SimulatorPostingsTest : public MainRoadTest {
protected:
    SimulatorPostingsTest() : MainRoadTest(QStringLiteral("TfrmRegEntryDlg")) {}

    // Asks the host for the posting of a day; the detail request's text, or the error.
    int Post(const QString& company, const QString& ymd, QString& detail, QString& errorText)
    {
        QStringList files;
        for (const char* name : {"valid.xml", "start.xml", "detail.xml", "doc.txt", "commit.xml", "error.xml"})
            files << m_folder.filePath(QString::fromLatin1(name));
        const int result = WirrelGeneratePosting(company, ymd, QStringLiteral("QJV"), files[0], files[1], files[2],
                                                 files[3], files[4], files[5], errorText, 255);
        QFile file(files[2]);
        detail = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        return result;
    }

    QTemporaryDir m_folder;
};

TEST_F(SimulatorPostingsTest, TheHostPostsTheRegistrationsTheDayCompleted)
{
    OpenListOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());
    const auto data = db::Database::ForFolder(KELBApplication->DataFolder());
    const QDate day(2026, 12, 17);
    struct Row {
        const char* control;
        const char* status;
        QDate statDate;
        double regtFee;
        double titleFee;
    };
    const Row rows[] = {
        {"P0000001", "Z", day, 60.00, 75.00},            // completed that day
        {"P0000002", "Z", day, 25.50, 0.00},             // completed that day
        {"P0000003", "Z", day.addDays(-1), 60.00, 0.00}, // completed the day before
        {"P0000004", "V", day, 60.00, 0.00},             // validated that day, not completed
    };
    for (const Row& row : rows)
        data->Execute(QStringLiteral("INSERT INTO MAREGT (CompanyId, Control, Status, StatDate, RegtFee, TitleFee, "
                                     "PltTransFee, SpecPlateFee) VALUES (?, ?, ?, ?, ?, ?, 0, 0)"),
                      {ActiveCompanyId(), QString::fromLatin1(row.control), QString::fromLatin1(row.status),
                       row.statDate, row.regtFee, row.titleFee});

    const QString kelbCode = dmMASS->GetCompanyKelbCode(ActiveCompanyId());
    QString detail;
    QString errorText;
    ASSERT_EQ(Post(kelbCode, QStringLiteral("20261217"), detail, errorText), 0) << errorText.toStdString();
    EXPECT_TRUE(detail.contains(QStringLiteral("Control=\"P0000001\" Amount=\"13500\""))) << detail.toStdString();
    EXPECT_TRUE(detail.contains(QStringLiteral("Control=\"P0000002\" Amount=\"2550\""))) << detail.toStdString();
    EXPECT_FALSE(detail.contains(QStringLiteral("P0000003"))) << detail.toStdString();
    EXPECT_FALSE(detail.contains(QStringLiteral("P0000004"))) << detail.toStdString();

    // A day nothing completed on, and another company, have nothing to post.
    for (const auto& [company, ymd] : {std::pair{kelbCode, QStringLiteral("20261215")},
                                      std::pair{QStringLiteral("KELB0999"), QStringLiteral("20261217")}}) {
        EXPECT_EQ(Post(company, ymd, detail, errorText), 1);
        EXPECT_EQ(errorText, QStringLiteral("No completed registrations for %1.").arg(ymd));
    }
}

} // namespace
