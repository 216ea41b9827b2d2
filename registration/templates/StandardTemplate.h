#pragma once
// The default registration template every company has. Company Maintenance makes sure
// of it each time a company is saved, so that a new company starts with the template
// "STANDARD TEMPLATE" that the registration wizard proposes.

#include "TdmPELLOXRegt.h"

// When MAREGTPT holds no template of the company with DefaultTemplate true, appends and
// posts one: CompanyID the company, Name "STANDARD TEMPLATE", DefaultTemplate true,
// VehFuelType "G", VehOdometerStatus "A", every other column empty. Works on the
// module's template table RegtTemplateRegtTbl, whose filter is cleared and which is
// closed afterwards. True when a template was appended; database errors pass on.
bool EnsureStandardTemplate(int companyId, TdmPELLOXRegt* regt = dmPELLOXRegt);
