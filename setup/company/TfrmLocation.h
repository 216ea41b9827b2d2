#pragma once
// "Location List": the locations of the company shown in Company Maintenance, one name a
// row; typing edits them, Enter on the last row adds one. The default location cannot be
// deleted. Modal.

#include <QDialog>

class QPushButton;
class QTableWidget;
class TdmMASS;

class TfrmLocation : public QDialog {
public:
    TfrmLocation(TdmMASS& companies, int companyId, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Reload();
    void CommitRow(int row);
    void btnDeleteClick();

    TdmMASS& m_companies;
    int m_companyId;
    bool m_loading = false;
    QTableWidget* grdLocation = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnHelp = nullptr;
};
