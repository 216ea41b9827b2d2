#pragma once
// The numbered rule routines: the checks of a registration that a plain requirement code
// of MarValid cannot express (relations between fields, value ranges, the decal stock,
// lien consistency, the trade-in confirmation). A MarValid row names one by its number;
// the routine gets the row's field name and returns a message code, 0 when the field
// passes. A number without a routine passes.
//
// Routines 30 (first lien), 47 and 48 (trade-ins) talk to the clerk through the prompt
// service and may clear fields of the record; routine 49 may set PlateType or clear the
// plate-type fields. All others only read.

#include <QString>

class TRegtValidationSources;

class TRegtRuleRoutines {
public:
    explicit TRegtRuleRoutines(const TRegtValidationSources& sources) : m_src(sources) {}

    // The message code of routine number for the field; 0 when it passes or when there
    // is no such routine.
    int Run(int number, const QString& fieldName);

    // True when the active company has decals of the year in stock (always when the
    // main company keeps no stock): its DEC master range of that year as series has
    // IvAvailable above 0.
    bool DecalsAvailable(int year) const;

private:
    // A party's licence: not "I" with a licence 69; "I" without one 1; a Massachusetts
    // licence passes; an out-of-state licence equal to the FID 9.
    int LicenceRule(const QString& type, const QString& dl, const QString& dlState, const QString& fid) const;
    // A party's licence state: not "I" with a state 68; "I" without one 1.
    int LicenceStateRule(const QString& type, const QString& dlState) const;
    // An out-of-state licence without a FID (on a named party) gives 1.
    int OutOfStateFidRule(const QString& dlState, const QString& fid) const;

    int Odometer() const;
    int NewVehicleAge() const;
    int Passengers() const;
    int PurchaseDate(const QString& field) const;
    int DecalStock() const;
    int ScannedDocuments(const QString& field) const;
    int ReinstatementRequirements() const;
    int FirstLien(const QString& field);
    int SecondLien(const QString& field) const;
    int DealerSaleNumber() const;
    int TaxExemptSalesPrice() const;
    int TradeIn(int which);
    int PlateType(const QString& field);
    // Routine 102 (commercialException true) and 103.
    int RequiredUnlessTrailer(const QString& field, bool commercialException) const;
    // A lien code that is not empty and shorter than 6 characters or not beginning with
    // "C" or "I" gives 2.
    int LienCodeFormat(const QString& code) const;

    bool IsNew() const;
    bool IsUsed() const;
    bool IsTrailer() const;
    bool CompanyIs(const char* types) const;

    const TRegtValidationSources& m_src;
};
