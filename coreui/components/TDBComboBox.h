#pragma once
// A combo box bound to a field of a dataset, as the entry dialogs use for cities, states,
// garages and the other fields whose value is picked from (or typed beside) a list of
// plain texts.
//
//   TDBComboBox city;
//   city.SetDataSource(RegtTbl, "OwnerCity");
//   city.AddItem("BOSTON");
//   city.SetItemIndex(0);
//   city.UpdateRecord();            // OwnerCity := "BOSTON" (the row put into edit)
//
// Styles:
//   csDropDown      the text may be typed, the list drops down;
//   csSimple        the text may be typed, nothing drops down (one value is possible);
//   csDropDownList  only the items can be chosen.
//
// The combo does not follow its dataset by itself: ShowFieldValue shows the field's value
// (the item of that text is selected when there is one), UpdateRecord writes the combo's
// value into the field.

#include <QComboBox>
#include <QString>
#include <QStringList>

namespace db {
class DataSet;
class Field;
} // namespace db

class TDBComboBox : public QComboBox {
    Q_OBJECT
public:
    enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

    explicit TDBComboBox(QWidget* parent = nullptr);

    TComboBoxStyle Style() const { return m_style; }
    // Switching between the two typing styles keeps the text.
    void SetStyle(TComboBoxStyle style);

    // The binding. The dataset is not owned.
    void SetDataSource(db::DataSet* dataSet, const QString& dataField);
    db::DataSet* DataSet() const { return m_dataSet; }
    const QString& DataField() const { return m_dataField; }
    // The bound field while the dataset is open; nullptr otherwise.
    db::Field* Field() const;

    // Items.
    QStringList Items() const;
    int ItemCount() const { return count(); }
    void AddItem(const QString& text);
    void ClearItems();
    int IndexOfItem(const QString& text) const;

    // The selected item, -1 for none. Selecting none empties a typing style's text.
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);

    // The text shown: in the typing styles the edit text, in csDropDownList the selected
    // item. Setting it selects the item of that text when there is one; otherwise the
    // typing styles show the text and csDropDownList selects nothing.
    QString Text() const;
    void SetText(const QString& text);

    // Shows the bound field's value (nothing happens without an open dataset).
    void ShowFieldValue();
    // Writes Text() into the bound field when it differs, putting the row into edit state
    // unless it is already being edited or inserted.
    void UpdateRecord();

    void showPopup() override;

private:
    TComboBoxStyle m_style = csDropDown;
    db::DataSet* m_dataSet = nullptr;
    QString m_dataField;
};
