#pragma once
// The lienholder list (MALIENHD) that the registration entry offers, one lienholder at a
// time: name, address, lien code and the favourites mark ("Z") that brings a lienholder
// to the top of the entry's pick list. A lienholder added here is marked as added by the
// dealership (LienExtra "U"), so that the reference update keeps it. An empty table
// opens on a new record. Modal.

#include "TfrmRecordMaint.h"

#include <QLineEdit>
#include <memory>

class QCheckBox;
class TDBComboBox;
class TdmPELLOXData;

// The window's own lookup cursor (MALIENHD in name order); a base so that it exists
// before the record frame that works on it.
struct TLienholderLookup {
    explicit TLienholderLookup(TdmPELLOXData& data);
    ~TLienholderLookup();
    std::unique_ptr<db::Table> lookup;
};

class TfrmLienholder : private TLienholderLookup, public TfrmRecordMaint {
public:
    explicit TfrmLienholder(TdmPELLOXData& data, QWidget* parent = nullptr);
    ~TfrmLienholder() override;

protected:
    void LoadControls() override;
    void StoreControls() override;
    QString SelectionText() const override;
    bool CheckRecord() override;
    void BeforePost(bool isNew) override;
    bool StartNewWhenEmpty() const override { return true; }
    QWidget* FirstControl() const override { return edtLastName; }

private:
    TDBComboBox* AddCombo(const char* name, const QString& caption);

    QLineEdit* edtLastName = nullptr;
    QLineEdit* edtAddress = nullptr;
    TDBComboBox* cbCity = nullptr;
    TDBComboBox* cbState = nullptr;
    QLineEdit* edtZip = nullptr;
    QLineEdit* edtLienCode = nullptr;
    QCheckBox* cbFavourites = nullptr;
};
