/*
 * Carries a text between a combo box and one dataset field, on request alone. ShowFieldValue reads
 * the field and UpdateRecord writes it; both go through Field(), so they do nothing while the
 * dataset is closed or unbound. Text and SetText hide whether the value sits in the edit line or
 * in the selected item. UpdateRecord may put the row into edit but does not post it, which is left
 * to the caller.
 */
#include "components/TDBComboBox.h"

#include "db/DataSet.h"
#include "db/Field.h"

#include <QLineEdit>

TDBComboBox::TDBComboBox(QWidget* parent) : QComboBox(parent)
{
    // Items keep the order they were added in and a typed text never becomes an item.
    setInsertPolicy(QComboBox::NoInsert);
    // m_style already has this value, but a new QComboBox is not editable; SetStyle compares the
    // box's real state and so creates the edit line.
    SetStyle(csDropDown);
}

void TDBComboBox::SetStyle(TComboBoxStyle style)
{
    m_style = style;
    const bool typing = style != csDropDownList;
    if (isEditable() != typing) {
        // Read before the switch, which creates or removes the edit line. On the way to
        // csDropDownList a text that matches no item is lost.
        const QString text = Text();
        setEditable(typing);
        if (typing) {
            setInsertPolicy(QComboBox::NoInsert);
            // Upper-case typing and such are the dialogs' business; no completion here.
            setCompleter(nullptr);
        }
        SetText(text);
    }
}

void TDBComboBox::SetDataSource(db::DataSet* dataSet, const QString& dataField)
{
    // Stores the binding and shows nothing yet. The dataset must outlive the combo or be unbound
    // first.
    m_dataSet = dataSet;
    m_dataField = dataField;
}

db::Field* TDBComboBox::Field() const
{
    if (!m_dataSet || m_dataField.isEmpty() || !m_dataSet->Active())
        return nullptr;
    return m_dataSet->FieldByName(m_dataField);
}

QStringList TDBComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void TDBComboBox::AddItem(const QString& text)
{
    // Adding the first item must not select it: the selection is the caller's choice.
    const QString shown = Text();
    const int selected = currentIndex();
    addItem(text);
    // An empty QComboBox selects its first item by itself. Undoing that also empties the edit
    // line, so the saved text goes back last.
    if (selected < 0 && currentIndex() >= 0) {
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(shown);
    }
}

void TDBComboBox::ClearItems()
{
    // clear() empties the edit line too, hence the saved text.
    const QString shown = Text();
    clear();
    if (isEditable())
        setEditText(shown);
}

// Compares exactly: "Boston" does not find "BOSTON". Among duplicates the first one wins.
int TDBComboBox::IndexOfItem(const QString& text) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i) == text)
            return i;
    return -1;
}

void TDBComboBox::SetItemIndex(int index)
{
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
    if (currentIndex() < 0 && isEditable())
        setEditText(QString());
}

QString TDBComboBox::Text() const
{
    if (isEditable())
        return lineEdit() ? lineEdit()->text() : currentText();
    return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

void TDBComboBox::SetText(const QString& text)
{
    // An empty text means no selection, even if the list holds an empty item.
    const int index = text.isEmpty() ? -1 : IndexOfItem(text);
    setCurrentIndex(index);
    if (index < 0 && isEditable())
        setEditText(text);
}

void TDBComboBox::ShowFieldValue()
{
    if (const db::Field* field = Field())
        SetText(field->AsString());
}

void TDBComboBox::UpdateRecord()
{
    db::Field* field = Field();
    if (!field)
        return;
    const QString value = Text();
    // An unchanged value must not put the row into edit state.
    if (field->AsString() == value)
        return;
    const db::DataSetState state = m_dataSet->State();
    if (state != db::DataSetState::Edit && state != db::DataSetState::Insert)
        m_dataSet->Edit();
    field->SetAsString(value);
}

void TDBComboBox::showPopup()
{
    // A simple combo has one possible value: there is nothing to choose from.
    if (m_style == csSimple)
        return;
    QComboBox::showPopup();
}
