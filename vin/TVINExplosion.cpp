#include "TVINExplosion.h"

#include "db/DataSet.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Table.h"
#include "env/EInOutError.h"

#include <QFile>

namespace {

QString WithoutTrailingBlanks(QString text)
{
    while (!text.isEmpty() && text.back() == QLatin1Char(' '))
        text.chop(1);
    return text;
}

// The first line that begins with key, searching from the file's start; an empty line
// and the file's last line end the search without a match (the last line is the file's
// closing line, never an entry).
QString FindLine(const QString& path, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(EInOutError::CodeFromErrno(ENOENT, path), QStringLiteral("File not found: ") + path);
    const QByteArray keyBytes = key.toLatin1();
    QByteArray line = file.readLine();
    while (!file.atEnd()) {
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            return QString();
        if (line.startsWith(keyBytes))
            return QString::fromLatin1(line);
        line = file.readLine();
    }
    return QString();
}

// The two explosion components' results, all emptied.
void Clear(QString& a, QString& b, QString& c, QString& d, QString& e, QString& f, QString& g, QString& h, QString& i)
{
    for (QString* text : {&a, &b, &c, &d, &e, &f, &g, &h, &i})
        text->clear();
}

} // namespace

QString ReadFullModelName(const QString& folder, const QString& type, const QString& make, const QString& code)
{
    const QString family = FindLine(folder + QStringLiteral("SPELL2ND.2ND"), make.leftJustified(5, QLatin1Char(' ')));
    if (family.isEmpty())
        return QString();
    const QString key = type + family.mid(5, 4).leftJustified(4, QLatin1Char(' ')) + code;
    QString name = FindLine(folder + QStringLiteral("SPELL.TAB"), key).mid(11, 27);
    name.remove(QLatin1Char('-')).remove(QLatin1Char('/')).remove(QLatin1Char('\\'));
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    return blank < 0 ? name : name.left(blank);
}

QString TVinExplosionBase::Lookup(const TVinLookup& lookup, const QString& code, const char* propertyName,
                                  const QString& errorTail, bool searchErrorsGiveRaw) const
{
    if (!lookup.source)
        return code;
    auto* table = dynamic_cast<db::Table*>(lookup.source);
    if (!table)
        throw EDatabaseError(EDatabaseError::DataSetError, QLatin1String(propertyName) + errorTail);
    const bool wasOpen = table->Active();
    QString value = code;
    try {
        table->Open();
        if (table->FindKey({code}))
            value = table->FieldByName(lookup.field)->AsString();
    } catch (const std::exception&) {
        if (!wasOpen && table->Active())
            table->Close();
        if (!searchErrorsGiveRaw)
            throw;
        return code;
    }
    if (!wasOpen)
        table->Close();
    return value;
}

TVINExplosion::TVINExplosion(const QString& programFolder, const QString& polkFolder)
    : m_polk(programFolder, polkFolder)
{
}

void TVINExplosion::SetVIN(const QString& vin)
{
    static const QString kTail = QStringLiteral(".DataSet must reference a TTable.");
    m_vin = vin.left(17);
    m_polk.VehVIN = m_vin;
    TPolkVehicle vehicle;
    m_polk.DecodeVehicle(vehicle);
    m_noErrors = vehicle.errorCode == QLatin1String(kNoVinErrors);
    m_body = Lookup(BodySource, vehicle.body, "BodySource", kTail, false);
    m_fuel = Lookup(FuelSource, vehicle.fuel, "FuelSource", kTail, false);
    m_make = Lookup(MakeSource, WithoutTrailingBlanks(vehicle.make), "MakeSource", kTail, false);
    m_model = Lookup(ModelSource, WithoutTrailingBlanks(vehicle.model), "ModelSource", kTail, false);
    m_fullModel.clear();
    const QString code = vehicle.type == QLatin1String("M") ? vehicle.model
                         : vehicle.type == QLatin1String("T") ? vehicle.series + vehicle.model
                                                              : vehicle.series;
    m_fullModel = ReadFullModelName(m_polk.CurrentPath(), vehicle.type, vehicle.make, code);
    m_vehType = Lookup(VehTypeSource, vehicle.type, "VehTypeSource", kTail, false);
    m_year = vehicle.year;
    m_price = vehicle.price;
    m_cylinders = vehicle.cylinders;
}

TKelbVINExplosion::TKelbVINExplosion(const QString& programFolder, const QString& polkFolder)
    : m_kelb(programFolder, polkFolder)
{
}

void TKelbVINExplosion::SetVIN(const QString& vin)
{
    static const QString kTail = QStringLiteral(".DataSet must reference a TTable object.");
    Clear(m_body, m_fuel, m_make, m_model, m_vehType, m_year, m_price, m_cylinders, m_fullModel);
    m_doors.clear();
    m_wheels.clear();
    m_noErrors = false;
    m_vin = vin;
    m_kelb.VehVIN = vin;
    const TKelbVINInfo& info = m_kelb.GetVinInfo();
    m_noErrors = info[5] == QLatin1String(kNoVinErrors);
    m_body = Lookup(BodySource, info[13], "BodySource", kTail, true);
    m_fuel = Lookup(FuelSource, info[8], "FuelSource", kTail, true);
    m_make = Lookup(MakeSource, WithoutTrailingBlanks(info[2]), "MakeSource", kTail, true);
    m_model = Lookup(ModelSource, WithoutTrailingBlanks(info[10]), "ModelSource", kTail, true);
    const QString code = info[1] == QLatin1String("M") ? info[10]
                         : info[1] == QLatin1String("T") ? info[9] + info[10]
                                                         : info[9];
    m_fullModel = ReadFullModelName(m_kelb.CurrentPath(), info[1], info[2], code);
    m_vehType = Lookup(VehTypeSource, info[1], "VehTypeSource", kTail, true);
    m_year = info[3];
    m_doors = info[14];
    m_cylinders = info[7];
    m_wheels = info[15];
    m_price = info[11];
}
