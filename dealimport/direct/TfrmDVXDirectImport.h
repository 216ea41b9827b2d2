#pragma once
// "Direct Import Request": the clerk types stock or deal numbers (separated by commas or
// new lines); Import sends them to the deal-import web service (TDVXDirectImport) under
// the hourglass and closes; Cancel closes without a request.

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TDVXDirectImport;

class TfrmDVXDirectImport : public QDialog {
    Q_OBJECT

public:
    // importBy: DirImpDefaultImportBy of the company's section.
    TfrmDVXDirectImport(TDVXDirectImport& import, const QString& importBy, QWidget* parent = nullptr);
    ~TfrmDVXDirectImport() override;

    QLabel* lblDealNum = nullptr;
    QPlainTextEdit* memStockNum = nullptr;
    QLabel* lblErrInfo = nullptr;
    QLabel* lblProgress = nullptr;
    QProgressBar* pbImportBar = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnCancel = nullptr;

    const QString& NumberKind() const { return m_kind; }

private:
    void ImportClicked();
    void ShowProgress(int n, int total);

    TDVXDirectImport& m_import;
    QString m_kind;
};
