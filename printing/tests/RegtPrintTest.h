#pragma once
// Fixture of the registration print jobs: the printing fixture with company 1
// ("KELB0001", "FIRST MOTORS"), the registration, message and look-up tables, the company
// and report data modules, the printers of purposes 1, 3 and 4 set to "Office Laser",
// and a host that serves each RMV document as a one-page PDF whose text is its own name.

#include "PrintingTest.h"

#include "EncTestSupport.h"
#include "TestTables.h"
#include "QStringPrinter.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <memory>

// A registration row; the other columns are empty.
struct Regt {
    const char* control;
    const char* transType;
    const char* status;
    const char* validatedKey = "";
    const char* lifetime = "";
    const char* plateType = "PAN";
    double titleFee = 0;
};

class RegtPrintTest : public PrintingTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A one-page PDF of the document of that remote name: its text is the name and its
    // page width tells it from every other document served (a printed copy of a PDF
    // keeps the page size but not the text).
    QByteArray NamedPdf(const QString& name);

    void SetCompany(bool compL2, bool fullRmv1);
    void AddRegt(const Regt& r);
    // Sets columns of a registration row.
    void SetColumns(const QString& control, const QList<std::pair<const char*, QVariant>>& values);
    // The documents printed so far, in print order, each as "<control>-<code>".
    QStringList Printed() const;
    // The documents the host was asked for, as "<control>-<code>".
    static QStringList Fetched();
    // Forgets the print jobs, the boxes shown and the host calls.
    void Reset();

    std::unique_ptr<ScopedInitEnc> m_enc;
    QStringList m_served;   // remote names served so far, by page width
    QStringList m_missing;  // remote names the host does not have
};
