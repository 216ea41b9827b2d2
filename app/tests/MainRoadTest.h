#pragma once
// The fixture of the clerk's roads through the program's windows: the window test fixture
// (GuiTestBase) with the clerk's hands at an entry window of one class (the registration
// entry window, the title entry window ...) and at the transaction list. The entry window
// still open when a test ends is closed while the program's data modules stand.

#include "GuiTestBase.h"

#include <QString>
#include <QStringList>

#include <functional>

class TfrmRegEntryDlg;
class TfrmRegistrationsSel;

class MainRoadTest : public GuiTestBase {
protected:
    // entryClass: the class name of the entry window the road works in.
    explicit MainRoadTest(QString entryClass) : m_entryClass(std::move(entryClass)) {}
    // The road runs without the web services whatever the caller's environment says;
    // UseWebServiceSimulator turns them on.
    void SetUp() override;
    void TearDown() override;

    // The web services answered by the web-service simulator inside the program, as the
    // run command starts it; before the program is started.
    static void UseWebServiceSimulator();

    // Lets the queued focus moves and handlers run; windows closed on the way are deleted
    // as the program's event loop would delete them.
    static void Settle();
    static QString Focused();
    // What was asked or shown so far, one line.
    QString Prompts() const;

    // The open entry window of the road's class, or null.
    TfrmRegEntryDlg* Dialog() const;
    TfrmRegistrationsSel* List() const;
    QWidget* Control(const char* name) const;
    QString Shown(const char* name) const;
    QString ComboText(const char* name) const;
    // A column of the open entry window's own row ("<no entry window>" without one).
    QString Row(const char* column) const;
    // A column of a stored MAREGT row, read past the windows ("<no row>" when there is none).
    static QString StoredColumn(const QString& control, const char* column);

    // The demo seed's dealership on 15 May 2024 10:30, the program started, beforeLogon
    // run (to make the dealership what the road needs), the demo clerk logged on and the
    // transaction list open.
    void LogOnToTheList(const std::function<void()>& beforeLogon = {});
    // The rows of the list: control number, status, status text, name, plate, transaction.
    QStringList ListedRows() const;

    // --- the clerk at the entry window ---
    // Clicks into a field, its page turned to first.
    void Enter(const char* name);
    // Clicks into a field, types over what it shows and tabs on.
    void Type(const char* name, const QString& text);
    // Clicks into a combo box, opens its list, picks the item of the code and tabs on.
    void Choose(const char* name, const char* code);
    // Tabs (or clicks) onto a check box or button and presses the space bar.
    void Press(const char* name);
    // The Owner page of the road's buyer, as typed: an individual new to the dealership,
    // JANE DOE, born 14 March 1985, Massachusetts licence S12345678, added to the RMV's
    // licence file; the residential zip code fills city and state, and the mailing address
    // takes the residential one. Nothing is asked on the way.
    void TypeIndividualOwner();
    // The first lienholder as typed (none is on file to pick): a lien attached, SALEM FIVE
    // BANK, code C12345, 210 ESSEX ST, zip 01970 (which fills the city).
    void TypeFirstLienholder();
    // The clerk presses Validate, which leaves nothing to report and enables Transmit, and
    // then Transmit: nothing is asked, and the host completes the row (Status "Z").
    void ValidateAndTransmit();
    // The clerk clicks the list's first row and opens it (Open): the entry window of the
    // road's class, shown and active, or null.
    TfrmRegEntryDlg* OpenFirstListedRow();
    // Brings the main window to the front again (the offscreen platform does not give it
    // back its activation when a modal dialog closes).
    void Activate();
    // The program on the seeded demo data root with the DMS plug-ins beside it: started,
    // the demo clerk logged on, the main window shown and the transaction list open
    // (asserts on the way; List() is then the open list).
    void OpenListOnDemoRoot();
    // The same on a data root the demo seed has seeded before.
    void OpenListOnSeededRoot(const std::function<void()>& beforeLogon = {});
    // The built file of the program folder copied beside the test's program.
    void CopyBuilt(const QString& name);
    // The deal-file road: ZDF deal files read through the shipped translation and style
    // sheet, copied beside the program with the sample deal file; the deal list offered.
    void SetTheDealFileRoad();

private:
    // The seeded demo data root with the DMS plug-ins beside the program: started,
    // beforeLogon run, the demo clerk logged on, the main window shown and the list open.
    void StartAndOpenTheList(const std::function<void()>& beforeLogon);

    QString m_entryClass;
    QByteArray m_savedWebServiceAddress;
    bool m_hadWebServiceAddress = false;
};
