/*
 * Turns the current registration row into a new template row. SaveRegistrationAsTemplate sees that
 * the table is open, AppendRegistrationTemplate brackets the new row with Append, Post and Cancel,
 * and FillTemplate supplies the values in between. The filling first copies columns by name, then
 * sets those that differ: name, default flag, odometer status and addresses. The address column
 * tables serve both halves: they tell the copy by name what to leave alone and CopyAddress what to
 * fill.
 */
#include "RegTemplateSave.h"

#include "TdmPELLOXRegt.h"
#include "crypto/TEncTable.h"
#include "data/TdmPELLOXTbls.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "env/TKELBApplication.h"
#include "records/TBlobAddress.h"
#include "session/SessionState.h"

#include <QHash>
#include <QSet>

#include <iterator>

namespace {

// Template columns filled from an address set entry: the column and the entry's field.
struct AddressColumn {
    const char* column;
    int field;
};

// A column listed in one of these three tables is shut out of the copy by name, so it gets a value
// from the address set or none.
constexpr AddressColumn OwnerAddressColumns[] = {
    {"OwnerAddr1", TBlobAddress::Address1}, {"OwnerAddr2", TBlobAddress::Address2},
    {"OwnerCity", TBlobAddress::City},      {"OwnerState", TBlobAddress::State},
    {"OwnerZip", TBlobAddress::Zip},
};
constexpr AddressColumn LienAddressColumns[] = {
    {"Lien1Addr1", TBlobAddress::Address1},
    {"Lien1City", TBlobAddress::City},
    {"Lien1State", TBlobAddress::State},
    {"Lien1Zip", TBlobAddress::Zip},
};
constexpr AddressColumn LesseeAddressColumns[] = {
    {"LesseeAddr1", TBlobAddress::Address1},
    {"LesseeCity", TBlobAddress::City},
    {"LesseeState", TBlobAddress::State},
    {"LesseeZip", TBlobAddress::Zip},
};

// The template's lessee is the registration's first lessee.
const QHash<QString, QString>& LesseeSources()
{
    // Keys are template columns, values the registration columns read for them: LesseeDL takes
    // Lessee1DL. A column without an entry here is looked up under its own name.
    static const QHash<QString, QString> sources = {
        {QStringLiteral("LesseeType"), QStringLiteral("Lessee1Type")},
        {QStringLiteral("LesseeFirstName"), QStringLiteral("Lessee1FirstName")},
        {QStringLiteral("LesseeMiddleName"), QStringLiteral("Lessee1MiddleName")},
        {QStringLiteral("LesseeLastName"), QStringLiteral("Lessee1LastName")},
        {QStringLiteral("LesseeDLState"), QStringLiteral("Lessee1DLState")},
        {QStringLiteral("LesseeDL"), QStringLiteral("Lessee1DL")},
        {QStringLiteral("LesseeFID"), QStringLiteral("Lessee1FID")},
        {QStringLiteral("LesseeDOB"), QStringLiteral("Lessee1DOB")},
    };
    return sources;
}

// Columns the copy by name leaves alone: set here, or filled from elsewhere.
bool FilledOtherwise(const QString& column)
{
    // Built once, on the first call, from the address tables themselves, so a column added to one
    // of them is left out of the copy by name without a change here. The comparison is
    // case-sensitive.
    static const QSet<QString> columns = [] {
        QSet<QString> set = {QStringLiteral("Name"), QStringLiteral("DefaultTemplate"),
                             QStringLiteral("VehOdometerStatus")};
        for (const AddressColumn& c : OwnerAddressColumns)
            set.insert(QLatin1String(c.column));
        for (const AddressColumn& c : LienAddressColumns)
            set.insert(QLatin1String(c.column));
        for (const AddressColumn& c : LesseeAddressColumns)
            set.insert(QLatin1String(c.column));
        return set;
    }();
    return columns.contains(column);
}

// A text for a column: cut to its width (memo columns have none).
void SetTemplateText(db::Field& to, const QString& text)
{
    // Only a String column with a size above zero cuts: 25 characters into a width of 20 keep the
    // first 20.
    to.SetAsString(to.DataType() == db::FieldType::String && to.Size() > 0 ? text.left(to.Size()) : text);
}

// The stored value of one column into another of the same kind.
void CopyValue(const db::Field& from, db::Field& to)
{
    // Null has to be handled first: the typed getters below would hand over a plain value, and
    // "not entered" could turn into empty text, zero or false.
    if (from.IsNull()) {
        to.Clear();
        return;
    }
    // The target's type picks the conversion, and the source is read through the matching getter.
    // There is no default branch, so a field type added later copies nothing until it gets a case.
    switch (to.DataType()) {
    case db::FieldType::String:
        SetTemplateText(to, from.AsString());
        break;
    case db::FieldType::Date:
    case db::FieldType::DateTime:
    case db::FieldType::Time:
        to.SetAsDateTime(from.AsDateTime());
        break;
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
        to.SetAsInteger(from.AsInteger());
        break;
    case db::FieldType::Currency:
        to.SetAsCurrency(from.AsCurrency());
        break;
    case db::FieldType::Float:
        to.SetAsFloat(from.AsFloat());
        break;
    case db::FieldType::Boolean:
        to.SetAsBoolean(from.AsBoolean());
        break;
    case db::FieldType::Blob:
        to.SetAsBytes(from.AsBytes());
        break;
    case db::FieldType::Memo:
    case db::FieldType::Unknown:
        // Through the text, so that enciphered columns stay enciphered on both sides.
        to.SetAsString(from.AsString());
        break;
    }
}

void CopyAddress(db::DataSet& templates, const TBlobAddress& addresses, int entry, const AddressColumn* begin,
                 const AddressColumn* end)
{
    for (const AddressColumn* c = begin; c != end; ++c) {
        // A column the template table does not have is skipped without an error.
        if (db::Field* to = templates.FindField(QLatin1String(c->column)))
            SetTemplateText(*to, addresses.GetField(entry, c->field));
    }
}

// Expects templates to stand on a freshly appended row and neither posts nor cancels it; both are
// left to AppendRegistrationTemplate.
void FillTemplate(db::DataSet& templates, const QString& name, const db::DataSet& regt,
                  const TBlobAddress* addresses)
{
    const QHash<QString, QString>& lessee = LesseeSources();
    for (int i = 0; i < templates.FieldCount(); ++i) {
        db::Field* to = templates.FieldAt(i);
        if (to->Calculated())
            continue;
        const QString column = to->FieldName();
        if (FilledOtherwise(column))
            continue;
        // The second argument of value() is the fallback, so an unmapped column searches for
        // itself. With no such registration column, or a calculated one, the template column stays
        // as Append left it.
        const db::Field* from = regt.FindField(lessee.value(column, column));
        if (from && !from->Calculated())
            CopyValue(*from, *to);
    }

    // Both columns are used without a null test, so the template table must have them;
    // VehOdometerStatus below may be absent.
    templates.FieldByName(QStringLiteral("Name"))->SetAsString(name);
    templates.FieldByName(QStringLiteral("DefaultTemplate"))->SetAsBoolean(false);

    // The registration's OwnerZip holds its odometer code.
    QString odometerStatus;
    if (const db::Field* code = regt.FindField(QStringLiteral("OwnerZip")))
        odometerStatus = OdometerStatusOfCode(code->AsString());
    // Reached with an empty status when the registration has no OwnerZip column, the code is blank
    // or unlisted, or its Flag1 is empty.
    if (odometerStatus.isEmpty()) {
        if (const db::Field* own = regt.FindField(QStringLiteral("VehOdometerStatus")))
            odometerStatus = own->AsString();
    }
    if (db::Field* to = templates.FindField(QStringLiteral("VehOdometerStatus")))
        SetTemplateText(*to, odometerStatus);

    // The registration's own address columns are no substitute here: the copy by name has already
    // passed them over, because they can hold other data.
    if (!addresses)
        return;
    CopyAddress(templates, *addresses, TBlobAddress::OwnerMailing, std::begin(OwnerAddressColumns),
                std::end(OwnerAddressColumns));
    CopyAddress(templates, *addresses, TBlobAddress::Lien1, std::begin(LienAddressColumns),
                std::end(LienAddressColumns));
    // With both lessee entries empty the mailing entry is still the one copied.
    const int lesseeEntry = addresses->IsEmptyAddress(TBlobAddress::LesseeResidential) ? TBlobAddress::LesseeMailing
                                                                                       : TBlobAddress::LesseeResidential;
    CopyAddress(templates, *addresses, lesseeEntry, std::begin(LesseeAddressColumns), std::end(LesseeAddressColumns));
}

} // namespace

QString OdometerStatusOfCode(const QString& code)
{
    // A blank code returns before any database is needed.
    if (code.trimmed().isEmpty())
        return QString();
    // The shared pointer keeps the database alive until the query is done, whichever of the two
    // sources supplied it.
    const std::shared_ptr<db::Database> tables =
        dmPELLOXTbls ? dmPELLOXTbls->MATbls() : db::Database::ForFolder(KELBApplication->TblsFolder());
    db::Query lookup(tables, QStringLiteral("SELECT Flag1 FROM Lookup WHERE TableName = 'ODOMETERCODE' AND Code = :code"));
    lookup.SetParam(QStringLiteral("code"), code);
    lookup.Open();
    // Only the first matching row counts, and the emptiness test must come before the field is
    // read.
    return lookup.IsEmpty() ? QString() : lookup.FieldByName(QStringLiteral("Flag1"))->AsString();
}

void AppendRegistrationTemplate(db::DataSet& templates, const QString& name, const db::DataSet& regt,
                                const TBlobAddress* addresses)
{
    // Append stands outside the try: if it fails, there is no new row to cancel.
    templates.Append();
    try {
        FillTemplate(templates, name, regt, addresses);
        templates.Post();
    } catch (...) {
        // The state is tested because the failure may come from Post, when the row need not be in
        // insert state any more. The bare throw passes on the original exception with its type.
        if (templates.State() == db::DataSetState::Insert)
            templates.Cancel();
        throw;
    }
}

void SaveRegistrationAsTemplate(const QString& name, const db::DataSet& regt, const TBlobAddress* addresses)
{
    // dmPELLOXRegt must be set before this is called.
    TEncTable& templates = *dmPELLOXRegt->RegtTemplateRegtTbl();
    // Remembered so that a table someone else had open stays open, on success and on failure
    // alike.
    const bool wasOpen = templates.Active();
    if (!wasOpen)
        templates.Open();
    try {
        AppendRegistrationTemplate(templates, name, regt, addresses);
    } catch (...) {
        // The close is written on both ways out; without this one a failed append would leave open
        // a table that was closed before.
        if (!wasOpen)
            templates.Close();
        throw;
    }
    if (!wasOpen)
        templates.Close();
}
