#pragma once
// "Inquiry Input ": one inquiry by plate (with its type), VIN or title number, entered
// new or opened from the list. A typed control number that already has an inquiry loads
// it; with "Transfer To Registration" the answer will become the registration of the
// registration control number. The rules are TInquiryInputRules'.

#include "TKelbInquiryList.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

class TFrmInquiryInput : public QWidget {
    Q_OBJECT
public:
    explicit TFrmInquiryInput(QWidget* parent = nullptr);
    ~TFrmInquiryInput() override;

    QAction* actNew = nullptr;
    QAction* actSave = nullptr;
    QAction* actExit = nullptr;
    QToolButton* btnNew = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnExit = nullptr;
    QLineEdit* txtControlNumber = nullptr;
    QCheckBox* cbTransferToReg = nullptr;
    QLineEdit* txtRegControlNbr = nullptr;
    QLineEdit* txtPlateNumber = nullptr;
    QComboBox* dblcPlateType = nullptr;
    QLineEdit* txtVINNumber = nullptr;
    QLineEdit* txtTitleNumber = nullptr;
    QLineEdit* txtReasonCode = nullptr;
    QComboBox* cbxNmvtis = nullptr;
    QComboBox* cbxForceNmvtis = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TInquiryInput Input() const;
    void Show(const TInquiryInput& input);
    void Clear();
    void actSaveUpdate();
    void btnSaveClick();
    void txtControlNumberExit();
    void txtRegControlNbrExit();
    void cbTransferToRegClick();
    void SearchBoxEdited(QLineEdit* box);

    TInquiryInputRules m_rules;
    bool m_saveBlocked = false;
    bool m_closed = false;
};
