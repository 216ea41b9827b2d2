#pragma once
// A table whose listed memo columns are stored enciphered (TEncDataSet.h).
//
//   TEncTable RegtTbl(database, "MAREGT");
//   RegtTbl.Open();                                              // group 1: enciphered
//   QString dl = RegtTbl.FieldByName("Owner1DL")->AsString();    // plain text
//   QDate dob = RegtTbl.FieldByName("Owner1DOBCalc")->AsDate();  // companion of a date

#include "crypto/TEncDataSet.h"

class TEncTable : public TEncDataSet<db::Table> {
public:
    using TEncDataSet::TEncDataSet;
};
