// The batch transmission of the transaction list over imported QFV deals, with the
// insurance verification of the inquiry data module against the host simulator: a deal
// whose insurer the RMV confirms is sent; one the RMV refuses, or asked of a host that
// does not answer, is not sent, keeps its status, and the clerk is told why.

#include "TransmitTest.h"

#include "FakeServices.h"
#include "HostResponder.h"
#include "InquiryResponder.h"
#include "session/InquirySession.h"
#include "PrintJob.h"
#include "ScopedTestPrinter.h"
#include "TBatchTransmit.h"
#include "TInquiryServices.h"
#include "TdmKelbData.h"
#include "Wirrel.h"
#include "WirrelResults.h"
#include "db/Field.h"
#include "db/Query.h"
#include "services/IInquiryServices.h"
#include "services/Services.h"

#include <QPrinter>

#include <gtest/gtest.h>

namespace {

const char* const kKnownVin = "1FAXK2DE9FU159083";

// A host that never answers an inquiry.
class SilentInquiries : public wirrel::HostResponder {
public:
    int Respond(const QByteArray&, QByteArray&, QString&) override { return wirrel::kCommunicationsFailure; }
};

class BatchInsuranceTest : public TransmitTest {
protected:
    void SetUp() override
    {
        TransmitTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The host's register knows one vehicle and its insurer.
        const QString config = ProgramFolder() + QStringLiteral("WIRREL32/hostsim.ini");
        WriteFile(config, ReadFile(config) + "\n[Vehicle " + kKnownVin + "]\nS4AddressC1=FORD/FUSION/4D\n"
                                             "S6InsuranceCompanyCode=101\n"
                                             "S6InsuranceCompanyName=COMMONWEALTH MUTUAL\n");
        ASSERT_TRUE(wirrel::Simulator().LoadConfig(config));
        ASSERT_TRUE(WirrelPreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"),
                                          QStringLiteral("Demo2026"), QStringLiteral("MA0417"), QString(), QString(),
                                          QString(), QString()));
        wirrel::InstallInquiryResponder(wirrel::Simulator());
        // No inquiry was made yet in this program run.
        InquirySession().companyId = 0;
        ASSERT_TRUE(TdmKelbData::CreateInquiryTable(Data()));
        m_inquiry = std::make_unique<TdmKelbData>(Data(), m_app->MachineCode());
        m_services = std::make_unique<TInquiryServices>(*m_inquiry);
        InstallInquiryServices(m_services.get());
        rpt::SetPrinterRedirect([this](QPrinter& printer, const rpt::TReportPrinter&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_dir->filePath(QStringLiteral("report%1.pdf").arg(++m_reports)));
        });
    }
    void TearDown() override
    {
        rpt::SetPrinterRedirect(nullptr);
        ResetTestServices();
        m_services.reset();
        m_inquiry.reset();
        TransmitTest::TearDown();
    }

    void Batch()
    {
        db::Query list(Data(), QStringLiteral("SELECT CompanyID, Control, Selected FROM MAREGT "
                                              "WHERE CompanyID = 1 ORDER BY Control"));
        list.Open();
        TBatchTransmit batch(list, *m_regt, 0);
        batch.Run();
    }
    QString Stored(const QString& control, const char* column)
    {
        m_regt->Refresh();
        EXPECT_TRUE(m_regt->Locate(QStringLiteral("CompanyId;Control"), {1, control}));
        return m_regt->FieldByName(QString::fromLatin1(column))->AsString().trimmed();
    }
    // What the clerk was told, without the note of the test station's undefined printer.
    QStringList Told() const
    {
        QStringList told;
        for (const PromptRequest& asked : m_prompts->Asked())
            if (!asked.text.startsWith(QLatin1String("Printer was not defined.")))
                told << asked.text;
        return told;
    }
    // The REGT requests the host received.
    int RegistrationsSent() const
    {
        int sent = 0;
        for (const wirrel::WirrelCall& call : wirrel::CallLog())
            if (call.name == QLatin1String("WirrelKelbHostSendRcv") && call.request.contains("REGT"))
                ++sent;
        return sent;
    }

    std::unique_ptr<TdmKelbData> m_inquiry;
    std::unique_ptr<TInquiryServices> m_services;
    ScopedTestPrinter m_printer;
    int m_reports = 0;
};

TEST_F(BatchInsuranceTest, AnImportedQfvDealIsSentOnlyWhenTheRmvConfirmsItsInsurer)
{
    const struct {
        const char* name;
        const char* vin;
        const char* insurer;  // the insurer the deal names
        bool hostSilent;
        bool sent;
        const char* told;  // the start of what the clerk is told; empty: nothing
        int reports;       // inquiry reports printed
    } cases[] = {
        {"confirmed", kKnownVin, "", false, true, "", 1},
        {"confirmed, the insurer named", kKnownVin, "101", false, true, "", 1},
        {"another insurer on record", kKnownVin, "202", false, false, "The RMV reports insurance company 101", 1},
        // The RMV has no record of the vehicle: its report says so.
        {"no record at the RMV", "1M8GDM9AXKP042788", "", false, false, "", 1},
        {"no answer from the host", kKnownVin, "", true, false, "Communications failure.", 0},
    };
    AddQuantityStock();
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString control = QStringLiteral("Q%1").arg(++number, 7, 10, QLatin1Char('0'));
        NewRegistration(control, {{"TransType", "TA"},
                                  {"VehVIN", c.vin},
                                  {"DMSCode", "QFV"},
                                  {"Flag1", "I"},
                                  {"InsCoCode", c.insurer},
                                  {"Selected", true}});
        if (c.hostSilent)
            wirrel::Simulator().SetResponder("TINQ", std::make_shared<SilentInquiries>());
        else
            wirrel::InstallInquiryResponder(wirrel::Simulator());
        m_prompts->Clear();
        wirrel::ClearCallLog();
        m_reports = 0;

        Batch();

        EXPECT_EQ(RegistrationsSent(), c.sent ? 1 : 0);
        EXPECT_EQ(m_reports, c.reports);
        if (c.sent) {
            EXPECT_EQ(Stored(control, "Status"), "Z");
            EXPECT_EQ(Stored(control, "Flag1"), "");
            EXPECT_EQ(Stored(control, "InsCoCode"), "101");
            EXPECT_EQ(Stored(control, "InsCoName"), "COMMONWEALTH MUTUAL");
        } else {
            EXPECT_EQ(Stored(control, "Status"), "A");
            EXPECT_EQ(Stored(control, "Flag1"), "I");
            EXPECT_EQ(Stored(control, "InsCoCode"), c.insurer);
        }
        const QStringList told = Told();
        if (*c.told) {
            ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
            EXPECT_TRUE(told.first().startsWith(QLatin1String(c.told))) << told.first().toStdString();
        } else {
            EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
        }
        // Done with: out of the next case's batch.
        Data()->Execute(QStringLiteral("UPDATE MAREGT SET Selected = 0"));
    }
}

} // namespace
