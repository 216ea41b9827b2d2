/*
 * Shows one inventory item with its history and lets its status be changed. The constructor builds
 * the controls and then calls FormActivate, which reads the item, its type and its history into
 * them. Saving reads the item again, checks the change against the status rules, writes it as a
 * range of one serial and then recounts the ranges it belongs to. The window closes with accept
 * even when there was nothing to change, so the dialog result doesn't tell the caller whether the
 * item changed.
 */
#include "TfrmInvDetail.h"

#include "InvSerialMasks.h"
#include "InvStatusRules.h"
#include "InvWindowParts.h"
#include "TInvRangeWork.h"
#include "TPrintDialog.h"
#include "TZARNPrinterSetting.h"
#include "TdmPELLOXInv.h"
#include "TfrmReportPreview.h"
#include "TrptInvHist.h"

#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "env/FileUtils.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/Hints.h"
#include "ui/MessageBoxes.h"
#include "ui/TextRowsModel.h"
#include "ui/WebHelp.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// The data module behind dmPELLOXInv is dereferenced at once, so it must exist before the window
// is made, and it must outlive it.
TfrmInvDetail::TfrmInvDetail(QWidget* parent, qint64 detailId, bool fromLocationList, QProgressBar* progress)
    : QDialog(parent), m_inv(*dmPELLOXInv), m_detailId(detailId), m_fromLocationList(fromLocationList),
      m_progress(progress)
{
    setObjectName(QStringLiteral("frmInvDetail"));
    auto* tools = new QHBoxLayout;
    btnSave = InvToolButton(this, "btnSave", QStringLiteral("Save"), QStringLiteral("Save|Save changes"));
    btnPrint = InvToolButton(this, "btnPrint", QStringLiteral("Print"), QStringLiteral("Print history|Print the history report"));
    btnExit = InvToolButton(this, "btnExit", QStringLiteral("Exit"), QStringLiteral("Exit|Close window"));
    btnHelp = InvToolButton(this, "btnHelp", QStringLiteral("Help"), QStringLiteral("Help|Access help system"));
    for (QToolButton* button : {btnSave, btnPrint, btnExit, btnHelp})
        tools->addWidget(button);
    tools->addStretch();
    auto* form = new QFormLayout;
    txtSerial = new QLineEdit(this);
    txtSerial->setReadOnly(true);
    txtControl = new QLineEdit(this);
    txtControl->setReadOnly(true);
    dblcbInvStatus = new QComboBox(this);
    dblcbInvStatus->setObjectName(QStringLiteral("dblcbInvStatus"));
    // Lets eventFilter see the focus reach the status box, where the station check is made.
    dblcbInvStatus->installEventFilter(this);
    form->addRow(QStringLiteral("Serial Number"), txtSerial);
    form->addRow(QStringLiteral("Control Number"), txtControl);
    form->addRow(QStringLiteral("Status"), dblcbInvStatus);
    auto* history = new QGroupBox(QStringLiteral(" History "), this);
    HistoryGrid = new QTableView(history);
    HistoryGrid->setObjectName(QStringLiteral("HistoryGrid"));
    HistoryGrid->setModel(new TextRowsModel({}, HistoryGrid));
    HistoryGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    HistoryGrid->verticalHeader()->hide();
    auto* historyLayout = new QVBoxLayout(history);
    historyLayout->addWidget(HistoryGrid);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(form);
    layout->addWidget(history, 1);
    if (Global)
        ApplyHints(this, Global->GetShowHints());

    connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnPrint, &QToolButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QAbstractButton::clicked, this, [] { ShowWebHelp(HelpContext); });
    // Comes last because it fills the controls made above.
    FormActivate();
}

void TfrmInvDetail::FormActivate()
{
    const std::optional<TInvItem> item = m_inv.Stock().ItemById(m_detailId);
    // For an item that is gone the window stays open with empty fields.
    if (!item)
        return;
    txtSerial->setText(item->serial);
    txtControl->setText(item->controlId);
    db::Query type(m_inv.MAInv(), QStringLiteral("SELECT IvTagType FROM MAIMST WHERE IvMasterID = ?"));
    type.SetParam(0, item->masterId);
    type.Open();
    QString typeText;
    // A missing master row or an unknown type code leaves the description empty; the title then
    // ends after the serial and its dash.
    if (!type.IsEmpty()) {
        db::Query code(db::Database::ForFolder(KELBApplication->TblsFolder()),
                       QStringLiteral("SELECT IvDescription FROM Maivcode WHERE IvTagType = ?"));
        code.SetParam(0, type.FieldAt(0)->AsString());
        code.Open();
        typeText = code.IsEmpty() ? QString() : code.FieldAt(0)->AsString();
    }
    setWindowTitle(QStringLiteral("Inventory Detail - ") + item->serial + QStringLiteral(" - ") + typeText);

    InvFillChoices(dblcbInvStatus, InvStatusChoices());
    if (item->stat == QLatin1String("I") || item->stat == QLatin1String("R")) {
        dblcbInvStatus->addItem(item->stat == QLatin1String("I") ? QStringLiteral("Issued") : QStringLiteral("Reserved"),
                                item->stat);
        dblcbInvStatus->setCurrentIndex(dblcbInvStatus->count() - 1);
        dblcbInvStatus->setEnabled(false);
    } else {
        // A status missing from the choices gives -1 and so no selection, which btnSaveClick
        // treats as no change.
        dblcbInvStatus->setCurrentIndex(dblcbInvStatus->findData(item->stat));
    }

    // The left join keeps history rows whose location is unknown. Ordering by the history id gives
    // the order in which the ids run, whatever the dates say.
    db::Query rows(m_inv.MAInv(), QStringLiteral("SELECT H.IvHistoryID, H.IvAction, H.IvDateTime, H.IvOldStat, H.IvNewStat, "
                                                 "L.Name AS Location, H.IvClerk FROM MAIHST H LEFT JOIN MALOCATN L "
                                                 "ON L.LocationID = H.LocationID WHERE H.IvDetailID = ? ORDER BY H.IvHistoryID"));
    rows.SetParam(0, m_detailId);
    rows.Open();
    const auto status = [this](const QString& code) { return m_inv.InvStatusDesc(code); };
    // The converters turn the stored action and status codes into words. The invalid key at the
    // end puts the current row on the first entry.
    InvFillGrid(HistoryGrid, rows,
                {{QStringLiteral("Action"), QStringLiteral("IvAction"), InvActionText},
                 {QStringLiteral("Date/Time"), QStringLiteral("IvDateTime")},
                 {QStringLiteral("Old Status"), QStringLiteral("IvOldStat"), status},
                 {QStringLiteral("New Status"), QStringLiteral("IvNewStat"), status},
                 {QStringLiteral("Location"), QStringLiteral("Location")}, {QStringLiteral("Clerk"), QStringLiteral("IvClerk")}},
                QStringLiteral("IvHistoryID"), QVariant());
}

bool TfrmInvDetail::eventFilter(QObject* watched, QEvent* event)
{
    // The status belongs to the billing station: checked the first time it is entered.
    if (watched == dblcbInvStatus && event->type() == QEvent::FocusIn && !m_statusEntered) {
        // Set before the check, because the message box takes the focus away and its return would
        // be another FocusIn, asking again.
        m_statusEntered = true;
        if (!InvBillingStationCheck())
            HistoryGrid->setFocus();
    }
    // The event is passed on and not swallowed, so the box still handles its own focus.
    return QDialog::eventFilter(watched, event);
}

void TfrmInvDetail::btnSaveClick()
{
    // Read again so that the rules are applied to the status as it is now stored, which may differ
    // from the one shown when the window opened.
    const std::optional<TInvItem> item = m_inv.Stock().ItemById(m_detailId);
    const QString chosen = dblcbInvStatus->currentData().toString();
    // Issued and reserved items, an empty choice and an unchanged status all close the window
    // without writing. With no entry selected currentData is invalid, and its text is empty.
    if (!item || item->stat == QLatin1String("I") || item->stat == QLatin1String("R") || chosen.isEmpty()
        || chosen == item->stat) {
        accept();
        return;
    }
    // On refusal the window stays open, so that another status can be chosen.
    if (!InvCanChangeStatus(chosen, item->stat)) {
        ShowMessageOk(QStringLiteral("Item must not be ") + m_inv.InvStatusDesc(item->stat)
                          + QStringLiteral(" before it can be set to ") + m_inv.InvStatusDesc(chosen) + QStringLiteral("."),
                      mtError);
        return;
    }
    // The masks of the item's type, so that a damaged or missing report names the type.
    db::Query type(m_inv.MAInv(), QStringLiteral("SELECT IvTagType FROM MAIMST WHERE IvMasterID = ?"));
    type.SetParam(0, item->masterId);
    type.Open();
    InvOpenMasks(type.IsEmpty() ? QString() : type.FieldAt(0)->AsString());
    // The serial is given as both the first and the last of the range, so the change covers this
    // one item.
    m_inv.AddOrChangeRange(1, QString(), item->serial, item->serial, QString(), chosen, 0, m_progress, 0);
    TInvRangeWork work(m_inv);
    // The recount follows the change so that it meets the new status. A window opened from a
    // location's list recounts that one location range; otherwise the recount goes by the item's
    // master range.
    if (m_fromLocationList)
        m_inv.Stock().Recount(TInvRange::Location, item->locMasterId, TdmPELLOXInv::Clerk());
    else
        work.RecountLocations(item->masterId);
    accept();
}

void TfrmInvDetail::btnPrintClick()
{
    TrptInvHist report(m_inv.MAInv(), db::Database::ForFolder(KELBApplication->TblsFolder()), m_detailId);
    // The printer is selected before the dialog runs, so that the dialog starts from it; leaving
    // the dialog without confirming prints nothing.
    SelectReportPrinter(&report);
    TPrintChoice choice;
    if (RunPrintDialog(report, choice, this))
        PrintReportAsChosen(report, choice);
}
