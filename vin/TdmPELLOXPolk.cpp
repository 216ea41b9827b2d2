/*
 * Decodes a VIN through the web service or the decoder library and keeps the outcome as named text
 * values for the rest of the program. The installed service makes the data module on first need;
 * its first decode chooses the decoder, probing the web service when one is configured. DecodeVin
 * then empties the value list, runs the chosen decoder and refills the list, which GetVinValue
 * reads. A web request that fails sends later VINs to the library, until CreateVinExplosion makes
 * the choice anew.
 */
#include "TdmPELLOXPolk.h"

#include "TWebServiceParams.h"
#include "WebServiceRequests.h"
#include "WebServiceSettings.h"
#include "data/TdmPELLOXTbls.h"
#include "env/ConvertError.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "env/TextUtils.h"
#include "services/Services.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"

#include <algorithm>
#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// Used for the probe only: what counts is whether its decode raises, not what the answer says.
const QString kTestVin = QStringLiteral("12345678901234567");

// Info fields of a decoded answer and the request slots they come from.
constexpr int kDecodedFields[][2] = {
    {1, 16},  {2, 18},  {10, 19}, {9, 20},  {13, 23}, {14, 24}, {3, 22},  {8, 25},
    {7, 26},  {6, 27},  {12, 28}, {11, 29}, {16, 30}, {15, 31}, {17, 32}, {18, 33},
    {19, 21}, {20, 34}, {21, 35}, {22, 36}, {24, 39}, {23, 38},
};

// Records a failed decode under the VIN that was asked for. The text in field 5 differs from
// kNoVinErrors, which is what makes TKelbVINExplosion::SetVIN report errors. params is null when
// the request raised; fields 21, 22 and 24 are then empty too.
void FillNotDecoded(TKelbVINInfo& info, const QString& vin, const TVinParams* params)
{
    info[4] = vin;
    for (int field : {1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})
        info[field].clear();
    info[21] = params ? params->Slot(35) : QString();
    info[22] = params ? params->Slot(36) : QString();
    info[24] = params ? params->Slot(39) : QString();
    info[23] = QStringLiteral("ERROR");
    info[5] = QStringLiteral("Unable to collect VIN information");
}

QString Trailing(QString text)
{
    TrimTrailingBlanks(text);
    return text;
}

} // namespace

TActiveVinExplosion::TActiveVinExplosion(TVINExplosion& library, TKelbVINExplosion& web, TVinRequestCall request,
                                         bool webService)
    : m_library(library)
    , m_web(web)
    , m_request(request ? std::move(request) : TVinRequestCall(SendVinRequest))
{
    m_web.SetOnGetVinInfo([this](TKelbPolkVIN& sender) { GetVinInfo(sender); });
    if (!webService)
        return;
    try {
        m_web.SetVIN(kTestVin);
        // Whatever the handler decided during the probe, a probe that got through puts
        // the web service in use.
        m_useWeb = true;
    } catch (const std::exception&) {
        m_useWeb = false;
    }
}

TActiveVinExplosion::~TActiveVinExplosion()
{
    // The handler captured this object, while the web component belongs to the data module and
    // lives on; left in place, it would be called on a destroyed object.
    m_web.SetOnGetVinInfo({});
}

QString TActiveVinExplosion::PoweredByText() const
{
    return QStringLiteral("VIN Explosion powered by") + QLatin1Char(' ')
           + (m_useWeb ? QStringLiteral("Vintelligence") : QStringLiteral("Polk"));
}

QString TActiveVinExplosion::SourceName() const
{
    return m_useWeb ? QStringLiteral("VINTELLIGENCE") : QStringLiteral("POLK");
}

const TVinExplosionBase& TActiveVinExplosion::Current() const
{
    return m_useWeb ? static_cast<const TVinExplosionBase&>(m_web) : m_library;
}

TVinExplosionBase& TActiveVinExplosion::Current()
{
    return m_useWeb ? static_cast<TVinExplosionBase&>(m_web) : m_library;
}

void TActiveVinExplosion::SetVIN(const QString& vin)
{
    const QString trimmed = vin.trimmed();
    if (trimmed.isEmpty()) {
        // Nothing to ask about; the next VIN is asked for even when it is the last one.
        m_web.Decoder().Info()[4].clear();
        return;
    }
    Current().SetVIN(trimmed);
}

void TActiveVinExplosion::GetVinInfo(TKelbPolkVIN& sender)
{
    if (&sender != &m_web.Decoder() || !sender.NeedsRefresh())
        return;
    TKelbVINInfo& info = sender.Info();
    const QString vin = sender.VehVIN.trimmed();
    bool ineffective = false;
    bool failed = false;
    // The inner try covers the request and the reading of its answer, the outer one the building
    // of the parameters. Neither lets a std::exception out: a failure becomes a "not decoded"
    // record.
    try {
        TVinParams params;
        params.SetVin(vin);
        params.SetShowXml(sender.ShowXML ? QStringLiteral("1") : QStringLiteral("0"));
        params.SetLogEvent(sender.LogEvent ? QStringLiteral("1") : QStringLiteral("0"));
        try {
            m_request(params);
            // Code "0" is a decoded VIN. Code "3" gives a "not decoded" record and also takes the
            // web service out of use; any other code gives the record alone, and the next VIN
            // still goes to the web.
            const QString result = params.ResultCode();
            ineffective = result == QLatin1String("3");
            if (result == QLatin1String("0")) {
                info[4] = params.Vin();
                // The pair {10, 19}, for example, puts the trimmed slot 19 into info[10], which
                // SetVIN reads as the model code.
                for (const auto& pair : kDecodedFields)
                    info[pair[0]] = params.Slot(pair[1]).trimmed();
                info[5] = params.Slot(37).trimmed();
                // An answer without error text has to carry kNoVinErrors, because the explosion
                // component compares field 5 with exactly that.
                if (info[5].isEmpty())
                    info[5] = QLatin1String(kNoVinErrors);
            } else {
                FillNotDecoded(info, vin, &params);
            }
        } catch (const std::exception&) {
            FillNotDecoded(info, vin, nullptr);
            failed = true;
        }
    } catch (const std::exception&) {
        FillNotDecoded(info, vin, nullptr);
        failed = true;
    }
    if (ineffective || failed)
        m_useWeb = false;
}

// Sends nothing: it looks at the configured address and at the logon values that a newly made
// TVinParams already holds. One empty value is enough to rule the web service out.
bool TdmPELLOXPolk::WebServiceReachable()
{
    // Without an address, or without the credentials the logon gives, no VIN request can
    // be sent: every decode would fail with a message box.
    if (WebServiceSettings::Address().isEmpty())
        return false;
    const TVinParams params;
    return !params.CMF().isEmpty() && !params.Jurisdiction().isEmpty() && !params.ProductCode().isEmpty()
           && !params.User().isEmpty();
}

TdmPELLOXPolk::TdmPELLOXPolk(const QString& programFolder, const QString& polkFolder,
                             std::shared_ptr<db::Database> tables, TVinRequestCall request)
    : m_programFolder(programFolder)
    , m_request(std::move(request))
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    QString dataPath = polkFolder.isEmpty() ? programFolder : polkFolder;
    // "/opt/app//" becomes "/opt/app", while a lone "/" is kept because cutting it would leave no
    // path.
    while (dataPath.endsWith(QLatin1Char('/')) && dataPath.size() > 1)
        dataPath.chop(1);
    WritePolkDataPath(programFolder, dataPath);
    m_polkVin = std::make_unique<TPolkVIN>(programFolder, polkFolder);
    m_vinExp = std::make_unique<TVINExplosion>(programFolder, polkFolder);
    m_kelbVinExp = std::make_unique<TKelbVINExplosion>(programFolder, polkFolder);
    // Without tables the make stays the raw code and TranslateBody returns its input. MakeSource
    // holds a bare pointer, so m_makeTbl has to stay alive as long as m_vinExp decodes.
    if (tables) {
        m_makeTbl = std::make_unique<db::Table>(tables, QStringLiteral("Mamakmap"));
        m_vinExp->MakeSource = {m_makeTbl.get(), QStringLiteral("UserMakeCode")};
        m_bodyTrans = std::make_unique<db::Query>(
            tables, QStringLiteral("select RegType, MaBodyCode from MaBodTyp where UserBodyCode = :Body"));
    }
}

TdmPELLOXPolk::~TdmPELLOXPolk() = default;

void TdmPELLOXPolk::CreateVinExplosion()
{
    try {
        // The old object has to go before the new one is made: its destructor clears the web
        // component's handler, and run afterwards it would remove the handler the new object has
        // just set.
        m_active.reset();
        // A request function handed to the constructor counts as a web service by itself, without
        // a look at the settings.
        const bool webService = m_request || WebServiceReachable();
        m_active = std::make_unique<TActiveVinExplosion>(*m_vinExp, *m_kelbVinExp, m_request, webService);
    } catch (const std::exception&) {
    }
    // Whatever failed on the way, the decoder library stays to decode with.
    if (!m_active)
        m_active = std::make_unique<TActiveVinExplosion>(*m_vinExp, *m_kelbVinExp, m_request, false);
}

TActiveVinExplosion& TdmPELLOXPolk::Active()
{
    if (!m_active)
        CreateVinExplosion();
    return *m_active;
}

// Names match without regard to case, and a blank value removes its entry, so a value that is
// empty and one that was never set read the same in GetVinValue.
void TdmPELLOXPolk::SetValue(const QString& name, QString value)
{
    TrimTrailingBlanks(value);
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        if (m_values[i].first.compare(name, Qt::CaseInsensitive) == 0) {
            if (value.isEmpty())
                m_values.removeAt(i);
            else
                m_values[i].second = value;
            return;
        }
    }
    if (!value.isEmpty())
        m_values.append({name, value});
}

QString TdmPELLOXPolk::GetVinValue(const QString& name) const
{
    for (const auto& [valueName, value] : m_values) {
        if (valueName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QString();
}

QString TdmPELLOXPolk::PoweredByText() const
{
    return m_active ? m_active->PoweredByText() : QStringLiteral("VIN Explosion powered by Polk");
}

QString TdmPELLOXPolk::FourDigitYear(const QString& year, int currentYear)
{
    const bool digits = !year.isEmpty() && year.size() <= 4
                        && std::all_of(year.begin(), year.end(), [](QChar c) { return c.isDigit(); });
    if (!digits)
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(QStringLiteral("1/1/") + year));
    int value = year.toInt();
    if (year.size() <= 2) {
        // The date conversion's window: within the 50 years before or after this year.
        const int base = currentYear - 50;
        // With currentYear 2024 the base is 1974 and the window 1974 to 2073: "74" becomes 1974
        // and stays, "73" becomes 1973, lies below the base and moves to 2073, and "05" goes from
        // 1905 to 2005.
        value += base / 100 * 100;
        if (value < base)
            value += 100;
    }
    return QString::number(value);
}

// Takes the last row whose RegType is the vehicle type, or the first row when none matches. With
// rows (T, PK) and (P, SD), type P gives SD and type M gives PK. No row at all gives an empty
// text, and DecodeVin then stores no body.
QString TdmPELLOXPolk::TranslateBody(const QString& body, const QString& vehicleType)
{
    if (!m_bodyTrans)
        return body;
    m_bodyTrans->Close();
    m_bodyTrans->SetParam(QStringLiteral("Body"), body);
    m_bodyTrans->Open();
    QString result;
    bool first = true;
    for (; !m_bodyTrans->Eof(); m_bodyTrans->Next()) {
        if (first || m_bodyTrans->FieldByName(QStringLiteral("RegType"))->AsString() == vehicleType)
            result = m_bodyTrans->FieldByName(QStringLiteral("MaBodyCode"))->AsString();
        first = false;
    }
    m_bodyTrans->Close();
    return result;
}

bool TdmPELLOXPolk::DecodeVin(const QString& vin)
{
    // Emptied before any check, so that a VIN that is refused or not decoded leaves no values of
    // the one before.
    m_values.clear();
    // An empty VIN is nothing to decode: no decoder is asked. Nor is a VIN too long to be
    // one: the decoders would see only its first 17 characters and take it for valid.
    const qsizetype length = vin.trimmed().size();
    if (length == 0 || length > 17)
        return false;
    TActiveVinExplosion& active = Active();
    try {
        // The empty VIN decodes nothing; it makes the web decoder forget its last VIN, so that the
        // same VIN entered twice is asked for again. Of the errors raised here only EDLLLoadError
        // is handled; others go to the caller.
        active.SetVIN(QString());
        active.SetVIN(vin);
    } catch (const EDLLLoadError& error) {
        // A station without the decoder library still works; the clerk is told once.
        if (!m_unavailableShown) {
            m_unavailableShown = true;
            ShowMessageOk(QStringLiteral("VIN decoder not available: ") + QString::fromStdString(error.what()), mtError);
        }
        return false;
    }
    if (!active.NoErrors())
        return false;
    const QString type = Trailing(active.VehType());
    SetValue(QStringLiteral("Type"), type);
    const QString body = Trailing(active.Body());
    if (!body.isEmpty())
        SetValue(QStringLiteral("Body"), TranslateBody(body, type));
    SetValue(QStringLiteral("Make"), active.Make());
    const QString year = Trailing(active.Year());
    // An empty year must not reach FourDigitYear, which raises on it.
    SetValue(QStringLiteral("Year"), year.isEmpty() ? QString() : FourDigitYear(year, Clock::Today().year()));
    QString model = active.Model();
    // Only the library's decode prefers the name from the model-name files, and it falls back to
    // the model value when they have none.
    if (!active.UsesWebService() && !active.FullModelName().trimmed().isEmpty())
        model = active.FullModelName();
    SetValue(QStringLiteral("FullModel"), model);
    QString fuel = Trailing(active.Fuel());
    if (fuel == QLatin1String("F"))
        fuel = QStringLiteral("C");
    SetValue(QStringLiteral("Fuel"), fuel);
    bool ok = false;
    // "12500" is kept, while "99999", an empty text or one that is no number becomes "0"; a
    // decoded VIN therefore has a Price entry in every case.
    const int price = Trailing(active.Price()).trimmed().toInt(&ok);
    SetValue(QStringLiteral("Price"), QString::number(ok && price < 99999 ? price : 0));
    SetValue(QStringLiteral("Cylinders"), active.Cylinders());
    SetValue(QStringLiteral("Doors"), active.Doors());
    SetValue(QStringLiteral("Wheels"), active.Wheels());
    return true;
}

namespace {

// Makes the data module on its first use, when the program's folders and reference
// tables exist, and anew when the reference tables are others than it was made on.
class TVinModule final : public IVinServices {
public:
    void CreateVinExplosion() override { Module().CreateVinExplosion(); }
    bool DecodeVin(const QString& vin) override { return Module().DecodeVin(vin); }
    // Reading a value does not make the module; before the first decode there is nothing to read.
    QString GetVinValue(const QString& name) const override { return m_module ? m_module->GetVinValue(name) : QString(); }
    QString PoweredByText() const override
    {
        return m_module ? m_module->PoweredByText() : QStringLiteral("VIN Explosion powered by Polk");
    }
    void Reset()
    {
        m_module.reset();
        m_tables = nullptr;
    }

private:
    TdmPELLOXPolk& Module()
    {
        // The tables pointer is only compared here, never followed. A change drops the decoded
        // values and the chosen decoder along with the old module.
        if (!m_module || m_tables != dmPELLOXTbls) {
            // Dropped first so that the old and new modules do not exist side by side; if the new
            // one cannot be made, the next call tries again.
            m_module.reset();
            const QString program = KELBApplication ? KELBApplication->ProgramFolder() : QString();
            const QString polk = KELBApplication ? KELBApplication->PolkFolder() : QString();
            m_module = std::make_unique<TdmPELLOXPolk>(program, polk, dmPELLOXTbls ? dmPELLOXTbls->MATbls() : nullptr);
            m_tables = dmPELLOXTbls;
        }
        return *m_module;
    }

    std::unique_ptr<TdmPELLOXPolk> m_module;
    const TdmPELLOXTbls* m_tables = nullptr;
};

TVinModule& VinModule()
{
    // A function's static object is destroyed only after main has ended, when the application
    // object is normally gone; hence the Reset calls tied to the application's end.
    static TVinModule module;
    return module;
}

} // namespace

void InstallVinModule()
{
    VinModule().Reset();
    InstallVinServices(&VinModule());
    // aboutToQuit comes when the event loop ends, so the guard below covers an application that
    // never ran one. Without an application object neither hook exists, and RemoveVinModule has to
    // be called directly.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QObject::connect(application, &QCoreApplication::aboutToQuit, [] { RemoveVinModule(); });
        // The data module (with its decoder library and tables) goes with the application
        // at the latest, while the libraries it uses still stand.
        auto* guard = new QObject(application);
        QObject::connect(guard, &QObject::destroyed, [] { VinModule().Reset(); });
    }
}

void RemoveVinModule()
{
    // The service is withdrawn before its module is destroyed, so that no caller finds it in
    // between and makes the module again.
    InstallVinServices(nullptr);
    VinModule().Reset();
}
