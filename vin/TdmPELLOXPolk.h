#pragma once
// The VIN decoding service of the entry dialogs and the deal import: it decodes a VIN
// through the decoder in use (the VIN web service or the decoder library, chosen at each
// logon by TActiveVinExplosion) and keeps the values of the last decode by name.

#include "TVINExplosion.h"
#include "services/IVinServices.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

class TVinParams;

namespace db {
class Database;
class Query;
class Table;
}

// The web-service call of a VIN request (SendVinRequest unless a test gives another).
using TVinRequestCall = std::function<void(TVinParams&)>;

// Which of the two explosion components answers; every question goes to that one.
class TActiveVinExplosion {
public:
    // Probes the web service with the test VIN "12345678901234567": a probe that raises
    // nothing keeps the web service in use, one that raises leaves the library decoder.
    // A station that has no web service (webService false: no address set) is not
    // probed and uses the library decoder.
    TActiveVinExplosion(TVINExplosion& library, TKelbVINExplosion& web, TVinRequestCall request, bool webService = true);
    ~TActiveVinExplosion();
    TActiveVinExplosion(const TActiveVinExplosion&) = delete;
    TActiveVinExplosion& operator=(const TActiveVinExplosion&) = delete;

    bool UsesWebService() const { return m_useWeb; }
    QString PoweredByText() const;
    QString SourceName() const;

    // Trims the VIN and decodes it with the explosion in use. An empty VIN is not sent
    // to a decoder; with the web service it makes the next VIN be asked for again.
    void SetVIN(const QString& vin);

    QString Body() const { return Current().Body(); }
    bool NoErrors() const { return Current().NoErrors(); }
    QString Fuel() const { return Current().Fuel(); }
    QString Make() const { return Current().Make(); }
    QString Cylinders() const { return Current().Cylinders(); }
    QString Doors() const { return m_useWeb ? m_web.Doors() : QString(); }
    QString Wheels() const { return m_useWeb ? m_web.Wheels() : QString(); }
    QString Year() const { return Current().Year(); }
    QString Model() const { return Current().Model(); }
    QString VehType() const { return Current().VehType(); }
    QString Price() const { return Current().Price(); }
    QString FullModelName() const { return Current().FullModelName(); }

private:
    const TVinExplosionBase& Current() const;
    TVinExplosionBase& Current();
    // OnGetVinInfo of the web-service decoder: asks the web service and fills its info.
    void GetVinInfo(TKelbPolkVIN& sender);

    TVINExplosion& m_library;
    TKelbVINExplosion& m_web;
    TVinRequestCall m_request;
    bool m_useWeb = false;
};

class TdmPELLOXPolk final : public IVinServices {
public:
    // programFolder ends with "/"; polkFolder is the decoder folder ("" for the program
    // folder); tables: the reference tables' database (Mamakmap, MaBodTyp).
    TdmPELLOXPolk(const QString& programFolder, const QString& polkFolder, std::shared_ptr<db::Database> tables,
                  TVinRequestCall request = {});
    ~TdmPELLOXPolk() override;
    TdmPELLOXPolk(const TdmPELLOXPolk&) = delete;
    TdmPELLOXPolk& operator=(const TdmPELLOXPolk&) = delete;

    // Replaces the active explosion (after each logon); exceptions are swallowed.
    void CreateVinExplosion() override;
    bool DecodeVin(const QString& vin) override;
    QString GetVinValue(const QString& name) const override;
    QString PoweredByText() const override;

    TActiveVinExplosion* ActiveVinExplosion() const { return m_active.get(); }
    TPolkVIN& PolkVIN() { return *m_polkVin; }
    TVINExplosion& VINExp() { return *m_vinExp; }
    TKelbVINExplosion& KelbVINExp() { return *m_kelbVinExp; }

    // Whether a VIN request can be sent at all: the web-service address is set and the
    // logon left the CMF, jurisdiction, product code and user ID in the credential cache.
    // A station where it cannot uses the decoder library without probing the web service.
    static bool WebServiceReachable();

    // A two-digit model year as four digits ("1/1/" + yy read as a date); a year that is
    // no date part raises EConvertError "'1/1/<year>' is not a valid date".
    static QString FourDigitYear(const QString& year, int currentYear);

private:
    TActiveVinExplosion& Active();
    void SetValue(const QString& name, QString value);
    QString TranslateBody(const QString& body, const QString& vehicleType);

    QString m_programFolder;
    std::unique_ptr<TPolkVIN> m_polkVin;
    std::unique_ptr<TVINExplosion> m_vinExp;
    std::unique_ptr<TKelbVINExplosion> m_kelbVinExp;
    std::unique_ptr<db::Table> m_makeTbl;
    std::unique_ptr<db::Query> m_bodyTrans;
    TVinRequestCall m_request;
    std::unique_ptr<TActiveVinExplosion> m_active;
    QList<QPair<QString, QString>> m_values;
    bool m_unavailableShown = false;
};

// Puts the VIN decoding service into the program (VinServices()); the data module is
// made on its first use, on the program's decoder folder and reference tables.
void InstallVinModule();
void RemoveVinModule();
