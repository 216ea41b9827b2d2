#pragma once
// What the entry dialogs and the batch transmission use of the host inquiries: the
// insurance verification of a registration, the vehicle inquiry (by VIN, title number or
// plate) with the answer it leaves behind, the driver's licence and FID name search, and
// the host ticket and eForms page of the eForms buttons.
//
// The answer of a vehicle inquiry and the name search travel in the inquiry session's two
// records, VehicleInquiryAnswer() and NameSearchRecord() (session/InquirySession.h).

#include "session/InquirySession.h"

#include <QHash>
#include <QString>

namespace db {
class DataSet;
}

// What a vehicle inquiry searches by.
enum class VehicleInquiryKind { Vin = 0, TitleNumber = 1, Plate = 2 };

class IInquiryServices {
public:
    virtual ~IInquiryServices() = default;

    // Runs an insurance inquiry at the host for the registration the dataset is positioned
    // on. When it succeeds the row is put into edit state, Flag1 emptied, InsCoCode and
    // InsCoName take the answer's insurer code and name, the row is posted and the answer
    // is true (the registration may be sent); otherwise false and the row is untouched.
    virtual bool VerifyInsurance(db::DataSet& regt) = 0;

    // The inquiry row an entry dialog creates through the inquiry input screen: the
    // control number, the value searched (VIN, title number or plate number by kind),
    // the plate type (plates only) and the reason code ("RI" for a reinstatement plate
    // inquiry, else empty). True when the row was stored.
    virtual bool CreateVehicleInquiry(const QString& controlNumber, const QString& value,
                                      VehicleInquiryKind kind, const QString& plateType,
                                      const QString& reasonCode) = 0;
    // Transmits the inquiry row of that control number whose inquiry is the value of that
    // kind; true when the inquiry went out. A stored answer sets VehicleInquiryAnswer.
    virtual bool TransmitVehicleInquiry(const QString& controlNumber, const QString& value,
                                        VehicleInquiryKind kind, const QString& plateType) = 0;
    // The answer row of the inquiry of that control number, column name to value; false
    // (columns empty) when there is none. The dialogs read Status ("0" answered, "1" no
    // record), S5FirstOwnerType, S5OwnerNameAndDL, S5OwnerCityStateZip, S5OwnerStreet1,
    // S5OwnerStreet2 and the vehicle columns.
    virtual bool FindInquiryAnswer(const QString& controlNumber, QHash<QString, QString>& columns) = 0;

    // Runs the name search NameSearchRecord describes, lets the clerk choose among several
    // answers, and copies the chosen or single answer into the record. True exactly when
    // an answer was copied; false when the search gave nothing, was cancelled or failed.
    virtual bool ExecuteNameInquiry() = 0;

    // Opens a host session for the active user, asks the host library for the ticket of
    // the named service, closes the session and returns the ticket (empty when the session
    // does not open).
    virtual QString GetHostTicket(const QString& kelbCode, const QString& service) = 0;
    // Opens the eForms page of the ticket and the control number in the browser.
    virtual void OpenEForm(const QString& ticket, const QString& controlNumber) = 0;
};
