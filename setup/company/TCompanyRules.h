#pragma once
// The rules of company maintenance, without windows: the next company id, the fields a
// company must have and the form of those typed as digits, the KELB code that belongs to
// one company only, the default location every company has, and what may be deleted.
// TfrmCompany wires its controls to these.

#include <QString>
#include <QStringList>

class TdmMASS;
class TdmPELLOXRegt;

namespace db {
class DataSet;
}

// The typed texts of the company form that the rules judge.
struct CompanyEntry {
    QString kelbCode;
    QString dmvCode;
    QString name1;
    QString address1;
    QString city;
    QString zip;
    QString type;
    QString controlNo;
    QString phone;
    QString fax;
    bool useAutoControl = false;
};

enum class CompanyField { None, KelbCode, DmvCode, Name1, Address1, City, Zip, Type, ControlNo, Phone, Fax };

class TCompanyRules {
public:
    explicit TCompanyRules(TdmMASS& companies) : m_companies(companies) {}

    // The number of companies on file.
    int CompanyCount();
    // The smallest positive id no company uses (the first gap, else the count plus one).
    int NextCompanyId();

    // The first required field that is blank, in the order KELB #, Name, Address, City,
    // Zip, Type and, when the auto-generate box is ticked, the control number; None when
    // every one is filled.
    static CompanyField FirstMissingField(const CompanyEntry& entry);
    // The first field typed against its form, with the message that says so; None when
    // all are right. The zip is 5 or 9 digits; phone and fax numbers (when given) are 10
    // digits in the form (999) 999-9999; the FID is at most 9 characters, none of them of
    // the refused code set.
    static CompanyField FirstMalformedField(const CompanyEntry& entry, QString& message);

    // True when a company other than companyId has this KELB code.
    bool KelbCodeInUse(const QString& kelbCode, int companyId);

    // Appends the location "BILLING CLERK" (default) when the company has no default
    // location; true when it did.
    bool EnsureDefaultLocation(int companyId);

    // Saves the company row being edited together with the default location it must have
    // and, when registrations is given, its standard registration template: all in one
    // transaction. On a failure nothing is written, the row stays in edit and the error
    // passes to the caller.
    void SaveCompany(db::DataSet& company, TdmPELLOXRegt* registrations);

    // Why the company may not be deleted: its inventory ranges and its registrations, each
    // a message "Unable to delete <name>.\n\r<reason>"; empty when it may.
    QStringList DeleteRefusals(int companyId, const QString& name1);
    // Deletes its locations, its registration templates and the company row, all or none.
    void DeleteCompany(int companyId);

    // A company id that is used again starts clean: the station settings kept under the
    // id (DefaultLoc<id>, AcctIntrfcType<id>) are removed and the company folder
    // COMPANY <id>/ of the data folder is emptied (no folder when dataFolder is empty).
    static void ForgetCompanyLeftovers(int companyId, const QString& dataFolder);

    // The 10 digits of a phone number as typed, empty when there are not exactly 10 or a
    // letter is among them.
    static QString PhoneDigits(const QString& typed);
    // (999) 999-9999 of stored digits (other stored texts as they are).
    static QString PhoneShown(const QString& stored);

    // The characters the key filters refuse: the code set of KELB #, FID and (with the
    // blank) the control number, and the smaller set of the other filtered fields.
    static const QString& CodeSet();
    static const QString& TextSet();

private:
    TdmMASS& m_companies;
};
