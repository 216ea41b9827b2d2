#pragma once
// The owner list (MAOWNER) that the registration entry offers, one owner at a time:
// name, mailing and residential addresses, type and ID. Leaving the mailing zip fills
// its city, state and garage from the zip code table, leaving the residential zip its
// city and state; a garage typed for a city becomes one of its choices. Modal.

#include "TfrmRecordMaint.h"

#include <QLineEdit>
#include <memory>

class TDBComboBox;
class TMapComboBox;

class TdmPELLOXData;

class TfrmOwner : public TfrmRecordMaint {
public:
    explicit TfrmOwner(TdmPELLOXData& data, QWidget* parent = nullptr);
    ~TfrmOwner() override;

protected:
    void LoadControls() override;
    void StoreControls() override;
    QString SelectionText() const override;
    QWidget* FirstControl() const override { return edtLastName; }

private:
    TDBComboBox* AddCombo(const char* name, const QString& caption);
    void MailZipExit();
    void ResZipExit();
    void GarageExit();

    QLineEdit* edtLastName = nullptr;
    QLineEdit* edtFirstName = nullptr;
    QLineEdit* edtMiddleName = nullptr;
    QLineEdit* edtMailAddress1 = nullptr;
    QLineEdit* edtMailAddress2 = nullptr;
    TDBComboBox* cbMailCity = nullptr;
    TDBComboBox* cbMailState = nullptr;
    TDBComboBox* cbCounty = nullptr;
    QLineEdit* edtMailZip = nullptr;
    QLineEdit* edtResAddress1 = nullptr;
    QLineEdit* edtResAddress2 = nullptr;
    TDBComboBox* cbResCity = nullptr;
    TDBComboBox* cbResState = nullptr;
    QLineEdit* edtResZip = nullptr;
    TMapComboBox* cbType = nullptr;
    QLineEdit* edtLicense = nullptr;
};
