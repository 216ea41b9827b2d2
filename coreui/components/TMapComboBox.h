#pragma once
// The code-mapping combo box. Each item is the text shown, the delimiter "|" and the code
// the program stores ("BOS  Bill of Sale|BOS"); an item without the delimiter is both.
// The entry dialogs read and write codes through CodeOfText and SelectCode.
//
// Owner-drawn (the default style): the list shows the display parts; the closed box shows
// the display part, or the code with DisplayMappedCode; an item without the delimiter is
// drawn whole. Other styles draw the items as they are. SetItems fills an editable box
// (csDropDown) with the display parts alone, each item keeping its code as item data, so
// that its edit line shows the display part too.
//
// Keys: Backspace or Delete, with AllowClearKey, clear the selection and raise Changed;
// otherwise, with AutoDropDown, a key pressed while the box is empty opens the list; the
// key is then handled as usual.

#include <QComboBox>
#include <functional>

class TMapComboBox : public QComboBox {
    Q_OBJECT
public:
    // csOwnerDrawFixed: choose only, items drawn by their parts (the default);
    // csDropDownList: choose only, items drawn whole; csDropDown: editable.
    enum TComboBoxStyle { csDropDown, csDropDownList, csOwnerDrawFixed };

    explicit TMapComboBox(QWidget* parent = nullptr);

    void SetStyle(TComboBoxStyle style);
    TComboBoxStyle Style() const { return m_style; }

    // Replaces the items; see above for an editable box.
    void SetItems(const QStringList& items);
    // The code of an item: its item data when it has some, else its code part.
    QString ItemCode(int index) const;

    // The box's text: the whole selected item (display, delimiter and code), or the typed
    // text of an editable box.
    QString Text() const { return currentText(); }
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);

    // The code of the first item whose display part equals the text (at most 100
    // characters); an item equal to the text as a whole gives the text; no match gives an
    // empty text. With MapList off, the box's text.
    QString CodeOfText(const QString& displayText) const;
    // Selects the first item with that code (an item without a delimiter is its own code);
    // no match clears the selection. With MapList off selects the item equal to the value
    // and sets the text to it.
    void SelectCode(const QString& code);
    // The part of the box's text before the delimiter; the whole text when it has none or
    // MapList is off.
    QString GetDisplayText() const;
    // Clears the selection and the text.
    void ClearSelection();

    // What the box draws for an item: in the open list, or in the closed box.
    QString DrawnText(int index, bool inList) const;

    bool AllowClearKey() const { return m_allowClearKey; }
    void SetAllowClearKey(bool on) { m_allowClearKey = on; }
    bool AutoDropDown() const { return m_autoDropDown; }
    void SetAutoDropDown(bool on) { m_autoDropDown = on; }
    bool DisplayMappedCode() const { return m_displayMappedCode; }
    // Redraws the box.
    void SetDisplayMappedCode(bool on);
    // Width of the open list in pixels; -1 keeps the box's width.
    int DroppedWidth() const { return m_droppedWidth; }
    void SetDroppedWidth(int width);
    // Stored only.
    bool ExitOnTab() const { return m_exitOnTab; }
    void SetExitOnTab(bool on) { m_exitOnTab = on; }
    bool MapList() const { return m_mapList; }
    void SetMapList(bool on);
    QString Delimiter() const { return m_delimiter; }
    void SetDelimiter(const QString& delimiter);

    // Called once when the form has been built, to fill the items. Loaded() runs it; the
    // box runs Loaded() itself when first shown if nobody did.
    std::function<void(TMapComboBox*)> OnBuildList;
    void Loaded();

    void showPopup() override;

signals:
    // The clerk changed the box: chose an item, typed, or cleared it with the clear key.
    void Changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool OwnerDrawn() const { return m_style == csOwnerDrawFixed && m_mapList; }
    QString DisplayPart(const QString& item) const;
    QString CodePart(const QString& item) const;

    TComboBoxStyle m_style = csOwnerDrawFixed;
    bool m_allowClearKey = true;
    bool m_autoDropDown = true;
    bool m_displayMappedCode = false;
    int m_droppedWidth = -1;
    bool m_exitOnTab = true;
    bool m_mapList = true;
    QString m_delimiter = QStringLiteral("|");
    bool m_loaded = false;
};
