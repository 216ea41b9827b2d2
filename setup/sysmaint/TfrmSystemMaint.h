#pragma once
// "System Maintenance": the station's options dialog. Its pages edit the MACONFIG.INI
// settings through TGlobal (rules in SystemMaintRules), host the accounting settings
// frame of the company's DMS kind and the scanner options frame. Created for one use and
// shown modally.
//
// What is written when: the general options by OK and its closing; the import version
// also by Cancel; the accounting interface choice and the direct-import page at once.

#include "SystemMaintRules.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TMapComboBox;

namespace accounting {
class TdmdAI;
namespace templates {
class TfraAIOptions;
}
} // namespace accounting

class TfrmSystemMaint : public QDialog {
    Q_OBJECT
public:
    // Makes the scanner options frame of the "Scan Image" page inside the given page; the
    // frame loads its settings when it is made. Without one the page says that the
    // scanner options are not installed.
    using FrameFactory = std::function<QWidget*(QWidget* page)>;
    static void SetScanOptionsFactory(FrameFactory factory);

    // The accounting module of the main window's company (its kind is set here); without
    // one the accounting pages stay hidden. Not owned.
    explicit TfrmSystemMaint(accounting::TdmdAI* module, QWidget* parent = nullptr);
    ~TfrmSystemMaint() override;
    // The dialog over a module of its own, freed with it.
    static TfrmSystemMaint* Create(std::unique_ptr<accounting::TdmdAI> module, QWidget* parent);

signals:
    // The main window's Accounting button shows exactly when this is true.
    void AccountingButtonChanged(bool visible);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildGeneralPage();
    QWidget* BuildFileImportPage();
    QWidget* BuildDirectImportPage();
    QWidget* BuildPricePage();
    QWidget* BuildAccountingPage(const char* kind);
    QWidget* BuildScanPage();

    void FormCreate();
    void FormActivate();
    void ShowAccountingInterface();
    void AccountingChoiceClick(const QString& kind);
    void PageChanged(int index);
    void ShowImportPage();
    void UpdateFileImportControls();
    void ExtensionLeft();
    bool LimitLeft(sysmaint::LimitKind kind);
    bool IntervalLeft(QSpinBox* field, const QString& error);
    void LimitBoxClick(QCheckBox* box, QLineEdit* field);
    void CompanyChosen();
    void btnAddClick();
    void btnDeleteClick();
    void BrowseImportPathClick();
    void BrowseMappingClick(bool xslt);
    void cmdOKClick();
    sysmaint::SystemOptions CollectOptions() const;
    int ImportVersionChoice() const;
    const sysmaint::CompanyItem* ChosenCompany() const;
    void CallFrame(accounting::templates::TfraAIOptions* frame, bool load);

    accounting::TdmdAI* m_module;
    std::unique_ptr<accounting::TdmdAI> m_ownedModule;
    QList<sysmaint::CompanyItem> m_companies;
    QString m_openingExtension;
    QString m_openingXsltFile;
    bool m_guardReturning = false;
    int m_previousPage = 0;
    bool m_activated = false;
    std::optional<bool> m_accountingEnabled;

    QLabel* lblWelcome = nullptr;
    QTabWidget* pgcMain = nullptr;
    QWidget* tabGeneral = nullptr;
    QWidget* tabPriceTrade = nullptr;
    QWidget* tabQjvAccounting = nullptr;
    QWidget* tabZzAccounting = nullptr;
    QWidget* tabScanImage = nullptr;
    accounting::templates::TfraAIOptions* fraQjvAIOptions = nullptr;
    accounting::templates::TfraAIOptions* fraZzAIOptions = nullptr;

    QRadioButton* rbOldestFirst = nullptr;
    QRadioButton* rbByMonth = nullptr;
    QSpinBox* spnIdleInterval = nullptr;
    QSpinBox* spnDecalInterval = nullptr;
    QCheckBox* chkAutoPrintErrors = nullptr;
    QCheckBox* chkGrossWeight = nullptr;
    QLineEdit* edGrossWeightLimit = nullptr;
    QCheckBox* chkPrice = nullptr;
    QLineEdit* edPriceLimit = nullptr;
    QGroupBox* gbAccounting = nullptr;
    QRadioButton* rbQJV = nullptr;
    QRadioButton* rbZZ = nullptr;
    QRadioButton* rbNone = nullptr;
    QRadioButton* rbFileImport = nullptr;
    QRadioButton* rbDirectImport = nullptr;
    QCheckBox* chkImportFuel = nullptr;
    QTabWidget* pgcImport = nullptr;
    QWidget* tabFileImport = nullptr;
    QWidget* tabDirectImport = nullptr;

    QComboBox* cbExtension = nullptr;
    QLineEdit* edImportPath = nullptr;
    QPushButton* btnBrowseImportPath = nullptr;
    QLineEdit* edXMLFile = nullptr;
    QPushButton* btnBrowseXML = nullptr;
    QLineEdit* edXSLTFile = nullptr;
    QPushButton* btnBrowseXSLT = nullptr;
    QCheckBox* chkXMLLogging = nullptr;
    QCheckBox* chkShowImportList = nullptr;
    QCheckBox* chkRetainDeals = nullptr;
    TMapComboBox* cbDefaultImportType = nullptr;

    TMapComboBox* cbCompany = nullptr;
    TMapComboBox* cbDMS = nullptr;
    QLineEdit* edEnterpriseID = nullptr;
    QLineEdit* edStoreID = nullptr;
    TMapComboBox* cbImportBy = nullptr;
    TMapComboBox* cbDirImportType = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;

    QButtonGroup* grpImportVersion = nullptr;
    QRadioButton* rbSetPriceTrade = nullptr;
    QRadioButton* rbNoImportVersion = nullptr;

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;
};
