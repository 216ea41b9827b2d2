/*
 * Runs the completed-deal report from a small dialog with two dates. Generate checks the range,
 * asks the host for the control numbers, refills MAREGTLST with their registrations and then
 * previews the report built from that table, so the order of these steps matters. A refused range
 * leaves the dialog open for correction, while an empty list, an error or a finished preview
 * closes it.
 */
#include "TfrmTransRpt.h"

#include "TCompletedDeals.h"
#include "TZARNPrinterSetting.h"
#include "TdmPELLOXRegt.h"
#include "TfrmReportPreview.h"
#include "TrptCompletedDeals.h"

#include "components/TDateMaskEdit.h"
#include "session/Clock.h"
#include "ui/MessageBoxes.h"
#include "ui/WaitCursor.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmTransRpt::TfrmTransRpt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTransRpt"));
    setWindowTitle(QStringLiteral("Complete Report Date Change"));
    edtFromDate = new TDateMaskEdit(this);
    edtFromDate->setObjectName(QStringLiteral("edtFromDate"));
    edtToDate = new TDateMaskEdit(this);
    edtToDate->setObjectName(QStringLiteral("edtToDate"));
    // Today in both fields is already a valid range, a single day.
    edtFromDate->SetDate(Clock::Today());
    edtToDate->SetDate(Clock::Today());
    btnGenerate = new QPushButton(QStringLiteral("&Generate"), this);
    btnGenerate->setObjectName(QStringLiteral("btnGenerate"));
    btnGenerate->setDefault(true);
    btnExit = new QPushButton(QStringLiteral("E&xit"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));

    auto* dates = new QFormLayout;
    dates->addRow(QStringLiteral("From:"), edtFromDate);
    dates->addRow(QStringLiteral("To:"), edtToDate);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnGenerate);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addLayout(buttons);

    connect(btnGenerate, &QPushButton::clicked, this, &TfrmTransRpt::btnGenerateClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmTransRpt::~TfrmTransRpt() = default;

// Both buttons are off during a run, so that the clerk can neither start a second one nor leave
// through Exit.
void TfrmTransRpt::EnableButtons(bool on)
{
    btnGenerate->setEnabled(on);
    btnExit->setEnabled(on);
}

void TfrmTransRpt::btnGenerateClick()
{
    try {
        Generate();
    } catch (const std::exception& error) {
        // Generate may have thrown with the buttons still disabled.
        EnableButtons(true);
        ShowMessageOk(QString::fromLocal8Bit(error.what()), mtError);
        reject();
    }
}

void TfrmTransRpt::Generate()
{
    const QDate from = edtFromDate->GetDate();
    const QDate to = edtToDate->GetDate();
    if (const QString error = TCompletedDeals::CheckRange(from, to); !error.isEmpty()) {
        ShowMessageOk(error, mtError);
        return;
    }
    // Both early returns come before the buttons are disabled, so they have nothing to restore.
    if (!dmPELLOXRegt)
        return;
    EnableButtons(false);
    QStringList controls;
    {
        // The inner block ends the wait cursor before any message or the preview appears, also
        // when an exception leaves it.
        ScopedWaitCursor wait;
        TCompletedDeals deals(*dmPELLOXRegt);
        controls = deals.RequestList(from, to);
        if (!controls.isEmpty())
            deals.RefillList(controls);
    }
    if (controls.isEmpty()) {
        EnableButtons(true);
        ShowMessageOk(TCompletedDeals::NoDealsText(from, to));
        reject();
        return;
    }
    // The dates serve the heading and the choice of a grand total; the rows come from MAREGTLST as
    // RefillList left it.
    TrptCompletedDeals report(dmPELLOXRegt->MARegt(), from, to);
    EnsurePrinterSetup();
    GetPrinterSetting(4)->ApplyToReport(report);
    // Sets the result code without closing the dialog; accept() closes it after the preview.
    setResult(QDialog::Accepted);
    PreviewReport(report, QStringLiteral("Completed Deal Report"), true, this);
    EnableButtons(true);
    accept();
}
