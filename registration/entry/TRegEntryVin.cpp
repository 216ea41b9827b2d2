#include "TRegEntryVin.h"

#include "ValidationVin.h"
#include "entryform/TEntryForm.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "services/IVinServices.h"
#include "services/Services.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"
#include "records/RegtCodes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

struct TRegEntryVin::FieldControls {
    const char* prefix;       // handler names: <prefix>Enter, <prefix>Change, <prefix>Exit
    const char* vin;          // the VIN control (the handlers' prefix is its name)
    const char* typeColumn;   // the decoded values go into these columns
    const char* modelColumn;
    const char* makeColumn;
    const char* yearColumn;
    const char* yearControl;  // trade-ins: enabled with the VIN while it is filled in
    const char* makeControl;
    const char* modelControl;
};

const TRegEntryVin::FieldControls& TRegEntryVin::Controls(Field field)
{
    static const FieldControls controls[] = {
        {"odsfVehVIN", "odsfVehVIN", "VehType", "VehModel", "VehMake", "VehYear", "odsfVehYear", "dblcbVehMake",
         "odsfVehModel"},
        {"odsfTradeInVIN", "odsfTradeInVIN", "TradeIn1VehicleType", "TradeInBody", "TradeInMake", "TradeInYear",
         "odsfTradeInYear", "dblcbTradeInMake", "odsfTradeInModel"},
        {"odsfTradeInVIN2", "odsfTradeInVIN2", "TradeIn2VehicleType", "TradeIn2Model", "TradeIn2Make",
         "TradeIn2Year", "odsfTradeInYear2", "dblcbTradeInMake2", "odsfTradeInModel2"},
    };
    return controls[field];
}

TRegEntryVin::TRegEntryVin(TEntryForm& form, std::function<db::DataSet*()> row)
    : QObject(&form)
    , m_form(form)
    , m_row(std::move(row))
{
}

void TRegEntryVin::RegisterHandlers()
{
    for (Field field : {Vehicle, TradeIn1, TradeIn2}) {
        const QString prefix = QString::fromLatin1(Controls(field).prefix);
        m_form.SetHandler(prefix + QStringLiteral("Enter"), [this, field](TEntryEventArgs&) { VinEnter(field); });
        m_form.SetHandler(prefix + QStringLiteral("Change"), [this, field](TEntryEventArgs&) { VinChange(field); });
        m_form.SetHandler(prefix + QStringLiteral("Exit"), [this, field](TEntryEventArgs&) { VinExit(field); });
    }
}

db::DataSet* TRegEntryVin::Row() const
{
    return m_row ? m_row() : nullptr;
}

QString TRegEntryVin::RowText(const QString& column) const
{
    db::DataSet* row = Row();
    return row && row->Active() ? row->FieldByName(column)->AsString() : QString();
}

void TRegEntryVin::WriteField(const QString& column, const QString& value)
{
    db::DataSet* row = Row();
    if (!row || !row->Active())
        return;
    // The exit follows the commit, so the row is normally being edited already; a VIN
    // typed back to what the row holds commits nothing and leaves it browsing.
    if (row->State() == db::DataSetState::Browse)
        row->Edit();
    row->FieldByName(column)->SetAsString(value);
    m_form.ShowField(column);
}

void TRegEntryVin::VinEnter(Field field)
{
    m_changed[field] = false;
    auto* edit = m_form.As<QLineEdit>(QString::fromLatin1(Controls(field).vin));
    if (edit && !edit->text().isEmpty()) {
        if (m_refused[field]) {
            // Back after a refusal: the check digit is what usually needs correcting.
            edit->setSelection(8, 1);
        } else if (RowText(QStringLiteral("TransType")) == RegtTransType::NewIssue && edit->text().size() == 17) {
            edit->selectAll();
        }
    }
    m_refused[field] = false;
}

void TRegEntryVin::VinChange(Field field)
{
    m_changed[field] = true;
}

void TRegEntryVin::VinExit(Field field)
{
    const FieldControls& c = Controls(field);
    const QString vin = m_form.Value(QString::fromLatin1(c.vin));
    if (!vin.isEmpty() && m_changed[field]) {
        // Cleared whatever happens below (a failing decode or write included).
        struct ClearChanged {
            bool& flag;
            ~ClearChanged() { flag = false; }
        } clearChanged{m_changed[field]};

        const bool newVehicle = RowText(QStringLiteral("VehNewUsed")) == QLatin1String("N");
        const QStringList inquiry{QStringLiteral("btnVehVINInquiry")};
        QString error;
        if (VinCheckDigitValid(vin, &error)) {
            if (field == Vehicle && !newVehicle)
                m_form.SetControlsEnabled(inquiry, true);
            IVinServices& decoder = VinServices();
            if (decoder.DecodeVin(vin)) {
                if (field == Vehicle) {
                    try {
                        if (QWidget* label = m_form.Widget(QStringLiteral("lblVin")))
                            label->setToolTip(decoder.PoweredByText());
                    } catch (...) {
                        // The hint is only a courtesy.
                    }
                    FillVehicleFromVin();
                } else {
                    FillTradeInFromVin(field);
                }
            } else {
                ShowMessageOk(QStringLiteral("VIN is not completely valid"), mtInformation);
            }
        } else {
            if (field == Vehicle && !newVehicle)
                m_form.SetControlsEnabled(inquiry, false);
            if (RowText(QStringLiteral("TransType")) != RegtTransType::NewIssue) {
                if (ShowMessageYesNo(error + QStringLiteral("\n\rAccept anyway?"), mtConfirmation) == mrNo) {
                    m_refused[field] = true;
                    // Kept in the field for correcting, never stored.
                    m_form.RefuseValue(QString::fromLatin1(c.vin));
                    SendBack(field);
                }
            } else {
                // A New Issue goes out with a VIN that passes.
                m_refused[field] = true;
                m_form.RefuseValue(QString::fromLatin1(c.vin));
                ShowMessageOk(error, mtError);
                SendBack(field);
            }
        }
    }
    if (field != Vehicle && !m_form.Value(QString::fromLatin1(c.vin)).isEmpty()) {
        m_form.SetControlsEnabled({QString::fromLatin1(c.vin), QString::fromLatin1(c.yearControl),
                                   QString::fromLatin1(c.makeControl), QString::fromLatin1(c.modelControl)},
                                  true);
    }
}

void TRegEntryVin::FillVehicleFromVin()
{
    IVinServices& decoder = VinServices();
    const QString type = decoder.GetVinValue(QStringLiteral("Type"));
    QString vehType;
    switch (type.isEmpty() ? QChar().unicode() : type.at(0).unicode()) {
    case 'C': vehType = QStringLiteral("TL"); break;
    case 'M': vehType = QStringLiteral("MC"); break;
    case 'P': vehType = QStringLiteral("PS"); break;
    case 'T': vehType = QStringLiteral("TK"); break;
    default: break;
    }
    if (!vehType.isEmpty()) {
        WriteDecoded(QStringLiteral("VehType"), vehType);
        // The type combo shows the decoded type itself; a type its list does not hold
        // would leave it empty and the next commit would empty the stored type: then it
        // shows the stored one.
        m_form.SetValue(QStringLiteral("dblcbVehRegtType"), type);
        if (m_form.Value(QStringLiteral("dblcbVehRegtType")) != type)
            m_form.ShowField(QStringLiteral("VehType"));
    }
    WriteDecoded(QStringLiteral("VehBody"), decoder.GetVinValue(QStringLiteral("Body")));
    WriteDecoded(QStringLiteral("VehMake"), decoder.GetVinValue(QStringLiteral("Make")));
    WriteDecoded(QStringLiteral("VehYear"), decoder.GetVinValue(QStringLiteral("Year")));
    WriteDecoded(QStringLiteral("VehModel"), decoder.GetVinValue(QStringLiteral("FullModel")));
    WriteDecoded(QStringLiteral("VehCyl"), decoder.GetVinValue(QStringLiteral("Cylinders")));
    WriteDecoded(QStringLiteral("VehDoors"), decoder.GetVinValue(QStringLiteral("Doors")));
    if (Global && Global->GetImportFuel())
        WriteDecoded(QStringLiteral("VehFuelType"), decoder.GetVinValue(QStringLiteral("Fuel")));
}

void TRegEntryVin::WriteDecoded(const QString& column, const QString& value)
{
    // What the decoder does not tell stays as the clerk or an earlier decode left it.
    if (!value.trimmed().isEmpty())
        WriteField(column, value);
}

void TRegEntryVin::FillTradeInFromVin(Field field)
{
    const FieldControls& c = Controls(field);
    IVinServices& decoder = VinServices();
    // The trade-in's type takes the decoder's code as it comes.
    WriteDecoded(QString::fromLatin1(c.typeColumn), decoder.GetVinValue(QStringLiteral("Type")));
    WriteDecoded(QString::fromLatin1(c.modelColumn), decoder.GetVinValue(QStringLiteral("FullModel")));
    WriteDecoded(QString::fromLatin1(c.makeColumn), decoder.GetVinValue(QStringLiteral("Make")));
    WriteDecoded(QString::fromLatin1(c.yearColumn), decoder.GetVinValue(QStringLiteral("Year")));
}

void TRegEntryVin::SendBack(Field field)
{
    QPointer<QWidget> vin = m_form.Widget(QString::fromLatin1(Controls(field).vin));
    if (!vin)
        return;
    // The focus is on its way out of the field: turn back once that move is done.
    QTimer::singleShot(0, vin, [this, vin] {
        if (!vin)
            return;
        if (QTabWidget* pages = m_form.Pages()) {
            if (QWidget* page = m_form.Page(QStringLiteral("tsVehicleSheet")))
                pages->setCurrentWidget(page);
        }
        vin->setFocus(Qt::OtherFocusReason);
    });
}
