#pragma once
// "Purge Maintenance": the number of days each kind of data is kept before the purge
// removes it, kept in section Purge of MACONFIG.INI.

#include <QDialog>
#include <QList>

class QPushButton;
class QSpinBox;

class TfrmPurgeMaint : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPurgeMaint(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cmdOkClick();

    QList<QSpinBox*> m_fields;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;
};
