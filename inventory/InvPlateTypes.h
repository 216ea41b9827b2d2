#pragma once
// Plate types of the registrations and where their plates come from in the inventory.
//
// A registration's PlateTypeKELB maps to a one-letter code, and each letter to the
// inventory type and series searched and to the plate name of the "not available"
// message:
//
//   PAN P PAN/PAN  CON C CON/CON  TRN L TRN/TRN  MCN M MCN/MCN  LVN V LVN/LVN
//   the special passenger plates PBV B, PCI I, PCL H, PFW F, PTC T, PRT W, PUS U, PEV E,
//   PBR R, PRS X, PNE N: type PAS with the plate type as series
//   DEC D: type DEC with the four-digit expiry year as series
//
// Any other plate type has no letter; a letter outside the table gives PAS/PAS.

#include <QChar>
#include <QList>
#include <QString>

// The letter of a plate type; a null QChar when it has none.
QChar InvPlateTypeLetter(const QString& plateType);

// The inventory type and series of a letter; for D the series is the year (four digits).
void InvTypeAndSeriesForLetter(QChar letter, int year, QString& type, QString& series);

// The plate name of a letter for the "not available" message ("Passenger Normal Plate"
// ...); empty for D and for letters outside the table.
QString InvPlateNameForLetter(QChar letter);

// How the next plate of a letter is chosen: 0 oldest range first (always for decals),
// otherwise the PlateMethod setting (1 by month series).
int InvPlateMethodFor(QChar letter);

// The month-series numbers searched for a letter in a month (1-12), in order. The start
// is the month less one for commercial plates (C) and for February to October, else 10;
// the search begins one below the start and counts down, continuing at 9 below 0.
// May gives 3 2 1 0 9 8 7 6 5 4; January, November and December 9 .. 0; commercial
// plates in December 10 .. 1.
QList<int> InvMonthSeriesOrder(QChar letter, int month);
