/*
 * Turns the towns and garages of a zip code into combo choices and carries the resulting choice
 * into the bound fields. FillFromZipCode settles the city and state first, then hands the chosen
 * city to FillGaragesForCity, since garages depend on the town. Field writes go through
 * WriteComboField, which alone decides whether the row has to enter edit state. The order matters
 * throughout: earlier values are read before anything is cleared, because clearing would lose
 * them.
 */
#include "components/ZipCodeCombos.h"

#include "components/TDBComboBox.h"
#include "data/TdmPELLOXTbls.h"
#include "db/DataSet.h"
#include "db/Field.h"

namespace {

// Writes the value into the combo's field when it differs (the combo then shows it).
void WriteComboField(TDBComboBox* combo, const QString& value)
{
    if (!combo)
        return;
    db::Field* field = combo->Field();
    // An equal value returns before Edit(), so merely refilling the choices does not put an
    // unchanged row into edit state.
    if (!field || field->AsString() == value)
        return;
    db::DataSet* dataSet = combo->DataSet();
    if (dataSet->State() != db::DataSetState::Edit && dataSet->State() != db::DataSetState::Insert)
        dataSet->Edit();
    field->SetAsString(value);
    // A bound combo shows its field's new value.
    combo->SetText(value);
}

// The only choice is taken (simple style); among several, the earlier text when it is one.
void TakeOnlyOrEarlier(TDBComboBox* combo, const QString& earlier)
{
    // A sole choice is taken even when the earlier text was something else.
    if (combo->ItemCount() == 1) {
        combo->SetItemIndex(0);
        combo->SetStyle(TDBComboBox::csSimple);
        return;
    }
    const int index = earlier.isEmpty() ? -1 : combo->IndexOfItem(earlier);
    if (index >= 0)
        combo->SetItemIndex(index);
}

} // namespace

void SyncComboField(TDBComboBox* combo, bool clear)
{
    if (!combo)
        return;
    QString value;
    if (!clear) {
        // In simple style the text counts, whatever item is selected; in the other styles typed
        // text without a selected item yields an empty value.
        if (combo->Style() == TDBComboBox::csSimple)
            value = combo->Text();
        else if (combo->ItemIndex() >= 0)
            value = combo->itemText(combo->ItemIndex());
    }
    WriteComboField(combo, value);
}

bool FillFromZipCode(TdmPELLOXTbls& tables, const QString& zip, TDBComboBox* city, TDBComboBox* garage,
                     TDBComboBox* state)
{
    if (zip.trimmed().isEmpty() || !city)
        return false;
    // Read before the fields are emptied below, since WriteComboField also empties the text of a
    // bound combo.
    const QString earlierCity = city->Text();
    const QString earlierState = state ? state->Text() : QString();

    const QList<TdmPELLOXTbls::ZipTown> towns = tables.TownsOfZip(zip);

    WriteComboField(city, QString());
    WriteComboField(state, QString());

    if (towns.isEmpty()) {
        for (TDBComboBox* combo : {city, state, garage}) {
            if (!combo)
                continue;
            combo->ClearItems();
            combo->SetStyle(TDBComboBox::csDropDown);
        }
        // The garage belonged to the town the zip code no longer names.
        SyncComboField(garage, true);
        return false;
    }

    for (TDBComboBox* combo : {city, state}) {
        if (!combo)
            continue;
        combo->ClearItems();
        combo->SetStyle(TDBComboBox::csDropDown);
    }
    for (const TdmPELLOXTbls::ZipTown& town : towns) {
        // Towns sharing a state add it only once: rows (A, X) and (B, X) give two cities but one
        // state, so only the state combo becomes simple.
        if (city->IndexOfItem(town.city) < 0)
            city->AddItem(town.city);
        if (state && state->IndexOfItem(town.state) < 0)
            state->AddItem(town.state);
    }

    TakeOnlyOrEarlier(city, earlierCity);
    // An index of -1 (no earlier city matched) becomes 0, the first town.
    const QString chosenCity = city->itemText(city->ItemIndex() > 0 ? city->ItemIndex() : 0);
    WriteComboField(city, chosenCity);
    city->SetText(chosenCity); // shown as well when the combo has no field

    if (state) {
        TakeOnlyOrEarlier(state, earlierState);
        // The state has no such fallback: with several states and none selected, the field keeps
        // the empty value written above.
        if (state->ItemIndex() >= 0)
            WriteComboField(state, state->itemText(state->ItemIndex()));
    }

    if (garage && city->ItemIndex() >= 0)
        FillGaragesForCity(tables, city->itemText(city->ItemIndex()), zip, garage);
    return true;
}

bool FillGaragesForCity(TdmPELLOXTbls& tables, const QString& city, const QString& zip, TDBComboBox* garage)
{
    if (!garage)
        return false;
    // The current value has to be taken before ClearItems; the field is preferred over the text
    // when the combo is bound.
    const db::Field* field = garage->Field();
    const QString current = field ? field->AsString() : garage->Text();

    const QList<TdmPELLOXTbls::TownGarage> rows = tables.GaragesOfTown(city);
    garage->ClearItems();
    garage->SetStyle(TDBComboBox::csDropDown);
    if (rows.isEmpty()) {
        SyncComboField(garage, true);
        return false;
    }

    // This is a position in the combo, not in the rows, because repeated garages are added once.
    // With rows G, G, H and the zip on the third row it becomes 1. If several rows have the zip,
    // the last one counts.
    int ofZip = -1;
    for (const TdmPELLOXTbls::TownGarage& row : rows) {
        if (garage->IndexOfItem(row.garage) < 0)
            garage->AddItem(row.garage);
        // The garage of that zip code (listed earlier when another row of the town has it).
        if (row.zip == zip)
            ofZip = garage->IndexOfItem(row.garage);
    }

    if (!current.isEmpty())
        garage->SetItemIndex(garage->IndexOfItem(current));
    // The zip's garage is used only when the current value selected nothing, so an existing valid
    // choice wins.
    if (garage->ItemIndex() < 0 && ofZip >= 0)
        garage->SetItemIndex(ofZip);
    if (garage->ItemCount() == 1) {
        garage->SetItemIndex(0);
        garage->SetStyle(TDBComboBox::csSimple);
    }
    // With several garages and none selected this writes an empty value, so a garage that is not
    // among the town's choices does not stay in the field.
    SyncComboField(garage, false);
    return true;
}

void AddGarageTown(TdmPELLOXTbls& tables, TDBComboBox* garage, const QString& city, const QString& zip)
{
    if (!garage)
        return;
    const QString text = garage->Text();
    // Only the blank test trims; the text is compared and stored with its spaces as typed.
    if (text.trimmed().isEmpty() || garage->IndexOfItem(text) >= 0 || city.isEmpty() || zip.isEmpty())
        return;
    // A garage that cannot be stored is simply not offered.
    if (!tables.StoreGarageTown(text, city, zip))
        return;
    garage->AddItem(text);
    garage->SetItemIndex(garage->IndexOfItem(text));
    // The style follows the new count: the first garage of a town makes the combo simple, a second
    // one makes it a drop-down.
    garage->SetStyle(garage->ItemCount() == 1 ? TDBComboBox::csSimple : TDBComboBox::csDropDown);
}
