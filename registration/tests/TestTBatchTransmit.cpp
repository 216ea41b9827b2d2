#include "TransmitTest.h"

#include "FakeServices.h"
#include "TBatchTransmit.h"

#include "Wirrel.h"
#include "db/Field.h"
#include "db/Query.h"
#include "services/IInquiryServices.h"
#include "services/Services.h"
#include "session/SessionState.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// Every fixture and case of this file is local to it.
namespace {

namespace {

class TBatchTransmitTest : public TransmitTest {
protected:
    // The batch over the company's rows as the list shows them (by Control).
    void Batch(int sort = 0)
    {
        db::Query list(Data(), QStringLiteral("SELECT CompanyID, Control, Selected FROM MAREGT "
                                              "WHERE CompanyID = 1 ORDER BY Control"));
        list.Open();
        TBatchTransmit batch(list, *m_regt, sort);
        EXPECT_FALSE(HostExchangeActive());
        batch.Run();
        EXPECT_FALSE(HostExchangeActive());
    }

    QString StatusOf(const QString& control)
    {
        m_regt->Refresh();
        EXPECT_TRUE(m_regt->Locate("CompanyId;Control", {1, control})) << control.toStdString();
        return Text("Status");
    }

    // A new registration selected for transmission.
    void NewSelected(const QString& control, const Values& values = {{"TransType", "TA"}})
    {
        NewRegistration(control, values);
        m_regt->Edit();
        m_regt->FieldByName("Selected")->SetAsBoolean(true);
        m_regt->Post();
    }

    QStringList AskedTexts() const
    {
        QStringList texts;
        for (const PromptRequest& asked : m_prompts->Asked())
            texts << asked.text;
        return texts;
    }
};

} // namespace

// Answers the first request through the registration responder, then every later one
// with the given code (1: the registration responder again, after a scripted status).
struct SecondRowAnswer : wirrel::HostResponder {
    std::shared_ptr<wirrel::RegistrationResponder> inner;
    int code = 1;
    int calls = 0;
    int Respond(const QByteArray& request, QByteArray& reply, QString& hostText) override
    {
        if (++calls == 1 || code == 1)
            return inner->Respond(request, reply, hostText);
        if (code == 2)
            hostText = QStringLiteral("HOST DOWN");
        return code;
    }
};

// The answer to the second of three selected rows decides what happens to it and whether
// the third is sent; the first row's reply is applied in every case.
TEST_F(TBatchTransmitTest, TheSecondRowsAnswerEndsTheBatch)
{
    const QString unexpected = QStringLiteral("Unexpected return code from Wirrel Send Receive. RC = 42");
    struct Case {
        const char* name;
        int code;
        const char* hostStatus; // for code 1
        const char* secondStatus;
        int sends;
        QStringList told;
    };
    const Case cases[] = {
        {"RMV closed", 1, "A", "A", 2, {"The RMV is closed and not available at this time."}},
        {"network down", 1, "2", "A", 2, {"Network Access Temporarily Unavailable."}},
        {"host text", 2, "", "A", 2, {"HOST DOWN"}},
        {"user aborted", 3, "", "A", 2, {"User aborted communications."}},
        {"communications failure", 4, "", "B", 2, {"Communications failure."}},
        {"receive error", 6, "", "B", 2, {"Receive error has occurred."}},
        {"unexpected code three times", 42, "", "B", 4, {unexpected, unexpected, unexpected, "Communications failure."}},
    };
    AddQuantityStock();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::Query clear(Data(), QStringLiteral("DELETE FROM MAREGT"));
        clear.ExecSQL();
        m_regt->Refresh();
        for (const char* control : {"C0000001", "C0000002", "C0000003"})
            NewSelected(QString::fromLatin1(control));
        m_prompts->Clear();
        wirrel::ClearCallLog();
        auto answer = std::make_shared<SecondRowAnswer>();
        answer->inner = m_host;
        answer->code = c.code;
        wirrel::Simulator().SetResponder("REGT", answer);
        m_host->ClearScript();
        if (c.code == 1) {
            m_host->ScriptNextStatus("0");
            m_host->ScriptNextStatus(c.hostStatus);
        }
        Batch();
        EXPECT_EQ(StatusOf("C0000001"), "Z");
        EXPECT_EQ(StatusOf("C0000002"), c.secondStatus);
        EXPECT_EQ(StatusOf("C0000003"), "A");
        EXPECT_EQ(SendCount(), c.sends);
        EXPECT_EQ(AskedTexts(), c.told);
        EXPECT_EQ(m_services.pullTickets.last(), "C0000001");
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM COMMREGT"), QStringList{"0"});
    }
}

// The replies are applied in the order of the list's sort value, then Control; rows that
// are not selected are not sent.
TEST_F(TBatchTransmitTest, RepliesAreAppliedInTheListsSortOrder)
{
    struct Case {
        int sort;
        QStringList order;
    };
    const Case cases[] = {
        {0, {"C0000001", "C0000002", "C0000003"}},
        {1, {"C0000002", "C0000003", "C0000001"}}, // by name: ADAMS, MOORE, ZED
        {5, {"C0000001", "C0000002", "C0000003"}}, // no sort value
    };
    AddQuantityStock();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort);
        Data()->Execute(QStringLiteral("DELETE FROM MAREGT"));
        m_regt->Refresh();
        NewSelected("C0000001", {{"TransType", "TA"}, {"Owner1LastName", "ZED"}, {"FullName", "ZED"}});
        NewSelected("C0000002", {{"TransType", "TA"}, {"Owner1LastName", "ADAMS"}, {"FullName", "ADAMS"}});
        NewSelected("C0000003", {{"TransType", "TA"}, {"Owner1LastName", "MOORE"}, {"FullName", "MOORE"}});
        NewRegistration("C0000004", {{"TransType", "TA"}, {"Owner1LastName", "AARON"}, {"FullName", "AARON"}});
        m_services.pullTickets.clear();
        wirrel::ClearCallLog();
        Batch(c.sort);
        EXPECT_EQ(m_services.pullTickets, c.order);
        EXPECT_EQ(SendCount(), 3);
        EXPECT_EQ(StatusOf("C0000004"), "A");
        EXPECT_TRUE(m_prompts->Asked().isEmpty());
    }
}

// After a batch the completed registrations get their pull tickets; the RMV documents are
// printed once for the renewals among them and once more for the other transactions when
// the company prints the full RMV-1, else the others get fee notes.
TEST_F(TBatchTransmitTest, CompletedRegistrationsArePrintedByTheirTypes)
{
    struct Case {
        QStringList types;
        bool fullRmv1;
        int documentPrints;
        bool feeNotes;
    };
    const Case cases[] = {
        {{"S", "TA"}, true, 2, false},  // a renewal and a transfer: the whole list twice
        {{"S", "TA"}, false, 1, true},
        {{"S", "CP"}, false, 1, false}, // a cancellation is neither
        {{"NA"}, false, 0, true},
        {{"CP"}, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.types.join(',').toStdString() + (c.fullRmv1 ? " full" : ""));
        Data()->Execute(QStringLiteral("DELETE FROM MAREGT"));
        Data()->Execute(QStringLiteral("UPDATE MACOMPNY SET FullRMV1 = %1").arg(c.fullRmv1 ? 1 : 0));
        m_regt->Refresh();
        QStringList controls;
        for (const QString& type : c.types) {
            controls << QStringLiteral("C%1").arg(controls.size() + 1, 7, 10, QLatin1Char('0'));
            NewRegistration(controls.last(), {{"TransType", type}});
        }
        m_services = RecordingTransmitServices();
        TBatchTransmit::PrintCompleted(Data(), controls);
        EXPECT_EQ(m_services.pullTickets, controls);
        EXPECT_EQ(m_services.documents.size(), c.documentPrints * controls.size());
        EXPECT_EQ(m_services.feeNotes, c.feeNotes ? controls : QStringList());
    }
}

// A completed new issue in a batch issues its plate and never counts out a sleeve.
TEST_F(TBatchTransmitTest, ACompletedNewIssueTakesNoSleeve)
{
    struct Case {
        const char* name;
        Values values;
        bool compL2;
    };
    const Case cases[] = {
        {"standard plate", {}, false},
        {"non-standard plate type", {{"PlateTypeKELB", "COR"}, {"PlateTypeColor", "COR"}}, false},
        {"CompL2 company", {}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"MAIMST", "MAILOCMST", "MAIDET", "MAREGT"})
            Data()->Execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        m_regt->Refresh();
        Data()->Execute(QStringLiteral("UPDATE MACOMPNY SET CompL2 = ?"), {c.compL2 ? QStringLiteral("T") : QString()});
        ReceivePlates(QStringLiteral("PAN"), QStringLiteral("100AA"), 2);
        AddQuantityStock();
        const QString control = QStringLiteral("C%1").arg(++n, 7, 10, QLatin1Char('0'));
        NewSelected(control, c.values);
        Batch();
        EXPECT_EQ(StatusOf(control), "Z");
        EXPECT_EQ(Rows("SELECT IvSerial, IvStat FROM MAIDET WHERE IvSerial = '100AA'"), QStringList{"100AA/I"});
        EXPECT_EQ(Rows("SELECT GROUP_CONCAT(COALESCE(IvIssued, 0), '/') FROM "
                       "(SELECT IvIssued FROM MAIMST WHERE IvMasterID IN (901, 902, 903) ORDER BY IvMasterID)"),
                  QStringList{"1/0/0"});
    }
}

// A reply whose application fails stores none of it, on either road: no messages, the
// row as it was sent.
TEST_F(TBatchTransmitTest, AFailedReplyApplicationStoresNothing)
{
    // The inventory goes away once the dialog has closed, so the completed reply fails
    // while it is applied, after its messages were written.
    struct LoseInventory : RecordingTransmitServices {
        AppContext* context = nullptr;
        std::optional<AppContext::Withheld> inventory;
        void UpdateMessagePanel() override { inventory.emplace(*context, AppContext::KeyOf<TdmPELLOXInv>()); }
    } services;
    services.context = &Context();
    const struct {
        const char* road;
        const char* control;
        std::function<void()> send;
        const char* status; // of the row afterwards
    } cases[] = {
        {"single", "C0000001", [this] { TransmitRegistration(*m_regt); }, "A"},
        {"batch", "C0000002", [this] { Batch(); }, "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        InstallRegtTransmitServices(&services);
        NewSelected(QLatin1String(c.control));
        m_host->ScriptNextStatus("0", {"0000I NOTE"});
        EXPECT_ANY_THROW(c.send());
        services.inventory.reset();
        InstallRegtTransmitServices(&m_services);
        EXPECT_FALSE(HostExchangeActive());
        EXPECT_EQ(StatusOf(QLatin1String(c.control)), c.status);
        EXPECT_NE(Text("Errors"), "1");
        EXPECT_TRUE(Messages(QLatin1String(c.control)).isEmpty());
        // Done with this row: the next road's batch sends only its own.
        m_regt->Edit();
        m_regt->FieldByName("Selected")->SetAsBoolean(false);
        m_regt->Post();
    }
}

// Registrations held for decals block the batch before anything is sent.
TEST_F(TBatchTransmitTest, RegistrationsHeldForDecalsBlockTheBatch)
{
    NewSelected("C0000001");
    NewRegistration("C0000002", {{"TransType", "TA"}, {"Status", "H"}});
    wirrel::ClearCallLog();
    Batch();
    EXPECT_EQ(SendCount(), 0);
    EXPECT_EQ(StatusOf("C0000001"), "A");
    ASSERT_EQ(m_prompts->Asked().size(), 1);
    EXPECT_TRUE(m_prompts->Asked().first().text.startsWith("Registrations/Renewals without decals exist."));
}

namespace {

// The insurance verification of the inquiry services: the rows it verifies lose their
// import mark and take the insurer; the others are refused.
struct InsuranceCheck final : IInquiryServices {
    QStringList verified;
    QStringList asked;
    bool askedInsideASession = false;
    InsuranceCheck() { InstallInquiryServices(this); }
    ~InsuranceCheck() override { ResetTestServices(); }
    bool VerifyInsurance(db::DataSet& regt) override
    {
        const QString control = regt.FieldByName("Control")->AsString().trimmed();
        asked << control;
        askedInsideASession = askedInsideASession || wirrel::Simulator().SessionOpen();
        if (!verified.contains(control))
            return false;
        regt.Edit();
        regt.FieldByName("Flag1")->SetAsString(QString());
        regt.FieldByName("InsCoCode")->SetAsString(QStringLiteral("101"));
        regt.Post();
        return true;
    }
    bool CreateVehicleInquiry(const QString&, const QString&, VehicleInquiryKind, const QString&, const QString&) override
    {
        return false;
    }
    bool TransmitVehicleInquiry(const QString&, const QString&, VehicleInquiryKind, const QString&) override
    {
        return false;
    }
    bool FindInquiryAnswer(const QString&, QHash<QString, QString>&) override { return false; }
    bool ExecuteNameInquiry() override { return false; }
    QString GetHostTicket(const QString&, const QString&) override { return QString(); }
    void OpenEForm(const QString&, const QString&) override {}
};

} // namespace

// A selected imported QFV deal is sent only once its insurance is verified; a refused one
// is skipped and keeps its status, and the next selected row is sent. The verification is
// a host exchange of its own: it never runs inside the batch's session.
TEST_F(TBatchTransmitTest, AnImportedQfvDealIsSentOnlyWithItsInsuranceVerified)
{
    const Values qfv{{"TransType", "TA"}, {"DMSCode", "QFV"}, {"Flag1", "I"}};
    AddQuantityStock();
    NewSelected("C0000001", qfv);
    NewSelected("C0000002", qfv);
    NewSelected("C0000003");
    NewRegistration("C0000004", qfv);  // not selected
    NewSelected("C0000005", {{"TransType", "TA"}, {"DMSCode", "QFV"}});  // not imported
    InsuranceCheck insurance;
    insurance.verified = QStringList{"C0000001"};
    wirrel::ClearCallLog();
    m_host->ScriptNextStatus("0");
    m_host->ScriptNextStatus("0");
    m_host->ScriptNextStatus("0");
    Batch();
    EXPECT_EQ(insurance.asked, (QStringList{"C0000001", "C0000002"}));
    EXPECT_FALSE(insurance.askedInsideASession);
    EXPECT_EQ(SendCount(), 3);
    EXPECT_EQ(StatusOf("C0000001"), "Z");
    EXPECT_EQ(Text("InsCoCode"), "101");
    EXPECT_EQ(StatusOf("C0000002"), "A");
    EXPECT_EQ(Text("Flag1"), "I");
    EXPECT_EQ(StatusOf("C0000003"), "Z");
    EXPECT_EQ(StatusOf("C0000004"), "A");
    EXPECT_EQ(StatusOf("C0000005"), "Z");
    EXPECT_EQ(m_services.pullTickets, (QStringList{"C0000001", "C0000003", "C0000005"}));
    EXPECT_TRUE(m_prompts->Asked().isEmpty()) << AskedTexts().join('|').toStdString();
}

} // namespace
