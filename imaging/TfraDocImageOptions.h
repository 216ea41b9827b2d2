#pragma once
// The scanner settings frame: the source, its pixel type and resolution, both sides, the
// scanner's own dialog, blank-page removal and where new pages go, kept in
// DOCIMAGESCAN.INI. A frame of its own so that the system options dialog can carry it;
// TfrmDocImageOptions ("Document Image Option") wraps it for the imaging frame.

#include "IScanner.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class TfraDocImageOptions : public QWidget {
    Q_OBJECT

public:
    explicit TfraDocImageOptions(QWidget* parent = nullptr);

    // Fills the source list and shows the saved settings of the file (a source saved
    // there that is present now is selected with its values; else none is selected).
    void LoadSettings(const QString& iniPath);
    // "Save Scanner Settings": writes the seven keys; nothing without a chosen source.
    void btnSaveScanSettingClick();
    // "Test Scanner": one scan with the chosen values into the frame's own viewer.
    void bbTestScanClick();

    QString IniPath() const { return m_iniPath; }

private:
    void SourceChanged();
    void LoadCapabilities(const QString& source);
    void ApplySaved();
    TScanRequest Request() const;

    QString m_iniPath;
    QComboBox* cbScanner = nullptr;
    QComboBox* cbPixelType = nullptr;
    QComboBox* cbResolution = nullptr;
    QCheckBox* chkDuplex = nullptr;
    QCheckBox* chkShowDialog = nullptr;
    QCheckBox* chkDeleteBlank = nullptr;
    QComboBox* cbInsertPlace = nullptr;
    QPushButton* btnSaveScanSetting = nullptr;
    QPushButton* bbTestScan = nullptr;
    QLabel* imgTest = nullptr;
};

class TfrmDocImageOptions : public QDialog {
public:
    explicit TfrmDocImageOptions(const QString& iniPath, QWidget* parent = nullptr);
    TfraDocImageOptions* Frame() const { return m_frame; }

private:
    TfraDocImageOptions* m_frame = nullptr;
};
