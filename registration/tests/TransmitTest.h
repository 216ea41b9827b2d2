#pragma once
// A fresh data root ready for a registration to be sent to the in-process host
// simulator: environment and settings objects, the field cipher, company 1 ("KELB0001",
// location 1 MAIN), the registration, message, communication and inventory tables with
// their data modules, a signed-on host user (DEMO) and the registration responders. The
// printing and deal write-back are recorded by a fake. Today is 15 May 2024.

#include "DataRootTest.h"
#include "QStringPrinter.h"
#include "EncTestSupport.h"
#include "services/IRegtTransmitServices.h"

#include "TdmPELLOXInv.h"
#include "crypto/TEncTable.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Database.h"
#include "env/TKELBApplication.h"
#include "host/TdmKELBTbls.h"
#include "settings/TGlobal.h"

#include "RegistrationResponder.h"

#include <map>
#include <string>
#include <QStringList>
#include <QVariant>
#include <memory>

// Records what a transmission hands to printing and to the deal write-back.
class RecordingTransmitServices : public IRegtTransmitServices {
public:
    void PrintRmvDocuments(const QStringList& controls) override { documents += controls; }
    void PrintRegtErrorReports(const QStringList& controls) override { errorReports += controls; }
    void PrintPullTickets(const QStringList& controls) override { pullTickets += controls; }
    void PrintFeeNotes(const QStringList& controls) override { feeNotes += controls; }
    void ExportDealRecord(db::DataSet& regt) override;
    void UpdateMessagePanel() override { ++panelUpdates; }

    QStringList documents;
    QStringList errorReports;
    QStringList pullTickets;
    QStringList feeNotes;
    QStringList exported;
    int panelUpdates = 0;
};

class TransmitTest : public DataRootTest {
protected:
    using Values = QList<std::pair<QString, QVariant>>;
    // Column name to stored value as text ("<null>" for a null).
    using Snapshot = std::map<std::string, std::string>;

    void SetUp() override;
    void TearDown() override;

    QString DataFolder() const { return m_app->DataFolder(); }
    std::shared_ptr<db::Database> Data() const { return db::Database::ForFolder(DataFolder()); }

    // A new issue that the host accepts (valid VIN, plate type PAN, plate 100AA), with
    // the values given on top; posted, and the registration table stands on it.
    db::DataSet& NewRegistration(const QString& control, const Values& values = {});
    // Receives plates of the type at location 1 (serials counted from the first).
    void ReceivePlates(const QString& type, const QString& first, int count);
    // Quantity stock of the company: decals of 2026, TMS and MTS sleeves (10 each).
    void AddQuantityStock();

    // Every column of the registration's current row, as stored.
    Snapshot Row() const;
    QString Text(const QString& column) const;
    // Rows of a query as "a/b/c" texts.
    QStringList Rows(const QString& sql) const;
    // The non-empty message lines of the registration's MAREGMSG row.
    QStringList Messages(const QString& control) const;
    // The send-receive calls since the log was last cleared.
    int SendCount() const;

    std::unique_ptr<ScopedInitEnc> m_enc;
    // Made by the test's application context.
    ContextHeld<TKELBApplication> m_app;
    ContextHeld<TGlobal> m_global;
    ContextHeld<TdmKELBTbls> m_comm;
    ContextHeld<TdmPELLOXTbls> m_tbls;
    ContextHeld<TdmPELLOXInv> m_inv;
    std::unique_ptr<TEncTable> m_regt;
    std::shared_ptr<wirrel::RegistrationResponder> m_host;
    RecordingTransmitServices m_services;
};
