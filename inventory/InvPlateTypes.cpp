/*
 * Answers plate questions from one constant table that maps a plate type to its letter, and a
 * letter to the stock searched and the name shown. Callers first turn the plate type into a
 * letter, then pass that letter to the other functions, which look it up through ForLetter or test
 * it directly. The table is read-only; the chosen plate method comes from the settings object.
 */
#include "InvPlateTypes.h"

#include "session/SessionState.h"
#include "settings/TGlobal.h"

namespace {

struct PlateType {
    const char* plateType;
    char letter;
    const char* type;
    const char* series; // null: the year
    const char* plateName;
};

// Both lookups take the first match, so plate types and letters must each stay unique here.
constexpr PlateType PlateTypes[] = {
    {"PAN", 'P', "PAN", "PAN", "Passenger Normal Plate"},
    {"CON", 'C', "CON", "CON", "Commercial Normal plate"},
    {"PBV", 'B', "PAS", "PBV", "Blackstone Valley plate"},
    {"PCI", 'I', "PAS", "PCI", "Cape and Island plate"},
    {"PCL", 'H', "PAS", "PCL", "Choose Life plate"},
    {"PFW", 'F', "PAS", "PFW", "Fish and Wildlife plate"},
    {"PTC", 'T', "PAS", "PTC", "Tender Care plate"},
    {"PRT", 'W', "PAS", "PRT", "Right Whale plate"},
    {"PUS", 'U', "PAS", "PUS", "United We Stand plate"},
    {"PEV", 'E', "PAS", "PEV", "Electric Vehicle plate"},
    {"PBR", 'R', "PAS", "PBR", "Bruins plate"},
    {"PRS", 'X', "PAS", "PRS", "Red Sox plate"},
    {"PNE", 'N', "PAS", "PNE", "New England Patriots plate"},
    {"TRN", 'L', "TRN", "TRN", "Trailer plate"},
    {"MCN", 'M', "MCN", "MCN", "Motorcycle plate"},
    {"LVN", 'V', "LVN", "LVN", "Livery plate"},
    {"DEC", 'D', "DEC", nullptr, ""},
};

const PlateType* ForLetter(QChar letter)
{
    for (const PlateType& p : PlateTypes) {
        if (letter == QLatin1Char(p.letter))
            return &p;
    }
    return nullptr;
}

} // namespace

QChar InvPlateTypeLetter(const QString& plateType)
{
    for (const PlateType& p : PlateTypes) {
        if (plateType == QLatin1String(p.plateType))
            return QLatin1Char(p.letter);
    }
    return QChar();
}

void InvTypeAndSeriesForLetter(QChar letter, int year, QString& type, QString& series)
{
    const PlateType* p = ForLetter(letter);
    if (!p) {
        type = series = QStringLiteral("PAS");
        return;
    }
    type = QString::fromLatin1(p->type);
    // The year is zero-padded to four digits, so 2031 becomes "2031" and 31 would become "0031".
    series = p->series ? QString::fromLatin1(p->series) : QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

QString InvPlateNameForLetter(QChar letter)
{
    const PlateType* p = ForLetter(letter);
    return p ? QString::fromLatin1(p->plateName) : QString();
}

int InvPlateMethodFor(QChar letter)
{
    // Decals are answered before the settings are consulted; without a settings object the result
    // is also 0.
    if (letter == QLatin1Char('D'))
        return 0;
    return Global ? Global->GetPlateMethod() : 0;
}

QList<int> InvMonthSeriesOrder(QChar letter, int month)
{
    const bool commercial = letter == QLatin1Char('C');
    // The loop steps down before it appends, so the start value itself comes last: February starts
    // at 1 and gives 0 9 8 7 6 5 4 3 2 1.
    const int start = commercial || (month >= 2 && month <= 10) ? month - 1 : 10;
    QList<int> order;
    int value = start;
    for (int i = 0; i < 10; ++i) {
        value = value - 1 < 0 ? 9 : value - 1;
        order << value;
    }
    return order;
}
