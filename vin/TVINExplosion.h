#pragma once
// The explosion components: a VIN set on one is decoded by its low-level component
// (TVINExplosion: the decoder library; TKelbVINExplosion: the web service) and its raw
// codes become display values through optional look-up tables (body, fuel, make, model,
// vehicle type: a table and the field to read; without a table the raw code stands).
// Both also read the full model name from the model-name files SPELL2ND.2ND and
// SPELL.TAB in the decoder folder.

#include "TKelbPolkVIN.h"
#include "TPolkVIN.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace db {
class DataSet;
}

// The full model name (see the files' layout in the decoder library's folder): the make's
// family code from SPELL2ND.2ND, then the name under type + family + code in SPELL.TAB,
// without "-", "/", "\" and cut before its first blank. Empty when either file has no
// line for it. A file that cannot be read raises std::runtime_error naming it.
QString ReadFullModelName(const QString& folder, const QString& type, const QString& make, const QString& code);

// The same answers from files read once: the model-name files come with the decoder
// library and do not change while it is loaded. A file that cannot be read is tried again
// at the next look-up.
class TModelNameFiles {
public:
    QString FullModelName(const QString& folder, const QString& type, const QString& make, const QString& code);

private:
    QString m_folder;
    QHash<QString, QList<QByteArray>> m_files; // the searched lines by file name
    QHash<QString, QString> m_found;           // file name, tab, key -> the line found
};

// One optional look-up: the data set (must be a table) and the field to read.
struct TVinLookup {
    db::DataSet* source = nullptr;
    QString field;
};

// The property set both explosion components share, and their results.
class TVinExplosionBase {
public:
    virtual ~TVinExplosionBase() = default;

    TVinLookup BodySource, FuelSource, MakeSource, ModelSource, VehTypeSource;

    virtual void SetReturnInfo(TReturnInfo info) = 0;
    virtual void SetAllowFixup(bool allow) = 0;
    // Decodes the VIN.
    virtual void SetVIN(const QString& vin) = 0;
    const QString& VIN() const { return m_vin; }

    const QString& Body() const { return m_body; }
    const QString& Fuel() const { return m_fuel; }
    const QString& Make() const { return m_make; }
    const QString& Model() const { return m_model; }
    const QString& VehType() const { return m_vehType; }
    const QString& Year() const { return m_year; }
    const QString& Price() const { return m_price; }
    const QString& Cylinders() const { return m_cylinders; }
    const QString& FullModelName() const { return m_fullModel; }
    bool NoErrors() const { return m_noErrors; }

protected:
    // The look-up of one code; propertyName names the source in the error for a source
    // that is not a table ("<name>" + errorTail). searchErrorsGiveRaw: an error while
    // searching gives the raw code instead of reaching the caller.
    QString Lookup(const TVinLookup& lookup, const QString& code, const char* propertyName, const QString& errorTail,
                   bool searchErrorsGiveRaw) const;

    TModelNameFiles m_modelNames;
    QString m_vin;
    QString m_body, m_fuel, m_make, m_model, m_vehType, m_year, m_price, m_cylinders, m_fullModel;
    bool m_noErrors = false;
};

class TVINExplosion : public TVinExplosionBase {
public:
    explicit TVINExplosion(const QString& programFolder, const QString& polkFolder = QString());

    void SetReturnInfo(TReturnInfo info) override { m_polk.ReturnInfo = info; }
    void SetAllowFixup(bool allow) override { m_polk.AllowFixup = allow; }
    void SetVIN(const QString& vin) override;
    TPolkVIN& Decoder() { return m_polk; }

private:
    TPolkVIN m_polk;
};

class TKelbVINExplosion : public TVinExplosionBase {
public:
    explicit TKelbVINExplosion(const QString& programFolder, const QString& polkFolder = QString());

    void SetReturnInfo(TReturnInfo info) override { m_kelb.ReturnInfo = info; }
    void SetAllowFixup(bool allow) override { m_kelb.AllowFixup = allow; }
    void SetVIN(const QString& vin) override;
    void SetOnGetVinInfo(TOnGetVinInfoEvent handler) { m_kelb.OnGetVinInfo = std::move(handler); }
    TKelbPolkVIN& Decoder() { return m_kelb; }

    const QString& Doors() const { return m_doors; }
    const QString& Wheels() const { return m_wheels; }

private:
    TKelbPolkVIN m_kelb;
    QString m_doors, m_wheels;
};
