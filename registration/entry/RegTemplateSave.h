#pragma once
// "Save to Template": a new MAREGTPT row of the registration's company built from the
// registration on screen (the entry dialogs call it once TfrmSaveTemplate gave the name).
//
//   TfrmSaveTemplate ask(this);
//   if (ask.exec() == QDialog::Accepted)
//       SaveRegistrationAsTemplate(ask.TemplateName(), row.Table(), row.Addresses());
//
// The new row: Name as given, DefaultTemplate false, and every other template column
// whose name is also a registration column takes that column's stored value (the codes
// the row keeps, dates and amounts as values, never the texts the controls show), text
// cut to the template column's width. Where the two records differ:
//   - the registration keeps its addresses in the address set, not in its address
//     columns (OwnerZip holds its odometer code, OwnerAddr1 and OwnerAddr2 the ends of
//     long e-mail addresses on their way to the host): OwnerAddr1, OwnerAddr2, OwnerCity,
//     OwnerState and OwnerZip come from the owner mailing entry, Lien1Addr1, Lien1City,
//     Lien1State and Lien1Zip from the first lienholder entry, LesseeAddr1, LesseeCity,
//     LesseeState and LesseeZip from the lessee residential entry (the entry the wizard
//     fills from a template), or from the lessee mailing entry when the residential one
//     is empty;
//   - the template's one lessee is the registration's first: LesseeType, LesseeFirstName,
//     LesseeMiddleName, LesseeLastName, LesseeDLState, LesseeDL, LesseeFID and LesseeDOB
//     from Lessee1Type ... Lessee1DOB;
//   - VehOdometerStatus is the odometer status letter of the registration's odometer code
//     (the Flag1 of its ODOMETERCODE row in the Lookup table); the registration's own
//     VehOdometerStatus when the code is not in the list.
// The wizard applies a template the other way round, so a registration made from a
// template and saved again gives the same template (LesseeType aside, which the wizard
// leaves to the clerk).

#include <QString>

class TBlobAddress;

namespace db {
class DataSet;
} // namespace db

// Appends and posts the template row to templates (open; a MAREGTPT dataset) from the
// current row of regt and its address set (null: the address columns stay empty). A
// failure cancels the new row and passes to the caller.
void AppendRegistrationTemplate(db::DataSet& templates, const QString& name, const db::DataSet& regt,
                                const TBlobAddress* addresses);

// The same into dmPELLOXRegt's RegtTemplateRegtTbl (opened for the append and closed
// again when it was closed), from a window's own registration row and its address set.
void SaveRegistrationAsTemplate(const QString& name, const db::DataSet& regt, const TBlobAddress* addresses);

// The odometer status letter (Flag1) of an odometer code in the Lookup table of the
// reference tables (dmPELLOXTbls, else the TBLS folder); "" when the code is not listed.
QString OdometerStatusOfCode(const QString& code);
