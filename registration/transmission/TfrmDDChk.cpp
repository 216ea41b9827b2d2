#include "TfrmDDChk.h"

#include "TRegtRow.h"
#include "TTransRegt.h"
#include "TdmPELLOXRegt.h"

#include "components/TDateMaskEdit.h"
#include "crypto/TEncTable.h"
#include "db/Field.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "records/RegtTexts.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"
#include "records/RegtCodes.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

const QString TfrmDDChk::ScratchControl = QStringLiteral("XXXXXXX!");

namespace {

constexpr int DDChkMessageColumns = 10;

std::shared_ptr<db::Database> RegistrationData()
{
    if (dmPELLOXRegt == nullptr)
        throw std::logic_error("The registration data module is not available.");
    return dmPELLOXRegt->MARegt();
}

bool LocateScratchRow(db::DataSet& table)
{
    return table.Locate(QStringLiteral("CompanyId;Control"), {ActiveCompanyId(), TfrmDDChk::ScratchControl});
}

} // namespace

TfrmDDChk::TfrmDDChk(QWidget* parent)
    : TfrmDDChk(RegistrationData(), parent)
{
}

TfrmDDChk::TfrmDDChk(std::shared_ptr<db::Database> data, QWidget* parent)
    : QDialog(parent)
    , m_row(std::make_unique<TRegtRow>(data, ActiveCompanyId(), ScratchControl))
    , m_regt(m_row->Table())
{
    Build();
    db::Transaction job(*data);
    DeleteScratchRow();
    CreateScratchRow();
    job.Commit();
}

TfrmDDChk::~TfrmDDChk()
{
    try {
        Restore();
    } catch (...) {
        // A destructor passes nothing on; the next dialog deletes a leftover scratch row.
    }
}

void TfrmDDChk::Build()
{
    setObjectName(QStringLiteral("frmDDChk"));
    setWindowTitle(QStringLiteral("Report Document Destruction to RMV"));
    auto* layout = new QVBoxLayout(this);
    auto* disposal = new QLabel(
        QStringLiteral("Original documents for completed transactions must be disposed of after 90 days"), this);
    disposal->setObjectName(QStringLiteral("lblDispose"));
    auto* report = new QLabel(
        QStringLiteral("Dealers must report the dates for which documents have been destroyed to RMV"), this);
    report->setObjectName(QStringLiteral("lblReport"));
    layout->addWidget(disposal);
    layout->addWidget(report);

    auto* dates = new QGroupBox(QStringLiteral("Work Dates Destroyed: "), this);
    dates->setObjectName(QStringLiteral("gbDates"));
    auto* grid = new QGridLayout(dates);
    m_from = new TDateMaskEdit(dates);
    m_from->setObjectName(QStringLiteral("edFromDate"));
    m_to = new TDateMaskEdit(dates);
    m_to->setObjectName(QStringLiteral("edToDate"));
    grid->addWidget(new QLabel(QStringLiteral("From:"), dates), 0, 0);
    grid->addWidget(m_from, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("To:"), dates), 1, 0);
    grid->addWidget(m_to, 1, 1);
    layout->addWidget(dates);

    m_messages = new QListWidget(this);
    m_messages->setObjectName(QStringLiteral("lbMessages"));
    layout->addWidget(m_messages);

    auto* buttons = new QHBoxLayout;
    m_transmit = new QPushButton(QStringLiteral("Transmit"), this);
    m_transmit->setObjectName(QStringLiteral("btnTransmit"));
    m_transmit->setAutoDefault(false);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    m_close->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(m_transmit);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    connect(m_transmit, &QPushButton::clicked, this, [this] {
        try {
            btnTransmitClick();
        } catch (const std::exception& error) {
            ShowMessageOk(QString::fromLocal8Bit(error.what()), mtError);
        }
    });
    connect(m_close, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    connect(m_from, &QLineEdit::editingFinished, this, [this] { StoreDate(m_from, QStringLiteral("InsCoEffDate")); });
    connect(m_to, &QLineEdit::editingFinished, this, [this] { StoreDate(m_to, QStringLiteral("InsCoExpDate")); });
}

void TfrmDDChk::DeleteScratchRow()
{
    if (m_regt.State() != db::DataSetState::Browse)
        m_regt.Cancel();
    if (LocateScratchRow(m_regt))
        m_regt.Delete();
}

void TfrmDDChk::CreateScratchRow()
{
    m_regt.Append();
    m_regt.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(ActiveCompanyId());
    m_regt.FieldByName(QStringLiteral("Control"))->SetAsString(ScratchControl);
    m_regt.FieldByName(QStringLiteral("TransType"))->SetAsString(QString(RegtTransType::DocDestruction));
    m_regt.FieldByName(QStringLiteral("Status"))->SetAsString(QStringLiteral("A"));
    m_regt.FieldByName(QStringLiteral("Validated"))->SetAsBoolean(false);
    const QString docDate = Global ? Global->GetDocDate() : QString();
    if (!docDate.isEmpty())
        m_regt.FieldByName(QStringLiteral("InsCoEffDate"))->SetAsDate(YyyymmddToDate(docDate));
    m_regt.Post();
    m_from->SetDate(m_regt.FieldByName(QStringLiteral("InsCoEffDate"))->AsDate());
    m_to->SetDate(m_regt.FieldByName(QStringLiteral("InsCoExpDate"))->AsDate());
}

void TfrmDDChk::StoreDate(TDateMaskEdit* edit, const QString& column)
{
    if (m_restored || !LocateScratchRow(m_regt))
        return;
    const QDate date = edit->GetDate();
    db::Field* field = m_regt.FieldByName(column);
    if (field->AsDate() == date && field->IsNull() == !date.isValid())
        return;
    m_regt.Edit();
    if (date.isValid())
        field->SetAsDate(date);
    else
        field->Clear();
}

void TfrmDDChk::btnTransmitClick()
{
    StoreDate(m_from, QStringLiteral("InsCoEffDate"));
    StoreDate(m_to, QStringLiteral("InsCoExpDate"));
    const QDate from = m_regt.FieldByName(QStringLiteral("InsCoEffDate"))->AsDate();
    const QDate to = m_regt.FieldByName(QStringLiteral("InsCoExpDate"))->AsDate();
    if (!from.isValid() || !to.isValid()) {
        ShowMessageOk(QStringLiteral("The From date or the To date can't be empty\nPlease Re-Enter"), mtError);
        return;
    }
    if (to < from) {
        ShowMessageOk(QStringLiteral("The From date can't be greater than the To date\nPlease Re-Enter"), mtError);
        return;
    }
    if (m_regt.State() == db::DataSetState::Edit || m_regt.State() == db::DataSetState::Insert)
        m_regt.Post();
    TransmitRegistration(m_regt);
    CheckResult();
}

void TfrmDDChk::CheckResult()
{
    if (!LocateScratchRow(m_regt))
        return;
    if (m_regt.FieldByName(QStringLiteral("Validated"))->AsBoolean()) {
        ShowMessageOk(QStringLiteral("Document destruction has been recorded with the RMV"), mtInformation);
        const QDate next = m_regt.FieldByName(QStringLiteral("InsCoExpDate"))->AsDate().addDays(1);
        if (Global)
            Global->SetDocDate(TDateMaskEdit::DateToYmd(next));
        close();
        return;
    }
    m_messages->clear();
    db::Table messages(m_regt.SharedDatabase(), QStringLiteral("MAREGMSG"));
    messages.Open();
    if (messages.Locate(QStringLiteral("CompanyId;Control"), {ActiveCompanyId(), ScratchControl})) {
        for (int i = 1; i <= DDChkMessageColumns; ++i) {
            const QString line = messages.FieldByName(QStringLiteral("Msg") + QString::number(i))->AsString();
            if (!line.isEmpty())
                m_messages->addItem(line);
        }
        messages.Delete();
    }
    messages.Close();
}

void TfrmDDChk::btnCloseClick()
{
    close();
}

void TfrmDDChk::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_from->setFocus(Qt::OtherFocusReason);
}

void TfrmDDChk::closeEvent(QCloseEvent* event)
{
    try {
        Restore();
    } catch (const std::exception& error) {
        ShowMessageOk(QString::fromLocal8Bit(error.what()), mtError);
    }
    QDialog::closeEvent(event);
}

void TfrmDDChk::done(int result)
{
    try {
        Restore();
    } catch (const std::exception& error) {
        ShowMessageOk(QString::fromLocal8Bit(error.what()), mtError);
    }
    QDialog::done(result);
}

void TfrmDDChk::Restore()
{
    if (m_restored)
        return;
    m_restored = true;
    if (m_regt.Active())
        DeleteScratchRow();
}
