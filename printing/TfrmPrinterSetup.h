#pragma once
// The "Printer Setup" dialog: the printer and paper bin of each printing purpose, the
// copies of the registration certificates. Shows the printer settings file's values, or,
// while there is no such file, those of the older MACONFIG.INI sections; "&OK" writes all
// four purposes into the file, "&Cancel" writes nothing. The RMV3 group and the customer
// copy choice are hidden but loaded and saved like the others.
//
// On a station without a printer the dialog says so and where the prints go instead
// (the printout folder); the printer choosers, empty, show "PDF file".

#include <QDialog>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TPaperBinCombo;
class TPrinterCombo;

class TfrmPrinterSetup : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 455;
    static constexpr int PurposeCount = 4;

    explicit TfrmPrinterSetup(QWidget* parent = nullptr);

    TPrinterCombo* PrinterCombo(int purpose) const { return m_printers.at(purpose - 1); }
    TPaperBinCombo* PaperCombo(int purpose) const { return m_papers.at(purpose - 1); }
    QGroupBox* PurposeGroup(int purpose) const { return m_groups.at(purpose - 1); }

    QLabel* lblNoPrinter = nullptr; // shown only on a station without a printer
    QSpinBox* edCopies = nullptr;
    QComboBox* cbCustomerCopy = nullptr;
    QPushButton* CloseBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    QPushButton* ControlPanelBtn = nullptr;

private:
    void FormCreate();
    void CloseBtnClick();
    void HelpBtnClick();
    // Sets one purpose's choosers; a printer that cannot be loaded leaves them as they were.
    void LoadPurpose(int purpose, const QString& printerName, int paperBin);

    std::array<QGroupBox*, PurposeCount> m_groups{};
    std::array<TPrinterCombo*, PurposeCount> m_printers{};
    std::array<TPaperBinCombo*, PurposeCount> m_papers{};
};
