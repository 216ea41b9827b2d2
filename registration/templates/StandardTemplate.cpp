/*
 * Makes sure that a company has a default registration template and adds a minimal one when a scan
 * of its rows finds none. The shared template table is filtered to the company and read up to the
 * first default; a guard object closes it and takes the filter off again, whether the routine
 * returns or throws.
 */
#include "StandardTemplate.h"

#include "TdmPELLOXRegt.h"
#include "crypto/TEncTable.h"
#include "db/Field.h"
#include "db/FilterCondition.h"

#include <stdexcept>

namespace {

// Leaves the template table unfiltered and closed however the routine ends.
class CloseUnfiltered {
public:
    explicit CloseUnfiltered(db::Table& table) : m_table(table) {}
    ~CloseUnfiltered()
    {
        try {
            if (m_table.Active())
                m_table.Close();
            m_table.SetFiltered(false);
            m_table.SetFilter({});
        } catch (...) {
            // Tidying up after a failure that is already on its way.
        }
    }
    CloseUnfiltered(const CloseUnfiltered&) = delete;
    CloseUnfiltered& operator=(const CloseUnfiltered&) = delete;

private:
    db::Table& m_table;
};

} // namespace

bool EnsureStandardTemplate(int companyId, TdmPELLOXRegt* regt)
{
    if (!regt)
        throw std::logic_error("standard template without the registration data module");
    db::Table& templates = *regt->RegtTemplateRegtTbl();
    // Created before the table is first touched, so that a failure in Open or Post is tidied up
    // too.
    CloseUnfiltered tidy(templates);
    // The shared table may still be open; it is closed so that the filter is in place when it
    // opens.
    templates.Close();
    templates.SetFilter({db::FilterCondition{QStringLiteral("CompanyID"), db::FilterOp::Equal, companyId}});
    templates.SetFiltered(true);
    templates.Open();
    for (templates.First(); !templates.Eof(); templates.Next()) {
        if (templates.FieldByName(QStringLiteral("DefaultTemplate"))->AsBoolean())
            return false;
    }
    templates.Append();
    templates.FieldByName(QStringLiteral("CompanyID"))->SetAsInteger(companyId);
    templates.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("STANDARD TEMPLATE"));
    templates.FieldByName(QStringLiteral("DefaultTemplate"))->SetAsBoolean(true);
    templates.FieldByName(QStringLiteral("VehFuelType"))->SetAsString(QStringLiteral("G"));
    templates.FieldByName(QStringLiteral("VehOdometerStatus"))->SetAsString(QStringLiteral("A"));
    templates.Post();
    return true;
}
