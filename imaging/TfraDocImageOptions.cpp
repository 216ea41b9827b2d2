/*
 * Builds the scanner settings form, fills it from what the connected scanner offers, and lays the
 * values of the settings file over that. LoadSettings has to run first: it stores the file's path,
 * which choosing a source and saving both use. From there LoadCapabilities fills the lists and
 * ApplySaved then selects among their entries, so that order is fixed. Saving and the test scan
 * both read the form through Request, so a test uses the values a save would write.
 */
#include "TfraDocImageOptions.h"

#include "TDocImageSetting.h"
#include "settings/IniFile.h"
#include "ui/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The position in this list is the number saved as INSERTIMAGEPLACE, and LoadSettings also uses
// TInsertPlace values as positions. Reordering the texts would change the meaning of files already
// saved.
const char* const kPlaces[] = {"Before Current Image", "After Current Image", "Replace Current Image", "At the Top",
                               "At the Bottom"};

// Hands back the same pointer with its own type, so a widget can be created, named and stored in
// one statement.
template <typename T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

TfraDocImageOptions::TfraDocImageOptions(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfraDocImageOptions"));
    auto* layout = new QHBoxLayout(this);
    auto* form = new QFormLayout;
    cbScanner = Named(new QComboBox(this), "cbScanner");
    cbPixelType = Named(new QComboBox(this), "cbPixelType");
    cbResolution = Named(new QComboBox(this), "cbResolution");
    chkDuplex = Named(new QCheckBox(QStringLiteral("Scan both sides"), this), "chkDuplex");
    chkShowDialog = Named(new QCheckBox(QStringLiteral("Scanner dialog visible"), this), "chkShowDialog");
    chkDeleteBlank = Named(new QCheckBox(QStringLiteral("Auto delete blank pages"), this), "chkDeleteBlank");
    cbInsertPlace = Named(new QComboBox(this), "cbInsertPlace");
    for (const char* place : kPlaces)
        cbInsertPlace->addItem(QLatin1String(place));
    btnSaveScanSetting = Named(new QPushButton(QStringLiteral("Save Scanner Settings"), this), "btnSaveScanSetting");
    bbTestScan = Named(new QPushButton(QStringLiteral("Test Scanner"), this), "bbTestScan");
    form->addRow(QStringLiteral("Scanner:"), cbScanner);
    form->addRow(QStringLiteral("Pixel Type:"), cbPixelType);
    form->addRow(QStringLiteral("Resolution:"), cbResolution);
    form->addRow(QString(), chkDuplex);
    form->addRow(QString(), chkShowDialog);
    form->addRow(QString(), chkDeleteBlank);
    form->addRow(QStringLiteral("New Image Place:"), cbInsertPlace);
    form->addRow(bbTestScan, btnSaveScanSetting);
    layout->addLayout(form);
    imgTest = Named(new QLabel(this), "imgTest");
    imgTest->setAlignment(Qt::AlignCenter);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(imgTest);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll, 1);

    // The activated signal comes only from a choice by the user, so LoadSettings can fill and set
    // the list without starting SourceChanged.
    connect(cbScanner, &QComboBox::activated, this, &TfraDocImageOptions::SourceChanged);
    connect(btnSaveScanSetting, &QPushButton::clicked, this, &TfraDocImageOptions::btnSaveScanSettingClick);
    connect(bbTestScan, &QPushButton::clicked, this, &TfraDocImageOptions::bbTestScanClick);
}

void TfraDocImageOptions::LoadSettings(const QString& iniPath)
{
    m_iniPath = iniPath;
    cbScanner->clear();
    cbScanner->addItems(Scanner().Sources());
    // These three values stand when no saved source is found; otherwise ApplySaved replaces them.
    chkShowDialog->setChecked(false);
    chkDeleteBlank->setChecked(true);
    cbInsertPlace->setCurrentIndex(int(TInsertPlace::AtBottom));
    const QString saved = IniFile(iniPath).ReadString(QStringLiteral("SCANNER"), QStringLiteral("NAME"), QString());
    const int index = saved.isEmpty() ? -1 : cbScanner->findText(saved);
    // Adding items to an empty combo box selects the first one. Setting -1 undoes that, so a
    // scanner counts as chosen only if it was saved or picked.
    cbScanner->setCurrentIndex(index);
    cbPixelType->clear();
    cbResolution->clear();
    if (index >= 0) {
        LoadCapabilities(saved);
        ApplySaved();
    }
}

void TfraDocImageOptions::SourceChanged()
{
    const QString source = cbScanner->currentText();
    LoadCapabilities(source);
    // The saved values belong to one scanner. Another source gets the defaults of LoadCapabilities
    // for pixel type and resolution, while the dialog, blank-page and place choices stay as they
    // are on the form.
    if (source == IniFile(m_iniPath).ReadString(QStringLiteral("SCANNER"), QStringLiteral("NAME"), QString()))
        ApplySaved();
}

void TfraDocImageOptions::LoadCapabilities(const QString& source)
{
    // Cleared before the scanner is asked, so a failing scanner leaves both lists empty instead of
    // showing the choices of the previous one.
    cbPixelType->clear();
    cbResolution->clear();
    TScanCapabilities caps;
    try {
        caps = Scanner().Capabilities(source);
    } catch (const EScanError& error) {
        ShowMessageOk(error.Message(), mtError);
        return;
    }
    cbPixelType->addItems(caps.pixelTypes);
    // indexOf gives -1 for a missing entry, which max turns into 0. With "GrayScale",
    // "Black&White" the second entry is selected; without "Black&White" the first one is.
    cbPixelType->setCurrentIndex(std::max(0, int(caps.pixelTypes.indexOf(QStringLiteral("Black&White")))));
    for (const int dpi : docimage::ResolutionChoices(caps.minResolution, caps.maxResolution))
        cbResolution->addItem(QString::number(dpi));
    cbResolution->setCurrentIndex(cbResolution->count() > 0 ? 0 : -1);
    chkDuplex->setEnabled(caps.duplex);
    // A disabled check box can still be checked, and Request looks only at the check mark, so it
    // is removed here.
    if (!caps.duplex)
        chkDuplex->setChecked(false);
}

void TfraDocImageOptions::ApplySaved()
{
    // The options' own defaults where the file holds no value.
    const IniFile ini(m_iniPath);
    const QString section = QStringLiteral("SCANNER");
    // The pixel type is saved as a position in the scanner's own list, not as a name. A position
    // outside the list leaves the selection made by LoadCapabilities.
    const int pixelType = ini.ReadInteger(section, QStringLiteral("PIXELTYPE"), 1);
    if (pixelType >= 0 && pixelType < cbPixelType->count())
        cbPixelType->setCurrentIndex(pixelType);
    // Matched by its text, unlike the pixel type: a saved resolution the scanner does not offer
    // leaves the first choice selected.
    const int resolution = cbResolution->findText(ini.ReadString(section, QStringLiteral("RESOLUTION"), QStringLiteral("200")));
    if (resolution >= 0)
        cbResolution->setCurrentIndex(resolution);
    chkDuplex->setChecked(chkDuplex->isEnabled()
                          && ini.ReadString(section, QStringLiteral("DUPLEXSCAN"), QStringLiteral("0")) == QLatin1String("1"));
    chkShowDialog->setChecked(ini.ReadString(section, QStringLiteral("SHOWSCANNERDIALOG"), QStringLiteral("0"))
                              == QLatin1String("1"));
    chkDeleteBlank->setChecked(ini.ReadString(section, QStringLiteral("DELETEBLANK"), QStringLiteral("1"))
                               == QLatin1String("1"));
    // An out-of-range number goes to the nearest end: 7 becomes 4, "At the Bottom", and -2 becomes
    // 0.
    cbInsertPlace->setCurrentIndex(std::clamp(ini.ReadInteger(section, QStringLiteral("INSERTIMAGEPLACE"), 4), 0, 4));
}

TScanRequest TfraDocImageOptions::Request() const
{
    TScanRequest request;
    request.pixelType = cbPixelType->currentIndex();
    // With no resolution listed the text is empty and the result is 0.
    request.resolution = cbResolution->currentText().toInt();
    request.duplex = chkDuplex->isChecked();
    request.showDialog = chkShowDialog->isChecked();
    request.deleteBlank = chkDeleteBlank->isChecked();
    return request;
}

void TfraDocImageOptions::btnSaveScanSettingClick()
{
    if (cbScanner->currentIndex() < 0)
        return;
    const TScanRequest request = Request();
    TDocImageSetting setting;
    setting.scannerName = cbScanner->currentText();
    setting.pixelType = request.pixelType;
    setting.resolution = request.resolution;
    setting.duplex = request.duplex;
    setting.showDialog = request.showDialog;
    setting.deleteBlank = request.deleteBlank;
    setting.insertPlace = cbInsertPlace->currentIndex();
    docimage::WriteSettings(m_iniPath, setting);
}

void TfraDocImageOptions::bbTestScanClick()
{
    try {
        // The exception carries no text because the handler below never shows it: a missing
        // choice, an empty scan and a scanner error all end in the same advice.
        if (cbScanner->currentIndex() < 0)
            throw EScanError(QString());
        const QList<QImage> pages = Scanner().Acquire(cbScanner->currentText(), Request());
        if (pages.isEmpty())
            throw EScanError(QString());
        // Fits the page into 400 by 520 without distortion: a page of 1600 by 2600 becomes 320 by
        // 520.
        imgTest->setPixmap(QPixmap::fromImage(pages.first().scaled(400, 520, Qt::KeepAspectRatio)));
    } catch (const EScanError&) {
        ShowMessageOk(QStringLiteral("Please select, configure and save scanner settings"), mtInformation);
    }
}

TfrmDocImageOptions::TfrmDocImageOptions(const QString& iniPath, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmDocImageOptions"));
    setWindowTitle(QStringLiteral("Document Image Option"));
    auto* layout = new QVBoxLayout(this);
    m_frame = new TfraDocImageOptions(this);
    layout->addWidget(m_frame, 1);
    auto* close = Named(new QPushButton(QStringLiteral("&Close"), this), "btnClose");
    // Push buttons in a dialog are auto-default otherwise, and Enter could then close the window.
    close->setAutoDefault(false);
    layout->addWidget(close, 0, Qt::AlignRight);
    // Closing writes nothing; changes reach the file only through the frame's save button.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    m_frame->LoadSettings(iniPath);
}
