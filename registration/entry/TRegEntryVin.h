#pragma once
// The VIN fields of the registration entry dialog: the vehicle's VIN (odsfVehVIN) and the
// two trade-in VINs (odsfTradeInVIN, odsfTradeInVIN2).
//
//   auto* vin = new TRegEntryVin(form, [&row] { return &row.Table(); });  // form owns it
//   vin->RegisterHandlers();
//
// Each field keeps two flags. "Changed" is set by typing and cleared on entry and at the
// end of the exit, so a VIN is checked once per edit, not on every exit. "Refused" is set
// when the VIN failed its check and the clerk was sent back: on the next entry the caret
// goes to the ninth character (the check digit) with that one character selected; the
// flag lives until that entry.
//
// Leaving a changed, non-empty VIN checks it (VinCheckDigitValid). A valid VIN is decoded
// (VinServices()) and its values fill the vehicle (or the trade-in); a VIN the decoder
// cannot read gives the information "VIN is not completely valid". An invalid VIN may be
// kept on answering Yes to "<error>\n\rAccept anyway?", except on a New Issue (TransType
// "NA"), where an error box shows the check's error and the VIN must be corrected. A
// refused VIN stays in the field for correcting but is never stored: the row keeps the
// VIN it had. A decoded value the decoder leaves empty does not empty its field. The
// vehicle VIN also enables ("Inquiry" for a valid VIN) or disables its Inquiry button,
// unless the vehicle is new (VehNewUsed "N").

#include <QObject>
#include <QString>

#include <functional>

class TEntryForm;

namespace db {
class DataSet;
} // namespace db

class TRegEntryVin : public QObject {
    Q_OBJECT
public:
    // The three VIN fields.
    enum Field { Vehicle = 0, TradeIn1 = 1, TradeIn2 = 2 };

    // form: the built dialog (the parent of this object); row: the registration row.
    TRegEntryVin(TEntryForm& form, std::function<db::DataSet*()> row);

    // Registers odsfVehVINEnter/Change/Exit, odsfTradeInVINEnter/Change/Exit and
    // odsfTradeInVIN2Enter/Change/Exit.
    void RegisterHandlers();

    void VinEnter(Field field);
    void VinChange(Field field);
    void VinExit(Field field);

    // The vehicle from the last decoded VIN: VehType (the decoded "Type" by its first
    // character: "C" TL, "M" MC, "P" PS, "T" TK, anything else empty; the type combo then
    // shows the decoded "Type" itself), VehBody, VehMake, VehYear, VehModel ("FullModel"),
    // VehCyl ("Cylinders"), VehDoors and, with the setting ImportFuel on, VehFuelType.
    void FillVehicleFromVin();

    bool Changed(Field field) const { return m_changed[field]; }
    bool Refused(Field field) const { return m_refused[field]; }

private:
    struct FieldControls;
    static const FieldControls& Controls(Field field);

    db::DataSet* Row() const;
    QString RowText(const QString& column) const;
    void WriteField(const QString& column, const QString& value);
    // A decoded value; an empty one leaves the column as it is.
    void WriteDecoded(const QString& column, const QString& value);
    void FillTradeInFromVin(Field field);
    // The Vehicle page and the field take the focus once the focus move in progress is done.
    void SendBack(Field field);

    TEntryForm& m_form;
    std::function<db::DataSet*()> m_row;
    bool m_changed[3] = {false, false, false};
    bool m_refused[3] = {false, false, false};
};
