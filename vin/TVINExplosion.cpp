/*
 * Turns a VIN into display values: a low-level decoder supplies raw codes, Lookup exchanges a code
 * for a table's field where a table is set, and the model-name files give the full name. Both
 * SetVIN methods take that path, one from the decoder library's record and one from the web
 * decoder's numbered info array. The name search takes a line finder, so reading the files afresh
 * and answering from memory share the same key and cutting rules.
 */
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

// The lines a key is searched in, from the file's start: up to the first empty line, and
// never the file's last line (its closing line, never an entry). A file that cannot be
// read raises EInOutError naming it.
QList<QByteArray> SearchedLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(EInOutError::CodeFromErrno(ENOENT, path), QStringLiteral("File not found: ") + path);
    QList<QByteArray> lines;
    QByteArray line = file.readLine();
    // A line is kept only when atEnd shows that more follows it, which is how the last one drops
    // out: a file of three lines gives two, and a file of one line or none gives an empty list.
    while (!file.atEnd()) {
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            break;
        lines.append(line);
        line = file.readLine();
    }
    return lines;
}

// The first of the lines that begins with key; empty when none does.
QString FindLine(const QList<QByteArray>& lines, const QString& key)
{
    const QByteArray keyBytes = key.toLatin1();
    for (const QByteArray& line : lines) {
        if (line.startsWith(keyBytes))
            return QString::fromLatin1(line);
    }
    return QString();
}

const QString kFamilyFile = QStringLiteral("SPELL2ND.2ND");
const QString kModelFile = QStringLiteral("SPELL.TAB");

// The full model name through a line finder (file name, key) -> line.
template <typename Finder>
QString ModelNameThrough(Finder&& find, const QString& type, const QString& make, const QString& code)
{
    // Padded to five characters so that a short make cannot match the start of a longer one: "AB"
    // plus three blanks passes over a line for "ABC".
    const QString family = find(kFamilyFile, make.leftJustified(5, QLatin1Char(' ')));
    if (family.isEmpty())
        return QString();
    // Type takes one character, family four and code up to six (series and model, three each), 11
    // at most, so the name is cut from offset 11. A shorter key still finds its line because the
    // search is by prefix.
    const QString key = type + family.mid(5, 4).leftJustified(4, QLatin1Char(' ')) + code;
    QString name = find(kModelFile, key).mid(11, 27);
    name.remove(QLatin1Char('-')).remove(QLatin1Char('/')).remove(QLatin1Char('\\'));
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    return blank < 0 ? name : name.left(blank);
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
    return ModelNameThrough(
        [&folder](const QString& file, const QString& key) { return FindLine(SearchedLines(folder + file), key); }, type,
        make, code);
}

QString TModelNameFiles::FullModelName(const QString& folder, const QString& type, const QString& make,
                                       const QString& code)
{
    // The stored keys do not carry the folder, so both stores hold for one folder only.
    if (folder != m_folder) {
        m_files.clear();
        m_found.clear();
        m_folder = folder;
    }
    return ModelNameThrough(
        [this](const QString& file, const QString& key) {
            const QString memoKey = file + QLatin1Char('\t') + key;
            if (auto it = m_found.constFind(memoKey); it != m_found.constEnd())
                return it.value();
            auto lines = m_files.constFind(file);
            // SearchedLines runs before the insert; when it raises, no entry is left and the next
            // look-up reads the file again.
            if (lines == m_files.constEnd())
                lines = m_files.insert(file, SearchedLines(m_folder + file));
            const QString line = FindLine(lines.value(), key);
            // A miss is stored too, as empty text, so that the same key is not searched for twice.
            m_found.insert(memoKey, line);
            return line;
        },
        type, make, code);
}

QString TVinExplosionBase::Lookup(const TVinLookup& lookup, const QString& code, const char* propertyName,
                                  const QString& errorTail, bool searchErrorsGiveRaw) const
{
    if (!lookup.source)
        return code;
    // This check stands outside the try below, so its error reaches the caller even with
    // searchErrorsGiveRaw set.
    auto* table = dynamic_cast<db::Table*>(lookup.source);
    if (!table)
        throw EDatabaseError(EDatabaseError::DataSetError, QLatin1String(propertyName) + errorTail);
    // A table found open stays open; one opened here is closed again, on success and on error
    // alike.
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
    // Emptied before the files are read, so that a read error leaves no name from the previous
    // VIN.
    m_fullModel.clear();
    // With series "123" and model "45 ", type M gives "45 ", type T gives "12345 " and any other
    // type "123". The codes go in untrimmed because blanks count in the key's columns.
    const QString code = vehicle.type == QLatin1String("M") ? vehicle.model
                         : vehicle.type == QLatin1String("T") ? vehicle.series + vehicle.model
                                                              : vehicle.series;
    m_fullModel = m_modelNames.FullModelName(m_polk.CurrentPath(), vehicle.type, vehicle.make, code);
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
    // Results are emptied first: when the decoder raises, the caller finds no values of the
    // previous vehicle and NoErrors false.
    Clear(m_body, m_fuel, m_make, m_model, m_vehType, m_year, m_price, m_cylinders, m_fullModel);
    m_doors.clear();
    m_wheels.clear();
    m_noErrors = false;
    m_vin = vin;
    m_kelb.VehVIN = vin;
    // These index numbers are shared with the web handler in TdmPELLOXPolk.cpp, which fills the
    // array from the answer's slots; a renumbering has to be made in both places.
    const TKelbVINInfo& info = m_kelb.GetVinInfo();
    m_noErrors = info[5] == QLatin1String(kNoVinErrors);
    m_body = Lookup(BodySource, info[13], "BodySource", kTail, true);
    m_fuel = Lookup(FuelSource, info[8], "FuelSource", kTail, true);
    m_make = Lookup(MakeSource, WithoutTrailingBlanks(info[2]), "MakeSource", kTail, true);
    m_model = Lookup(ModelSource, WithoutTrailingBlanks(info[10]), "ModelSource", kTail, true);
    const QString code = info[1] == QLatin1String("M") ? info[10]
                         : info[1] == QLatin1String("T") ? info[9] + info[10]
                                                         : info[9];
    m_fullModel = m_modelNames.FullModelName(m_kelb.CurrentPath(), info[1], info[2], code);
    m_vehType = Lookup(VehTypeSource, info[1], "VehTypeSource", kTail, true);
    m_year = info[3];
    m_doors = info[14];
    m_cylinders = info[7];
    m_wheels = info[15];
    m_price = info[11];
}
