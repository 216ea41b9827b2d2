#pragma once
// A data root with everything the registration entry window works on: the transmission
// fixture (company 1 "FIRST MOTORS", location 1, inventory, host simulator, today
// 15 May 2024) plus the company and registration modules (dmMASS, dmPELLOXRegt), a cursor
// of the fixture's own on the registration the next window opens on, the reference tables, the string libraries of the build and three
// plates 100AA..102AA received at location 1. Hooks of the window are reset after each
// test.

#include "TransmitTest.h"

#include "TRegtRow.h"
#include "TdmPELLOXRegt.h"
#include "TfrmRegEntryDlg.h"
#include "data/TdmMASS.h"

#include <QPointer>
#include <QStringList>

class QComboBox;

#include <initializer_list>
#include <string>

class RegEntryDlgTest : public TransmitTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The registration row: the open window's own, else the fixture's cursor.
    db::DataSet& Regt() const;
    QString Value(const char* column) const;
    // The address set of that row.
    TBlobAddress* Addresses() const;
    // Posts the fixture's current row with its address set (what a window opened next
    // reads).
    void StoreModuleAddresses();
    // Puts a new registration into MAREGT (see TransmitTest::NewRegistration) and makes it
    // the fixture's current row, in browse state: the row the next window opens on (its key
    // is left for the next window created).
    void AddRegistration(const QString& control, const Values& values = {});
    // The fixture's cursor (on company 1).
    TRegtRow& Current();
    // Leaves the current row's key for the next window created; edit as the list opens an
    // incomplete row for editing.
    void LeaveCurrentRow(bool edit = false);
    // Reserves a plate for the fixture's current registration through the inventory, as
    // the plate handlers do; the serial reserved.
    QString ReservePlate(const QString& serial);
    // The status and control number of an inventory item ("R/C0001").
    QString Item(const QString& serial) const;
    void SetCompanyType(const QString& type);

    // Opens the window on the fixture's current row.
    TfrmRegEntryDlg& Open();
    // The same for a window of another family (the title and salvage windows).
    template <class Window>
    Window& OpenAs()
    {
        delete m_dialog.data();
        LeaveCurrentRow(m_pendingEdit);
        m_pendingEdit = false;
        auto* window = new Window();
        m_dialog = window;
        m_dialog->resize(1000, 800);
        return *window;
    }
    // Shows the open window and waits until it is active.
    void ShowOpened();
    template <class Window>
    Window& ShowAs()
    {
        Window& window = OpenAs<Window>();
        ShowOpened();
        return window;
    }
    // Opens it shown and active, so that focus moves and keys reach it as a clerk's do.
    TfrmRegEntryDlg& Show();
    // Lets the queued focus moves and handlers run.
    static void Settle();
    void CloseDialog();
    // Cancel on the open window, and the handlers it sets off run.
    void Cancel();

    // The window's control of that name.
    QWidget* Control(const char* name) const;
    // Whether the control exists and is enabled (a missing one fails the test).
    bool Enabled(const char* name) const;
    // The codes a code combo offers ("text|code" items), the empty item left out.
    static QStringList CodesOf(const QComboBox* box);
    QStringList Codes(const char* combo) const;
    // A column of the row as stored, past the window's cursor ("" for null).
    QString StoredColumn(const QString& control, const char* column) const;
    // The object name of the widget with the focus ("" none).
    static QString Focused();
    // The object name of the window's page in view.
    QString CurrentPage() const;
    // The texts asked or shown so far, one line, for a failure's message.
    std::string AskedTexts() const;
    // Shows the control's page and puts the focus in it, as the clerk's click (or Tab) would.
    void EnterControl(const char* name, Qt::FocusReason reason = Qt::OtherFocusReason);
    // Opens the list of the window's code-list combo and chooses the item of the code, as
    // the clerk's mouse does; "" chooses the empty item.
    void Choose(const char* name, const char* code);
    // Enters the text field, types the text over what it held and tabs out of it, with the
    // answers queued for the questions leaving it asks (the prompts cleared first).
    void TypeAndLeave(const char* name, const QString& typed, std::initializer_list<int> answers = {});

    // Made by the test's application context.
    ContextHeld<TdmMASS> m_mass;
    ContextHeld<TdmPELLOXRegt> m_module;
    QPointer<TfrmRegEntryDlg> m_dialog;
    std::unique_ptr<TRegtRow> m_current;
    // The next window opens its row for editing.
    bool m_pendingEdit = false;
};
