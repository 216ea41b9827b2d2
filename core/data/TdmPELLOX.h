#pragma once
// The data module of the shared components that hold no data: the status-bar clock of
// the main window and the settings of the shared print dialog and of the zip archives.
// The entry controller shared by the entry fields of every dialog is its child
// (SharedEntryController, with the entry controls).
//
// The clock (MainTimer, every second) writes today's date as "MM/dd/yyyy" into panel 3
// of the status panels and the current time, in the locale's short time format, into
// panel 4. Both come from Clock, so tests can fix them.

#include "session/AppContext.h"
#include <QObject>
#include <QString>
#include <QStringList>

class IStatusPanels;
class QTimer;

// How the program's zip archives are written.
struct ZipOptions {
    int CompressionLevel = 9;
    bool IncludeHiddenFiles = true;
    bool OverwriteExisting = true;   // existing files are always overwritten
    bool StoreFolderPaths = false;   // no folder paths are stored
    // Files with these extensions are already packed and are stored without compression.
    QString NoCompressionExtensions = QStringLiteral(".ZIP;.LZH;.ARC;.ARJ;.ZOO");

    // True when the file's extension is one of NoCompressionExtensions (any case).
    bool StoredWithoutCompression(const QString& fileName) const;
};

// How the shared print dialog is set up.
struct PrintDialogOptions {
    bool CollateCopies = true;
};

class TdmPELLOX : public QObject {
    Q_OBJECT
public:
    // The clock runs from creation on.
    explicit TdmPELLOX(QObject* parent = nullptr);
    ~TdmPELLOX() override;

    QTimer* MainTimer() const { return m_mainTimer; }
    // The panels the clock writes into (not owned); null stops the writing.
    void SetStatusPanels(IStatusPanels* panels) { m_panels = panels; }

    ZipOptions Zip() const { return ZipOptions(); }
    PrintDialogOptions PrintDialog1() const { return PrintDialogOptions(); }

public slots:
    // One tick of the clock.
    void MainTimerTimer();

private:
    QTimer* m_mainTimer = nullptr;
    IStatusPanels* m_panels = nullptr;
};
