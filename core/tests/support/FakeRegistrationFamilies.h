#pragma once
// Test doubles of the registration's services above it: no other transaction family,
// deal import or list printing is available, and a transmission's printing and deal
// write-back do nothing; the message panel of a main window that installed itself is
// refreshed, as the program's services do.

#include "services/IRegistrationFamilies.h"
#include "services/IRegtTransmitServices.h"
#include "ui/MessagePanel.h"

class FakeRegistrationFamilies final : public IRegistrationFamilies {
public:
    bool RenWizardAvailable() const override { return false; }
    std::optional<TEntryRowKey> ShowRenWizard(int, const TRenewalPresets*) override { return std::nullopt; }
    bool RegthWizardAvailable() const override { return false; }
    std::optional<TEntryRowKey> ShowRegthWizard() override { return std::nullopt; }
    bool SagWizardAvailable() const override { return false; }
    std::optional<TEntryRowKey> ShowSagWizard(QString&) override { return std::nullopt; }
    bool ImportAvailable() const override { return false; }
    void PrepareImporter() override {}
    void ReleaseImporter() override {}
    void Import() override {}
    bool PrintingAvailable() const override { return false; }
    void PrintRegtInfoReports(const QStringList&, QStatusBar*) override {}
    void PrintRegtErrorReports(const QStringList&, QStatusBar*) override {}
};

class FakeRegtTransmitServices final : public IRegtTransmitServices {
public:
    void PrintRmvDocuments(const QStringList&) override {}
    void PrintRegtErrorReports(const QStringList&) override {}
    void PrintPullTickets(const QStringList&) override {}
    void PrintFeeNotes(const QStringList&) override {}
    void ExportDealRecord(db::DataSet&) override {}
    void UpdateMessagePanel() override { RefreshMessagePanel(); }
};
