#pragma once
// One paper bin of a printer: its bin number (the Windows-style numbers of
// PaperBinTable.h) and its name.

#include <QString>

class TBinCode {
public:
    TBinCode() = default;
    TBinCode(int binNumber, const QString& binName) : BinNumber(binNumber), BinName(binName) {}

    int BinNumber = 0;
    QString BinName;

    bool operator==(const TBinCode&) const = default;
};
