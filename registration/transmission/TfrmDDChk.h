#pragma once
// "Report Document Destruction to RMV": the dealer reports to the RMV the work dates
// whose original documents have been destroyed. The report travels as a scratch
// registration row (Control "XXXXXXX!", TransType "D") of the active company, whose
// InsCoEffDate and InsCoExpDate hold the From and To dates; it is transmitted like every
// registration and deleted again when the dialog closes.
//
// The dialog works on a cursor of its own (TRegtRow), so no other window's row moves. On
// creation a leftover scratch row (of a dialog that never closed) is deleted and a new
// one posted, in one transaction; the From date starts at the company's docDate setting
// (the day after the last reported To date). When the host
// records the report, the next day after To becomes the new docDate and the dialog
// closes; otherwise its message list shows the host's messages and it stays open.

#include <QDialog>
#include <QString>

#include "db/DataSet.h"

#include <memory>

class QListWidget;
class TRegtRow;
class QPushButton;
class TDateMaskEdit;

class TfrmDDChk : public QDialog {
    Q_OBJECT

public:
    // The control number of the scratch row.
    static const QString ScratchControl;

    // On the registration module's database.
    explicit TfrmDDChk(QWidget* parent = nullptr);
    // On the MAREGT of another database.
    explicit TfrmDDChk(std::shared_ptr<db::Database> data, QWidget* parent = nullptr);
    ~TfrmDDChk() override;

    // Deletes the active company's scratch row when there is one.
    void DeleteScratchRow();
    // Checks the dates, posts the row and transmits it; then CheckResult.
    void btnTransmitClick();
    void btnCloseClick();
    // After a transmission: recorded (message, next docDate, close) or the host's
    // messages in the list.
    void CheckResult();

    TDateMaskEdit* FromDate() const { return m_from; }
    TDateMaskEdit* ToDate() const { return m_to; }
    QListWidget* MessageList() const { return m_messages; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void Build();
    void CreateScratchRow();
    // Stores a date field into its column of the scratch row.
    void StoreDate(TDateMaskEdit* edit, const QString& column);
    // Deletes the scratch row.
    void Restore();

    std::unique_ptr<TRegtRow> m_row;
    db::DataSet& m_regt;
    bool m_restored = false;

    TDateMaskEdit* m_from = nullptr;
    TDateMaskEdit* m_to = nullptr;
    QListWidget* m_messages = nullptr;
    QPushButton* m_transmit = nullptr;
    QPushButton* m_close = nullptr;
};
