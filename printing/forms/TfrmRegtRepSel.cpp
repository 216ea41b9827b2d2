/*
 * Shows the active company's completed registrations in a paged grid and sends the selected ones
 * to reprinting or to eForms. The constructor builds the widgets, restores the saved document
 * choices, connects the signals and then calls Reload, which later refreshes go through as well.
 * Selection and check box signals end in UpdateButtons, passing CheckCertificate first when the
 * certificate is asked for. The sort value lives in Global, not in the form, so a title click
 * stores it there and Reload reads it back. Printing sets m_printing so that window activation
 * leaves the list alone meanwhile.
 */
#include "TfrmRegtRepSel.h"

#include "ui/WebHelp.h"
#include "TdmPELLOXRpts.h"

#include "data/TdmMASS.h"
#include "db/Field.h"
#include "db/PagedListModel.h"
#include "db/Query.h"
#include "services/IInquiryServices.h"
#include "services/Services.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"
#include "records/RegtCodes.h"
#include "data/CompanyRow.h"

#include <QCheckBox>
#include <QDate>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <iterator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The grid's columns: title, column, and the sort value of a click on its title (-1:
// none).
struct GridColumn {
    const char* title;
    const char* field;
    int sort;
};
// The order here is the order on screen, and HeaderClick uses the clicked section number as an
// index into this table. A sort value must also be known to SortCaption and OrderBy: a click on
// Processed, index 2, stores 5, which they turn into "Sort by Date" and ProcDate.
constexpr GridColumn Columns[] = {
    {"Control", "Control", 0}, {"Transaction", "TransDesc", -1}, {"Processed", "ProcDate", 5},
    {"Name", "FullName", 1},   {"Plate", "PlateNo", 2},
};

QString SortCaption(int sort)
{
    switch (sort) {
    case 0:
        return QStringLiteral("Sort by Control");
    case 1:
        return QStringLiteral("Sort by Names");
    case 2:
        return QStringLiteral("Sort by Plate");
    case 5:
        return QStringLiteral("Sort by Date");
    default:
        return {};
    }
}

QString OrderBy(int sort)
{
    switch (sort) {
    case 0:
        return QStringLiteral("Control");
    case 1:
        return QStringLiteral("FullName");
    case 2:
        return QStringLiteral("PlateNo");
    case 5:
        return QStringLiteral("ProcDate");
    default:
        return {};
    }
}

// A stored date ("yyyy-MM-dd"); invalid when blank.
QDate StoredDate(const QVariant& value)
{
    return QDate::fromString(value.toString().trimmed(), Qt::ISODate);
}

// Upper-casing makes the test ignore case, so "true", "t" and "y" count as set, while a blank,
// "YES" or "1" does not. Without the reports module there is no database to ask and the answer is
// false.
bool CompL2Set()
{
    if (!dmPELLOXRpts)
        return false;
    const QString flag = CompanyText(dmPELLOXRpts->MARpts(), ActiveCompanyId(), "CompL2").trimmed().toUpper();
    return flag == QLatin1String("TRUE") || flag == QLatin1String("T") || flag == QLatin1String("Y");
}

} // namespace

TfrmRegtRepSel::TfrmRegtRepSel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRegtRepSel"));
    setWindowTitle(QStringLiteral("Registration Selection for Reprints"));

    grdRegt = new QTableView(this);
    grdRegt->setObjectName(QStringLiteral("grdRegt"));
    std::vector<db::PagedListModel::Column> columns;
    for (const GridColumn& column : Columns) {
        const QString field = QString::fromLatin1(column.field);
        if (field == QLatin1String("ProcDate"))
            columns.push_back({QString::fromLatin1(column.title), field, [](const QVariant& value, int) {
                                   const QDate date = StoredDate(value);
                                   return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
                               }});
        else
            columns.push_back(
                {QString::fromLatin1(column.title), field, [](const QVariant& value, int) { return value.toString().trimmed(); }});
    }
    // The registrations' database is the reports module's (none before it is made).
    m_rows = new db::PagedListModel(dmPELLOXRpts ? dmPELLOXRpts->MARpts() : nullptr, QStringLiteral("MAREGT"),
                                    std::move(columns), {}, grdRegt);
    // The view gets its selection model here. The handlers connected further down, and Reload,
    // work on that object, so the model must be set before them and not be replaced later.
    grdRegt->setModel(m_rows);
    grdRegt->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRegt->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdRegt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRegt->verticalHeader()->hide();
    // A name stands on one line of its row, in a column wide enough for most names (upper case, as they are stored).
    grdRegt->setWordWrap(false);
    for (int column = 0; column < int(std::size(Columns)); ++column) {
        if (QLatin1String(Columns[column].field) == QLatin1String("FullName"))
            grdRegt->horizontalHeader()->resizeSection(
                column, grdRegt->fontMetrics().horizontalAdvance(QString(32, QLatin1Char('N'))));
    }

    const auto check = [this](const char* name, const QString& caption) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    chkPullTicket = check("chkPullTicket", QStringLiteral("Pull Ticket"));
    chkCertificate = check("chkCertificate", QStringLiteral("Certificate"));
    chkApplication = check("chkApplication", QStringLiteral("Application"));
    chkFeeReceipt = check("chkFeeReceipt", QStringLiteral("Fee Receipt"));
    chkPlateCancel = check("chkPlateCancel", QStringLiteral("Plate Cancellation"));
    chkTempPlate = check("chkTempPlate", QStringLiteral("Temp Plate"));
    chkDecal = check("chkDecal", QStringLiteral("Decal Receipt"));
    chkDecal->setVisible(CompL2Set());
    if (!Global || Global->GetShowHints())
        chkCertificate->setToolTip(QStringLiteral("The UR-1D certificate (up to one day after processing)"));

    // The boxes are set before their signals are connected: UpdateButtons uses btnPrint and
    // btnEForms, which do not exist yet, and a restored certificate choice needs no check while no
    // row is selected.
    const TReprintChoices saved = TReprintChoices::Load(Global);
    chkPullTicket->setChecked(saved.pullTickets);
    chkCertificate->setChecked(saved.certificate);
    chkApplication->setChecked(saved.application);
    chkFeeReceipt->setChecked(saved.feeReceipt);
    chkPlateCancel->setChecked(saved.plateCancel);
    chkTempPlate->setChecked(saved.tempPlate);
    chkDecal->setChecked(saved.decalReceipt);

    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    btnPrint = button("btnPrint", QStringLiteral("&Print"));
    btnEForms = button("btnEForms", QStringLiteral("e&Forms"));
    btnExit = button("btnExit", QStringLiteral("E&xit"));
    btnHelp = button("btnHelp", QStringLiteral("&Help"));
    lblSort = new QLabel(this);
    lblSort->setObjectName(QStringLiteral("lblSort"));

    auto* choices = new QVBoxLayout;
    for (QCheckBox* box : {chkPullTicket, chkCertificate, chkApplication, chkFeeReceipt, chkPlateCancel, chkTempPlate,
                           chkDecal})
        choices->addWidget(box);
    choices->addStretch();
    for (QPushButton* b : {btnPrint, btnEForms, btnExit, btnHelp})
        choices->addWidget(b);
    auto* body = new QHBoxLayout;
    body->addWidget(grdRegt, 1);
    body->addLayout(choices);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(lblSort);

    connect(grdRegt->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (chkCertificate->isChecked())
            CheckCertificate();
        UpdateButtons();
    });
    for (QCheckBox* box : {chkPullTicket, chkApplication, chkFeeReceipt, chkPlateCancel, chkTempPlate, chkDecal})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateButtons(); });
    connect(chkCertificate, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            CheckCertificate();
        UpdateButtons();
    });
    connect(grdRegt->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { HeaderClick(column); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { PrintClick(); });
    connect(btnEForms, &QPushButton::clicked, this, [this] { EFormsClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowWebHelp(HelpContext); });
    Reload();
}

TfrmRegtRepSel::~TfrmRegtRepSel() = default;

// Remembers the current row's identity before the rebuild and looks it up again afterwards,
// because row numbers may shift. If the registration at row 4 now stands at row 9, row 9 becomes
// current; if it has left the list, no row is restored.
void TfrmRegtRepSel::Reload()
{
    const int sort = Global ? Global->GetRegtRepSort() : 0;
    lblSort->setText(SortCaption(sort));
    // The row the clerk is on stays current (by its identity).
    const qint64 current = m_rows->RowId(grdRegt->currentIndex().row());
    // While this lives, no selection signal reaches the handlers, so a refresh cannot bring up the
    // certificate message. UpdateButtons is therefore called by hand at the end.
    QSignalBlocker block(grdRegt->selectionModel());
    if (!dmPELLOXRpts) {
        m_rows->Clear();
        return;
    }
    m_rows->Rebuild(QStringLiteral("CompanyId = ? AND Status = ?"), {ActiveCompanyId(), QString(RegtStatus::Complete)}, OrderBy(sort));
    const int row = current >= 0 ? m_rows->RowOf(current) : -1;
    if (row >= 0)
        grdRegt->selectionModel()->setCurrentIndex(m_rows->index(row, 0), QItemSelectionModel::NoUpdate);
    UpdateButtons();
}

QList<int> TfrmRegtRepSel::SelectedRows() const
{
    QList<int> rows;
    // selectedRows gives no promise about order; sorting makes documents and eForms follow the
    // grid. Rows clicked as 7, then 2, come out as 2, 7.
    for (const QModelIndex& index : grdRegt->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList TfrmRegtRepSel::SelectedControls() const
{
    QStringList controls;
    for (int row : SelectedRows())
        controls << m_rows->Value(row, QStringLiteral("Control")).toString().trimmed();
    return controls;
}

TReprintChoices TfrmRegtRepSel::Choices() const
{
    TReprintChoices choices;
    choices.pullTickets = chkPullTicket->isChecked();
    choices.certificate = chkCertificate->isChecked();
    choices.application = chkApplication->isChecked();
    choices.feeReceipt = chkFeeReceipt->isChecked();
    choices.plateCancel = chkPlateCancel->isChecked();
    choices.tempPlate = chkTempPlate->isChecked();
    choices.decalReceipt = chkDecal->isChecked();
    return choices;
}

// Printing needs a selected row and a checked document, while eForms needs only a row, as it does
// not depend on the check boxes.
void TfrmRegtRepSel::UpdateButtons()
{
    const bool selected = !SelectedControls().isEmpty();
    btnPrint->setEnabled(selected && Choices().Any());
    btnEForms->setEnabled(selected);
}

// Pairs each selected control with its processing date and asks LateCertificateControl for one
// that is too old as of today. When there is one, the whole selection is dropped, not just that
// row, and the certificate box stays checked.
void TfrmRegtRepSel::CheckCertificate()
{
    QList<TReprintRow> rows;
    for (int row : SelectedRows())
        rows.append({m_rows->Value(row, QStringLiteral("Control")).toString().trimmed(),
                     StoredDate(m_rows->Value(row, QStringLiteral("ProcDate")))});
    const QString late = LateCertificateControl(rows, Clock::Today());
    if (late.isEmpty())
        return;
    ShowMessageOk(LateCertificateText(late), mtError);
    {
        // Blocked so that clearing does not run the selection handler, and with it this check, a
        // second time; the buttons are then refreshed by hand.
        QSignalBlocker block(grdRegt->selectionModel());
        grdRegt->clearSelection();
    }
    UpdateButtons();
}

void TfrmRegtRepSel::PrintClick()
{
    const QStringList controls = SelectedControls();
    if (controls.isEmpty() || !Choices().Any())
        return;
    // True only around the printing: changeEvent skips its reload meanwhile, so the list is not
    // rebuilt if the window becomes active in between.
    m_printing = true;
    PrintReprints(controls, Choices());
    m_printing = false;
    Reload();
    grdRegt->clearSelection();
}

// One ticket is fetched and serves each selected control, opened in grid order. Without dmMASS the
// ticket is asked for with an empty code.
void TfrmRegtRepSel::EFormsClick()
{
    const QString kelbCode = dmMASS ? dmMASS->GetCompanyKelbCode(ActiveCompanyId()).trimmed() : QString();
    const QString ticket = InquiryServices().GetHostTicket(kelbCode, QStringLiteral("EFORMS"));
    for (const QString& control : SelectedControls())
        InquiryServices().OpenEForm(ticket, control);
}

// The bounds are tested before the table is indexed. Transaction has sort value -1, so a click on
// its title changes nothing, and without Global there is nowhere to keep the choice. A second
// click on the same title stores the same value and does not reverse the order.
void TfrmRegtRepSel::HeaderClick(int column)
{
    if (column < 0 || column >= int(std::size(Columns)) || Columns[column].sort < 0 || !Global)
        return;
    Global->SetRegtRepSort(Columns[column].sort);
    Reload();
}

void TfrmRegtRepSel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // ActivationChange comes on losing activation as well as on gaining it; isActiveWindow limits
    // the reload to the return, when registrations may have changed elsewhere.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_printing)
        Reload();
}

void TfrmRegtRepSel::closeEvent(QCloseEvent* event)
{
    // The choices are stored only here, not at each tick of a box.
    Choices().Save(Global);
    QWidget::closeEvent(event);
}
