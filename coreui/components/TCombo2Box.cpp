/*
 * Applies one letter case to a combo box's texts and adds a clear key and a list that opens by
 * itself. Typed text is cased by the validator, text from SetText by Cased, and added items by
 * ApplyCaseToItems through the model's rowsInserted signal. ApplyEditor fits the edit line to the
 * style and has to run after each style change. Changed follows the user's actions (choosing,
 * typing, clearing by key); the setters do not emit it themselves.
 */
#include "TCombo2Box.h"

#include "ComboKeys.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace {

// Puts typed text into the box's case and refuses typing beyond the maximum length.
// Texts the program sets are cased as well but never cut (a refused programmatic text
// simply stays as set).
class CaseLengthValidator : public QValidator {
public:
    // Owned by the box as its Qt parent. It reads the box's settings at each validation, so a new
    // case or length needs no new validator.
    explicit CaseLengthValidator(TCombo2Box* box) : QValidator(box), m_box(box) {}

    State validate(QString& input, int& /*pos*/) const override
    {
        switch (m_box->CharCase()) {
        case TCombo2Box::ecUpperCase:
            input = input.toUpper();
            break;
        case TCombo2Box::ecLowerCase:
            input = input.toLower();
            break;
        case TCombo2Box::ecNormal:
            break;
        }
        // Measured after casing, because upper case can lengthen a text ("ß" becomes "SS"). With a
        // maximum of 8 a ninth character is Invalid and the edit line drops the keystroke.
        if (m_box->MaxLength() > 0 && input.size() > m_box->MaxLength())
            return Invalid;
        return Acceptable;
    }

private:
    TCombo2Box* m_box;
};

} // namespace

TCombo2Box::TCombo2Box(QWidget* parent) : QComboBox(parent)
{
    m_validator = new CaseLengthValidator(this);
    // activated comes from the user's choice alone, so setCurrentIndex calls in the setters raise
    // no Changed.
    connect(this, &QComboBox::activated, this, [this](int) { emit Changed(); });
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { ApplyCaseToItems(first, last); });
    ApplyEditor();
}

void TCombo2Box::SetStyle(TComboBoxStyle style)
{
    if (m_style == style)
        return;
    m_style = style;
    ApplyEditor();
}

// Going back to ecNormal does not bring back the earlier spelling: the items were rewritten in
// place.
void TCombo2Box::SetCharCase(TEditCharCase charCase)
{
    if (m_charCase == charCase)
        return;
    m_charCase = charCase;
    if (count() > 0)
        ApplyCaseToItems(0, count() - 1);
    if (isEditable())
        setEditText(Cased(currentText()));
}

void TCombo2Box::SetMaxLength(int length)
{
    m_maxLength = length < 0 ? 0 : length;
}

void TCombo2Box::SetText(const QString& text)
{
    const QString cased = Cased(text);
    // "boston" selects an item "BOSTON", and the box then shows the item's spelling.
    const int index = findText(cased, Qt::MatchFixedString); // case-insensitive, whole text
    if (!isEditable()) {
        setCurrentIndex(index);
        return;
    }
    if (index >= 0) {
        setCurrentIndex(index);
        return;
    }
    // Must come before setEditText, since selecting nothing also empties the edit line.
    setCurrentIndex(-1);
    setEditText(cased);
}

void TCombo2Box::SetItemIndex(int index)
{
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

void TCombo2Box::ClearSelection()
{
    setCurrentIndex(-1);
    if (isEditable())
        clearEditText();
}

void TCombo2Box::SetDroppedWidth(int width)
{
    m_droppedWidth = width;
    combokeys::ApplyDroppedWidth(this, width);
}

void TCombo2Box::Loaded()
{
    if (m_loaded)
        return;
    // Set before the callback, so a Loaded() call made from inside OnBuildList returns at once. A
    // callback assigned after this point is not run.
    m_loaded = true;
    if (OnBuildList)
        OnBuildList(this);
}

void TCombo2Box::showPopup()
{
    if (m_style == csSimple)
        return; // a plain entry field has no list to drop
    combokeys::ApplyDroppedWidth(this, m_droppedWidth);
    QComboBox::showPopup();
}

void TCombo2Box::keyPressEvent(QKeyEvent* event)
{
    if (m_allowClearKey && combokeys::IsClearKey(event)) {
        ClearSelection();
        emit Changed();
        event->accept();
        return;
    }
    // Emptiness is tested before the key is handled; afterwards a typed character would already be
    // in the box.
    if (m_autoDropDown && m_style != csSimple && currentText().isEmpty()
        && combokeys::OpensList(event))
        showPopup();
    QComboBox::keyPressEvent(event);
}

void TCombo2Box::showEvent(QShowEvent* event)
{
    // Runs before the base class shows the box, so the items are there at first display.
    Loaded();
    QComboBox::showEvent(event);
}

void TCombo2Box::ApplyEditor()
{
    const bool editable = m_style != csDropDownList;
    // Turning editing on creates a new edit line, which has neither the validator nor the
    // connection made below.
    if (isEditable() != editable)
        setEditable(editable);
    // Enter never adds the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
    if (editable) {
        lineEdit()->setValidator(m_validator);
        // csDropDown and csSimple share the same edit line, so switching between them comes here
        // again; the unique connection keeps Changed from being emitted twice per keystroke.
        connect(lineEdit(), &QLineEdit::textEdited, this, &TCombo2Box::Changed,
                Qt::UniqueConnection);
    }
    // A plain entry field shows no drop-down button.
    setStyleSheet(m_style == csSimple
                      ? QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"
                                       " QComboBox::down-arrow { image: none; }")
                      : QString());
}

void TCombo2Box::ApplyCaseToItems(int first, int last)
{
    // m_casing makes a nested call return while setItemText below is changing the model.
    if (m_charCase == ecNormal || m_casing)
        return;
    m_casing = true;
    for (int i = first; i <= last && i < count(); ++i) {
        const QString text = itemText(i);
        const QString cased = Cased(text);
        if (cased != text)
            setItemText(i, cased);
    }
    m_casing = false;
}

QString TCombo2Box::Cased(const QString& text) const
{
    switch (m_charCase) {
    case ecUpperCase:
        return text.toUpper();
    case ecLowerCase:
        return text.toLower();
    case ecNormal:
        break;
    }
    return text;
}
