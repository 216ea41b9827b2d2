/*
 * Builds the posting template dialog from a TemplateConfig, one combo box per slot, and keeps the
 * combos, the amount check list and the grid in step with m_template. A choice goes to m_template
 * at once; then FillGrid, LoadControls and EnableFormControls read everything back, so the window
 * shows what is stored and not what was clicked. m_line is the key of the detail line these calls
 * work on, 0 when there is none. While code fills the widgets m_loading is set, and the change
 * handlers return. FormShow has to open the template and fill the choice lists before stored
 * values can be selected.
 */
#include "TfrmAIPostTmplt.h"

#include "TemplateWindowParts.h"
#include "components/TMapComboBox.h"
#include "ui/MessageBoxes.h"
#include "ui/PromptService.h"
#include "ui/TextRowsModel.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace accounting::templates {


// Only builds and wires the widgets; the data is read at the first show. The slot loop also
// creates ckbAmount1, at the slot with column Sign1, so the configuration must hold that column:
// the connect after the loop and LoadControls use the list without a null check.
TfrmAIPostTmplt::TfrmAIPostTmplt(TdmdAI& module, const TemplateConfig& config, QWidget* parent)
    : QDialog(parent), m_template(module, config)
{
    const QString kind = KindName(config.kind);
    setObjectName(QStringLiteral("frm%1AIPostTmplt").arg(kind));
    // The caption may carry an ampersand that marks a shortcut letter; a window title would show
    // it as a plain character.
    setWindowTitle(QString(config.caption).remove(QLatin1Char('&')));
    auto* layout = new QHBoxLayout(this);
    auto* slotsColumn = new QVBoxLayout;
    auto* header = new QGroupBox(QStringLiteral("Header"), this);
    auto* headerForm = new QFormLayout(header);
    auto* detail = new QGroupBox(QStringLiteral("Detail"), this);
    auto* detailForm = new QFormLayout(detail);
    auto* additional = new QGroupBox(QStringLiteral("Additional Posting Amounts"), this);
    auto* additionalGrid = new QGridLayout(additional);
    slotsColumn->addWidget(header);
    slotsColumn->addWidget(detail);
    slotsColumn->addWidget(additional);
    layout->addLayout(slotsColumn);

    for (const SlotSpec& slot : config.slotSpecs) {
        QWidget* owner = slot.table == SlotTable::Header ? header
                         : AdditionalAmountOf(slot.column) ? additional
                                                         : detail;
        auto* combo = new TMapComboBox(owner);
        combo->setObjectName(slot.Control());
        auto* label = new QLabel(slot.label + QLatin1Char(':'), owner);
        m_slots.insert(slot.column, combo);
        m_labels.insert(combo, label);
        // The amount list gets its form row before the Sign1 slot gets its own, so it stands above
        // the sign.
        if (slot.column == QLatin1String("Sign1")) {
            ckbAmount1 = new QListWidget(detail);
            ckbAmount1->setObjectName(QString::fromLatin1(kAmountListControl));
            auto* amountLabel = new QLabel(QStringLiteral("Amount:"), detail);
            m_labels.insert(ckbAmount1, amountLabel);
            detailForm->addRow(amountLabel, ckbAmount1);
        }
        if (slot.table == SlotTable::Header) {
            headerForm->addRow(label, combo);
        } else if (const int k = AdditionalAmountOf(slot.column)) {
            // Each slot placed adds two widgets, so count / 2 is the number of slots so far and %
            // 5 their column: with 12 widgets present, 6 % 5 gives column 1. Amount 2 uses grid
            // rows 0 and 1, amount 3 rows 2 and 3. The columns line up only while each amount has
            // five slots that follow one another in slotSpecs.
            const int column = int(additionalGrid->count() / 2 % 5);
            additionalGrid->addWidget(label, (k - 2) * 2, column);
            additionalGrid->addWidget(combo, (k - 2) * 2 + 1, column);
        } else {
            detailForm->addRow(label, combo);
        }
        // The slot is captured by copy, so the handler does not depend on config outliving the
        // constructor.
        connect(combo, &TMapComboBox::Changed, this, [this, slot] { SlotChanged(slot); });
    }
    connect(ckbAmount1, &QListWidget::itemChanged, this, [this] { AmountsChanged(); });

    auto* gridColumn = new QVBoxLayout;
    QStringList titles;
    for (const GridColumn& column : config.grid)
        titles << column.title;
    gridColumn->addWidget(new QLabel(QStringLiteral("Detail Lines"), this));
    dbgPostTmpltDetLines = MakeGrid(QStringLiteral("dbgPostTmpltDetLines"), titles, this);
    gridColumn->addWidget(dbgPostTmpltDetLines);
    auto* buttons = new QHBoxLayout;
    const QString upper = kind.toUpper();
    btnAdd = new QPushButton(QStringLiteral("Add"), this);
    btnAdd->setObjectName(QStringLiteral("btn%1AIPostTmpltAdd").arg(upper));
    btnDelete = new QPushButton(QStringLiteral("Delete"), this);
    btnDelete->setObjectName(QStringLiteral("btn%1AIPostTmpltDelete").arg(upper));
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    gridColumn->addLayout(buttons);
    layout->addLayout(gridColumn);

    // MakeGrid must have set the model by now, because a view without a model has no selection
    // model. A later setModel would leave this connection on the old selection model.
    connect(dbgPostTmpltDetLines->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmAIPostTmplt::GridRowChanged);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmAIPostTmplt::AddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmAIPostTmplt::DeleteClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    btnAdd->installEventFilter(this);
    NoDefaultButtons(this);
}

// Covers a window that is destroyed without passing through done, which makes the same call.
TfrmAIPostTmplt::~TfrmAIPostTmplt()
{
    // The versions of what was changed are stamped when the editor goes.
    TryEntry([this] { m_template.StampChanged(); });
}

void TfrmAIPostTmplt::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    // Set before FormShow runs, so a later show keeps the current line and the lists as they are.
    m_shown = true;
    FormShow();
}

// The order counts: the choice lists must be filled before LoadControls selects in them, and
// m_line must be set before FillGrid looks for the row to select.
void TfrmAIPostTmplt::FormShow()
{
    if (!TryEntry([this] { m_template.Open(); }))
        return;
    FillChoiceLists();
    const QList<qint64> lines = m_template.DetailLines();
    m_line = lines.isEmpty() ? 0 : lines.first();
    FillGrid();
    LoadControls();
    EnableFormControls();
    if (dbgPostTmpltDetLines->isEnabled())
        dbgPostTmpltDetLines->setFocus();
    else
        m_slots.value(m_template.Config().slotSpecs.first().column)->setFocus();
}

void TfrmAIPostTmplt::FillChoiceLists()
{
    m_loading = true;
    for (const SlotSpec& slot : m_template.Config().slotSpecs) {
        TMapComboBox* combo = m_slots.value(slot.column);
        combo->clear();
        int longest = 0;
        for (const SlotItem& item : m_template.Choices(slot)) {
            // The number behind the bar is the code that gets stored: a description Cash with
            // seqNo 12 becomes "Cash|12", and SlotChanged takes the 12 from it.
            combo->addItem(item.description + QLatin1Char('|') + QString::number(item.seqNo));
            longest = std::max(longest, int(item.description.size()));
        }
        // Six units per character of the longest description, the number behind the bar not
        // counted: 20 characters give 120. An empty list passes -1.
        combo->SetDroppedWidth(longest > 0 ? 6 * longest : -1);
        combo->setCurrentIndex(-1);
    }
    m_loading = false;
}

// Rows and lines are matched by position, so GridRows and DetailLines must return the same order.
// The line number is stored as the row's key for GridRowChanged. With m_line not in the list, no
// row is selected.
void TfrmAIPostTmplt::FillGrid()
{
    m_loading = true;
    const QList<qint64> lines = m_template.DetailLines();
    const QList<QStringList> rows = m_template.GridRows();
    QList<TextRowsModel::Row> shown;
    int selected = -1;
    for (int row = 0; row < rows.size(); ++row) {
        shown.append({rows.at(row), {lines.value(row)}});
        if (lines.value(row) == m_line)
            selected = row;
    }
    GridRows(dbgPostTmpltDetLines).SetRows(std::move(shown));
    if (selected >= 0)
        dbgPostTmpltDetLines->selectRow(selected);
    m_loading = false;
}

void TfrmAIPostTmplt::GridRowChanged()
{
    if (m_loading)
        return;
    // An empty selection gives no valid key; the current line then stays as it was.
    const QVariant key = SelectedKey(dbgPostTmpltDetLines);
    if (!key.isValid())
        return;
    m_line = key.toLongLong();
    LoadControls();
    EnableFormControls();
}

void TfrmAIPostTmplt::LoadControls()
{
    m_loading = true;
    for (const SlotSpec& slot : m_template.Config().slotSpecs)
        m_slots.value(slot.column)->SelectCode(m_template.Value(slot.column, m_line));
    // The amounts are stored as one text of numbers with bars between: "3|7" ticks amounts 3 and
    // 7. Whole entries are compared, so 1 does not match 12, and an empty text ticks nothing.
    const QStringList ticked = m_template.Value(QString::fromLatin1(kAmountList), m_line).split(QLatin1Char('|'));
    ckbAmount1->clear();
    for (const SlotItem& amount : m_template.AmountChoices()) {
        // The item joins the list on creation, so the calls below raise itemChanged; m_loading
        // keeps AmountsChanged from storing a half-built list.
        auto* item = new QListWidgetItem(amount.description, ckbAmount1);
        item->setData(Qt::UserRole, amount.seqNo);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked.contains(QString::number(amount.seqNo)) ? Qt::Checked : Qt::Unchecked);
    }
    m_loading = false;
}

// The state is looked up by object name, so the names set in the constructor must be those
// PostingTemplate uses. Run it after each change of line or value, since it also renews m_missing.
void TfrmAIPostTmplt::EnableFormControls()
{
    const TemplateSlotState state = m_template.State(m_line);
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it) {
        QWidget* control = it.key();
        const bool enabled = state.IsEnabled(control->objectName());
        control->setEnabled(enabled);
        // A cash-journal slot holds no choice while it is disabled.
        if (!enabled && control->objectName() == QLatin1String("mcbJournalNo")
            && m_template.Config().cashJournalSlots) {
            // Guarded so that emptying the display does not reach SlotChanged and store an empty
            // code.
            m_loading = true;
            static_cast<TMapComboBox*>(control)->ClearSelection();
            m_loading = false;
        }
        MarkRequired(control, it.value(), state.missing.contains(control->objectName()));
    }
    m_missing = state.missing.isEmpty() ? QString() : state.missing.first();
}

void TfrmAIPostTmplt::SlotChanged(const SlotSpec& slot)
{
    if (m_loading)
        return;
    TMapComboBox* combo = m_slots.value(slot.column);
    // Section -1 is the part after the last bar, so a description may hold bars itself: "A|B|12"
    // gives 12. Without a choice the code is empty.
    const QString code = combo->currentIndex() < 0 ? QString() : combo->currentText().section(QLatin1Char('|'), -1);
    TryEntry([&] { m_template.StoreSlot(slot.column, m_line, code); });
    FillGrid();
    LoadControls();
    EnableFormControls();
}

void TfrmAIPostTmplt::AmountsChanged()
{
    if (m_loading)
        return;
    // The complete set of ticks is stored each time, not the single change.
    QStringList ticked;
    for (int i = 0; i < ckbAmount1->count(); ++i)
        if (ckbAmount1->item(i)->checkState() == Qt::Checked)
            ticked << ckbAmount1->item(i)->data(Qt::UserRole).toString();
    TryEntry([&] { m_template.StoreAmounts(m_line, ticked); });
    FillGrid();
    LoadControls();
    EnableFormControls();
}

void TfrmAIPostTmplt::AddClick()
{
    qint64 added = 0;
    if (!TryEntry([&] { added = m_template.AddDetailLine(m_line); }))
        return;
    // The new line becomes current before FillGrid, which then selects its row.
    m_line = added;
    FillGrid();
    LoadControls();
    EnableFormControls();
    m_slots.value(m_template.Config().firstDetailSlot)->setFocus();
}

void TfrmAIPostTmplt::DeleteClick()
{
    if (ConfirmDestructive(QStringLiteral("Delete selected Detail Line?")) != mrYes)
        return;
    TryEntry([this] { m_template.DeleteDetailLine(m_line); });
    const QList<qint64> lines = m_template.DetailLines();
    m_line = lines.isEmpty() ? 0 : lines.first();
    FillGrid();
    LoadControls();
    EnableFormControls();
}

// Focus reaching Add stamps the earlier changes before a click can add a line. The event still
// goes on to the base class, so the button behaves as usual.
bool TfrmAIPostTmplt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == btnAdd && event->type() == QEvent::FocusIn)
        TryEntry([this] { m_template.StampChanged(); });
    return QDialog::eventFilter(watched, event);
}

// OK, Escape and the close button all end here. EnableFormControls runs first to bring m_missing
// up to date. Yes keeps the window open, No closes it with the gaps. The stamp does not depend on
// the result, because the slots were posted when chosen.
void TfrmAIPostTmplt::done(int result)
{
    EnableFormControls();
    if (!m_missing.isEmpty()
        && Prompts().Ask({QStringLiteral("Required fields have not been entered, continue entering?"), mtConfirmation,
                          PromptButtons::YesNo})
               == mrYes)
        return;
    TryEntry([this] { m_template.StampChanged(); });
    QDialog::done(result);
}

} // namespace accounting::templates
