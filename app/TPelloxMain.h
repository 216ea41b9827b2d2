#pragma once
// The main window: an MDI frame that opens every other window of the program. Its
// creation builds the process-wide objects (environment, string libraries, settings,
// host library) and its destruction frees them in the reverse order.

#include <QMainWindow>
#include <memory>

class QMdiArea;
class TGlobal;
class TKELBApplication;
class TStatusBarPanels;
class TdmKELBTbls;

class TPelloxMain : public QMainWindow {
    Q_OBJECT
public:
    // programFolder empty: the folder of the running executable.
    explicit TPelloxMain(const QString& programFolder = QString(), QWidget* parent = nullptr);
    ~TPelloxMain() override;

    QMdiArea* MdiArea() const { return m_mdiArea; }
    TStatusBarPanels* StatusPanels() const { return m_statusPanels.get(); }
    // True when creation stopped at a step that ends the program (its message has been
    // shown); the caller closes the window without running the event loop.
    bool StartupFailed() const { return m_startupFailed; }

private:
    void FormCreate(const QString& programFolder);
    void FormDestroy();
    // The installation key and the StationData check; false when start-up must end.
    bool CheckEncryption();

    QMdiArea* m_mdiArea;
    std::unique_ptr<TStatusBarPanels> m_statusPanels;
    std::unique_ptr<TKELBApplication> m_environment;
    std::unique_ptr<TGlobal> m_global;
    std::unique_ptr<TdmKELBTbls> m_kelbTbls;
    bool m_startupFailed = false;
};
