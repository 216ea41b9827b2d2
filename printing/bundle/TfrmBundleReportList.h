#pragma once
// "Bundle Reports": the saved bundle reports of the KRF folder, newest date first, to
// print (with the day's inventory plate report), view (the clerk picks which of the two)
// or recreate for a past work-set date. Recreating is impossible while any registration
// is on Hold.

#include <QDialog>

class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class TDateMaskEdit;
class TextRowsModel;

class TfrmBundleReportList : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 6020;

    explicit TfrmBundleReportList(QWidget* parent = nullptr);

    // Fills the list from the KRF folder again.
    void RefreshList();
    // The chosen file's full path; empty when none is chosen.
    QString SelectedFile() const;

    QListView* lstFiles = nullptr;
    QLineEdit* edtFileName = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnView = nullptr;
    QPushButton* btnRecreate = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PrintClick();
    void ViewClick();
    void RecreateClick();
    bool CheckSelection();

    QString m_folder;
    TextRowsModel* m_files = nullptr;
};

// "Select Report": which report of the chosen day to view.
class TfrmRptChoice : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRptChoice(QWidget* parent = nullptr);
    bool PlateReportChosen() const;

    QRadioButton* rbTransaction = nullptr;
    QRadioButton* rbPlate = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

// "Enter Work Set Date": OK only while the field holds a valid date.
class TfrmBundleInput : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBundleInput(QWidget* parent = nullptr);
    QDate WorkSetDate() const;
    // The date as mm/dd/yy.
    QString WorkSetDateText() const;

    TDateMaskEdit* edtDate = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
