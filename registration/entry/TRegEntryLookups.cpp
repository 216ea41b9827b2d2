/*
 * Connects an entry form's events to two kinds of help: filling city and state from a zip code,
 * and checking typed contact text. RegisterHandlers stores a closure under each handler name; when
 * the form runs a zip handler, ZipExit finds the panel's row in kZipPanels and passes its control
 * names to FillCityAndState, which asks the zip table in dmPELLOXTbls and writes the outcome back
 * to the form. The object holds no state but the form reference, yet the zip and e-mail closures
 * capture this, so it must outlive their use by the form.
 */
#include "TRegEntryLookups.h"

#include "components/ZipCodeCombos.h"
#include "entryform/TEntryForm.h"

#include "components/TDBComboBox.h"
#include "data/TdmPELLOXTbls.h"
#include "ui/MessageBoxes.h"

#include <QLineEdit>
#include <QWidget>

namespace {

struct ZipPanel {
    const char* zip;
    const char* city;
    const char* state;
    bool reportUnknown;
};

// The zip controls of the address panels with the city and state they fill.
constexpr ZipPanel kZipPanels[] = {
    {"dblcbOwnerZip", "odsfOwnerCity", "dblcbOwnerState", false},
    {"dblcbDwellZip", "odsfDwellCity", "dblcbDwellState", true},
    {"dblcbOwnGarZip", "odsfOwnGarCity", "dblcbOwnGarState", true},
    {"dblcbLesseeResZip", "odsfLesseeResCity", "dblcbLesseeResState", true},
    {"dblcbLesseeMailZip", "odsfLesseeMailCity", "dblcbLesseeMailState", true},
    {"dblcbLesseeGarZip", "odsfLesseeGarCity", "dblcbLesseeGarState", true},
    {"dblcbLien1Zip", "odsfLien1City", "dblcbLien1State", true},
    {"dblcbLien2Zip", "odsfLien2City", "dblcbLien2State", true},
    {"dblcbSellerZip", "odsfSellerCity", "dblcbSellerState", true},
    // The salvage title's alternate mailing address.
    {"dblcbAltZip", "dblcbAltCity", "dblcbAltState", true},
};

const ZipPanel* PanelOfZip(const QString& zipControl)
{
    for (const ZipPanel& p : kZipPanels) {
        if (zipControl == QLatin1String(p.zip))
            return &p;
    }
    // Null stands for a control that belongs to no panel; ZipExit turns it into a plain false
    // without a message.
    return nullptr;
}

} // namespace

TRegEntryLookups::TRegEntryLookups(TEntryForm& form)
    : m_form(form)
{
}

void TRegEntryLookups::RegisterHandlers()
{
    struct Binding {
        const char* handler;
        const char* zip;
    };
    // The lessee residence zip has a second handler, run when the lessee tab appears.
    const Binding bindings[] = {
        {"dblcbOwnerZipExit", "dblcbOwnerZip"},         {"dblcbDwellZipExit", "dblcbDwellZip"},
        {"dblcbOwnGarZipExit", "dblcbOwnGarZip"},       {"dblcbLesseeResZipExit", "dblcbLesseeResZip"},
        {"dblcbLesseeZipExit", "dblcbLesseeResZip"},    {"dblcbLesseeMailZipExit", "dblcbLesseeMailZip"},
        {"dblcbLesseeGarZipExit", "dblcbLesseeGarZip"}, {"dblcbLien1ZipExit", "dblcbLien1Zip"},
        {"dblcbLien2ZipExit", "dblcbLien2Zip"},         {"dblcbSellerZipExit", "dblcbSellerZip"},
        {"dblcbAltZipExit", "dblcbAltZip"},
    };
    for (const Binding& b : bindings) {
        const QString zip = QString::fromLatin1(b.zip);
        // The name is captured by value because zip is a local of the loop; a reference would
        // dangle by the time the form runs the handler.
        m_form.SetHandler(QString::fromLatin1(b.handler), [this, zip](TEntryEventArgs&) { ZipExit(zip); });
    }

    m_form.SetHandler(QStringLiteral("ValidateEmailAddress"), [this](TEntryEventArgs& e) {
        const QString address = m_form.Value(e.name);
        // An empty address passes here because IsValidEmailAddress itself rejects empty text, and
        // leaving a blank field should raise no message.
        if (address.isEmpty() || IsValidEmailAddress(address))
            return;
        if (e.sender)
            e.sender->setFocus(Qt::OtherFocusReason);
        ShowMessageOk(QStringLiteral("Email address is not completely valid"), mtInformation);
    });

    m_form.SetHandler(QStringLiteral("PhoneKeyPress"), [](TEntryEventArgs& e) {
        // A full field takes no more keys unless (almost) all of it is selected.
        auto* edit = qobject_cast<QLineEdit*>(e.sender);
        if (!edit)
            return;
        // With 14 characters in the field and 5 selected the key is swallowed; with all 14
        // selected it goes through and can replace them. At 13 characters the field still takes a
        // key.
        if (edit->selectedText().size() < 14 && edit->text().trimmed().size() > 13)
            e.handled = true;
    });
}

bool TRegEntryLookups::FillCityAndState(TEntryForm& form, const QString& zip, const QString& cityName,
                                        const QString& stateName)
{
    if (!dmPELLOXTbls || zip.isEmpty())
        return false;
    // The panel's city and state are plain entry controls: the look-up works on stand-in
    // combos that start from what the panel shows, and the outcome is copied back.
    TDBComboBox city;
    TDBComboBox state;
    city.SetText(form.Value(cityName));
    state.SetText(form.Value(stateName));
    if (!FillFromZipCode(*dmPELLOXTbls, zip, &city, nullptr, &state))
        return false;
    form.SetComboItems(cityName, city.Items());
    form.SetValue(cityName, city.Text());
    form.SetValue(stateName, state.Text());
    return true;
}

bool TRegEntryLookups::ZipExit(const QString& zipControlName)
{
    const ZipPanel* panel = PanelOfZip(zipControlName);
    if (!panel || !dmPELLOXTbls)
        return false;
    // Trimming first makes a zip of blanks count as empty, so it is neither looked up nor reported
    // as unknown.
    const QString zip = m_form.Value(zipControlName).trimmed();
    if (zip.isEmpty())
        return false;

    if (FillCityAndState(m_form, zip, QString::fromLatin1(panel->city), QString::fromLatin1(panel->state)))
        return true;
    if (panel->reportUnknown)
        ShowMessageOk(zipControlName == QLatin1String("dblcbAltZip") ? QStringLiteral("Zip Code Not Found")
                                                                    : QStringLiteral("Zip code not found"),
                      mtInformation);
    return false;
}

bool TRegEntryLookups::IsValidEmailAddress(const QString& address)
{
    int ats = 0;
    int dotsAfterAt = 0;
    for (int i = 0; i < address.size(); ++i) {
        const QChar c = address.at(i);
        const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (c == QLatin1Char('@')) {
            if (i == 0 || ++ats > 1)
                return false;
        } else if (c == QLatin1Char('.')) {
            if (ats == 1 && ++dotsAfterAt > 1)
                return false;
        } else if (!letter && !digit && c != QLatin1Char('-') && c != QLatin1Char('_')) {
            return false;
        }
    }
    return ats == 1 && dotsAfterAt == 1 && !address.endsWith(QLatin1Char('.'));
}
