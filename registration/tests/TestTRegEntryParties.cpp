// The parties and address panels of the registration entry dialog, over a registration
// row of a test data root and an address set of the test's own.

#include "ValidationTest.h"

#include "RegEntryFormDef.h"
#include "TRegEntryParties.h"
#include "entryform/TEntryForm.h"

#include "components/TEntryController.h"
#include "db/Field.h"
#include "records/TBlobAddress.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// A small dialog with the party sections and address panels of the registration dialog,
// named as there: enough to show what the party routines do with controls and row.
TEntryFormDef PartiesFormDef()
{
    // Groups name their page and parent, and controls name their group, by plain text; a name that
    // differs in one letter would leave the control without its place.
    TEntryFormDef def;
    def.name = QStringLiteral("TfrmRegEntryDlg");
    def.caption = QStringLiteral("Registration Entry");
    def.pages = {{QStringLiteral("tsVehicleSheet"), QStringLiteral("Vehicle"), 204},
                 {QStringLiteral("tsOwnerSheet"), QStringLiteral("Owner"), 202},
                 {QStringLiteral("tsLesseeSheet"), QStringLiteral("Lessee"), 203},
                 {QStringLiteral("tsPlateSheet"), QStringLiteral("Plate/Fees"), 206}};

    // Appends one group to the definition. An empty parent puts the group directly on its page,
    // and the tag stays 0 unless one is given.
    const auto group = [&def](const char* name, const char* page, const char* parent, const char* caption,
                              int tag = 0) {
        TEntryGroupDef g;
        g.name = QString::fromLatin1(name);
        g.page = QString::fromLatin1(page);
        g.parent = QString::fromLatin1(parent);
        g.caption = QString::fromLatin1(caption);
        g.tag = tag;
        // The name decides the handler: address panels begin with pnl and get the exit handler,
        // while the gb boxes around them get none.
        if (g.name.startsWith(QLatin1String("pnl")))
            g.handlers = {{TEntryEvent::Exit, QStringLiteral("pnlAddressExit")}};
        def.groups << g;
    };
    group("gbPrimaryOwner", "tsOwnerSheet", "", " Owner 1 ");
    group("gbSecondaryOwner", "tsOwnerSheet", "", " Owner 2 ");
    group("gbOwnerAddress", "tsOwnerSheet", "", " Owner Address ");
    // The tag of an address panel is the number of its entry in the address set: 1 and 2 for the
    // owner's mailing and residential address, 6 and 7 for the lessee's, 8 for both garage panels.
    group("pnlOwnerMail", "tsOwnerSheet", "gbOwnerAddress", "", 1);
    group("pnlOwnerRes", "tsOwnerSheet", "gbOwnerAddress", "", 2);
    group("pnlOwnerGarage", "tsOwnerSheet", "gbOwnerAddress", "", 8);
    group("gbLessee1", "tsLesseeSheet", "", " Lessee 1");
    group("gbLessee2", "tsLesseeSheet", "", " Lessee 2");
    group("gbLesseeAddress", "tsLesseeSheet", "", " Lessee Address:");
    group("pnlLesseeMail", "tsLesseeSheet", "gbLesseeAddress", "", 6);
    group("pnlLesseeRes", "tsLesseeSheet", "gbLesseeAddress", "", 7);
    group("pnlLesseeGarage", "tsLesseeSheet", "gbLesseeAddress", "", 8);
    // The seller and lienholder panels keep tag 0, which makes leaving one of them store every
    // panel's entry and not just their own.
    group("pnlSeller", "tsPlateSheet", "", "");
    group("pnlLien1", "tsPlateSheet", "", "");
    group("pnlLien2", "tsPlateSheet", "", "");

    // Appends one control to the definition. An empty field means that the control is not bound to
    // a column of the row.
    const auto control = [&def](const char* name, const char* groupName, TEntryKind kind, const char* field,
                                QList<TEntryHandlerRef> handlers = {}) {
        TEntryControlDef c;
        c.name = QString::fromLatin1(name);
        c.group = QString::fromLatin1(groupName);
        c.kind = kind;
        c.field = QString::fromLatin1(field);
        c.handlers = handlers;
        // The Add boxes have no column of their own, so they get their values here: A when checked
        // and empty when not, the same values the Owner1Add and Lessee1Add columns hold. A box
        // with a field keeps the values the definition starts with.
        if (kind == TEntryKind::CheckBox && c.field.isEmpty()) {
            c.checkedValue = QStringLiteral("A");
            c.uncheckedValue = QString();
        }
        def.controls << c;
    };
    // Wraps one handler name as the click handler list that the buttons and check boxes take.
    const auto click = [](const char* handler) {
        return QList<TEntryHandlerRef>{{TEntryEvent::Click, QString::fromLatin1(handler)}};
    };
    // The number check is attached to the FID edits of owner 1 and of both lessees.
    const QList<TEntryHandlerRef> fid = {{TEntryEvent::UserValidation, QStringLiteral("odsfFIDUserValidation")}};

    control("dblcbOwner1Type", "gbPrimaryOwner", TEntryKind::Edit, "Owner1Type");
    control("dblcbOwner1LastName", "gbPrimaryOwner", TEntryKind::Edit, "Owner1LastName");
    control("odsfOwner1FirstName", "gbPrimaryOwner", TEntryKind::Edit, "Owner1FirstName");
    control("odsfOwner1MiddleName", "gbPrimaryOwner", TEntryKind::Edit, "Owner1MiddleName");
    control("dblcbOwner1Suffix", "gbPrimaryOwner", TEntryKind::Edit, "Owner1Suffix");
    control("odpfOwner1DOB", "gbPrimaryOwner", TEntryKind::Date, "Owner1DOBCalc");
    control("dblcbOwner1DLState", "gbPrimaryOwner", TEntryKind::Edit, "Owner1DLState");
    control("odsfOwner1DL", "gbPrimaryOwner", TEntryKind::Edit, "Owner1DL");
    control("btnOwner1DLSearch", "gbPrimaryOwner", TEntryKind::Button, "", click("btnOwner1DLSearchClick"));
    control("odsfOwner1FID", "gbPrimaryOwner", TEntryKind::Edit, "Owner1FID", fid);
    control("cbAddOwner1", "gbPrimaryOwner", TEntryKind::CheckBox, "", click("cbAddOwner1Click"));

    control("dblcbOwner2Type", "gbSecondaryOwner", TEntryKind::Edit, "Owner2Type");
    control("odsfOwner2LastName", "gbSecondaryOwner", TEntryKind::Edit, "Owner2LastName");
    control("odsfOwner2FirstName", "gbSecondaryOwner", TEntryKind::Edit, "Owner2FirstName");
    control("odsfOwner2MiddleName", "gbSecondaryOwner", TEntryKind::Edit, "Owner2MiddleName");
    control("dblcbOwner2Suffix", "gbSecondaryOwner", TEntryKind::Edit, "Owner2Suffix");
    control("odpfOwner2DOB", "gbSecondaryOwner", TEntryKind::Date, "Owner2DOBCalc");
    control("dblcbOwner2DLState", "gbSecondaryOwner", TEntryKind::Edit, "Owner2DLState");
    control("odsfOwner2DL", "gbSecondaryOwner", TEntryKind::Edit, "Owner2DL");
    control("btnOwner2DLSearch", "gbSecondaryOwner", TEntryKind::Button, "", click("btnOwner2DLSearchClick"));
    control("odsfOwner2FID", "gbSecondaryOwner", TEntryKind::Edit, "Owner2FID");
    control("cbAddOwner2", "gbSecondaryOwner", TEntryKind::CheckBox, "", click("cbAddOwner2Click"));
    control("dblcbOwner2PhoneType", "gbSecondaryOwner", TEntryKind::Edit, "Owner2PhoneType");
    control("odpfOwner2Phone", "gbSecondaryOwner", TEntryKind::Edit, "Owner2Phone");
    control("odsfOwner2Email", "gbSecondaryOwner", TEntryKind::Edit, "Owner2Email");

    // The Update Address boxes of the owner and of the lessee are bound to the same column,
    // AddrChange, so one value of the row stands behind both.
    control("dbchOwnerUpdateAddress", "gbOwnerAddress", TEntryKind::CheckBox, "AddrChange",
            click("dbchOwnerUpdateAddressClick"));
    // Address edits carry no field. Their text comes from the address set through ShowAddress and
    // goes back through StoreAddress, so showing the row alone does not fill them.
    control("odsfOwnerAddr1", "pnlOwnerMail", TEntryKind::Edit, "");
    control("odsfOwnerAddr2", "pnlOwnerMail", TEntryKind::Edit, "");
    control("dblcbMailUnitType", "pnlOwnerMail", TEntryKind::Edit, "");
    control("dblcbMailUnit", "pnlOwnerMail", TEntryKind::Edit, "");
    control("dblcbOwnerZip", "pnlOwnerMail", TEntryKind::Edit, "");
    control("odsfOwnerCity", "pnlOwnerMail", TEntryKind::Edit, "");
    control("dblcbOwnerState", "pnlOwnerMail", TEntryKind::Edit, "");
    control("btnOwnerMailResidential", "pnlOwnerMail", TEntryKind::Button, "", click("btnOwnerMailResidentialClick"));
    control("odsfDwellAddr1", "pnlOwnerRes", TEntryKind::Edit, "");
    control("odsfDwellAddr2", "pnlOwnerRes", TEntryKind::Edit, "");
    control("dblcbResUnitType", "pnlOwnerRes", TEntryKind::Edit, "");
    control("dblcbResUnit", "pnlOwnerRes", TEntryKind::Edit, "");
    control("dblcbDwellZip", "pnlOwnerRes", TEntryKind::Edit, "");
    control("odsfDwellCity", "pnlOwnerRes", TEntryKind::Edit, "");
    control("dblcbDwellState", "pnlOwnerRes", TEntryKind::Edit, "");
    control("odsfOwnGarAddr1", "pnlOwnerGarage", TEntryKind::Edit, "");
    control("odsfOwnGarAddr2", "pnlOwnerGarage", TEntryKind::Edit, "");
    control("dblcbOwnGarUnitType", "pnlOwnerGarage", TEntryKind::Edit, "");
    control("dblcbOwnGarUnit", "pnlOwnerGarage", TEntryKind::Edit, "");
    control("dblcbOwnGarZip", "pnlOwnerGarage", TEntryKind::Edit, "");
    control("odsfOwnGarCity", "pnlOwnerGarage", TEntryKind::Edit, "");
    control("dblcbOwnGarState", "pnlOwnerGarage", TEntryKind::Edit, "");
    control("btnOwnerGarResidential", "pnlOwnerGarage", TEntryKind::Button, "", click("btnOwnerGarResidentialClick"));

    // Of the four type controls only lessee 1's has a change handler; it resets or opens the
    // individual fields when the type changes.
    control("dblcbLessee1Type", "gbLessee1", TEntryKind::Edit, "Lessee1Type",
            {{TEntryEvent::Change, QStringLiteral("dblcbLessee1TypeChange")}});
    control("dblcbLesseeLastName", "gbLessee1", TEntryKind::Edit, "Lessee1LastName");
    control("odsfLessee1FirstName", "gbLessee1", TEntryKind::Edit, "Lessee1FirstName");
    control("odsfLessee1MiddleName", "gbLessee1", TEntryKind::Edit, "Lessee1MiddleName");
    control("dblcbLessee1Suffix", "gbLessee1", TEntryKind::Edit, "Lessee1Suffix");
    control("odpfLessee1DOB", "gbLessee1", TEntryKind::Date, "Lessee1DOBCalc");
    control("dblcbLessee1DLState", "gbLessee1", TEntryKind::Edit, "Lessee1DLState");
    control("odsfLessee1DL", "gbLessee1", TEntryKind::Edit, "Lessee1DL");
    control("btnLessee1DLSearch", "gbLessee1", TEntryKind::Button, "", click("btnLessee1DLSearchClick"));
    control("odsfLessee1FID", "gbLessee1", TEntryKind::Edit, "Lessee1FID", fid);
    control("cbAddLessee1", "gbLessee1", TEntryKind::CheckBox, "", click("cbAddLessee1Click"));

    control("dblcbLessee2Type", "gbLessee2", TEntryKind::Edit, "Lessee2Type");
    control("dblcbLessee2LastName", "gbLessee2", TEntryKind::Edit, "Lessee2LastName");
    control("odsfLessee2FirstName", "gbLessee2", TEntryKind::Edit, "Lessee2FirstName");
    control("odsfLessee2MiddleName", "gbLessee2", TEntryKind::Edit, "Lessee2MiddleName");
    control("dblcbLessee2Suffix", "gbLessee2", TEntryKind::Edit, "Lessee2Suffix");
    control("odpfLessee2DOB", "gbLessee2", TEntryKind::Date, "Lessee2DOBCalc");
    control("dblcbLessee2DLState", "gbLessee2", TEntryKind::Edit, "Lessee2DLState");
    control("odsfLessee2DL", "gbLessee2", TEntryKind::Edit, "Lessee2DL");
    control("btnLessee2DLSearch", "gbLessee2", TEntryKind::Button, "", click("btnLessee2DLSearchClick"));
    control("odsfLessee2FID", "gbLessee2", TEntryKind::Edit, "Lessee2FID", fid);
    control("cbAddLessee2", "gbLessee2", TEntryKind::CheckBox, "", click("cbAddLessee2Click"));

    control("dbchLesseeUpdateAddress", "gbLesseeAddress", TEntryKind::CheckBox, "AddrChange",
            click("dbchLesseeUpdateAddressClick"));
    control("odsfLesseeMailAddr1", "pnlLesseeMail", TEntryKind::Edit, "");
    control("odsfLesseeMailAddr2", "pnlLesseeMail", TEntryKind::Edit, "");
    control("dblcbLesseeMailUnitType", "pnlLesseeMail", TEntryKind::Edit, "");
    control("dblcbLesseeMailUnit", "pnlLesseeMail", TEntryKind::Edit, "");
    control("dblcbLesseeMailZip", "pnlLesseeMail", TEntryKind::Edit, "");
    control("odsfLesseeMailCity", "pnlLesseeMail", TEntryKind::Edit, "");
    control("dblcbLesseeMailState", "pnlLesseeMail", TEntryKind::Edit, "");
    control("btnLesseeMailResidential", "pnlLesseeMail", TEntryKind::Button, "",
            click("btnLesseeMailResidentialClick"));
    control("odsfLesseeResAddr1", "pnlLesseeRes", TEntryKind::Edit, "");
    control("odsfLesseeResAddr2", "pnlLesseeRes", TEntryKind::Edit, "");
    control("dblcbLesseeResUnitType", "pnlLesseeRes", TEntryKind::Edit, "");
    control("dblcbLesseeResUnit", "pnlLesseeRes", TEntryKind::Edit, "");
    control("dblcbLesseeResZip", "pnlLesseeRes", TEntryKind::Edit, "");
    control("odsfLesseeResCity", "pnlLesseeRes", TEntryKind::Edit, "");
    control("dblcbLesseeResState", "pnlLesseeRes", TEntryKind::Edit, "");
    control("odsfLesseeGarAddr1", "pnlLesseeGarage", TEntryKind::Edit, "");
    control("odsfLesseeGarAddr2", "pnlLesseeGarage", TEntryKind::Edit, "");
    control("dblcbLesseeGarUnitType", "pnlLesseeGarage", TEntryKind::Edit, "");
    control("dblcbLesseeGarUnit", "pnlLesseeGarage", TEntryKind::Edit, "");
    control("dblcbLesseeGarZip", "pnlLesseeGarage", TEntryKind::Edit, "");
    control("odsfLesseeGarCity", "pnlLesseeGarage", TEntryKind::Edit, "");
    control("dblcbLesseeGarState", "pnlLesseeGarage", TEntryKind::Edit, "");
    control("btnLesseeGarResidential", "pnlLesseeGarage", TEntryKind::Button, "",
            click("btnLesseeGarResidentialClick"));

    control("odsfSellerAddr", "pnlSeller", TEntryKind::Edit, "");
    control("dblcbSellerUnitType", "pnlSeller", TEntryKind::Edit, "");
    control("dblcbSellerUnit", "pnlSeller", TEntryKind::Edit, "");
    control("dblcbSellerZip", "pnlSeller", TEntryKind::Edit, "");
    control("odsfSellerCity", "pnlSeller", TEntryKind::Edit, "");
    control("dblcbSellerState", "pnlSeller", TEntryKind::Edit, "");
    for (const char* lien : {"1", "2"}) {
        // The number is made a QByteArray so that + joins text; two plain character pointers
        // cannot be added. For 1 the names become pnlLien1, odsfLien1Addr1, dblcbLien1Zip and so
        // on. The temporary names live until the call ends, and control copies them into QStrings
        // before that.
        const QByteArray n(lien);
        const QByteArray panel = "pnlLien" + n;
        control(QByteArray("odsfLien" + n + "Addr1").constData(), panel.constData(), TEntryKind::Edit, "");
        control(QByteArray("dblcbLien" + n + "Zip").constData(), panel.constData(), TEntryKind::Edit, "");
        control(QByteArray("odsfLien" + n + "City").constData(), panel.constData(), TEntryKind::Edit, "");
        control(QByteArray("dblcbLien" + n + "State").constData(), panel.constData(), TEntryKind::Edit, "");
    }
    return def;
}

// The controls of each panel in the order line 1, line 2, city, state, zip, unit type,
// unit ("" where the panel has none).
struct PanelControls {
    // The number of the panel's entry in the address set, 1 to 8.
    int entry;
    const char* panel;
    // Seven slots that run parallel to kFields, so one index names both a control and the field it
    // shows.
    const char* controls[7];
};
// Entry 8 stands here twice because the owner's and the lessee's garage panel show the same entry.
// The seller has no second address line, and the lienholders have neither a second line nor a
// unit.
const PanelControls kPanels[] = {
    {1, "pnlOwnerMail",
     {"odsfOwnerAddr1", "odsfOwnerAddr2", "odsfOwnerCity", "dblcbOwnerState", "dblcbOwnerZip", "dblcbMailUnitType",
      "dblcbMailUnit"}},
    {2, "pnlOwnerRes",
     {"odsfDwellAddr1", "odsfDwellAddr2", "odsfDwellCity", "dblcbDwellState", "dblcbDwellZip", "dblcbResUnitType",
      "dblcbResUnit"}},
    {3, "pnlSeller",
     {"odsfSellerAddr", "", "odsfSellerCity", "dblcbSellerState", "dblcbSellerZip", "dblcbSellerUnitType",
      "dblcbSellerUnit"}},
    {4, "pnlLien1", {"odsfLien1Addr1", "", "odsfLien1City", "dblcbLien1State", "dblcbLien1Zip", "", ""}},
    {5, "pnlLien2", {"odsfLien2Addr1", "", "odsfLien2City", "dblcbLien2State", "dblcbLien2Zip", "", ""}},
    {6, "pnlLesseeMail",
     {"odsfLesseeMailAddr1", "odsfLesseeMailAddr2", "odsfLesseeMailCity", "dblcbLesseeMailState",
      "dblcbLesseeMailZip", "dblcbLesseeMailUnitType", "dblcbLesseeMailUnit"}},
    {7, "pnlLesseeRes",
     {"odsfLesseeResAddr1", "odsfLesseeResAddr2", "odsfLesseeResCity", "dblcbLesseeResState", "dblcbLesseeResZip",
      "dblcbLesseeResUnitType", "dblcbLesseeResUnit"}},
    {8, "pnlOwnerGarage",
     {"odsfOwnGarAddr1", "odsfOwnGarAddr2", "odsfOwnGarCity", "dblcbOwnGarState", "dblcbOwnGarZip",
      "dblcbOwnGarUnitType", "dblcbOwnGarUnit"}},
    {8, "pnlLesseeGarage",
     {"odsfLesseeGarAddr1", "odsfLesseeGarAddr2", "odsfLesseeGarCity", "dblcbLesseeGarState", "dblcbLesseeGarZip",
      "dblcbLesseeGarUnitType", "dblcbLesseeGarUnit"}},
};
// The order must stay that of PanelControls: index 4, for example, is the zip here and
// dblcbOwnerZip in the owner's mailing panel.
constexpr TBlobAddress::Field kFields[7] = {TBlobAddress::Address1, TBlobAddress::Address2, TBlobAddress::City,
                                            TBlobAddress::State,    TBlobAddress::Zip,      TBlobAddress::UnitType,
                                            TBlobAddress::Unit};
// A value of a field that fits its width and that the state combos of the real dialog
// offer: states two letters, unit types a code of the unit list.
QString Sample(int entry, int field)
{
    // Most values carry the entry number, so a value that landed in the wrong entry shows up. For
    // entry 2 the zip is 02102, the unit 2B and the first lines a text beginning with E2. The unit
    // type is APT for every entry and cannot tell them apart.
    switch (field) {
    case TBlobAddress::State:
        // Odd entries give MA and even ones NH, so the mailing and residential entries of a party,
        // 1 and 2 or 6 and 7, always differ in their state.
        return entry % 2 ? QStringLiteral("MA") : QStringLiteral("NH");
    case TBlobAddress::Zip:
        return QStringLiteral("0210") + QString::number(entry);
    case TBlobAddress::UnitType:
        return QStringLiteral("APT");
    case TBlobAddress::Unit:
        return QString::number(entry) + QStringLiteral("B");
    default:
        return QStringLiteral("E%1 F%2").arg(entry).arg(field);
    }
}

// Holds a form over the base fixture's row and the address set, with the party routines on top.
// The tests put values into the row or the set, show them, call a routine or its event, and then
// compare row, set and controls. The dialog's other work is replaced by recorders that count or
// list the calls.
class PartiesTest : public ValidationTest {
protected:
    void SetUp() override
    {
        ValidationTest::SetUp();
        NewRegt({{QStringLiteral("Status"), QStringLiteral("I")}});
        Build(PartiesFormDef());
    }

    void TearDown() override
    {
        // The parts go in the reverse of the order they were built in: the party routines refer to
        // the form, and the form to the window and the row. The base's clean-up comes last because
        // the form is bound to a row of the base.
        m_parties.reset();
        m_form.reset();
        m_window.reset();
        ValidationTest::TearDown();
    }

    // May be called again with another definition, as the fixture for the real dialog does after
    // this one's SetUp. The old parts are dropped first, the users before what they use.
    void Build(const TEntryFormDef& def)
    {
        m_parties.reset();
        m_form.reset();
        m_window = std::make_unique<QWidget>();
        m_form = std::make_unique<TEntryForm>(def, m_window.get());
        m_form->Bind(m_regt.get());
        // The row and the address set are handed over as functions, so a test can take the set
        // away in mid-run by setting m_noSet, without building the form again.
        m_parties = std::make_unique<TRegEntryParties>(
            *m_form, [this] { return static_cast<db::DataSet*>(m_regt.get()); },
            [this] { return m_noSet ? nullptr : &m_addresses; });
        // Loading the Add boxes belongs to the dialog; here only the number of requests is kept.
        m_parties->loadAddCheckBoxes = [this] { ++m_addBoxLoads; };
        // The argument is the name of the zip control to look up, not a zip code, as the expected
        // dblcbOwnerZip shows.
        m_parties->zipLookup = [this](const QString& zip) { m_zipLookups << zip; };
        // Ties the handler names in the definition to the party routines, so that a click, a
        // change or a panel exit in the form reaches them.
        m_parties->RegisterHandlers();
        m_form->ShowRow();
    }

    // Every entry 1 to 9 filled with its own sample values.
    void FillAddressSet()
    {
        // Entry 9 has no panel in the form; it is filled to show that storing the panels leaves it
        // as it was.
        for (int entry = 1; entry <= 9; ++entry) {
            // The range goes past the seven fields with controls, up to MailType.
            for (int field = TBlobAddress::Address1; field <= TBlobAddress::MailType; ++field)
                m_addresses.SetField(entry, field, Sample(entry, field));
        }
    }

    QString Value(const QString& control) const { return m_form->Value(control); }
    void SetValue(const char* control, const QString& value) { m_form->SetValue(QString::fromLatin1(control), value); }
    // A control that does not exist reads as disabled, so an expectation of false alone does not
    // prove that the control is there. In Qt a control inside a disabled parent is disabled too.
    bool Enabled(const QString& control) const
    {
        QWidget* w = m_form->Widget(control);
        return w && w->isEnabled();
    }
    // Gives false for a missing control as well as for an unchecked one.
    bool Checked(const char* control) const
    {
        auto* box = m_form->As<QAbstractButton>(QString::fromLatin1(control));
        return box && box->isChecked();
    }
    // setChecked changes the state without Qt's clicked signal. The tests that use it call the
    // wanted routine themselves; the click path has a test of its own.
    void Check(const char* control, bool checked)
    {
        auto* box = m_form->As<QAbstractButton>(QString::fromLatin1(control));
        ASSERT_NE(box, nullptr) << control;
        box->setChecked(checked);
    }
    // Asks whether the page's tab is offered at all, not whether the page is the one in front.
    bool TabVisible(const char* page) const
    {
        return m_form->Pages()->isTabVisible(m_form->PageIndex(QString::fromLatin1(page)));
    }
    // The page in front matters to the party routines: on the Owner page they take owner 1's type
    // from its combo, on another page from the row.
    void ActivatePage(const char* page) { m_form->Pages()->setCurrentWidget(m_form->Page(QString::fromLatin1(page))); }

    // Owner 1 (an individual) and owner 2 with both addresses, shown as a refresh would.
    void EnterOwners()
    {
        Set({{"Owner1Type", "I"},
             {"Owner1LastName", "SMITH"},
             {"Owner1FirstName", "JOHN"},
             {"Owner1MiddleName", "Q"},
             {"Owner1DLState", "MA"},
             {"Owner1DL", "S12345678"},
             {"Owner1ID", "S12345678"},
             {"Owner1FID", "123456789"},
             {"Owner1Suffix", "JR"},
             {"Owner1Add", "A"},
             {"Owner1DOBCalc", QDate(1970, 5, 17)},
             {"Owner2Type", "I"},
             {"Owner2LastName", "SMITH"},
             {"Owner2FirstName", "JANE"},
             {"Owner2MiddleName", "R"},
             {"Owner2DLState", "NH"},
             {"Owner2DL", "N7654321"},
             {"Owner2FID", "987654321"},
             {"Owner2Suffix", "SR"},
             {"Owner2Add", "A"},
             {"Owner2DOBCalc", QDate(1972, 2, 29)}});
        // Only the seven fields from Address1 to Unit are filled. The mailing address gets the
        // samples of entry 1 and the residence those of entry 2, so a later move can be traced by
        // its values.
        for (int field = TBlobAddress::Address1; field <= TBlobAddress::Unit; ++field) {
            m_addresses.SetField(TBlobAddress::OwnerMailing, field, Sample(1, field));
            m_addresses.SetField(TBlobAddress::OwnerResidential, field, Sample(2, field));
        }
        // Two steps are needed for a full display: ShowRow fills the controls bound to columns,
        // and ShowAddress with 0 fills the address panels from the set.
        m_form->ShowRow();
        m_parties->ShowAddress(0);
    }

    // The same people standing as lessees of a lease.
    void EnterLessees()
    {
        // Owner 1 is the leasing company here, type L. Lessee 1 is an individual with all his
        // fields, and lessee 2 a business with only type, name, FID and Add flag, so both kinds
        // are covered by one move.
        Set({{"Owner1Type", "L"},
             {"Owner1LastName", "LEASING CO"},
             {"Lessee1Type", "I"},
             {"Lessee1LastName", "SMITH"},
             {"Lessee1FirstName", "JOHN"},
             {"Lessee1MiddleName", "Q"},
             {"Lessee1DLState", "MA"},
             {"Lessee1DL", "S12345678"},
             {"Lessee1ID", "S12345678"},
             {"Lessee1FID", "123456789"},
             {"Lessee1Suffix", "JR"},
             {"Lessee1Add", "A"},
             {"Lessee1DOBCalc", QDate(1970, 5, 17)},
             {"Lessee2Type", "C"},
             {"Lessee2LastName", "SMITH TRUST"},
             {"Lessee2FID", "987654321"},
             {"Lessee2Add", "A"}});
        // The lessee's addresses carry the samples of entries 6 and 7. When they move to the
        // owner, those values must turn up under entries 1 and 2.
        for (int field = TBlobAddress::Address1; field <= TBlobAddress::Unit; ++field) {
            m_addresses.SetField(TBlobAddress::LesseeMailing, field, Sample(6, field));
            m_addresses.SetField(TBlobAddress::LesseeResidential, field, Sample(7, field));
        }
        m_form->ShowRow();
        m_parties->ShowAddress(0);
    }

    // Window, form and party routines are declared in the order they depend on each other, so that
    // their automatic destruction, which runs backwards, is in order as well.
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<TEntryForm> m_form;
    std::unique_ptr<TRegEntryParties> m_parties;
    // While true, the party routines are told that there is no address set.
    bool m_noSet = false;
    // Counts how often the routines asked for the Add boxes to be loaded; tests set it back to 0
    // before a step they want to count alone.
    int m_addBoxLoads = 0;
    // The zip controls for which a lookup was asked, in order of the calls.
    QStringList m_zipLookups;
};

// The part of the question common to all changes to a lease; the sentence about Cancel is added by
// the cases, as it depends on the old type. The line ends are a line feed followed by a carriage
// return, and the comparison is exact.
const QString kToLease = QStringLiteral(
    "Transaction has changed to a lease.\n\rAbout to move owner data to lessee fields.\n\rOK to continue?\n\r\n\r"
    "Yes will move owner data to lessee fields.\n\rNo will clear non commercial fields.\n\r");
// The same for a change away from a lease, where the added sentence depends on the new type.
const QString kFromLease = QStringLiteral(
    "Transaction has changed from a lease.\n\rAbout to move lessee data back to owner fields.\n\rOK to continue?\n\r"
    "\n\rYes will move lessee data to owner fields.\n\rNo will not move lessee data to owner fields.\n\r");

} // namespace

// ---------------------------------------------------------------------------------------
// Address panels

TEST_F(PartiesTest, ShowAddressFillsEachPanelFromItsEntryAndStoreAddressWritesItBack)
{
    FillAddressSet();
    m_parties->ShowAddress(0);
    for (const PanelControls& p : kPanels) {
        if (QLatin1String(p.panel) == QLatin1String("pnlLesseeGarage"))
            continue; // owner 1 is no lessor: the garage shows in the owner's panel
        for (int i = 0; i < 7; ++i) {
            // An empty name marks a field for which the panel has no control, and it is passed
            // over.
            if (*p.controls[i]) {
                EXPECT_EQ(Value(QString::fromLatin1(p.controls[i])), Sample(p.entry, kFields[i])) << p.controls[i];
            }
        }
    }
    // The lessee's garage panel stays empty although entry 8 is filled, because owner 1's type in
    // this row is not L.
    EXPECT_EQ(Value(QStringLiteral("odsfLesseeGarAddr1")), QString());

    // Typed into every panel, then stored: each entry takes its panel's text, the fields
    // without a control and the ninth entry keep theirs.
    for (const PanelControls& p : kPanels) {
        // All controls of a panel get the same short text, N and the entry number. Both garage
        // panels get N8, so entry 8 expects N8 whichever of them is stored.
        for (int i = 0; i < 7; ++i) {
            if (*p.controls[i])
                m_form->SetValue(QString::fromLatin1(p.controls[i]), QStringLiteral("N%1").arg(p.entry));
        }
    }
    // With -1, as with 0, no single entry is named and all eight entries are stored.
    m_parties->StoreAddress(-1);
    for (int entry = 1; entry <= 8; ++entry) {
        EXPECT_EQ(m_addresses.GetField(entry, TBlobAddress::Address1), QStringLiteral("N%1").arg(entry));
        // Storing also keeps the entry's own code, which no control shows.
        EXPECT_EQ(m_addresses.GetField(entry, TBlobAddress::Code), TBlobAddress::EntryCode(entry));
    }
    EXPECT_EQ(m_addresses.GetField(TBlobAddress::Lien1, TBlobAddress::Address2), Sample(4, TBlobAddress::Address2));
    EXPECT_EQ(m_addresses.GetField(TBlobAddress::Lien2, TBlobAddress::UnitType), Sample(5, TBlobAddress::UnitType));
    EXPECT_EQ(m_addresses.GetField(TBlobAddress::Seller, TBlobAddress::Address2), Sample(3, TBlobAddress::Address2));
    EXPECT_EQ(m_addresses.GetField(TBlobAddress::AlternateMailing, TBlobAddress::Address1),
              Sample(9, TBlobAddress::Address1));
}

TEST_F(PartiesTest, LeavingAPanelStoresItsOwnEntryOrEveryEntryForLienholdersAndSeller)
{
    struct Case {
        const char* panel;
        // The entries expected to hold the typed text after the panel was left; all others must
        // still be empty.
        QList<int> stored;
    };
    const Case cases[] = {
        {"pnlOwnerMail", {1}},
        {"pnlOwnerRes", {2}},
        {"pnlLesseeMail", {6}},
        {"pnlLesseeRes", {7}},
        {"pnlOwnerGarage", {8}},
        {"pnlLien1", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"pnlLien2", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"pnlSeller", {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        // The set is emptied and shown before typing, so any text found later was put there by
        // this one exit.
        m_addresses.ClearAll();
        m_parties->ShowAddress(0);
        // Text goes into all panels, not just the one being left. That shows both directions: a
        // tagged panel leaves the others' text unstored, and an untagged one takes it along.
        for (const PanelControls& p : kPanels)
            m_form->SetValue(QString::fromLatin1(p.controls[0]), QStringLiteral("TYPED %1").arg(p.entry));
        m_parties->pnlAddressExit(QString::fromLatin1(c.panel));
        for (int entry = 1; entry <= 8; ++entry) {
            EXPECT_EQ(m_addresses.GetField(entry, TBlobAddress::Address1),
                      c.stored.contains(entry) ? QStringLiteral("TYPED %1").arg(entry) : QString())
                << "entry " << entry;
        }
    }
}

TEST_F(PartiesTest, StoringCutsTextToTheFieldWidths)
{
    SetValue("odsfOwnerAddr1", QString(35, QLatin1Char('A')));
    SetValue("odsfOwnerCity", QString(35, QLatin1Char('C')));
    SetValue("dblcbOwnerZip", QStringLiteral("021011234X"));
    SetValue("dblcbMailUnitType", QStringLiteral("SUITE1"));
    // A positive number stores that one entry only.
    m_parties->StoreAddress(TBlobAddress::OwnerMailing);
    EXPECT_EQ(m_addresses.GetField(1, TBlobAddress::Address1), QString(30, QLatin1Char('A')));
    EXPECT_EQ(m_addresses.GetField(1, TBlobAddress::City), QString(30, QLatin1Char('C')));
    EXPECT_EQ(m_addresses.GetField(1, TBlobAddress::Zip), QStringLiteral("021011234"));
    EXPECT_EQ(m_addresses.GetField(1, TBlobAddress::UnitType), QStringLiteral("SUITE"));
}

TEST_F(PartiesTest, WithoutAnAddressSetTheAddressRoutinesChangeNothing)
{
    FillAddressSet();
    m_parties->ShowAddress(0);
    // From here the routines get a null set. The values already displayed and the test's own
    // m_addresses remain, so a change to either would be noticed.
    m_noSet = true;
    SetValue("odsfOwnerAddr1", QStringLiteral("TYPED"));
    m_parties->StoreAddress(0);
    m_parties->pnlAddressExit(QStringLiteral("pnlSeller"));
    m_parties->btnOwnerMailResidentialClick();
    m_parties->ClearOwners();
    // Had it worked on a missing set, this call would have emptied or refilled the panels; the
    // typed text still standing shows that it left them alone.
    m_parties->ShowAddress(0);
    EXPECT_EQ(Value(QStringLiteral("odsfOwnerAddr1")), QStringLiteral("TYPED"));
    EXPECT_EQ(Value(QStringLiteral("odsfDwellAddr1")), Sample(2, TBlobAddress::Address1));
    EXPECT_EQ(m_addresses.GetField(1, TBlobAddress::Address1), Sample(1, TBlobAddress::Address1));
    // ... and with no set the owner section counts as empty by its controls alone.
    Set({{"Owner1LastName", ""}, {"Owner1FirstName", "JOHN"}});
    m_form->ShowRow();
    // Only the first name is filled, and a first name by itself does not count as content.
    EXPECT_TRUE(m_parties->OwnerIndividualEmpty());
}

TEST_F(PartiesTest, UseResidentialCopiesTheSevenFieldsAndKeepsTheTargetsCode)
{
    struct Case {
        const char* owner1Type;  // decides which garage panel shows
        // The click routines are called through member pointers, so one loop can check all four
        // buttons.
        void (TRegEntryParties::*click)();
        int from;
        int to;
        const char* line1Control;  // where the copy shows
    };
    // The sources are the residences, entry 2 for the owner and 7 for the lessee. Both garage
    // buttons write entry 8, but the copy shows in the lessee's panel only while owner 1's type is
    // L, which is why the last case sets it.
    const Case cases[] = {
        {"I", &TRegEntryParties::btnOwnerMailResidentialClick, 2, 1, "odsfOwnerAddr1"},
        {"I", &TRegEntryParties::btnLesseeMailResidentialClick, 7, 6, "odsfLesseeMailAddr1"},
        {"I", &TRegEntryParties::btnOwnerGarResidentialClick, 2, 8, "odsfOwnGarAddr1"},
        {"L", &TRegEntryParties::btnLesseeGarResidentialClick, 7, 8, "odsfLesseeGarAddr1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line1Control);
        // Each case starts from full samples again, since the case before has overwritten its
        // target entry; the two garage cases even share theirs.
        FillAddressSet();
        Set({{"Owner1Type", c.owner1Type}});
        m_form->ShowRow();
        ActivatePage("tsVehicleSheet"); // the type is read from the row
        (m_parties.get()->*c.click)();
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(m_addresses.GetField(c.to, kFields[i]), Sample(c.from, kFields[i]));
        // The code names the kind of address, so it must not travel with the copied text. After
        // copying 2 to 1, entry 1 has the zip 02102 but still its own code.
        EXPECT_EQ(m_addresses.GetField(c.to, TBlobAddress::Code), TBlobAddress::EntryCode(c.to));
        EXPECT_EQ(Value(QString::fromLatin1(c.line1Control)), Sample(c.from, TBlobAddress::Address1));
    }
}

TEST_F(PartiesTest, TheGaragePanelFollowsOwner1sTypeAndTheVisiblePanelShowsTheEntry)
{
    FillAddressSet();
    // The argument says whether the owner's garage panel is the one to show; false shows the
    // lessee's.
    m_parties->ShowGaragePanel(false);
    QWidget* ownerGarage = m_form->Widget(QStringLiteral("pnlOwnerGarage"));
    QWidget* lesseeGarage = m_form->Widget(QStringLiteral("pnlLesseeGarage"));
    // isHidden is asked because the window is never shown in this test, and in Qt isVisible is
    // false for every child of a window that is not shown.
    EXPECT_TRUE(ownerGarage->isHidden());
    EXPECT_FALSE(lesseeGarage->isHidden());
    // The address groups take the height of what they hold.
    EXPECT_EQ(m_form->Widget(QStringLiteral("gbOwnerAddress"))->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_EQ(m_form->Widget(QStringLiteral("gbLesseeAddress"))->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_EQ(Value(QStringLiteral("odsfLesseeGarAddr1")), Sample(8, TBlobAddress::Address1));

    // Changed in the set alone. That the owner's panel then shows the new text proves that
    // switching panels also reads the entry again.
    m_addresses.SetField(8, TBlobAddress::Address1, QStringLiteral("1 GARAGE RD"));
    m_parties->ShowGaragePanel(true);
    EXPECT_FALSE(ownerGarage->isHidden());
    EXPECT_TRUE(lesseeGarage->isHidden());
    // The address groups take the height of what they hold.
    EXPECT_EQ(m_form->Widget(QStringLiteral("gbOwnerAddress"))->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_EQ(m_form->Widget(QStringLiteral("gbLesseeAddress"))->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_EQ(Value(QStringLiteral("odsfOwnGarAddr1")), QStringLiteral("1 GARAGE RD"));

    // Leaving the lessee's garage panel stores that panel, whatever owner 1's type.
    SetValue("odsfLesseeGarAddr1", QStringLiteral("9 LESSEE WAY"));
    // The owner's panel is the visible one now, and both panels share entry 8. The exit has to go
    // by the panel's name, or it would store the 1 GARAGE RD of the other one.
    m_parties->pnlAddressExit(QStringLiteral("pnlLesseeGarage"));
    EXPECT_EQ(m_addresses.GetField(8, TBlobAddress::Address1), QStringLiteral("9 LESSEE WAY"));

    // On the Owner page the type combo decides, elsewhere the row.
    Set({{"Owner1Type", "I"}});
    m_form->ShowRow();
    ActivatePage("tsOwnerSheet");
    SetValue("dblcbOwner1Type", QStringLiteral("L"));
    // The lessee's garage line is emptied first, so the text expected in it can only come from the
    // ShowAddress that follows.
    SetValue("odsfLesseeGarAddr1", QString());
    m_parties->ShowAddress(TBlobAddress::Garage);
    EXPECT_EQ(Value(QStringLiteral("odsfLesseeGarAddr1")), QStringLiteral("9 LESSEE WAY"));
    // The owner's garage panel is not the one chosen, and so it keeps its older text although
    // entry 8 has changed since.
    EXPECT_EQ(Value(QStringLiteral("odsfOwnGarAddr1")), QStringLiteral("1 GARAGE RD"));
}

// ---------------------------------------------------------------------------------------
// Enabling

TEST_F(PartiesTest, OwnerAndLesseeAddressesOpenWithUpdateAddressOrTheAddBoxOnAnEditableRow)
{
    struct Case {
        const char* status;
        // True when the row is left posted, so that no edit is open while the controls are
        // enabled.
        bool browse;
        bool updateAddress;
        bool add;
        bool enabled;
    };
    const Case cases[] = {
        {"I", false, false, false, false}, {"I", false, true, false, true}, {"I", false, false, true, true},
        {"A", false, true, true, true},    {"V", false, true, true, false}, {"Z", false, true, false, false},
        {"I", true, true, true, false},
    };
    Set({{"Status", "I"}});
    // The first pass then begins with a browsing row, the same as the passes that follow a browse
    // case.
    m_regt->Post();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << c.browse << c.updateAddress << c.add);
        // A pass that was not a browse case leaves the row in edit, so a new edit is opened only
        // when none is.
        if (m_regt->State() == db::DataSetState::Browse)
            m_regt->Edit();
        Set({{"Status", c.status}});
        // The status is posted before the edit is opened again, so each case starts from a stored
        // row with that status.
        m_regt->Post();
        if (!c.browse)
            m_regt->Edit();
        Check("dbchOwnerUpdateAddress", c.updateAddress);
        Check("cbAddOwner1", c.add);
        // Owner and lessee boxes get the same settings, so a single expected value serves both
        // address sections.
        Check("dbchLesseeUpdateAddress", c.updateAddress);
        Check("cbAddLessee1", c.add);
        m_parties->EnableOwnerAddresses();
        m_parties->EnableLesseeAddresses();
        // The garage button and the Use Residential buttons are not in these lists; they hold the
        // address edits and combos only.
        for (const QString& name : m_parties->OwnerAddressControls() + m_parties->LesseeAddressControls())
            EXPECT_EQ(Enabled(name), c.enabled) << name.toStdString();
        // The garage, lienholder and seller panels are not theirs.
        EXPECT_TRUE(Enabled(QStringLiteral("odsfOwnGarAddr1")));
        EXPECT_TRUE(Enabled(QStringLiteral("odsfLien1Addr1")));
    }
    // Fourteen is the seven controls of the mailing panel and the seven of the residential one.
    EXPECT_EQ(m_parties->OwnerAddressControls().size(), 14);
    EXPECT_EQ(m_parties->LesseeAddressControls().size(), 14);
}

TEST_F(PartiesTest, TheIndividualListsHoldEveryControlOfTheParty)
{
    // The lists are compared in order as well as in content. Type, last name and FID are missing
    // from owner 1's because a business has them too.
    const QStringList owner1 = {"dblcbOwner1DLState", "dblcbOwner1Suffix", "odsfOwner1DL", "btnOwner1DLSearch",
                                "odsfOwner1FirstName", "odsfOwner1MiddleName", "odpfOwner1DOB", "cbAddOwner1",
                                "dbchOwnerUpdateAddress"};
    // Owner 2 is switched as a whole, so type, last name and FID are part of this list.
    const QStringList owner2 = {"dblcbOwner2Type", "dblcbOwner2DLState", "odsfOwner2DL", "btnOwner2DLSearch",
                                "odsfOwner2FID", "odsfOwner2LastName", "odsfOwner2FirstName", "odsfOwner2MiddleName",
                                "odpfOwner2DOB", "cbAddOwner2", "dblcbOwner2Suffix"};
    const QStringList lessee1 = {"dblcbLessee1DLState", "dblcbLessee1Suffix", "odsfLessee1DL", "btnLessee1DLSearch",
                                 "odsfLessee1FirstName", "odsfLessee1MiddleName", "odpfLessee1DOB", "cbAddLessee1",
                                 "dbchLesseeUpdateAddress"};
    // Lessee 2 has no Update Address box; the one of the lessee section goes with lessee 1.
    const QStringList lessee2 = {"dblcbLessee2DLState", "dblcbLessee2Suffix", "odsfLessee2DL", "btnLessee2DLSearch",
                                 "odsfLessee2FirstName", "odsfLessee2MiddleName", "odpfLessee2DOB", "cbAddLessee2"};
    EXPECT_EQ(m_parties->Owner1IndividualControls(), owner1);
    EXPECT_EQ(m_parties->Owner2Controls(), owner2);
    EXPECT_EQ(m_parties->Lessee1IndividualControls(), lessee1);
    EXPECT_EQ(m_parties->Lessee2IndividualControls(), lessee2);

    struct Case {
        const char* what;
        void (TRegEntryParties::*reset)();
        void (TRegEntryParties::*enable)();
        QStringList controls;
    };
    const Case cases[] = {
        {"owner 1", &TRegEntryParties::ResetOwner1Individual, &TRegEntryParties::EnableOwner1Individual, owner1},
        {"owner 2", &TRegEntryParties::ResetOwner2, &TRegEntryParties::EnableOwner2, owner2},
        {"lessee 1", &TRegEntryParties::ResetLessee1Individual, &TRegEntryParties::EnableLessee1Individual, lessee1},
        {"lessee 2", &TRegEntryParties::ResetLessee2Individual, &TRegEntryParties::EnableLessee2Individual, lessee2},
    };
    // The reset comes first, so that the controls found enabled after the second call were really
    // opened by it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (m_parties.get()->*c.reset)();
        for (const QString& name : c.controls)
            EXPECT_FALSE(Enabled(name)) << name.toStdString();
        (m_parties.get()->*c.enable)();
        for (const QString& name : c.controls)
            EXPECT_TRUE(Enabled(name)) << name.toStdString();
    }
}

// ---------------------------------------------------------------------------------------
// Resets

TEST_F(PartiesTest, ResetOwner1IndividualEmptiesTheRowOnlyWhileEditing)
{
    EnterOwners();
    // Set to Y so that the reset to N can be seen.
    Set({{"AddrChange", "Y"}});
    m_form->ShowRow();
    Check("cbAddOwner1", true);
    m_parties->ResetOwner1Individual();
    for (const char* field : {"Owner1FirstName", "Owner1MiddleName", "Owner1DLState", "Owner1Suffix", "Owner1Add",
                              "Owner1DL", "Owner1ID", "Owner1DOBCalc"})
        EXPECT_EQ(Text(QString::fromLatin1(field)), QString()) << field;
    // The flag goes back to N and not to empty, unlike the other fields the reset clears.
    EXPECT_EQ(Text("AddrChange"), QStringLiteral("N"));
    // Last name and FID stay, as they are just as valid for a business.
    EXPECT_EQ(Text("Owner1LastName"), QStringLiteral("SMITH"));
    EXPECT_EQ(Text("Owner1FID"), QStringLiteral("123456789"));
    EXPECT_FALSE(Checked("dbchOwnerUpdateAddress"));
    EXPECT_FALSE(Checked("cbAddOwner1"));
    for (const char* control : {"odsfOwner1FirstName", "odsfOwner1MiddleName", "odsfOwner1DL", "dblcbOwner1DLState",
                                "dblcbOwner1Suffix"})
        EXPECT_EQ(Value(QString::fromLatin1(control)), QString()) << control;

    // A browsing row keeps its values; only the display empties.
    EnterOwners();
    // Posting ends the edit. Text reads the row and Value reads the control, so the checks below
    // can tell the stored values from the emptied display.
    m_regt->Post();
    m_form->ShowRow();
    m_parties->ResetOwner1Individual();
    EXPECT_EQ(m_regt->State(), db::DataSetState::Browse);
    EXPECT_EQ(Text("Owner1FirstName"), QStringLiteral("JOHN"));
    EXPECT_EQ(Text("Owner1DL"), QStringLiteral("S12345678"));
    EXPECT_EQ(Value(QStringLiteral("odsfOwner1FirstName")), QString());
    EXPECT_EQ(Value(QStringLiteral("odsfOwner1DL")), QString());
    // On a browsing row the state combo still shows MA while the name and licence edits are empty.
    EXPECT_EQ(Value(QStringLiteral("dblcbOwner1DLState")), QStringLiteral("MA"));
}

TEST_F(PartiesTest, ALessee1TypeOfBusinessDropsTheIndividualFieldsAndIndividualOpensThem)
{
    EnterLessees();
    // The new type is put into the control, and the handler is then called directly. Whether the
    // form calls it by itself is checked with the real dialog's table.
    SetValue("dblcbLessee1Type", QStringLiteral("C"));
    m_parties->dblcbLessee1TypeChange();
    for (const char* field : {"Lessee1FirstName", "Lessee1MiddleName", "Lessee1DLState", "Lessee1DL", "Lessee1ID",
                              "Lessee1Add"})
        EXPECT_EQ(Text(QString::fromLatin1(field)), QString()) << field;
    // The last name serves as the business name and is kept.
    EXPECT_EQ(Text("Lessee1LastName"), QStringLiteral("SMITH"));
    EXPECT_EQ(Value(QStringLiteral("odsfLessee1FirstName")), QString());
    EXPECT_FALSE(Enabled(QStringLiteral("odsfLessee1FirstName")));
    EXPECT_FALSE(Enabled(QStringLiteral("cbAddLessee1")));

    SetValue("dblcbLessee1Type", QStringLiteral("I"));
    m_parties->dblcbLessee1TypeChange();
    for (const QString& name : m_parties->Lessee1IndividualControls())
        EXPECT_TRUE(Enabled(name)) << name.toStdString();

    // A browsing row is left alone.
    m_regt->Post();
    SetValue("dblcbLessee1Type", QStringLiteral("C"));
    // The type now says business, but with no edit open the handler does nothing, so the field
    // opened before stays enabled.
    m_parties->dblcbLessee1TypeChange();
    EXPECT_TRUE(Enabled(QStringLiteral("odsfLessee1FirstName")));
}

// ---------------------------------------------------------------------------------------
// Lease changes

TEST_F(PartiesTest, TheLeaseQuestionsAskWithTheirExactTexts)
{
    struct Case {
        const char* oldType;
        const char* newType;
        QString text;  // empty: nothing asked
    };
    const Case withOwners[] = {
        {"I", "L", kToLease + QStringLiteral("Cancel will set the type back to Individual.")},
        {"C", "L", kToLease + QStringLiteral("Cancel will set the type back to Business.")},
        {"F", "L", kToLease},
        {"I", "I", QString()},
        {"I", "C", QString()},   // lessee section empty
        {"", "L", QString()},
        {" ", "L", QString()},
        {"I", " ", QString()},
    };
    for (const Case& c : withOwners) {
        SCOPED_TRACE(testing::Message() << "owners " << c.oldType << "->" << c.newType);
        m_prompts->Clear();
        // No leaves owners and addresses where they are, so every pass asks about the same data.
        m_prompts->QueueAnswer(mrNo);
        m_parties->SetOwner1TypeOnEntry(QString::fromLatin1(c.oldType));
        EnterOwners();
        m_parties->ConfirmLeaseChange(QString::fromLatin1(c.newType));
        EXPECT_EQ(m_prompts->Texts(), c.text.isEmpty() ? QStringList() : QStringList{c.text});
        if (!c.text.isEmpty()) {
            EXPECT_EQ(m_prompts->Asked().value(0).kind, mtConfirmation);
        }
    }

    const Case withLessees[] = {
        {"L", "I", kFromLease + QStringLiteral("Cancel will set the type back to lessor.")},
        {"L", "C", kFromLease + QStringLiteral("Cancel will set the type back to lessee.")},
        {"L", "F", kFromLease + QStringLiteral("Cancel will set the type back to lessee.")},
        {"C", "F", QString()},   // neither side a lease
        {"L", "X", QString()},
    };
    for (const Case& c : withLessees) {
        SCOPED_TRACE(testing::Message() << "lessees " << c.oldType << "->" << c.newType);
        m_prompts->Clear();
        m_prompts->QueueAnswer(mrCancel);
        // EnterLessees makes the row a lease in each pass; the case from C to F stays silent
        // because the remembered type is not L.
        m_parties->SetOwner1TypeOnEntry(QString::fromLatin1(c.oldType));
        EnterLessees();
        m_parties->ConfirmLeaseChange(QString::fromLatin1(c.newType));
        EXPECT_EQ(m_prompts->Texts(), c.text.isEmpty() ? QStringList() : QStringList{c.text});
    }
}

TEST_F(PartiesTest, EmptySectionsAskNothingAndAFirstNameAloneCountsAsEmpty)
{
    // Owner section with only a first name, changing to a lease.
    Set({{"Owner1FirstName", "JOHN"}, {"Owner1Type", "I"}});
    m_form->ShowRow();
    m_parties->SetOwner1TypeOnEntry(QStringLiteral("I"));
    EXPECT_TRUE(m_parties->OwnerIndividualEmpty());
    m_parties->ConfirmLeaseChange(QStringLiteral("L"));
    EXPECT_TRUE(m_prompts->Asked().isEmpty());

    // Any one of the counted fields, or an owner address, makes it worth asking.
    struct Filled {
        const char* field;
        QVariant value;
    };
    // Each of these is filled alone, which shows that any single one is enough.
    const Filled filled[] = {{"Owner1LastName", "SMITH"}, {"Owner1MiddleName", "Q"},
                             {"Owner1DLState", "MA"},     {"Owner1DL", "S1234"},
                             {"Owner1FID", "12345"},      {"Owner1DOBCalc", QDate(1970, 1, 2)}};
    for (const Filled& f : filled) {
        SCOPED_TRACE(f.field);
        Set({{f.field, f.value}});
        // Whether a section is empty is judged by what the controls show, so the row has to be
        // shown again after each change, both the filling and the clearing.
        m_form->ShowRow();
        EXPECT_FALSE(m_parties->OwnerIndividualEmpty());
        // Taken out again, so the next field is tried with nothing else filled.
        Set({{f.field, QVariant()}});
        m_form->ShowRow();
        EXPECT_TRUE(m_parties->OwnerIndividualEmpty());
    }
    // A zip in the residence is enough: the addresses are looked up in the set and need no
    // display.
    m_addresses.SetField(TBlobAddress::OwnerResidential, TBlobAddress::Zip, QStringLiteral("02101"));
    EXPECT_FALSE(m_parties->OwnerIndividualEmpty());
    m_addresses.ClearAll();

    // An empty lessee section, changing back from a lease.
    Set({{"Owner1Type", "L"}, {"Owner1FirstName", ""}});
    m_form->ShowRow();
    m_parties->SetOwner1TypeOnEntry(QStringLiteral("L"));
    EXPECT_TRUE(m_parties->LesseeSectionEmpty());
    m_parties->ConfirmLeaseChange(QStringLiteral("I"));
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
    // A sample from both lessees. Unlike the owner check, this one has to look at lessee 2 as
    // well, whose type and middle name are tried here.
    for (const char* field : {"Lessee2Type", "Lessee2MiddleName", "Lessee1DL"}) {
        SCOPED_TRACE(field);
        Set({{field, "X"}});
        m_form->ShowRow();
        EXPECT_FALSE(m_parties->LesseeSectionEmpty());
        Set({{field, ""}});
        m_form->ShowRow();
    }
    m_addresses.SetField(TBlobAddress::LesseeMailing, TBlobAddress::City, QStringLiteral("BOSTON"));
    EXPECT_FALSE(m_parties->LesseeSectionEmpty());
}

TEST_F(PartiesTest, YesToALeaseMovesTheOwnersWithTheirAddressesIntoTheLesseeSection)
{
    EnterOwners();
    // Hidden beforehand, so that the visible tab at the end can be put down to the move.
    m_form->Pages()->setTabVisible(m_form->PageIndex(QStringLiteral("tsLesseeSheet")), false);
    m_parties->SetOwner1TypeOnEntry(QStringLiteral("I"));
    // At the time of the question the combo already shows the new type, as it does after a user's
    // choice.
    SetValue("dblcbOwner1Type", QStringLiteral("L"));
    m_prompts->QueueAnswer(mrYes);
    m_parties->ConfirmLeaseChange(QStringLiteral("L"));
    ASSERT_EQ(m_prompts->Asked().size(), 1);

    // Lessee1Type becomes I, the type owner 1 had on entry, and not the L now in the combo. Each
    // Owner column goes to the Lessee column of the same number and name.
    const QList<std::pair<const char*, const char*>> moved = {
        {"Lessee1Type", "I"},           {"Lessee1LastName", "SMITH"},    {"Lessee1FirstName", "JOHN"},
        {"Lessee1MiddleName", "Q"},     {"Lessee1DLState", "MA"},        {"Lessee1DL", "S12345678"},
        {"Lessee1ID", "S12345678"},     {"Lessee1FID", "123456789"},     {"Lessee1Suffix", "JR"},
        {"Lessee1Add", "A"},            {"Lessee1DOBCalc", "05/17/1970"}, {"Lessee2Type", "I"},
        {"Lessee2LastName", "SMITH"},   {"Lessee2FirstName", "JANE"},    {"Lessee2MiddleName", "R"},
        {"Lessee2DLState", "NH"},       {"Lessee2DL", "N7654321"},       {"Lessee2FID", "987654321"},
        {"Lessee2Suffix", "SR"},        {"Lessee2Add", "A"},             {"Lessee2DOBCalc", "02/29/1972"},
    };
    for (const auto& [field, value] : moved)
        EXPECT_EQ(Text(QString::fromLatin1(field)), QString::fromLatin1(value)) << field;
    EXPECT_EQ(Value(QStringLiteral("odsfLessee1FirstName")), QStringLiteral("JOHN"));

    // The owner sections are empty: names, licences, birth dates, both addresses; and
    // owner 1's individual part is reset (the old type was an individual).
    for (const char* field : {"Owner1LastName", "Owner1FirstName", "Owner1MiddleName", "Owner1DLState", "Owner1DL",
                              "Owner1ID", "Owner1FID", "Owner1DOBCalc", "Owner1Add", "Owner1Suffix", "Owner2LastName",
                              "Owner2FirstName", "Owner2Type", "Owner2DL", "Owner2FID", "Owner2DOBCalc", "Owner2Add"})
        EXPECT_EQ(Text(QString::fromLatin1(field)), QString()) << field;
    // The reset of owner 1's individual fields also takes back the Update Address flag.
    EXPECT_EQ(Text("AddrChange"), QStringLiteral("N"));
    EXPECT_TRUE(m_addresses.IsEmptyAddress(TBlobAddress::OwnerMailing));
    EXPECT_TRUE(m_addresses.IsEmptyAddress(TBlobAddress::OwnerResidential));
    EXPECT_EQ(Value(QStringLiteral("odsfOwnerAddr1")), QString());
    for (int i = 0; i < 7; ++i) {
        // The samples tell where the text came from: the lessee's mailing zip is now 02101, owner
        // entry 1's value, and the residential zip is 02102.
        EXPECT_EQ(m_addresses.GetField(TBlobAddress::LesseeMailing, kFields[i]), Sample(1, kFields[i]));
        EXPECT_EQ(m_addresses.GetField(TBlobAddress::LesseeResidential, kFields[i]), Sample(2, kFields[i]));
    }
    // Only the text moved. The entry keeps the lessee's mailing code and did not take over the
    // owner's.
    EXPECT_EQ(m_addresses.GetField(TBlobAddress::LesseeMailing, TBlobAddress::Code), QStringLiteral("LMA"));
    EXPECT_EQ(Value(QStringLiteral("odsfLesseeResAddr1")), Sample(2, TBlobAddress::Address1));

    EXPECT_TRUE(TabVisible("tsLesseeSheet"));
    // Exactly one lookup, for the zip of the lessee's residence, although the mailing zip has
    // changed too.
    EXPECT_EQ(m_zipLookups, QStringList{QStringLiteral("dblcbLesseeResZip")});
    EXPECT_EQ(m_addBoxLoads, 1);
    EXPECT_TRUE(Enabled(QStringLiteral("odsfLessee1FirstName")));
    // Owner 1 is now a lessor, so its individual fields are closed while those of lessee 1 are
    // open.
    EXPECT_FALSE(Enabled(QStringLiteral("odsfOwner1FirstName")));
    EXPECT_EQ(Value(QStringLiteral("dblcbOwner1Type")), QStringLiteral("L"));
}

TEST_F(PartiesTest, ABusinessOwnerMovesAsABusinessLessee)
{
    EnterOwners();
    // The names are emptied but the licence S12345678 stays in the row, so the move has an
    // individual field to carry over and then to drop.
    Set({{"Owner1Type", "C"}, {"Owner1FirstName", ""}, {"Owner1MiddleName", ""}, {"Owner2Type", "C"}});
    m_form->ShowRow();
    m_parties->SetOwner1TypeOnEntry(QStringLiteral("C"));
    m_prompts->QueueAnswer(mrYes);
    m_parties->ConfirmLeaseChange(QStringLiteral("L"));
    EXPECT_EQ(Text("Lessee1Type"), QStringLiteral("C"));
    EXPECT_EQ(Text("Lessee1LastName"), QStringLiteral("SMITH"));
    EXPECT_EQ(Text("Lessee1FID"), QStringLiteral("123456789"));
    // A business lessee has no individual fields: the moved licence is dropped again.
    EXPECT_EQ(Text("Lessee1DL"), QString());
    EXPECT_FALSE(Enabled(QStringLiteral("odsfLessee1FirstName")));
    // Lessee 2 follows owner 2's type C in the same way.
    EXPECT_FALSE(Enabled(QStringLiteral("odsfLessee2FirstName")));
}

TEST_F(PartiesTest, NoOrCancelToALeaseMovesNothing)
{
    for (int answer : {mrNo, mrCancel}) {
        SCOPED_TRACE(answer);
        // Entered anew for each answer, so the second pass does not depend on what the first one
        // left.
        EnterOwners();
        m_parties->SetOwner1TypeOnEntry(QStringLiteral("I"));
        SetValue("dblcbOwner1Type", QStringLiteral("L"));
        m_prompts->QueueAnswer(answer);
        m_parties->ConfirmLeaseChange(QStringLiteral("L"));
        EXPECT_EQ(Text("Owner1LastName"), QStringLiteral("SMITH"));
        EXPECT_EQ(Text("Lessee1LastName"), QString());
        EXPECT_FALSE(m_addresses.IsEmptyAddress(TBlobAddress::OwnerMailing));
        EXPECT_TRUE(m_addresses.IsEmptyAddress(TBlobAddress::LesseeMailing));
        // The one difference between the two answers: Cancel puts the old type back into the
        // combo, No leaves the chosen L.
        EXPECT_EQ(Value(QStringLiteral("dblcbOwner1Type")), answer == mrCancel ? QStringLiteral("I") : QStringLiteral("L"));
    }
}

TEST_F(PartiesTest, TheAnswersFromALeaseMoveClearOrKeepTheLessees)
{
    // Yes: the lessees become the owners, the Owner page shows, the Lessee tab hides.
    EnterLessees();
    // The Lessee page is in front when its tab is about to be hidden, so the change to the Owner
    // page has to come from the routine.
    ActivatePage("tsLesseeSheet");
    m_parties->SetOwner1TypeOnEntry(QStringLiteral("L"));
    m_prompts->QueueAnswer(mrYes);
    m_parties->ConfirmLeaseChange(QStringLiteral("I"));
    // Owner 2 becomes the business SMITH TRUST of type C, which shows that the second lessee's
    // type moves along with his data.
    const QList<std::pair<const char*, const char*>> moved = {
        {"Owner1LastName", "SMITH"},  {"Owner1FirstName", "JOHN"},       {"Owner1MiddleName", "Q"},
        {"Owner1DLState", "MA"},      {"Owner1DL", "S12345678"},         {"Owner1ID", "S12345678"},
        {"Owner1FID", "123456789"},   {"Owner1Suffix", "JR"},            {"Owner1Add", "A"},
        {"Owner1DOBCalc", "05/17/1970"}, {"Owner2LastName", "SMITH TRUST"}, {"Owner2Type", "C"},
        {"Owner2FID", "987654321"},   {"Owner2Add", "A"},
    };
    for (const auto& [field, value] : moved)
        EXPECT_EQ(Text(QString::fromLatin1(field)), QString::fromLatin1(value)) << field;
    for (int i = 0; i < 7; ++i) {
        // The reverse of the move into a lease: entry 6 goes to 1 and entry 7 to 2, so the owner's
        // mailing zip is now 02106.
        EXPECT_EQ(m_addresses.GetField(TBlobAddress::OwnerMailing, kFields[i]), Sample(6, kFields[i]));
        EXPECT_EQ(m_addresses.GetField(TBlobAddress::OwnerResidential, kFields[i]), Sample(7, kFields[i]));
    }
    // The moved residence carries the owner's residential code, not the lessee's.
    EXPECT_EQ(m_addresses.GetField(TBlobAddress::OwnerResidential, TBlobAddress::Code), QStringLiteral("ORA"));
    EXPECT_TRUE(m_addresses.IsEmptyAddress(TBlobAddress::LesseeMailing));
    EXPECT_EQ(Text("Lessee1LastName"), QString());
    EXPECT_EQ(Text("Lessee2FID"), QString());
    EXPECT_EQ(m_form->Pages()->currentWidget(), m_form->Page(QStringLiteral("tsOwnerSheet")));
    EXPECT_FALSE(TabVisible("tsLesseeSheet"));
    // Hiding the Lessee page hands the lookup to the owner's mailing zip.
    EXPECT_EQ(m_zipLookups, QStringList{QStringLiteral("dblcbOwnerZip")});
    EXPECT_EQ(Value(QStringLiteral("odsfDwellAddr1")), Sample(7, TBlobAddress::Address1));

    // No: the lessee section and its addresses are emptied (suffixes and lessee 2's Add
    // flag stay; lessee 1's type going empty resets its individual fields, Add included),
    // the owners are left as they were and the Add boxes reloaded.
    EnterLessees();
    // Set back so that only the load caused by the answer No is counted.
    m_addBoxLoads = 0;
    m_prompts->QueueAnswer(mrNo);
    m_parties->ConfirmLeaseChange(QStringLiteral("I"));
    for (const char* field : {"Lessee1LastName", "Lessee1FirstName", "Lessee1Type", "Lessee1DL", "Lessee1ID",
                              "Lessee1FID", "Lessee1DOBCalc", "Lessee2LastName", "Lessee2Type", "Lessee2FID"})
        EXPECT_EQ(Text(QString::fromLatin1(field)), QString()) << field;
    EXPECT_EQ(Text("Lessee1Suffix"), QStringLiteral("JR"));
    EXPECT_EQ(Text("Lessee2Add"), QStringLiteral("A"));
    // With No the lessees are not moved, so the leasing company is still named as owner 1.
    EXPECT_EQ(Text("Owner1LastName"), QStringLiteral("LEASING CO"));
    EXPECT_TRUE(m_addresses.IsEmptyAddress(TBlobAddress::LesseeMailing));
    EXPECT_TRUE(m_addresses.IsEmptyAddress(TBlobAddress::LesseeResidential));
    EXPECT_EQ(Value(QStringLiteral("odsfLesseeMailAddr1")), QString());
    EXPECT_EQ(m_addBoxLoads, 1);

    // Cancel: the combo shows the lessor type again, nothing else changes.
    EnterLessees();
    // The combo must differ from L before the call, or its return to L could not be seen.
    SetValue("dblcbOwner1Type", QStringLiteral("C"));
    m_prompts->QueueAnswer(mrCancel);
    m_parties->ConfirmLeaseChange(QStringLiteral("C"));
    EXPECT_EQ(Value(QStringLiteral("dblcbOwner1Type")), QStringLiteral("L"));
    EXPECT_EQ(Text("Lessee1LastName"), QStringLiteral("SMITH"));
}

// ---------------------------------------------------------------------------------------
// Lessee page, FID

TEST_F(PartiesTest, ShowingOrHidingTheLesseePageRerunsTheLeadingZipLookupWhileEditing)
{
    const int index = m_form->PageIndex(QStringLiteral("tsLesseeSheet"));
    // Set on the tab widget directly, which bypasses the party routines and so asks for no lookup.
    m_form->Pages()->setTabVisible(index, true);
    m_parties->SetLesseeTabVisible(true);    // no change
    EXPECT_TRUE(m_zipLookups.isEmpty());
    m_parties->SetLesseeTabVisible(false);
    // The second call finds the page hidden already and must add nothing to the list.
    m_parties->SetLesseeTabVisible(false);
    m_parties->SetLesseeTabVisible(true);
    // Two real changes give two lookups, the owner's zip for hiding and the lessee's for showing.
    // The inner parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(m_zipLookups, (QStringList{QStringLiteral("dblcbOwnerZip"), QStringLiteral("dblcbLesseeResZip")}));

    // A browsing row only shows or hides the page.
    m_zipLookups.clear();
    // Posting leaves the row in browse, where a lookup that fills in values would have no edit to
    // write to.
    m_regt->Post();
    m_parties->SetLesseeTabVisible(false);
    EXPECT_FALSE(m_form->Pages()->isTabVisible(index));
    EXPECT_TRUE(m_zipLookups.isEmpty());
}

// The check is a static function of the text alone, so no fixture, form or row is needed.
TEST(PartiesFID, ANonEmptyNumberShorterThanNineIsRefused)
{
    struct Case {
        const char* text;
        int error;
    };
    // Blanks at both ends do not count: the eight digits between spaces make ten characters and
    // are still refused. Blanks alone pass as an empty number. Only too few characters are an
    // error; ten pass as well as nine.
    const Case cases[] = {{"", 0},           {"   ", 0},          {"1", -32566}, {"12345678", -32566},
                          {"123456789", 0}, {" 12345678 ", -32566}, {"1234567890", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(TRegEntryParties::FIDError(QString::fromLatin1(c.text)), c.error) << c.text;
}

// ---------------------------------------------------------------------------------------
// The registration dialog's own table

namespace {

// Runs the same party routines over the definition of the real registration dialog, with the
// helpers and recorders of the base fixture. Its tests show that the control names, panel tags and
// handlers in that table fit the routines.
class RegDialogPartiesTest : public PartiesTest {
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        // Replaces the small form the base has just built; the row and the address set stay the
        // same.
        Build(RegEntryFormDef());
        // The dialog fills the code lists; a few items of each are enough here.
        const QStringList states = {"MASSACHUSETTS|MA", "NEW HAMPSHIRE|NH"};
        // An item holds the text shown and, after the bar, the value stored. The lists need at
        // least the values the tests use: MA and NH, APT, the types and the two suffixes.
        const QStringList units = {"APARTMENT|APT", "SUITE|STE"};
        const QStringList types = {"INDIVIDUAL|I", "BUSINESS|C", "FIDUCIARY|F", "LEASE|L"};
        for (const RegEntryAddressPanel& p : RegEntryAddressPanels()) {
            m_form->SetComboItems(p.state, states);
            // The lienholder panels have no unit type, so there is no combo to fill.
            if (!p.unitType.isEmpty())
                m_form->SetComboItems(p.unitType, units);
        }
        for (const char* combo : {"dblcbOwner1Type", "dblcbOwner2Type", "dblcbLessee1Type", "dblcbLessee2Type"})
            m_form->SetComboItems(QString::fromLatin1(combo), types);
        for (const char* combo : {"dblcbOwner1DLState", "dblcbOwner2DLState", "dblcbLessee1DLState", "dblcbLessee2DLState"})
            m_form->SetComboItems(QString::fromLatin1(combo), states);
        for (const char* combo : {"dblcbOwner1Suffix", "dblcbOwner2Suffix", "dblcbLessee1Suffix", "dblcbLessee2Suffix"})
            m_form->SetComboItems(QString::fromLatin1(combo), {"JUNIOR|JR", "SENIOR|SR"});
        // The form was first shown while the combos were still empty, so the row is shown again
        // now that its values can be found in their lists.
        m_form->ShowRow();
    }
};

} // namespace

TEST_F(RegDialogPartiesTest, EveryPanelOfTheDialogShowsAndStoresItsEntry)
{
    FillAddressSet();
    m_parties->ShowAddress(0);
    for (const RegEntryAddressPanel& p : RegEntryAddressPanels()) {
        // The row's owner 1 is not of type L, so entry 8 is shown in the owner's garage panel
        // only.
        if (p.panel == QLatin1String("pnlLesseeGarage"))
            continue;
        SCOPED_TRACE(p.panel.toStdString());
        // Put into the order of kFields, so that one index serves the control and its field.
        const QString controls[7] = {p.line1, p.line2, p.city, p.state, p.zip, p.unitType, p.unit};
        for (int i = 0; i < 7; ++i) {
            if (!controls[i].isEmpty()) {
                EXPECT_EQ(Value(controls[i]), Sample(p.entry, kFields[i])) << controls[i].toStdString();
            }
        }
    }
    // The panels' tags lead the exit handler: the owner mailing panel stores its entry
    // only, a lienholder panel every entry.
    for (const RegEntryAddressPanel& p : RegEntryAddressPanels())
        m_form->SetValue(p.line1, QStringLiteral("TYPED %1").arg(p.entry));
    m_parties->pnlAddressExit(QStringLiteral("pnlOwnerMail"));
    EXPECT_EQ(m_addresses.GetField(1, TBlobAddress::Address1), QStringLiteral("TYPED 1"));
    // The residence panel holds TYPED 2 by now, but the set still has the sample, because only the
    // panel that was left has been stored.
    EXPECT_EQ(m_addresses.GetField(2, TBlobAddress::Address1), Sample(2, TBlobAddress::Address1));
    m_parties->pnlAddressExit(QStringLiteral("pnlLien2"));
    for (int entry = 1; entry <= 8; ++entry)
        EXPECT_EQ(m_addresses.GetField(entry, TBlobAddress::Address1), QStringLiteral("TYPED %1").arg(entry));
}

TEST_F(RegDialogPartiesTest, ThePartyListsFindEveryControlOfTheDialog)
{
    // The same names as in the small form, so what the tests above show about these lists holds
    // for the real dialog too.
    EXPECT_EQ(m_parties->Owner1IndividualControls(),
              QStringList({"dblcbOwner1DLState", "dblcbOwner1Suffix", "odsfOwner1DL", "btnOwner1DLSearch",
                           "odsfOwner1FirstName", "odsfOwner1MiddleName", "odpfOwner1DOB", "cbAddOwner1",
                           "dbchOwnerUpdateAddress"}));
    EXPECT_EQ(m_parties->Owner2Controls(),
              QStringList({"dblcbOwner2Type", "dblcbOwner2DLState", "odsfOwner2DL", "btnOwner2DLSearch",
                           "odsfOwner2FID", "odsfOwner2LastName", "odsfOwner2FirstName", "odsfOwner2MiddleName",
                           "odpfOwner2DOB", "cbAddOwner2", "dblcbOwner2Suffix"}));
    EXPECT_EQ(m_parties->Lessee1IndividualControls(),
              QStringList({"dblcbLessee1DLState", "dblcbLessee1Suffix", "odsfLessee1DL", "btnLessee1DLSearch",
                           "odsfLessee1FirstName", "odsfLessee1MiddleName", "odpfLessee1DOB", "cbAddLessee1",
                           "dbchLesseeUpdateAddress"}));
    EXPECT_EQ(m_parties->Lessee2IndividualControls(),
              QStringList({"dblcbLessee2DLState", "dblcbLessee2Suffix", "odsfLessee2DL", "btnLessee2DLSearch",
                           "odsfLessee2FirstName", "odsfLessee2MiddleName", "odpfLessee2DOB", "cbAddLessee2"}));
    // A name in a list does no good without a control behind it, so each one is looked up in the
    // built form.
    for (const QString& name : m_parties->OwnerAddressControls() + m_parties->LesseeAddressControls())
        EXPECT_NE(m_form->Widget(name), nullptr) << name.toStdString();
}

TEST_F(RegDialogPartiesTest, ALeaseMovesTheOwnersAndCancelPutsTheTypeBack)
{
    EnterOwners();
    // A check of the start: the combo has found MA in its list, so the state seen at lessee 1
    // later is a moved value.
    EXPECT_EQ(Value(QStringLiteral("dblcbOwner1DLState")), QStringLiteral("MA"));
    m_parties->SetOwner1TypeOnEntry(QStringLiteral("I"));
    SetValue("dblcbOwner1Type", QStringLiteral("L"));
    m_prompts->QueueAnswer(mrCancel);
    m_parties->ConfirmLeaseChange(QStringLiteral("L"));
    EXPECT_EQ(m_prompts->Texts(), QStringList{kToLease + QStringLiteral("Cancel will set the type back to Individual.")});
    EXPECT_EQ(Value(QStringLiteral("dblcbOwner1Type")), QStringLiteral("I"));

    // Cancel has put the combo back to I, so the lease is chosen a second time before the answer
    // Yes.
    SetValue("dblcbOwner1Type", QStringLiteral("L"));
    m_prompts->QueueAnswer(mrYes);
    m_parties->ConfirmLeaseChange(QStringLiteral("L"));
    EXPECT_EQ(Text("Lessee1LastName"), QStringLiteral("SMITH"));
    EXPECT_EQ(Value(QStringLiteral("dblcbLessee1DLState")), QStringLiteral("MA"));
    // The date 1970-05-17 as the date control shows it, month first.
    EXPECT_EQ(Value(QStringLiteral("odpfLessee1DOB")), QStringLiteral("05/17/1970"));
    // The state of owner entry 2, NH, now in the combo of the lessee's residence.
    EXPECT_EQ(Value(QStringLiteral("dblcbLesseeResState")), Sample(2, TBlobAddress::State));
    EXPECT_EQ(Value(QStringLiteral("dblcbOwner1LastName")), QString());
    EXPECT_EQ(Value(QStringLiteral("odpfOwner1DOB")), QString());
    // After the move the two sections have changed places, and the same question for a lease would
    // find nothing left to move.
    EXPECT_TRUE(m_parties->OwnerIndividualEmpty());
    EXPECT_FALSE(m_parties->LesseeSectionEmpty());
}

TEST_F(RegDialogPartiesTest, TheDialogsEventsRunTheHandlers)
{
    // The controller is a local of this test while the form lives until TearDown, so it is taken
    // off the form again at the end.
    TEntryController controller;
    m_form->SetEntryController(&controller);
    ActivatePage("tsOwnerSheet");
    m_window->show();
    m_window->activateWindow();
    // Focus moves only inside an active window, and all that follows depends on focus. Without it
    // the test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    const auto focusTo = [this](const char* name) {
        m_form->Widget(QString::fromLatin1(name))->setFocus(Qt::TabFocusReason);
    };
    // Writes into the line edit itself, past the form's SetValue, so the text reaches row and set
    // only through the form's own events.
    const auto type = [this](const char* name, const char* text) {
        m_form->As<QLineEdit>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
    };

    // Leaving the mailing panel stores the mailing entry.
    focusTo("odsfOwnerAddr1");
    type("odsfOwnerAddr1", "12 ELM ST");
    // The residence lies in another panel, so this move leaves the mailing panel and runs its exit
    // handler.
    focusTo("odsfDwellAddr1");
    EXPECT_EQ(m_addresses.GetField(TBlobAddress::OwnerMailing, TBlobAddress::Address1), QStringLiteral("12 ELM ST"));
    EXPECT_TRUE(m_addresses.IsEmptyAddress(TBlobAddress::OwnerResidential));

    // Use Residential after the residence was typed and left.
    type("odsfDwellAddr1", "5 OAK AVE");
    // The button copies from the address set and not from the controls, so the residence must be
    // left, and thereby stored, before the click.
    focusTo("odsfOwnerAddr2");
    m_form->As<QAbstractButton>(QStringLiteral("btnOwnerMailResidential"))->click();
    EXPECT_EQ(Value(QStringLiteral("odsfOwnerAddr1")), QStringLiteral("5 OAK AVE"));
    EXPECT_EQ(m_addresses.GetField(TBlobAddress::OwnerMailing, TBlobAddress::Code), QStringLiteral("OMA"));

    // Update Address opens the owner's residence and mailing controls.
    m_form->SetControlsEnabled(m_parties->OwnerAddressControls(), false);
    m_form->As<QAbstractButton>(QStringLiteral("dbchOwnerUpdateAddress"))->click();
    EXPECT_TRUE(Enabled(QStringLiteral("odsfDwellAddr1")));
    // The second click unchecks the box. With the Add box unchecked too, nothing keeps the
    // addresses open.
    m_form->As<QAbstractButton>(QStringLiteral("dbchOwnerUpdateAddress"))->click();
    EXPECT_FALSE(Enabled(QStringLiteral("odsfDwellAddr1")));

    // A short FID keeps the focus with its error; nine characters pass.
    focusTo("odsfOwner1FID");
    type("odsfOwner1FID", "12345678");
    // The attempt to leave runs the number check. Eight characters fail it, so the focus must come
    // back and the target must not get it.
    focusTo("odsfOwner1DL");
    EXPECT_TRUE(m_form->Widget(QStringLiteral("odsfOwner1FID"))->hasFocus());
    EXPECT_TRUE(controller.ErrorPending());
    // This is the check's -32566 as an unsigned 16-bit number: 65536 - 32566 = 32970.
    EXPECT_EQ(controller.ErrorCode(), 32970);
    type("odsfOwner1FID", "123456789");
    focusTo("odsfOwner1DL");
    EXPECT_TRUE(m_form->Widget(QStringLiteral("odsfOwner1DL"))->hasFocus());
    // The accepted number has also been written to the row, which the test did not do itself.
    EXPECT_EQ(Text("Owner1FID"), QStringLiteral("123456789"));
    // From here on the form no longer points to the controller, which is destroyed when the test
    // returns.
    m_form->SetEntryController(nullptr);
}

TEST_F(RegDialogPartiesTest, ChoosingALessee1TypeResetsOrOpensTheIndividualFieldsAtOnce)
{
    EnterLessees();
    // No handler is called in this test: setting the control's value has to raise the change event
    // that runs it.
    SetValue("dblcbLessee1Type", QStringLiteral("C"));
    EXPECT_EQ(Text("Lessee1FirstName"), QString());
    EXPECT_EQ(Text("Lessee1DL"), QString());
    EXPECT_EQ(Value(QStringLiteral("odsfLessee1FirstName")), QString());
    EXPECT_FALSE(Enabled(QStringLiteral("odsfLessee1FirstName")));
    SetValue("dblcbLessee1Type", QStringLiteral("I"));
    EXPECT_TRUE(Enabled(QStringLiteral("odsfLessee1FirstName")));
    EXPECT_TRUE(Enabled(QStringLiteral("cbAddLessee1")));
}

} // namespace
