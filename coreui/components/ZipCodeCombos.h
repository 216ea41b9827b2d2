#pragma once
// The city, state and garage combos of an address, filled from the reference tables'
// zip codes and garages (TdmPELLOXTbls). A combo bound to a field writes its choice into
// the field, putting the row into edit state unless it is being edited or inserted
// already.

#include <QString>

class TDBComboBox;
class TdmPELLOXTbls;

// Fills the city, state and (when given) garage choices of a zip code (its first five
// characters). True when the zip code is known. An empty zip does nothing (false); an
// unknown one clears the choices and the fields of all three combos (false). The city
// field takes the clerk's earlier city when it is one of the zip's towns, else the
// first town; a single town or state puts its combo into simple style.
bool FillFromZipCode(TdmPELLOXTbls& tables, const QString& zip, TDBComboBox* city, TDBComboBox* garage,
                     TDBComboBox* state);
// Fills the garages of a town: the field keeps its value when it is one of them, else
// takes the garage of the zip code, else the only garage. True when the town has
// garages; without any the choices and the field are cleared.
bool FillGaragesForCity(TdmPELLOXTbls& tables, const QString& city, const QString& zip, TDBComboBox* garage);
// Stores a garage typed by the clerk (not yet a choice; city and zip given) as a
// GarTown row of the town and adds it to the choices. A row that cannot be stored is
// left out, without a message.
void AddGarageTown(TdmPELLOXTbls& tables, TDBComboBox* garage, const QString& city, const QString& zip);
// Writes the combo's choice (the text in simple style, else the selected item, empty
// with clear) into its field when it differs.
void SyncComboField(TDBComboBox* combo, bool clear);
