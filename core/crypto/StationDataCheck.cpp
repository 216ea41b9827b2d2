#include "StationDataCheck.h"

#include "TEncBase.h"

TStationDataResult StationDataCheck(const TEncBase& cipher, const QString& stationData)
{
    const QString marker = QLatin1String(StationDataMarkerWord);
    if (stationData.isEmpty())
        return {true, cipher.Encrypt(marker).toString()};
    // A plain marker word (edited in by hand) is no proof of the key.
    const bool passed =
        cipher.IsCipherText(stationData) && cipher.Decrypt(stationData).toString() == marker;
    return {passed, QString()};
}
