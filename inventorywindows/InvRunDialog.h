#pragma once
// The entry dialog of a run of one location range: the range's Type, Series and Month
// (shown, not changed), Beginning Serial, Ending Serial and Batch Count, the masks of the
// type while a serial field has the focus, and OK (enabled by typing), Cancel and Help.
// The move and the status change of a run build on it.

#include "TInvRangeWork.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TdmPELLOXInv;

class TInvRunDialog : public QDialog {
    Q_OBJECT
public:
    QLineEdit* txtType = nullptr;
    QLineEdit* txtSeries = nullptr;
    QComboBox* cmbMonth = nullptr;
    QLineEdit* txtBegSerial = nullptr;
    QLineEdit* txtEndSerial = nullptr;
    QLineEdit* txtBatchCount = nullptr;
    QPlainTextEdit* mmoIvMask = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

protected:
    TInvRunDialog(QWidget* parent, int locMasterId);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Shows the range: its serials and count, the master's month, type and series; opens
    // the masks of the type.
    void ShowRange();
    // The typed run checked (a fault shown); false when refused.
    bool CheckRun(QString& maskInfo, int& count);
    int MonthNumber() const;
    void ShowFault(const TInvEntryFault& fault);

    TdmPELLOXInv& m_inv;
    TInvLocRange m_range;
    QString m_type;
    QFormLayout* m_form = nullptr;
    QHash<TInvEntryField, QWidget*> m_focus;
};
