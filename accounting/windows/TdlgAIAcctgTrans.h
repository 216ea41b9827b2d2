#pragma once
// "Accounting Interface": the one window through which the program exchanges accounting
// data with the host. The caller sets the job (Mode 0 send the settings and templates,
// 1 recover them, 2 post an accounting date), shows it modally, and the job runs once when
// the window first shows; a silent job is run with Execute and never shown. The panel
// tells how the job went, the day's AI log gets its failures, and (unless silent) each
// failure is shown in an error box. "&OK" closes the window once the job has ended.

#include "AccountingTransfer.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TdlgAIAcctgTrans : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 702;
    enum { ModeSend = 0, ModeRecover = 1, ModePost = 2 };

    explicit TdlgAIAcctgTrans(QWidget* parent = nullptr);

    int Mode = ModeSend;
    bool SendAll = false;
    bool Silent = false;
    QString AccountingDate; // mm/dd/yyyy
    // Post a date that is already posted (the accounting list's re-post).
    bool Repost = false;

    // Runs the job of Mode for the work company.
    void Execute();
    // "QJV" when the company's DMS kind is exactly "QJV", else "ZZ".
    static QString GetKind(const QString& interfaceKind);

    const accounting::TransferReport& Report() const { return m_report; }

    QLabel* lbldlgAIAcctgTransAction = nullptr;
    QLabel* CommPanel = nullptr;
    QPushButton* btnOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void RunJob();
    void ShowOutcome(qsizetype firstBox);

    accounting::TransferReport m_report;
    bool m_executed = false;
};
