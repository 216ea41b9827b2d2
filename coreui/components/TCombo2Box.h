#pragma once
// A combo box without code mapping: its items are plain texts (each may carry data, as
// QComboBox items do). It can be a plain entry field (csSimple: typed text, the list never
// drops), an editable drop-down (csDropDown) or a drop-down list (csDropDownList: choose
// only). The logon form's company field uses it: upper case, at most 8 typed characters.
//
// Keys: Backspace or Delete, with AllowClearKey, clear the selection and the text and
// raise Changed; otherwise, with AutoDropDown, a key pressed while the box is empty opens
// the list; the key is then handled as usual.
//
// CharCase ecUpperCase shows every text of the box in upper case: typed text and item
// texts alike (items added later included), so Text() and ItemText() read upper case.
// MaxLength bounds what the clerk types (0: no bound); texts set by the program or taken
// from an item are not cut.

#include <QComboBox>
#include <functional>

class QValidator;

class TCombo2Box : public QComboBox {
    Q_OBJECT
public:
    enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };
    enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

    explicit TCombo2Box(QWidget* parent = nullptr);

    void SetStyle(TComboBoxStyle style);
    TComboBoxStyle Style() const { return m_style; }

    void SetCharCase(TEditCharCase charCase);
    TEditCharCase CharCase() const { return m_charCase; }

    // Most characters the clerk may type; 0 for no bound.
    void SetMaxLength(int length);
    int MaxLength() const { return m_maxLength; }

    // The box's text: the typed text, or the chosen item of a drop-down list.
    QString Text() const { return currentText(); }
    // Sets the text: in a drop-down list selects the item of that text (or none).
    void SetText(const QString& text);
    // Selected item, -1 for none.
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);

    // Empties the selection and the text.
    void ClearSelection();

    bool AllowClearKey() const { return m_allowClearKey; }
    void SetAllowClearKey(bool on) { m_allowClearKey = on; }
    bool AutoDropDown() const { return m_autoDropDown; }
    void SetAutoDropDown(bool on) { m_autoDropDown = on; }
    // Width of the open list in pixels; -1 keeps the box's width.
    int DroppedWidth() const { return m_droppedWidth; }
    void SetDroppedWidth(int width);
    // Stored only.
    bool ExitOnTab() const { return m_exitOnTab; }
    void SetExitOnTab(bool on) { m_exitOnTab = on; }
    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool on) { m_caseSensitive = on; }
    bool InputPresorted() const { return m_inputPresorted; }
    void SetInputPresorted(bool on) { m_inputPresorted = on; }
    QString Delimiter() const { return m_delimiter; }
    void SetDelimiter(const QString& delimiter) { m_delimiter = delimiter; }

    // Called once when the form has been built, to fill the items. Loaded() runs it; the
    // box runs Loaded() itself when first shown if nobody did.
    std::function<void(TCombo2Box*)> OnBuildList;
    void Loaded();

    void showPopup() override;

signals:
    // The clerk changed the box: chose an item, typed, or cleared it with the clear key.
    void Changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyEditor();
    void ApplyCaseToItems(int first, int last);
    QString Cased(const QString& text) const;

    TComboBoxStyle m_style = csDropDown;
    TEditCharCase m_charCase = ecNormal;
    int m_maxLength = 0;
    bool m_allowClearKey = true;
    bool m_autoDropDown = true;
    int m_droppedWidth = -1;
    bool m_exitOnTab = true;
    bool m_caseSensitive = true;
    bool m_inputPresorted = true;
    QString m_delimiter = QStringLiteral("|");
    bool m_loaded = false;
    bool m_casing = false;
    QValidator* m_validator = nullptr;
};
