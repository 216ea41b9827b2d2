#pragma once
// The transaction list on a fresh data root ready for transmission (TransmitTest): the
// registration data module linked to the company module (company 1 current), the
// reference tables, a logged-on clerk, the main window's child windows recorded by a
// fake, and the other families' services faked (available unless a test says not).

#include "TransmitTest.h"

#include "services/IRegistrationFamilies.h"
#include "RegEntryOpening.h"
#include "TdmPELLOXRegt.h"
#include "TfrmRegistrationsSel.h"

#include "data/TdmMASS.h"
#include "ui/ChildForms.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <utility>

// Records the entry dialogs shown (with the mark and the registration each was shown with)
// and answers which are open; an open one stands on openRow.
class RecordingChildForms : public IChildForms {
public:
    QWidget* ShowChildForm(const QString& formClass) override;
    QWidget* FindChildForm(const QString& formClass) const override;

    QStringList open;
    TEntryRowKey openRow;
    QList<std::pair<QString, TEntryMark>> shown;
    QList<TEntryRowKey> rows;

private:
    class TOpenForm : public QWidget, public IEntryRowWindow {
    public:
        explicit TOpenForm(const RecordingChildForms& forms) : m_forms(forms) {}
        TEntryRowKey EntryRow() const override { return m_forms.openRow; }

    private:
        const RecordingChildForms& m_forms;
    };
    TOpenForm m_openForm{*this};
};

// Every wizard and service of the other families, recorded; a wizard answers OK after
// appending a row (control "N0000001"), when told to.
class RecordingFamilies : public IRegistrationFamilies {
public:
    bool RenWizardAvailable() const override { return available; }
    std::optional<TEntryRowKey> ShowRenWizard(int mode, const TRenewalPresets* presets) override;
    bool RegthWizardAvailable() const override { return available; }
    std::optional<TEntryRowKey> ShowRegthWizard() override;
    bool SagWizardAvailable() const override { return available; }
    std::optional<TEntryRowKey> ShowSagWizard(QString& lastTemplateName) override;
    bool ImportAvailable() const override { return available; }
    void PrepareImporter() override { ++prepared; }
    void ReleaseImporter() override { ++released; }
    void Import() override { ++imports; }
    bool PrintingAvailable() const override { return available; }
    void PrintRegtInfoReports(const QStringList& controls, QStatusBar*) override { infoReports << controls; }
    void PrintRegtErrorReports(const QStringList& controls, QStatusBar*) override { errorReports << controls; }

    bool available = true;
    bool accept = false;
    QList<int> renModes;
    QList<TRenewalPresets> presets;
    int prepared = 0;
    int released = 0;
    int imports = 0;
    QList<QStringList> infoReports;
    QList<QStringList> errorReports;

private:
    std::optional<TEntryRowKey> Accept();
};

class ListTest : public TransmitTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A registration of company 1 as NewRegistration makes it, with the values given on
    // top; Validated, Selected and StatDate are stored as given (dates and flags).
    void AddRow(const QString& control, const Values& values = {});
    // The list window, shown (so activated: the list is built).
    TfrmRegistrationsSel& OpenList();
    // The control numbers of the list, in order.
    QStringList ListedControls() const;
    // The list row of a control number (-1 when not listed).
    int RowOf(const QString& control) const;
    // Makes the row of the control number current.
    void GoTo(const QString& control);
    // The clerk's hand on the grid: a double click on the current row, the space bar, a
    // click on a column title; the grid's pop-up menu opened (and closed again).
    void DoubleClickCurrentRow();
    void PressSpace();
    void ClickTitle(int column);
    void PopUp();
    void ClosePopUp();
    // The row a registration posted through the registration data module's own table
    // (whose posting fills FullName and the texts), as the entry dialog posts it.
    void PostThroughModule(const QString& control, const QString& lastName, const QString& firstName,
                           const QString& plate);
    // A column of the company's MAREGT row, as stored ("" for none).
    QString Stored(const QString& control, const QString& column) const;
    // The company's Type.
    void SetCompanyType(const QString& type);

    // Made by the test's application context.
    ContextHeld<TdmMASS> m_mass;
    ContextHeld<TdmPELLOXRegt> m_module;
    std::unique_ptr<TfrmRegistrationsSel> m_list;
    RecordingChildForms m_forms;
    RecordingFamilies m_families;
};
