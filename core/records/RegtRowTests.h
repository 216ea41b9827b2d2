#pragma once
// Tests on the current row of a registration dataset (MAREGT and the tables of its
// layout). A missing column raises EDatabaseError.

namespace db {
class DataSet;
}

// True when PlateTypeKELB is none of the standard types "CON", "PAS", "LVN", "MCN",
// "PAN", "TRN", "PEV" (an empty plate type is not a standard one).
bool IsNonStandardPlateType(const db::DataSet& row);

// True when LifetimeRegt is "Y".
bool IsLifetimeRegistration(const db::DataSet& row);

// True when the row has a ValidatedTransKey (not blank) and its Status is not "Z".
bool IsValidatedNotComplete(const db::DataSet& row);

// True when Status is "Z".
bool IsStatusComplete(const db::DataSet& row);
