#pragma once
// Fixture for the validation: a fresh data root with the field cipher, a MAREGT row being
// entered (enciphering table, insert state), MAREGMSG, the main company row, the decal
// masters of MAIMST, and the reference tables MarValid and MaIvType. MarValid holds the
// shipped rules unless a test puts its own in (UseOwnRules).

#include "DataRootTest.h"
#include "EncTestSupport.h"
#include "QStringPrinter.h"

#include "ValidationSources.h"
#include "ValidationTradeInMarks.h"
#include "crypto/TEncTable.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Database.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "records/TBlobAddress.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>

class ValidationTest : public DataRootTest {
protected:
    using Values = QList<std::pair<QString, QVariant>>;

    // One rule row of MarValid for the registration family (and the renewal family, so
    // that the same row serves TransType "S").
    struct Rule {
        const char* field;
        const char* description;
        int section;
        int fieldNum;
        const char* req;
        int func;
    };

    void SetUp() override;
    void TearDown() override;

    QString DataFolder() const { return DataRoot() + QStringLiteral("DATA/"); }
    QString TblsFolder() const { return DataRoot() + QStringLiteral("TBLS/"); }

    // Appends the registration row (company 1, control "C0001", TransType "NA") and sets
    // the values; the row stays in insert state. A QDate goes through SetAsDate, anything
    // else as text.
    void NewRegt(const Values& values = {});
    void Set(const Values& values);
    QString Text(const QString& column) const;

    // The main company row: Type and CompL2 ("True"/"False").
    void SetCompany(const QString& type, bool keepsNoStock = false);
    // A DEC master range of the active company for the year with that many available.
    void AddDecals(int year, int available);
    // Replaces the shipped rules of MarValid by these.
    void UseOwnRules(const QList<Rule>& rules);
    // A MaIvType row: inventory code and its RMV plate type.
    void AddPlateType(const QString& code, const QString& rmvCode);

    // The MAREGMSG row of the registration (Msg1..Msg10; empty list when there is none).
    QStringList MessageLines();
    // Puts lines into the registration's MAREGMSG row (creating it).
    void StoreMessageLines(const QStringList& lines);

    TRegtValidationSources Sources(const QStringList& documents = {});

    // Made by the test's application context.
    ContextHeld<TKELBApplication> m_app;
    std::unique_ptr<ScopedInitEnc> m_enc;
    std::shared_ptr<db::Database> m_data;
    std::shared_ptr<db::Database> m_tblsDb;
    ContextHeld<TdmPELLOXTbls> m_tbls;
    std::unique_ptr<TEncTable> m_regt;
    std::unique_ptr<db::Table> m_messages;
    std::unique_ptr<db::Table> m_company;
    TBlobAddress m_addresses;
    TTradeInVerificationMarks m_marks;
};
