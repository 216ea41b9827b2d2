#pragma once
// "Company Maintenance": the companies (dealerships) of the installation, one shown at a
// time and always in edit (or, for a new one, append) state; the rules live in
// TCompanyRules. Modal; the first window of a new installation (EnsureCompanyExists).

#include "TCompanyRules.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDBComboBox;
class TMapComboBox;
class TdmMASS;
namespace db {
class Table;
}

class TfrmCompany : public QDialog {
public:
    explicit TfrmCompany(QWidget* parent = nullptr);
    ~TfrmCompany() override;

    int NextCompanyId() { return m_rules.NextCompanyId(); }
    // True when the caller may go on (saved, discarded or nothing to save).
    bool ConfirmSave(bool fromLocation);
    bool SaveCompany();
    bool IsNew() const { return m_new; }
    bool IsModified() const { return m_modified; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    // The closing rules; true when the form may close (its tables are then closed).
    bool CloseQuery();
    void BuildForm();
    void FormActivate();
    void ShowFirstOrNew();
    void BeginEdit(bool append);
    void NewRecordDefaults();
    void LoadControls();
    void StoreControls();
    CompanyEntry Entry() const;
    QWidget* ControlOf(CompanyField field) const;
    void MarkModified();
    void RefreshStatus();
    void RefreshSelector();
    void SetNavigation(bool firstPair, bool lastPair);
    void UpdateButtons();

    void btnNewClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnDeleteClick();
    void btnPrintClick();
    void btnLocationClick();
    void Move(int how);
    void dblcbCompanySelChange(int index);
    void dblcbZipExit();
    void odsfCityExit();
    void odsfCountyExit();

    TdmMASS& m_companies;
    TCompanyRules m_rules;
    db::Table* m_table = nullptr;
    bool m_new = false;
    bool m_modified = false;
    bool m_activated = false;
    bool m_loading = false;
    bool m_closing = false;
    QString m_lastError;

    QLineEdit* edtKELBCode = nullptr;
    QLineEdit* edtDMVCode = nullptr;
    QLineEdit* edtName1 = nullptr;
    QLineEdit* edtName2 = nullptr;
    QLineEdit* edtAddress1 = nullptr;
    QLineEdit* edtAddress2 = nullptr;
    TDBComboBox* odsfCity = nullptr;
    TDBComboBox* odsfCounty = nullptr;
    TDBComboBox* dblcbState = nullptr;
    QLineEdit* dblcbZip = nullptr;
    QLineEdit* edtPhone = nullptr;
    QLineEdit* edtFax = nullptr;
    QLineEdit* edtContact = nullptr;
    QLineEdit* edtEmail = nullptr;
    TMapComboBox* dblcbType = nullptr;
    TMapComboBox* dblcbPhoneType = nullptr;
    QCheckBox* chkFullRMV1 = nullptr;
    QCheckBox* chkUseAutoControl = nullptr;
    QCheckBox* chkCompL2 = nullptr;
    QLineEdit* edtControlNo = nullptr;
    QComboBox* dblcbCompanySel = nullptr;
    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdPrior = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLast = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnLocation = nullptr;
    QPushButton* btnHelp = nullptr;
    QLabel* m_recordPanel = nullptr;
    QLabel* m_errorPanel = nullptr;
};
