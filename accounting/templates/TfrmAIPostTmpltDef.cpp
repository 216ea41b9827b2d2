/*
 * Edits the definition elements of the posting templates: a grid lists them and the fields below
 * show m_current, a copy of the element loaded last. A field change goes through Edit, which
 * stores it in m_definitions and has FillGrid read the elements again and select the row by
 * sequence number; number 0 stands for a new element not yet stored. While code fills the widgets
 * m_loading is set, so the handlers do not take this for input. ControlStateOf tells which fields
 * are enabled and which are missing, and a missing one blocks Add and closing. Versions are
 * stamped late, when the focus reaches Add or the window is accepted.
 */
#include "TfrmAIPostTmpltDef.h"

#include "TemplateWindowParts.h"
#include "ui/MessageBoxes.h"
#include "ui/PromptService.h"
#include "ui/TextRowsModel.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace accounting::templates {

namespace {

// The order must match the values FillGrid puts in a row, as title and value meet only by
// position.
const QStringList kGridTitles{QStringLiteral("Template Use"), QStringLiteral("Display Description"),
                              QStringLiteral("Rec Source"),   QStringLiteral("Field No"),
                              QStringLiteral("Start Pos"),    QStringLiteral("End Pos"),
                              QStringLiteral("Data Format"),  QStringLiteral("Output Value"),
                              QStringLiteral("Characteristics")};

// The match is exact. A text not in the list gives index -1, which leaves the box without a
// choice.
void SelectText(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(combo->findText(text));
}

// Qt selects the first item added to an empty list, so a caller that needs another choice calls
// SelectText afterwards.
void FillCombo(QComboBox* combo, const QStringList& items)
{
    combo->clear();
    combo->addItems(items);
}

} // namespace

// Builds and wires the widgets; the tables are opened and read when the window is shown.
TfrmAIPostTmpltDef::TfrmAIPostTmpltDef(TdmdAI& module, QWidget* parent)
    : QDialog(parent), m_module(module), m_definitions(module)
{
    setObjectName(QStringLiteral("frmAIPostTmpltDef"));
    setWindowTitle(QStringLiteral("Define Posting Template Definition"));
    auto* layout = new QVBoxLayout(this);
    dbgPostTmpltDefLines = MakeGrid(QStringLiteral("dbgPostTmpltDefLines"), kGridTitles, this);
    layout->addWidget(dbgPostTmpltDefLines);

    auto* group = new QGroupBox(QStringLiteral("Definition"), this);
    auto* form = new QFormLayout(group);
    // Creates an edit with its caption and enters both in m_labels, through which EnableControls
    // and MarkRequiredFields reach them. The object name is the key to the control state, so it
    // must be one of the defcontrol names for a field that takes part. A length of 0 keeps Qt's
    // own limit.
    const auto line = [&](QLineEdit*& edit, const char* name, const char* label, int length) {
        edit = new QLineEdit(group);
        edit->setObjectName(QLatin1String(name));
        if (length > 0)
            edit->setMaxLength(length);
        auto* caption = new QLabel(QLatin1String(label), group);
        form->addRow(caption, edit);
        m_labels.insert(edit, caption);
    };
    const auto list = [&](QComboBox*& combo, const char* name, const char* label) {
        combo = new QComboBox(group);
        combo->setObjectName(QLatin1String(name));
        auto* caption = new QLabel(QLatin1String(label), group);
        form->addRow(caption, combo);
        m_labels.insert(combo, caption);
    };
    line(edVersion, "edVersion", "Current Version:", 0);
    line(edHostVersion, "edHostVersion", "KELB Host Version:", 0);
    edVersion->setReadOnly(true);
    edHostVersion->setReadOnly(true);
    list(cbDefTmpltUse, defcontrol::kUse, "Template Use:");
    for (const TemplateUse& use : TemplateUses())
        cbDefTmpltUse->addItem(use.text);
    line(dbeDefDisplayDesc, defcontrol::kDescription, "Display Description:", 30);
    list(dbcDefRecSrc, defcontrol::kRecordSource, "Record Source:");
    FillCombo(dbcDefRecSrc, {QString(), QStringLiteral("1"), QStringLiteral("2")});
    line(dbeDefFieldNo, defcontrol::kFieldNumber, "Field Number:", 0);
    list(dbcDefStartPos, defcontrol::kStartPos, "Starting Position:");
    // The starting positions reuse the end positions that belong to a start of 1. The blank entry
    // in front lets an element have no position.
    QStringList starts{QString()};
    starts << TemplateDefinitions::EndPositions(QStringLiteral("1"));
    FillCombo(dbcDefStartPos, starts);
    // The end positions and the data formats depend on the element, so both lists stay empty until
    // LoadElement fills them.
    list(dbcDefEndPos, defcontrol::kEndPos, "Ending Position:");
    list(dbcDefDataFormat, defcontrol::kDataFormat, "Data Format:");
    line(dbeDefOutputValue, defcontrol::kOutputValue, "Output Value:", 0);
    line(dbeDefCharacteristics, defcontrol::kCharacteristics, "Characteristics:", 0);
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    btnPostTmpltDefAdd = new QPushButton(QStringLiteral("Add"), this);
    btnPostTmpltDefAdd->setObjectName(QStringLiteral("btnPostTmpltDefAdd"));
    btnPostTmpltDefDelete = new QPushButton(QStringLiteral("Delete"), this);
    btnPostTmpltDefDelete->setObjectName(QStringLiteral("btnPostTmpltDefDelete"));
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    buttons->addWidget(btnPostTmpltDefAdd);
    buttons->addWidget(btnPostTmpltDefDelete);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    layout->addLayout(buttons);

    connect(dbgPostTmpltDefLines->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmAIPostTmpltDef::GridRowChanged);
    // A click on a column title shows the elements in the index order again.
    connect(dbgPostTmpltDefLines->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this] { FillGrid(m_current.seqNo); });
    // activated is raised only by the user's choice, not by setCurrentIndex, so loading an element
    // stores nothing.
    connect(cbDefTmpltUse, &QComboBox::activated, this, &TfrmAIPostTmpltDef::TemplateUseExit);
    // editingFinished also comes when the focus leaves an untouched field, so the text is compared
    // with the stored one and an equal text is not stored again. The connections below capture
    // this lambda by copy, because it ends with the constructor.
    const auto storeText = [this](QLineEdit* edit, const QString& stored,
                                  const std::function<int(int, const QString&)>& store) {
        if (m_loading || edit->text() == stored)
            return;
        const QString text = edit->text();
        Edit([&](int seqNo) { return store(seqNo, text); });
    };
    connect(dbeDefDisplayDesc, &QLineEdit::editingFinished, this, [this, storeText] {
        storeText(dbeDefDisplayDesc, m_current.displayDescription,
                  [this](int seqNo, const QString& text) { return m_definitions.StoreDescription(seqNo, text); });
        // m_current is read again here, because storing the description can turn a new element
        // into a stored one: its number was 0 before Edit and is the new number after it. An
        // element still at 0 gets no default output value.
        if (m_current.seqNo != 0)
            Edit([this](int seqNo) { return m_definitions.DefaultOutputValue(seqNo); });
    });
    connect(dbeDefOutputValue, &QLineEdit::editingFinished, this, [this, storeText] {
        storeText(dbeDefOutputValue, m_current.constantText,
                  [this](int seqNo, const QString& text) { return m_definitions.StoreOutputValue(seqNo, text); });
    });
    connect(dbeDefCharacteristics, &QLineEdit::editingFinished, this, [this, storeText] {
        storeText(dbeDefCharacteristics, m_current.characteristics,
                  [this](int seqNo, const QString& text) { return m_definitions.StoreCharacteristics(seqNo, text); });
    });
    connect(dbeDefFieldNo, &QLineEdit::editingFinished, this, [this, storeText] {
        storeText(dbeDefFieldNo, m_current.recFieldNo,
                  [this](int seqNo, const QString& text) { return m_definitions.StoreFieldNumber(seqNo, text); });
    });
    connect(dbcDefRecSrc, &QComboBox::activated, this, [this] {
        const QString source = dbcDefRecSrc->currentText();
        Edit([this, source](int seqNo) { return m_definitions.StoreRecordSource(seqNo, source); });
    });
    connect(dbcDefStartPos, &QComboBox::activated, this, [this] {
        const QString start = dbcDefStartPos->currentText();
        Edit([this, start](int seqNo) { return m_definitions.StoreStartPos(seqNo, start); });
    });
    connect(dbcDefEndPos, &QComboBox::activated, this, [this] {
        const QString end = dbcDefEndPos->currentText();
        Edit([this, end](int seqNo) { return m_definitions.StoreEndPos(seqNo, end); });
    });
    connect(dbcDefDataFormat, &QComboBox::activated, this, [this] {
        const QString format = dbcDefDataFormat->currentText();
        Edit([this, format](int seqNo) { return m_definitions.StoreDataFormat(seqNo, format); });
    });
    connect(btnPostTmpltDefAdd, &QPushButton::clicked, this, &TfrmAIPostTmpltDef::AddClick);
    connect(btnPostTmpltDefDelete, &QPushButton::clicked, this, &TfrmAIPostTmpltDef::DeleteClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    // These three act when they receive the focus; see eventFilter.
    dbeDefOutputValue->installEventFilter(this);
    dbcDefDataFormat->installEventFilter(this);
    btnPostTmpltDefAdd->installEventFilter(this);
    NoDefaultButtons(this);
}

// Each show reads the elements again and goes back to the first one.
void TfrmAIPostTmpltDef::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmAIPostTmpltDef::FormShow()
{
    TryEntry([this] { m_module.OpenTables(); });
    // No stored element is expected under 0, so this selects the first row.
    FillGrid(0);
    dbgPostTmpltDefLines->setFocus();
}

// Reads the elements, selects the one with selectSeqNo and loads it. With elements 1, 4 and 9, a 4
// selects row 1, while a number not found selects row 0. An empty list, also after a failed read,
// loads a blank element, which leaves the fields ready for a new entry.
void TfrmAIPostTmpltDef::FillGrid(int selectSeqNo)
{
    m_loading = true;
    QList<DefinitionElement> elements;
    TryEntry([&] { elements = m_definitions.Elements(); });
    int selected = elements.isEmpty() ? -1 : 0;
    QList<TextRowsModel::Row> rows;
    for (int row = 0; row < elements.size(); ++row) {
        const DefinitionElement& e = elements.at(row);
        rows.append({{e.UseDisplay(), e.displayDescription, e.recSourceId, e.recFieldNo, e.startPos, e.endPos,
                      e.dataConversion, e.constantText, e.characteristics},
                     {e.seqNo}});
        if (e.seqNo == selectSeqNo)
            selected = row;
    }
    GridRows(dbgPostTmpltDefLines).SetRows(std::move(rows));
    if (selected >= 0)
        dbgPostTmpltDefLines->selectRow(selected);
    m_loading = false;
    // The selection handler was silenced while the rows were set, so the element must be loaded
    // here.
    LoadElement(selected >= 0 ? elements.at(selected) : DefinitionElement());
    EnableControls();
}

void TfrmAIPostTmpltDef::GridRowChanged()
{
    if (m_loading)
        return;
    const QVariant key = SelectedKey(dbgPostTmpltDefLines);
    if (!key.isValid())
        return;
    // The element is looked up afresh by its key; the grid holds only display texts.
    const std::optional<DefinitionElement> element = m_definitions.Find(key.toInt());
    if (!element)
        return;
    // Choosing another row counts as a change too, so the next move to Add can stamp.
    m_definitions.MarkChanged();
    LoadElement(*element);
    EnableControls();
}

// Shows an element and makes it m_current. Given m_current itself, it puts the stored values back
// over what was typed. The end positions follow from the start position and the formats from the
// element type, so both lists are refilled before their values are selected.
void TfrmAIPostTmpltDef::LoadElement(const DefinitionElement& element)
{
    m_loading = true;
    m_current = element;
    SelectText(cbDefTmpltUse, element.UseDisplay());
    // When the display text is not in the list, the text that belongs to the code of the element
    // type is tried.
    if (cbDefTmpltUse->currentIndex() < 0)
        SelectText(cbDefTmpltUse, UseText(UseCode(element.elementType)));
    dbeDefDisplayDesc->setText(element.displayDescription);
    SelectText(dbcDefRecSrc, element.recSourceId);
    dbeDefFieldNo->setText(element.recFieldNo);
    SelectText(dbcDefStartPos, element.startPos);
    QStringList ends{QString()};
    ends << TemplateDefinitions::EndPositions(element.startPos);
    FillCombo(dbcDefEndPos, ends);
    SelectText(dbcDefEndPos, element.endPos);
    FillCombo(dbcDefDataFormat, TemplateDefinitions::DataFormats(element.elementType));
    SelectText(dbcDefDataFormat, element.dataConversion);
    dbeDefOutputValue->setText(element.constantText);
    dbeDefCharacteristics->setText(element.characteristics);
    // Both versions come from element 1, the version control entry, whichever element is shown.
    // Without that entry the two fields stay empty.
    const std::optional<DefinitionElement> first = m_definitions.Find(1);
    edVersion->setText(first ? QString::number(first->version) : QString());
    edHostVersion->setText(first ? QString::number(first->hostVersion) : QString());
    btnPostTmpltDefDelete->setEnabled(!element.entryProtected);
    m_loading = false;
}

// Lays the typed texts over m_current, so that required fields are judged by what is on the screen
// before it is stored. The lists are left out because a choice in them is stored at once.
DefinitionElement TfrmAIPostTmpltDef::Shown() const
{
    DefinitionElement shown = m_current;
    shown.displayDescription = dbeDefDisplayDesc->text();
    shown.recFieldNo = dbeDefFieldNo->text();
    shown.constantText = dbeDefOutputValue->text();
    shown.characteristics = dbeDefCharacteristics->text();
    return shown;
}

void TfrmAIPostTmpltDef::EnableControls()
{
    const DefinitionControlState state = ControlStateOf(Shown());
    // The two version fields take no part in the state: they are read-only and stay enabled.
    for (QWidget* control : m_labels.keys())
        if (control != edVersion && control != edHostVersion)
            control->setEnabled(state.IsEnabled(control->objectName().toLatin1().constData()));
    MarkRequiredFields(state);
}

void TfrmAIPostTmpltDef::MarkRequiredFields(const DefinitionControlState& state)
{
    // Goes through all captions, so a field filled in the meantime loses its mark.
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it)
        MarkRequired(it.key(), it.value(), state.missing.contains(it.key()->objectName()));
    m_missing = state.missing.isEmpty() ? QString() : state.missing.first();
}

// Runs a store function on the current element and shows the result. The function gets the number,
// 0 for a new element, and returns the number the element has afterwards. If it does not complete,
// seqNo keeps its old value: element 5 is then read again with its stored values, while a new
// element still at 0 has no row to read and falls back to m_current.
void TfrmAIPostTmpltDef::Edit(const std::function<int(int seqNo)>& edit)
{
    if (m_loading)
        return;
    int seqNo = m_current.seqNo;
    TryEntry([&] { seqNo = edit(seqNo); });
    if (seqNo != 0) {
        FillGrid(seqNo);
    } else {
        LoadElement(m_current);
        EnableControls();
    }
}

void TfrmAIPostTmpltDef::TemplateUseExit()
{
    const QString text = cbDefTmpltUse->currentText();
    if (m_current.seqNo == 0 && text.isEmpty())
        return;
    // Copied beforehand, because Edit replaces m_current. An unchanged type means a refusal only
    // if the chosen code differs from it; choosing the same use again is none.
    const QString before = m_current.elementType;
    Edit([this, text](int seqNo) { return m_definitions.StoreTemplateUse(seqNo, text); });
    if (m_current.elementType == before && UseCode(text) != before)
        cbDefTmpltUse->setFocus(); // refused: the list shows the stored use again
}

void TfrmAIPostTmpltDef::RebuildDataFormats()
{
    if (m_current.seqNo == 0)
        return;
    // Returning the number unchanged makes Edit read the same element again, which also refills
    // the format list.
    Edit([this](int seqNo) {
        m_definitions.FitDataFormat(seqNo);
        return seqNo;
    });
}

// A new element can be started only when the current one is complete. Nothing is stored here: the
// fields show a blank element with number 0, and the first field stored through Edit creates it.
void TfrmAIPostTmpltDef::AddClick()
{
    EnableControls();
    if (!m_missing.isEmpty()) {
        Prompts().Ask({QStringLiteral("All required fields must be entered."), mtError, PromptButtons::Ok});
        cbDefTmpltUse->setFocus();
        return;
    }
    m_loading = true;
    dbgPostTmpltDefLines->clearSelection();
    m_loading = false;
    LoadElement(DefinitionElement());
    m_definitions.MarkChanged();
    EnableControls();
    cbDefTmpltUse->setFocus();
}

void TfrmAIPostTmpltDef::DeleteClick()
{
    m_missing.clear();
    const int seqNo = m_current.seqNo;
    dbgPostTmpltDefLines->setFocus();
    if (seqNo == 0)
        return;
    // Disabled while the use is looked up, so a second click cannot start another delete.
    // Afterwards the protection of the entry decides again, as in LoadElement.
    btnPostTmpltDefDelete->setEnabled(false);
    bool used = false;
    TryEntry([&] { used = m_definitions.IsDefinitionUsed(seqNo); });
    btnPostTmpltDefDelete->setEnabled(!m_current.entryProtected);
    if (used) {
        Prompts().Ask({QStringLiteral("Definition is currently in use and cannot be deleted."), mtError,
                       PromptButtons::Ok});
        return;
    }
    // Element 1 carries the versions shown at the top of the form, so it has to stay.
    if (seqNo == 1) {
        Prompts().Ask({QStringLiteral("The version control entry cannot be deleted."), mtError, PromptButtons::Ok});
        return;
    }
    if (ConfirmDestructive(QStringLiteral("Delete selected Definition item?"))
        != mrYes)
        return;
    // After a refused delete the grid and the fields remain as they are; after a successful one
    // the first element is shown.
    if (TryEntry([&] { m_definitions.Delete(seqNo); }))
        FillGrid(0);
}

// Work that is due when a field or button receives the focus. Filling the widgets from code is
// left out through m_loading, and the event is passed on in each case so that the focus moves
// normally.
bool TfrmAIPostTmpltDef::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && !m_loading) {
        // An empty output value of a stored element is filled with its default as the clerk enters
        // the field.
        if (watched == dbeDefOutputValue && m_current.seqNo != 0 && dbeDefOutputValue->text().isEmpty())
            Edit([this](int seqNo) { return m_definitions.DefaultOutputValue(seqNo); });
        else if (watched == dbcDefDataFormat)
            RebuildDataFormats();
        else if (watched == btnPostTmpltDefAdd) {
            EnableControls();
            // Stamps only a complete element. LoadElement then runs for the sake of the version
            // fields, which it reads from element 1 again.
            if (m_missing.isEmpty() && m_definitions.Changed()) {
                TryEntry([this] { m_definitions.StampIfChanged(); });
                LoadElement(m_current);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// OK, Escape and the close button all pass here, so a missing field holds the window open for each
// of them. EnableControls runs first because m_missing may be older than the last text typed. Only
// OK stamps; field changes were already stored when they were made, so leaving another way does
// not take them back.
void TfrmAIPostTmpltDef::done(int result)
{
    EnableControls();
    if (!m_missing.isEmpty()) {
        Prompts().Ask({QStringLiteral("All required fields must be entered."), mtError, PromptButtons::Ok});
        return;
    }
    if (result == QDialog::Accepted)
        TryEntry([this] { m_definitions.StampIfChanged(); });
    QDialog::done(result);
}

} // namespace accounting::templates
