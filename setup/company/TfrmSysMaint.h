#pragma once
// "Default Location Maintenance": the location of the active company that this station
// uses by default (MACONFIG.INI, APPLICATION, DefaultLoc<company id>). Modal.

#include <QDialog>

class QComboBox;
class QPushButton;
class TdmMASS;

class TfrmSysMaint : public QDialog {
public:
    explicit TfrmSysMaint(TdmMASS& companies, QWidget* parent = nullptr);

    // The key of the active company's setting.
    static QString SettingKey();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cmdOKClick();

    TdmMASS& m_companies;
    int m_chosen = 0;
    QComboBox* dblcbDefaultLoc = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;
};
