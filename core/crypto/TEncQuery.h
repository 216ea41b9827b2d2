#pragma once
// A query whose listed memo columns are deciphered when read (and enciphered when
// written, for callers that fill its rows); TEncDataSet.h.

#include "crypto/TEncDataSet.h"

class TEncQuery : public TEncDataSet<db::Query> {
public:
    using TEncDataSet::TEncDataSet;
};
