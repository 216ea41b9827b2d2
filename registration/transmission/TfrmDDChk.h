#pragma once
// "Report Document Destruction to RMV": the window of the document-destruction report
// (TDocDestructionReport). Its From and To fields edit the dates of the report's scratch
// row; Transmit sends it. When the host records the report the dialog closes; otherwise
// its message list shows the host's messages and it stays open. Closing it finishes the
// report (its scratch row is deleted).

#include <QDialog>

#include <memory>

class QListWidget;
class QPushButton;
class TDateMaskEdit;
class TDocDestructionReport;

namespace db {
class Database;
}

class TfrmDDChk : public QDialog {
    Q_OBJECT

public:
    // On the registration module's database.
    explicit TfrmDDChk(QWidget* parent = nullptr);
    // On the MAREGT of another database.
    explicit TfrmDDChk(std::shared_ptr<db::Database> data, QWidget* parent = nullptr);
    ~TfrmDDChk() override;
    // The window as the menu opens it; null, the clerk told why, while a report of the
    // company is open here or at another station.
    static TfrmDDChk* Open(std::shared_ptr<db::Database> data, QWidget* parent);
    static TfrmDDChk* Open(QWidget* parent);

    // Stores the dates, transmits the report and shows its outcome.
    void btnTransmitClick();
    void btnCloseClick();

    TDateMaskEdit* FromDate() const { return m_from; }
    TDateMaskEdit* ToDate() const { return m_to; }
    QListWidget* MessageList() const { return m_messages; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void Build();
    // Finishes the report, telling the clerk what failed.
    void FinishReport();

    std::unique_ptr<TDocDestructionReport> m_report;

    TDateMaskEdit* m_from = nullptr;
    TDateMaskEdit* m_to = nullptr;
    QListWidget* m_messages = nullptr;
    QPushButton* m_transmit = nullptr;
    QPushButton* m_close = nullptr;
};
