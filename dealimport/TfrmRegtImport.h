#pragma once
// "Import Registration": the staged deals of MAIMPEXP, where the clerk claims deals for
// this workstation (double click or space on a row, or Select All), deletes staged
// deals and closes with Import (OK) or Exit. A row claimed here is painted on aqua.
// The claims themselves are TRegtImportClaims'.

#include "TRegtImportClaims.h"

#include <QDialog>
#include <memory>

class QAction;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolButton;

class TfrmRegtImport : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContext = 444;

    // The staged deals of the DATA folder, claimed under the machine code.
    TfrmRegtImport(const QString& dataFolder, const QString& machineCode, QWidget* parent = nullptr);
    ~TfrmRegtImport() override;

    QTableView* dbgRegtImport = nullptr;
    QToolButton* btnImport = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnExit = nullptr;
    QToolButton* btnHelp = nullptr;
    QPushButton* btnSelectAll = nullptr;

    // The rows claimed here.
    int OwnSelections() const { return m_count; }
    TRegtImportClaims& Claims() { return m_claims; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Reload();
    void CountOwnSelections();
    void ToggleCurrent();
    void SelectAllClick();
    void DeleteClick();
    void HelpClick();
    // The grid's current row as (Control, DlrNo); false when there is none.
    bool CurrentKey(QString& control, QString& dlrNo) const;
    void TellGone();

    TRegtImportClaims m_claims;
    QStandardItemModel* m_model = nullptr;
    int m_count = 0;
};
