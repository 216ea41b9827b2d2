/*
 * Runs the vehicle, trade-in and name searches behind the dialog's buttons and copies what comes
 * back into the registration row. A VIN button creates and transmits an inquiry through
 * InquiryServices, then reads the shared VehicleInquiryAnswer record; a name search first fills
 * the shared NameSearchRecord, which carries the question out and the answer back. The row has to
 * be in edit state before fields are written: vehicle and trade-in values are left there unposted,
 * while a copied name answer is posted at once. The shared records outlive a click, so the VIN
 * paths drop the ready flag and the name search empties the search flag when they finish.
 */
#include "TRegEntryInquiries.h"

#include "RegEntryPreparation.h"
#include "TRegEntryParties.h"
#include "TdmPELLOXRegt.h"
#include "TfrmRegEntryDlg.h"
#include "ValidationVin.h"
#include "entryform/TEntryForm.h"

#include "data/TdmPELLOXTbls.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "env/TKELBApplication.h"
#include "records/RegtTexts.h"
#include "records/TBlobAddress.h"
#include "services/IInquiryServices.h"
#include "services/Services.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"
#include "records/RegtCodes.h"

#include <QTabWidget>

#include <exception>

namespace {

// Codes CopyNameAnswer compares with the record's party code. They have to agree with
// kSearchParties and the table in RegisterHandlers, since a code that matches none of them leaves
// the name fields unwritten.
const QLatin1String kOwnerParty1("O1");
const QLatin1String kOwnerParty2("O2");
const QLatin1String kLesseeParty1("L1");
const QLatin1String kLesseeParty2("L2");

// What a search button reads of its party.
struct SearchParty {
    const char* code;
    // Name of a form control, read through the form; typeField below is the row's column for the
    // same value. NameSearch passes both on to find the party type.
    const char* typeCombo;
    const char* typeField;
    bool ownerPage;     // the party's type combo is on the Owner page (else the Lessee page)
    const char* dl;
    const char* dlState;
    // Has to be tested before it is made into a string; NameSearch turns an FID search away when
    // it is null.
    const char* fid;    // nullptr: the party has no FID search
};

constexpr SearchParty kSearchParties[] = {
    {"O1", "dblcbOwner1Type", "Owner1Type", true, "odsfOwner1DL", "dblcbOwner1DLState", "odsfOwner1FID"},
    {"O2", "dblcbOwner2Type", "Owner2Type", true, "odsfOwner2DL", "dblcbOwner2DLState", nullptr},
    {"L1", "dblcbLessee1Type", "Lessee1Type", false, "odsfLessee1DL", "dblcbLessee1DLState", "odsfLessee1FID"},
    {"L2", "dblcbLessee2Type", "Lessee2Type", false, "odsfLessee2DL", "dblcbLessee2DLState", nullptr},
};

// The result points into the constant table, so it stays valid and is not to be freed. An unknown
// code gives nullptr, which the caller has to test.
const SearchParty* PartyOfCode(const QString& code)
{
    for (const SearchParty& p : kSearchParties) {
        if (code == QLatin1String(p.code))
            return &p;
    }
    return nullptr;
}

// The name fields of a party the answer fills, in the record's order.
struct PartyNameFields {
    // These are column names of the registration row, written through the dialog's SetText, not
    // names of controls.
    const char* entityKey;
    const char* entityLocKey;  // nullptr: the second party keeps no location key
    const char* lastName;
    const char* firstName;
    const char* middleName;
    const char* suffix;
    const char* birthDate;
};

// Entry fields of the address set and the record's residence or mailing values.
void CopyAddress(TBlobAddress& addresses, int entry, const QString& line1, const QString& line2,
                 const QString& city, const QString& state, const QString& zip, const QString& unitType,
                 const QString& unit)
{
    // Empty values are passed on like the others, so a new address without a unit or second line
    // does not skip those fields and keep the old ones.
    addresses.SetField(entry, TBlobAddress::Address1, line1);
    addresses.SetField(entry, TBlobAddress::Address2, line2);
    addresses.SetField(entry, TBlobAddress::City, city);
    addresses.SetField(entry, TBlobAddress::State, state);
    addresses.SetField(entry, TBlobAddress::Zip, zip);
    addresses.SetField(entry, TBlobAddress::UnitType, unitType);
    addresses.SetField(entry, TBlobAddress::Unit, unit);
}

void CopyResidence(TBlobAddress& addresses, int entry, const TNameSearchRecord& r)
{
    CopyAddress(addresses, entry, r.residenceLine1, r.residenceLine2, r.residenceCity, r.residenceState,
                r.residenceZip, r.residenceUnitType, r.residenceUnit);
}

void CopyMailing(TBlobAddress& addresses, int entry, const TNameSearchRecord& r)
{
    CopyAddress(addresses, entry, r.mailingLine1, r.mailingLine2, r.mailingCity, r.mailingState, r.mailingZip,
                r.mailingUnitType, r.mailingUnit);
}

} // namespace

TRegEntryInquiries::TRegEntryInquiries(TfrmRegEntryDlg& dialog) : QObject(&dialog), m_dialog(dialog)
{
}

void TRegEntryInquiries::RegisterHandlers()
{
    TEntryForm& form = m_dialog.Form();
    form.SetHandler(QStringLiteral("btnVehVINInquiryClick"), [this](TEntryEventArgs&) { btnVehVINInquiryClick(); });
    form.SetHandler(QStringLiteral("btnVINInqClick"), [this](TEntryEventArgs&) { btnVINInqClick(); });
    form.SetHandler(QStringLiteral("btnVINInq2Click"), [this](TEntryEventArgs&) { btnVINInq2Click(); });

    // The party codes here are looked up in kSearchParties at the click. FID searches are bound
    // for O1 and L1, the two parties that have an FID control in that table.
    struct Search {
        const char* handler;
        const char* party;
        bool byFid;
    };
    const Search searches[] = {
        {"btnOwner1DLSearchClick", "O1", false},  {"btnOwner2DLSearchClick", "O2", false},
        {"btnLessee1DLSearchClick", "L1", false}, {"btnLessee2DLSearchClick", "L2", false},
        {"btnOwner1FIDSearchClick", "O1", true},  {"btnLessee1FIDSearchClick", "L1", true},
    };
    for (const Search& s : searches) {
        const QString party = QString::fromLatin1(s.party);
        const bool byFid = s.byFid;
        // The party and the search kind are captured by value because the table and the loop
        // variables are gone by the time a button is clicked.
        form.SetHandler(QString::fromLatin1(s.handler),
                        [this, party, byFid](TEntryEventArgs&) { NameSearch(party, byFid); });
    }

    form.SetHandler(QStringLiteral("frameDocImagingbbSaveImagesClick"),
                    [this](TEntryEventArgs&) { frameDocImagingbbSaveImagesClick(); });
}

// --- the small rules ------------------------------------------------------------------------

QString TRegEntryInquiries::InquiryControlNumber()
{
    // Two inquiries started within one second would share the number of that second (and
    // the second one would find the first one's answer): a number already handed out by
    // this program moves on by one, keeping its eight digits.
    // (A clock that went back, or a new month, starts over from the time.)
    qint64& lastOfClock = Session().lastInquiryClockNumber;
    qint64& lastHandedOut = Session().lastInquiryNumber;
    const QDateTime now = Clock::Now();
    // Day and time come from the one moment taken above, so midnight cannot fall between them. On
    // the 5th at 09:07:03 the text is 05090703 and the number 5090703; the leading zero returns
    // with the padding at the end.
    const qint64 ofClock =
        (now.date().toString(QStringLiteral("dd")) + now.time().toString(QStringLiteral("hhmmss"))).toLongLong();
    qint64 number = ofClock;
    // Example: 5090703 was given out and a second inquiry starts in the same second, so it gets
    // 5090704. If the clock then really reaches 5090704, that is not above the last number given
    // out, and the inquiry gets 5090705. Comparing with the last clock number as well tells this
    // from a clock that went back. The upper bound keeps the sum within eight digits.
    if (ofClock >= lastOfClock && ofClock <= lastHandedOut && lastHandedOut < 99999999)
        number = lastHandedOut + 1;
    lastOfClock = ofClock;
    lastHandedOut = number;
    return QString::number(number).rightJustified(8, QLatin1Char('0'));
}

QString TRegEntryInquiries::AnswerValue(const QString& text, int n)
{
    // QString::section counts negative positions from the right, so without this test n = 0 would
    // return the last value instead of none.
    if (n < 1)
        return QString();
    // section counts from 0. An empty value between two slashes keeps its place: in "A//C" the
    // second value is empty and the third is "C".
    return text.section(QLatin1Char('/'), n - 1, n - 1);
}

QString TRegEntryInquiries::OwnerNameOf(const QString& nameAndLicence)
{
    return nameAndLicence.section(QLatin1Char('/'), 0, 0).trimmed();
}

QString TRegEntryInquiries::GetVehInqFlag(const QString& code)
{
    // The data module's open tables are preferred; without the module the database is taken from
    // the application's table folder. With neither, the code counts as not found.
    std::shared_ptr<db::Database> tables;
    if (dmPELLOXTbls)
        tables = dmPELLOXTbls->MATbls();
    else if (KELBApplication)
        tables = db::Database::ForFolder(KELBApplication->TblsFolder());
    if (!tables)
        return QString();
    db::Query lookup(tables,
                     QStringLiteral("SELECT Flag1 FROM Lookup WHERE TableName = 'VEHINQTABLE' AND Code = :Code"));
    lookup.SetParam(QStringLiteral("Code"), code);
    lookup.Open();
    // An unknown code gives an empty text, not the code itself, so callers cannot tell it from a
    // row whose Flag1 is blank.
    return lookup.IsEmpty() ? QString() : lookup.FieldByName(QStringLiteral("Flag1"))->AsString().trimmed();
}

// --- driving a VIN inquiry ------------------------------------------------------------------

bool TRegEntryInquiries::RunVinInquiry(const QString& vin, QString& control)
{
    // Set before anything can fail, so the caller holds the number used even when the result is
    // false. TVehInq needs it to find the answer row.
    control = InquiryControlNumber();
    IInquiryServices& inquiries = InquiryServices();
    if (!inquiries.CreateVehicleInquiry(control, vin, VehicleInquiryKind::Vin, QString(), QString()))
        return false;  // no row stored: there is nothing to transmit
    const bool sent = inquiries.TransmitVehicleInquiry(control, vin, VehicleInquiryKind::Vin, QString());
    // A sent inquiry is not enough, the answer must also be marked ready. The flag is not reset
    // here; both callers clear it after their run so that one inquiry's flag does not vouch for
    // the next.
    return sent && VehicleInquiryAnswer().ready;
}

// --- vehicle inquiry ------------------------------------------------------------------------

void TRegEntryInquiries::btnVehVINInquiryClick()
{
    TVehInq(m_dialog.Text(QStringLiteral("VehVIN")), 0);
}

void TRegEntryInquiries::TVehInq(const QString& vin, int mode)
{
    // A VIN that fails the check digit ends here without a message, unlike the trade-in inquiry,
    // which tells the clerk.
    if (mode != 0 || !VinCheckDigitValid(vin))
        return;
    try {
        QString control;
        if (RunVinInquiry(vin, control)) {
            QHash<QString, QString> answer;
            // The answer row decides by its Status whether anything is applied and is what the two
            // callbacks receive; the values written into the fields come from VehicleInquiryAnswer
            // instead.
            if (InquiryServices().FindInquiryAnswer(control, answer)) {
                const QString status = answer.value(QStringLiteral("Status"));
                if (status == QLatin1String("1"))
                    ShowMessageOk(QStringLiteral("No Records Found"), mtInformation);
                else if (status == QLatin1String("0")) {
                    // The callbacks are optional, and calling an empty std::function would throw.
                    // They run around ApplyVehicleAnswer even if that returns early because the
                    // row could not be put into edit state, so a callback must not take the edit
                    // state for granted.
                    if (beforeVehicleAnswer)
                        beforeVehicleAnswer(answer);
                    ApplyVehicleAnswer();
                    if (afterVehicleAnswer)
                        afterVehicleAnswer(answer);
                }
            }
        }
    } catch (const std::exception&) {
        // The inquiry ends here; what was written so far stays.
    }
    // Stands after the try block so that it is reached after a refused inquiry, an unknown status
    // and a caught error alike.
    VehicleInquiryAnswer().ready = false;
}

void TRegEntryInquiries::ApplyVehicleAnswer()
{
    // Without edit state no vehicle field is touched, so the row is not left half filled by this
    // refusal.
    if (!m_dialog.EnsureEdit())
        return;
    const TVehicleInquiryAnswer& a = VehicleInquiryAnswer();
    // Writes through the dialog, one field at a time. An empty answer value is written too and
    // replaces what the row held; the exceptions are the two colours below.
    const auto set = [this](const char* field, const QString& value) {
        m_dialog.SetText(QString::fromLatin1(field), value);
    };

    // The answer's owner is the vehicle's owner at the RMV (the seller of a used vehicle),
    // not this registration's second owner: the owner fields stay as the clerk made them.
    set("Lien1EntityKey", a.lienEntityKey);
    set("VehType", AnswerValue(a.vehicleType, 1));
    set("VehMake", AnswerValue(a.makeModelBody, 1));
    set("VehModel", AnswerValue(a.makeModelBody, 2));
    set("VehYear", AnswerValue(a.modelYear, 1));
    set("VehCyl", AnswerValue(a.cylinders, 1));
    set("VehDoors", AnswerValue(a.doors, 1));
    set("VehFuelType", AnswerValue(a.fuelType, 1));
    set("OwnerZip", AnswerValue(a.ownerZip, 1));
    set("VehPrvTitleNbr", AnswerValue(a.titleNumber, 1));
    set("TitleType", AnswerValue(a.titleType, 1));

    // A title date that is not a real yyyymmdd date leaves the issue date empty rather
    // than writing the zero date.
    const QDate issued = YyyymmddToDate(AnswerValue(a.titleIssueDate, 1));
    if (issued == RegtZeroDate())
        m_dialog.ClearFieldValue(QStringLiteral("TitleIssueDate"));
    else
        set("TitleIssueDate", issued.toString(QStringLiteral("MM/dd/yyyy")));

    // Colours the answer leaves out keep the row's; the combined code is rebuilt either way.
    const QString primary = AnswerValue(a.colors, 1);
    const QString second = AnswerValue(a.colors, 2);
    // The test is on the answer's code, not on the looked-up one: a code that the lookup list
    // lacks still writes an empty colour over the row's.
    if (!primary.isEmpty())
        set("VehPrimColor", GetVehInqFlag(primary));
    if (!second.isEmpty())
        set("VehSecondColor", GetVehInqFlag(second));
    // The combined code is read back from the two colour fields, so it has to come after they are
    // written. Each part is padded with zeros to two places, which keeps the two halves apart in
    // the joined text.
    const QLatin1String zero("0");
    set("VehColors", PadTextToWidth(zero, m_dialog.Text(QStringLiteral("VehPrimColor")), 2, true)
                         + PadTextToWidth(zero, m_dialog.Text(QStringLiteral("VehSecondColor")), 2, true));

    // Six zeros mean no weight here and become an empty text; any other value is written as it
    // came. Below, some texts feed several fields: a doors text of "4/5" gives VehDoors 4 above
    // and VehPassenger 5, and the ownership text gives the title state first and then the two
    // brands.
    const QString weight = AnswerValue(a.grossWeight, 1);
    set("VehGrossWeight", weight == QLatin1String("000000") ? QString() : weight);
    set("VehTransmission", AnswerValue(a.transmission, 1));
    set("VehPrvTitleSt", AnswerValue(a.ownershipItems, 1));
    set("Title1Brand", AnswerValue(a.ownershipItems, 2));
    set("Title2Brand", AnswerValue(a.ownershipItems, 3));
    set("VehPassenger", AnswerValue(a.doors, 2));
}

// --- trade-in inquiries ---------------------------------------------------------------------

void TRegEntryInquiries::btnVINInqClick()
{
    // The first name is a form control, the other three are row fields. For this trade-in the
    // model value goes into TradeInBody.
    TradeInVinInquiry(QStringLiteral("odsfTradeInVIN"), QStringLiteral("TradeInMake"), QStringLiteral("TradeInBody"),
                      QStringLiteral("TradeInYear"));
}

void TRegEntryInquiries::btnVINInq2Click()
{
    TradeInVinInquiry(QStringLiteral("odsfTradeInVIN2"), QStringLiteral("TradeIn2Make"),
                      QStringLiteral("TradeIn2Model"), QStringLiteral("TradeIn2Year"));
}

void TRegEntryInquiries::TradeInVinInquiry(const QString& vinControl, const QString& makeField,
                                           const QString& modelField, const QString& yearField)
{
    // Read from the control, so the check applies to what the form shows. The trimmed text is both
    // checked and sent.
    const QString vin = m_dialog.Form().Value(vinControl).trimmed();
    if (vin.isEmpty() || !VinCheckDigitValid(vin)) {
        ShowMessageOk(QStringLiteral("VIN is not completely valid"), mtInformation);
        return;
    }
    try {
        // Emptied before the inquiry so that an answer without this text cannot put the previous
        // vehicle's make, model and year into the row.
        VehicleInquiryAnswer().makeModelYear.clear();
        QString control;
        // The order matters: the row goes into edit state after a usable answer has come, so a
        // failed inquiry leaves it as it was. The control number is not needed further, because no
        // answer row is looked up here.
        if (RunVinInquiry(vin, control) && m_dialog.EnsureEdit()) {
            // The make and model column carries four values, then comes the year.
            const QString& text = VehicleInquiryAnswer().makeModelYear;
            m_dialog.SetText(makeField, AnswerValue(text, 1));
            m_dialog.SetText(modelField, AnswerValue(text, 2));
            // With "A/B/C/D/2015" the make is A, the model B and the year 2015; C and D are not
            // used.
            m_dialog.SetText(yearField, AnswerValue(text, 5));
        }
    } catch (const std::exception&) {
        // The inquiry ends here; what was written so far stays.
    }
    VehicleInquiryAnswer().ready = false;
}

// --- name searches --------------------------------------------------------------------------

void TRegEntryInquiries::NameSearch(const QString& partyCode, bool byFid)
{
    const SearchParty* party = PartyOfCode(partyCode);
    // Checked before any control is read, since the FID control name of a second party is null.
    if (!party || (byFid && !party->fid))
        return;
    TEntryForm& form = m_dialog.Form();
    const QString typeCombo = QString::fromLatin1(party->typeCombo);
    const QString typeField = QString::fromLatin1(party->typeField);
    QString type;
    if (party->ownerPage) {
        type = m_dialog.PartyTypeValue(typeCombo, typeField);
    } else {
        QWidget* lesseePage = form.Page(QStringLiteral("tsLesseeSheet"));
        // A form without the Lessee page counts as not active. PartyTypeValue is given this flag
        // together with the combo's value and the row's field, the two places the type can be
        // taken from.
        const bool lesseeActive = lesseePage && m_dialog.pgcRegiEnt->currentWidget() == lesseePage;
        type = ::PartyTypeValue(lesseeActive, form.Value(typeCombo), m_dialog.RegtTable(), typeField);
    }
    const QString value = form.Value(QString::fromLatin1(byFid ? party->fid : party->dl));
    // An FID search carries no licence state, so the record's residence state starts empty for it.
    const QString dlState = byFid ? QString() : form.Value(QString::fromLatin1(party->dlState));

    try {
        // The inquiry runs only after the record was filled; a missing type or number has already
        // been reported by then.
        if (PrepareNameSearch(partyCode, type, dlState, value))
            NameInquiry();
    } catch (const std::exception&) {
        // The search ends here.
    }
    // Withdraws the "Y" that PrepareNameSearch set, also after a refusal or a caught error, so
    // that no search stays marked as open. The rest of the record is kept until the next search
    // clears it.
    NameSearchRecord().searchFlag.clear();
}

bool TRegEntryInquiries::PrepareNameSearch(const QString& partyCode, const QString& partyType,
                                           const QString& dlState, const QString& value)
{
    // Cleared before the checks, so a refused search also drops the previous answer.
    NameSearchRecord().Clear();
    const QString type = partyType.trimmed();
    const QString number = value.trimmed();
    // Tested on the trimmed texts, so blanks count as missing. This also makes sure there is a
    // first letter to read below.
    if (type.isEmpty() || number.isEmpty()) {
        ShowMessageOk(QStringLiteral("Owner Type or DL/FID missing\rPlease correct"), mtWarning);
        return false;
    }
    // Upper case is expected: a type starting with "I" gives kind "D", while one starting with "i"
    // falls through to "C".
    const QChar first = type.at(0);
    if (first == QLatin1Char('F'))
        NameSearchRecord().searchKind = QStringLiteral("F");
    else if (first == QLatin1Char('I'))
        NameSearchRecord().searchKind = QStringLiteral("D");
    else if (first == QLatin1Char('L'))
        NameSearchRecord().searchKind = QStringLiteral("L");
    else
        NameSearchRecord().searchKind = QStringLiteral("C");
    NameSearchRecord().partyCode = partyCode;
    // Type and value are stored as handed in, untrimmed; trimming served the checks and the choice
    // of the kind.
    NameSearchRecord().partyType = partyType;
    NameSearchRecord().searchValue = value;
    NameSearchRecord().residenceState = dlState;
    NameSearchRecord().searchFlag = QStringLiteral("Y");
    // Comes last because it has to see the values filled in above.
    NameSearchRecord().CutToWidths();
    return true;
}

bool TRegEntryInquiries::NameInquiry()
{
    if (!InquiryServices().ExecuteNameInquiry())
        return false;
    // Checked before the edit state is asked for, so a row without an address set is not opened
    // for editing. It also guards CopyNameAnswer, which dereferences the pointer untested.
    if (!m_dialog.Addresses())
        return false;
    if (!m_dialog.EnsureEdit())
        return false;
    CopyNameAnswer();
    // Posts the whole row, so other changes pending in it are saved along with the name. If the
    // copy throws, this is skipped and the error reaches NameSearch, which ends the search.
    m_dialog.RegtTable().Post();
    return true;
}

void TRegEntryInquiries::CopyNameAnswer()
{
    const TNameSearchRecord& r = NameSearchRecord();
    // The addresses go into the dialog's address set, not into row fields; the names and keys
    // further down go into the row.
    TBlobAddress& addresses = *m_dialog.Addresses();
    const QString party = r.partyCode;

    static constexpr PartyNameFields owner1{"Owner1EntityKey",  "Owner1EntityLocKey", "Owner1LastName",
                                            "Owner1FirstName",  "Owner1MiddleName",   "Owner1Suffix",
                                            "Owner1DOBCalc"};
    // The second owner and the second lessee share the key column OwnerLessee2EntityKey, so a
    // search for one overwrites the key found for the other. Their name columns are separate.
    static constexpr PartyNameFields owner2{"OwnerLessee2EntityKey", nullptr,         "Owner2LastName",
                                            "Owner2FirstName",       "Owner2MiddleName", "Owner2Suffix",
                                            "Owner2DOBCalc"};
    static constexpr PartyNameFields lessee1{"Lessee1EntityKey", "Lessee1EntityLocKey", "Lessee1LastName",
                                             "Lessee1FirstName", "Lessee1MiddleName",   "Lessee1Suffix",
                                             "Lessee1DOBCalc"};
    static constexpr PartyNameFields lessee2{"OwnerLessee2EntityKey", nullptr,          "Lessee2LastName",
                                             "Lessee2FirstName",      "Lessee2MiddleName", "Lessee2Suffix",
                                             "Lessee2DOBCalc"};
    const PartyNameFields* names = nullptr;
    if (party == kOwnerParty1) {
        CopyResidence(addresses, TBlobAddress::OwnerResidential, r);
        CopyMailing(addresses, TBlobAddress::OwnerMailing, r);
        // Called after both addresses are stored, so that the page shows the new values.
        m_dialog.Parties().ShowAddress(TBlobAddress::OwnerResidential);
        m_dialog.Parties().ShowAddress(TBlobAddress::OwnerMailing);
        names = &owner1;
    } else if (party == kOwnerParty2) {
        // A second party takes over the name, key and birth date, but no address.
        names = &owner2;
    } else if (party == kLesseeParty1) {
        CopyResidence(addresses, TBlobAddress::LesseeResidential, r);
        CopyMailing(addresses, TBlobAddress::LesseeMailing, r);
        m_dialog.Parties().ShowAddress(TBlobAddress::LesseeResidential);
        m_dialog.Parties().ShowAddress(TBlobAddress::LesseeMailing);
        names = &lessee1;
    } else if (party == kLesseeParty2) {
        names = &lessee2;
    }
    if (!names)
        return;
    const auto set = [this](const char* field, const QString& value) {
        m_dialog.SetText(QString::fromLatin1(field), value);
    };
    set(names->entityKey, r.entityKey);
    // Null for the second parties, and the field setter would otherwise be called without a name.
    if (names->entityLocKey)
        set(names->entityLocKey, r.entityLocKey);
    set(names->lastName, r.lastName);
    set(names->firstName, r.firstName);
    set(names->middleName, r.middleName);
    set(names->suffix, r.suffix);
    set(names->birthDate, r.birthDate);
}

// --- Documents page -------------------------------------------------------------------------

void TRegEntryInquiries::frameDocImagingbbSaveImagesClick()
{
    // The hook is optional. It runs before the row is looked at, so the images are saved even with
    // no open row, and a DocUploaded mark set during the save counts in the test below.
    if (RegEntryHooks().saveImages)
        RegEntryHooks().saveImages();
    db::DataSet& row = m_dialog.RegtTable();
    // Field values can be read only from an open row, so this has to precede the Status and
    // DocUploaded tests.
    if (!row.Active())
        return;
    if (m_dialog.Text(QStringLiteral("Status")) != RegtStatus::Validated
        || !row.FieldByName(QStringLiteral("DocUploaded"))->AsBoolean())
        return;
    // The mark is left unposted and stays part of the clerk's pending changes. Saving again writes
    // the same "Y".
    if (m_dialog.EnsureEdit())
        m_dialog.SetText(QStringLiteral("LifetimeRegt"), QStringLiteral("Y"));
}
