#pragma once
// An enciphering table with the error events of its editing (TErrorEvents.h), like the
// data modules' TModuleTable: a post, an edit (the record lock) or a delete that the
// database refuses is handed to the module's handler, which may report it and abandon the
// action (silent EAbort; the dataset keeps the state it had).

#include "crypto/TEncTable.h"
#include "data/TErrorEvents.h"

class TRegtEncTable : public TErrorEvents<TEncTable> {
public:
    using TErrorEvents<TEncTable>::TErrorEvents;
};
