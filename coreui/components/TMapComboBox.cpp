/*
 * Maps between the text an item shows and the code it stands for, both cut from one string at the
 * delimiter. SetItems stores them apart, with the code as item data, when the box is editable and
 * mapped; otherwise the whole string stays the item text and is cut when read. ItemCode,
 * CodeOfText and SelectCode cope with both forms. Changed is emitted for user actions, not for
 * selections made by code.
 */
#include "TMapComboBox.h"

#include "ComboKeys.h"
#include "ComboPainting.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {
// Applied in CodeOfText; ItemCode returns codes in full.
constexpr int kMaxCodeLength = 100;
}

TMapComboBox::TMapComboBox(QWidget* parent) : QComboBox(parent)
{
    setInsertPolicy(QComboBox::NoInsert);
    // The list asks for the text with inList true, so its rows show the display part even when the
    // closed box shows the code.
    setItemDelegate(new PartItemDelegate(
        [this](int row, const QString&) { return DrawnText(row, true); }, this));
    // Qt emits activated only when the user picks an item, which keeps setCurrentIndex silent.
    connect(this, &QComboBox::activated, this, [this](int) { emit Changed(); });
}

void TMapComboBox::SetStyle(TComboBoxStyle style)
{
    if (m_style == style)
        return;
    m_style = style;
    const bool editable = style == csDropDown;
    if (isEditable() != editable) {
        setEditable(editable);
        setInsertPolicy(QComboBox::NoInsert);
        // Making the box editable creates a new line edit, so the connection has to be made each
        // time; textEdited ignores text set by code.
        if (editable)
            connect(lineEdit(), &QLineEdit::textEdited, this, &TMapComboBox::Changed,
                    Qt::UniqueConnection);
    }
    update();
}

void TMapComboBox::SetItemIndex(int index)
{
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

QString TMapComboBox::DisplayPart(const QString& item) const
{
    // The first delimiter splits: with "|", "A|B|C" shows "A" and has the code "B|C". An item
    // without a delimiter is both its own text and its own code.
    const int at = item.indexOf(m_delimiter);
    return at < 0 ? item : item.left(at);
}

QString TMapComboBox::CodePart(const QString& item) const
{
    const int at = item.indexOf(m_delimiter);
    return at < 0 ? item : item.mid(at + m_delimiter.size());
}

// The form of storage is chosen here, from the style, map list and delimiter in force now.
// Changing those later does not convert the items, so set them first.
void TMapComboBox::SetItems(const QStringList& items)
{
    clear();
    if (!isEditable() || !m_mapList) {
        addItems(items);
        return;
    }
    for (const QString& item : items)
        addItem(DisplayPart(item), CodePart(item));
}

QString TMapComboBox::ItemCode(int index) const
{
    if (index < 0 || index >= count())
        return QString();
    // Valid item data means the item was stored split, and its text no longer holds the code.
    const QVariant data = itemData(index);
    if (data.isValid())
        return data.toString();
    return m_mapList ? CodePart(itemText(index)) : itemText(index);
}

QString TMapComboBox::CodeOfText(const QString& displayText) const
{
    if (!m_mapList)
        return Text();
    // The first match wins, so of several items with the same display text only the first one's
    // code can be returned; no match gives an empty text.
    for (int i = 0; i < count(); ++i) {
        const QString item = itemText(i);
        if (itemData(i).isValid()) {
            if (item == displayText)
                return ItemCode(i).left(kMaxCodeLength);
            // A split item's text is display text only, so it must not be searched for a
            // delimiter.
            continue;
        }
        const int at = item.indexOf(m_delimiter);
        if (at >= 0 && item.left(at) == displayText)
            return item.mid(at + m_delimiter.size()).left(kMaxCodeLength);
        if (item == displayText)
            return displayText;
    }
    return QString();
}

void TMapComboBox::SelectCode(const QString& code)
{
    if (!m_mapList) {
        const int index = findText(code, Qt::MatchExactly | Qt::MatchCaseSensitive);
        setCurrentIndex(index);
        // After the index, because setting that replaces the edit text; a code that is not in the
        // list thus still shows in the edit.
        if (isEditable())
            setEditText(code);
        return;
    }
    for (int i = 0; i < count(); ++i) {
        if (ItemCode(i) == code) {
            setCurrentIndex(i);
            return;
        }
    }
    // An unknown code leaves nothing selected rather than the previous item.
    ClearSelection();
}

QString TMapComboBox::GetDisplayText() const
{
    return m_mapList ? DisplayPart(Text()) : Text();
}

void TMapComboBox::ClearSelection()
{
    setCurrentIndex(-1);
    if (isEditable())
        clearEditText();
}

QString TMapComboBox::DrawnText(int index, bool inList) const
{
    if (index < 0 || index >= count())
        return QString();
    const QString item = itemText(index);
    // Without owner drawing, or without a delimiter in the item, the whole text is shown.
    if (!OwnerDrawn() || !item.contains(m_delimiter))
        return item;
    if (!inList && m_displayMappedCode)
        return CodePart(item);
    return DisplayPart(item);
}

void TMapComboBox::SetDisplayMappedCode(bool on)
{
    m_displayMappedCode = on;
    update();
}

void TMapComboBox::SetDroppedWidth(int width)
{
    m_droppedWidth = width;
    combokeys::ApplyDroppedWidth(this, width);
}

void TMapComboBox::SetMapList(bool on)
{
    m_mapList = on;
    update();
}

void TMapComboBox::SetDelimiter(const QString& delimiter)
{
    m_delimiter = delimiter;
    update();
}

void TMapComboBox::Loaded()
{
    if (m_loaded)
        return;
    // Set before the call, so that a handler that shows the box does not build the list again.
    // OnBuildList must be assigned before the first show or Loaded call, as later ones do nothing.
    m_loaded = true;
    if (OnBuildList)
        OnBuildList(this);
}

void TMapComboBox::showPopup()
{
    combokeys::ApplyDroppedWidth(this, m_droppedWidth);
    QComboBox::showPopup();
}

void TMapComboBox::keyPressEvent(QKeyEvent* event)
{
    if (m_allowClearKey && combokeys::IsClearKey(event)) {
        ClearSelection();
        // ClearSelection emits nothing itself, so the user's clearing is announced here.
        emit Changed();
        event->accept();
        return;
    }
    if (m_autoDropDown && currentText().isEmpty() && combokeys::OpensList(event))
        showPopup();
    QComboBox::keyPressEvent(event);
}

void TMapComboBox::paintEvent(QPaintEvent* event)
{
    // An editable box shows its text in the line edit, so only the fixed, owner-drawn one needs
    // its own painting.
    if (isEditable() || !OwnerDrawn()) {
        QComboBox::paintEvent(event);
        return;
    }
    PaintComboWithText(this, DrawnText(currentIndex(), false));
}

void TMapComboBox::showEvent(QShowEvent* event)
{
    Loaded();
    QComboBox::showEvent(event);
}
