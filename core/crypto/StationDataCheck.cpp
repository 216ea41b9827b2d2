#include "StationDataCheck.h"

#include "TEncBase.h"

TStationDataResult StationDataCheck(const TEncBase& cipher, const QString& stationData,
                                    const QStringList& storedCipherTexts)
{
    const QString marker = QLatin1String(StationDataMarkerWord);
    if (stationData.isEmpty()) {
        // A new StationData seals the key in: only a key that reads what the tables hold.
        for (const QString& stored : storedCipherTexts)
            if (!cipher.IsCipherText(stored))
                return {false, QString()};
        return {true, cipher.Encrypt(marker).toString()};
    }
    // A plain marker word (edited in by hand) is no proof of the key.
    const bool passed =
        cipher.IsCipherText(stationData) && cipher.Decrypt(stationData).toString() == marker;
    return {passed, QString()};
}
