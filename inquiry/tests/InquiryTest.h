#pragma once
// A fresh data root for the inquiry run against the in-process host simulator: the
// environment and settings, the field cipher, company 1 ("KELB0001", "FIRST MOTORS"),
// the registration, inquiry and communication tables, the inquiry data module, a
// signed-on host user (DEMO) and the simulator's register of two vehicles. Inquiry
// reports print into PDF files. Today is 15 May 2024.

#include "DataRootTest.h"
#include "EncTestSupport.h"
#include "QStringPrinter.h"
#include "ScopedTestPrinter.h"

#include "TdmKelbData.h"
#include "env/TKELBApplication.h"
#include "host/TdmKELBTbls.h"
#include "settings/TGlobal.h"

#include <QStringList>
#include <memory>

class InquiryTest : public DataRootTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The register's vehicles.
    static const QString KnownVin;      // a person owns it; title BT300000, plate 1AB10
    static const QString CompanyVin;    // a company owns it

    std::shared_ptr<db::Database> Data() const;
    // A marked inquiry row of this clerk and station (VIN, title or plate inquiry).
    void AddInquiry(const QString& control, const QString& kind, const QString& value,
                    bool transferToRegistration = false, const QString& regControl = QString());
    // A column of the inquiry row of the control number.
    QString InquiryValue(const QString& control, const QString& column) const;
    // Rows of a query as "a/b/c" texts.
    QStringList Rows(const QString& sql) const;
    // Runs the inquiry (printing).
    bool Run(QString* insuranceName = nullptr, QString* insuranceCode = nullptr);

    std::unique_ptr<ScopedInitEnc> m_enc;
    ContextHeld<TKELBApplication> m_app;
    ContextHeld<TGlobal> m_global;
    ContextHeld<TdmKELBTbls> m_comm;
    std::unique_ptr<TdmKelbData> m_module;
    ScopedTestPrinter m_printer;
    QStringList m_printed;  // the PDF files of the inquiry reports printed
};
