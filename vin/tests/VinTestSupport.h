#pragma once
// Helpers of the VIN tests: VINs with a valid check digit and the decoder folder of the
// build (the decoder library and its model-name files).

#include "services/VinSelfDecoder.h"

#include <QString>
#include <ostream>

// Texts in the messages of failed expectations.
inline std::ostream& operator<<(std::ostream& out, const QString& text)
{
    return out << text.toStdString();
}

inline QString PolkFolderOfTheBuild()
{
    return QStringLiteral(ZARN_POLK_DIR);
}

// The VIN with its ninth character made the check digit.
inline QString WithCheckDigit(QString vin)
{
    for (QChar digit : QStringLiteral("0123456789X")) {
        vin[8] = digit;
        if (VinCheckDigitOk(vin))
            return vin;
    }
    return vin;
}

// Rows of the shipped decoder table (VinTable.inc): a truck, a passenger car and a
// motorcycle with their model keys.
inline const QString kFordTruck = WithCheckDigit(QStringLiteral("1FT6EAB0XHK123456"));     // 2017 CREW CAB
inline const QString kHondaCar = WithCheckDigit(QStringLiteral("1HGTTAB0XLK654321"));      // 2020 SPORT CP
inline const QString kHarleyCycle = WithCheckDigit(QStringLiteral("1HDLGA10X5K111111"));   // 2005 TOURING 1800
