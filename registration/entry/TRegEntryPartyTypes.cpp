/*
 * Turns the form events of the party type combos into one shared routine for Enter, the open list
 * and leaving. Two flags, m_listDropped and m_enterPressed, serve all four combos, so entering a
 * combo has to clear what the last one left. Each combo hands its own exit to the key press and
 * close-up steps, which is how owner 1 adds its Lessee page rule to the common exit. A change of
 * owner 1's type goes through TRegEntryPartyRules, whose plan the parties object then applies.
 */
#include "TRegEntryPartyTypes.h"

#include "TRegEntryParties.h"
#include "TRegEntryPartyRules.h"
#include "entryform/TEntryForm.h"

#include "db/DataSet.h"


namespace {

const QString kPartyOwner1Type = QStringLiteral("dblcbOwner1Type");
const QString kLessee2Type = QStringLiteral("dblcbLessee2Type");

} // namespace

TRegEntryPartyTypes::TRegEntryPartyTypes(TEntryForm& form, TRegEntryParties& parties,
                                         std::function<db::DataSet*()> row, std::function<QString()> owner1Type,
                                         std::function<void(bool)> setKeyPreview)
    : QObject(&form)
    , m_form(form)
    , m_parties(parties)
    , m_row(std::move(row))
    , m_owner1Type(std::move(owner1Type))
    , m_setKeyPreview(std::move(setKeyPreview))
{
}

void TRegEntryPartyTypes::RegisterHandlers()
{
    const auto bind = [this](const QString& combo, bool ownCloseUp, std::function<void()> exit) {
        m_form.SetHandler(combo + QStringLiteral("DropDown"), [this](TEntryEventArgs&) { m_listDropped = true; });
        // The exit is captured by value because the handlers outlive this call.
        m_form.SetHandler(combo + QStringLiteral("KeyPress"), [this, exit](TEntryEventArgs& e) {
            if (TypeKeyPress(e.key, exit))
                e.handled = true;
        });
        // Lessee 2 passes false: its close-up has an extra step and is bound separately below.
        if (ownCloseUp)
            m_form.SetHandler(combo + QStringLiteral("CloseUp"), [this, exit](TEntryEventArgs&) { TypeCloseUp(exit); });
        m_form.SetHandler(combo + QStringLiteral("Exit"), [exit](TEntryEventArgs&) { exit(); });
    };

    bind(kPartyOwner1Type, true, [this] { Owner1TypeExit(); });
    m_form.SetHandler(kPartyOwner1Type + QStringLiteral("Enter"), [this](TEntryEventArgs&) {
        TypeEnter();
        m_parties.SetOwner1TypeOnEntry(m_owner1Type ? m_owner1Type() : m_form.Value(kPartyOwner1Type));
    });
    m_form.SetHandler(kPartyOwner1Type + QStringLiteral("Change"), [this](TEntryEventArgs&) { Owner1TypeChange(); });

    for (const char* combo : {"dblcbOwner2Type", "dblcbLessee1Type", "dblcbLessee2Type"}) {
        const QString name = QString::fromLatin1(combo);
        bind(name, name != kLessee2Type, [this] { TypeExit(); });
        m_form.SetHandler(name + QStringLiteral("Enter"), [this](TEntryEventArgs&) { TypeEnter(); });
    }

    // Lessee 2's close-up sets its individual fields by the chosen type first.
    m_form.SetHandler(kLessee2Type + QStringLiteral("CloseUp"), [this](TEntryEventArgs&) {
        m_parties.ApplyStep(TPartyGroup::Lessee2Individual, TRegEntryPartyRules::LesseeType(m_form.Value(kLessee2Type)));
        TypeCloseUp([this] { TypeExit(); });
    });
}

void TRegEntryPartyTypes::TypeEnter()
{
    m_listDropped = false;
    m_enterPressed = false;
    if (m_setKeyPreview)
        m_setKeyPreview(false);
}

bool TRegEntryPartyTypes::TypeKeyPress(QChar key, const std::function<void()>& exit)
{
    if (key != QLatin1Char('\r'))
        return false;
    // Enter with the list open only sets the flag: the close-up that follows finds it and runs the
    // exit. With the list closed no close-up comes, so the exit runs here.
    m_enterPressed = true;
    if (!m_listDropped)
        exit();
    return true;
}

void TRegEntryPartyTypes::TypeCloseUp(const std::function<void()>& exit)
{
    m_listDropped = false;
    if (m_enterPressed)
        exit();
}

void TRegEntryPartyTypes::TypeExit()
{
    if (m_setKeyPreview)
        m_setKeyPreview(true);
    if (m_enterPressed) {
        // Cleared before the move, so an Exit event raised by the focus change finds no Enter and
        // does not move a second time.
        m_enterPressed = false;
        m_form.MoveToNextControl();
    }
}

void TRegEntryPartyTypes::Owner1TypeExit()
{
    const QString owner1 = m_owner1Type ? m_owner1Type() : m_form.Value(kPartyOwner1Type);
    // An empty optional leaves the tab as it is, for instance for a type other than L while the
    // lessee section still holds data.
    if (const std::optional<bool> shown = TRegEntryPartyRules::LesseePageOnExit(owner1, m_parties.LesseeSectionEmpty()))
        m_parties.SetLesseeTabVisible(*shown);
    TypeExit();
}

void TRegEntryPartyTypes::Owner1TypeChange()
{
    // Only a row in Edit or Insert state is acted on: a combo that changes because a browsed row
    // is shown must not raise the lease question.
    if (!RowEditing())
        return;
    m_parties.ConfirmLeaseChange(m_form.Value(kPartyOwner1Type));

    // The answer to the lease question may have set the combo back: act on what it shows.
    m_parties.Apply(TRegEntryPartyRules::Owner1Changed(m_form.Value(kPartyOwner1Type), TaxExemptCode()));
}

bool TRegEntryPartyTypes::RowEditing() const
{
    const db::DataSet* row = m_row ? m_row() : nullptr;
    return row && (row->State() == db::DataSetState::Edit || row->State() == db::DataSetState::Insert);
}

QString TRegEntryPartyTypes::TaxExemptCode() const
{
    db::DataSet* row = m_row ? m_row() : nullptr;
    return row ? row->FieldByName(QStringLiteral("TaxExemptCode"))->AsString() : QString();
}
