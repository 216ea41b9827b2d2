#pragma once
// The wait window of the billing station's overnight launch ("Overnight Process"): shown
// while F&I stations still run the program. Every 5 seconds it looks for their control
// files; when none is left it closes and the overnight run starts. Cancel gives up the
// maintenance (PELLOXMaint.ccf is deleted) and ends the program.

#include <QDialog>
#include <functional>

class IOvernightHost;
class QLabel;
class QPushButton;
class QTimer;

class TfrmONMessage : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCheckInterval = 5000;

    // Shows itself at once, on top of the other windows. terminate ends the program.
    TfrmONMessage(IOvernightHost& host, std::function<void()> terminate, QWidget* parent = nullptr);

    QTimer* tmCheckFandI() const { return m_checkTimer; }
    const QString& TempFolder() const { return m_tempFolder; }

    // One tick of the check.
    void tmCheckFandITimer();
    void btCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    IOvernightHost& m_host;
    std::function<void()> m_terminate;
    QLabel* lblONMsg1;
    QLabel* lblONMsg2;
    QLabel* lblONMsg3;
    QPushButton* btCancel;
    QTimer* m_checkTimer;
    QString m_tempFolder;
};
