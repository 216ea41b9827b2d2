/*
 * Hands a form registry three window factories, each of which builds its window over the data
 * module or returns null while there is none.
 */
#include "MaintForms.h"

#include "TfrmInsurance.h"
#include "TfrmLienholder.h"
#include "TfrmOwner.h"
#include "data/TdmPELLOXData.h"

void RegisterMaintForms(const MaintFormRegistration& registerForm)
{
    // The module is tested when a window is requested, so registration may come before the module
    // exists.
    registerForm(QStringLiteral("TfrmOwner"), [](QWidget* parent) -> QWidget* {
        return dmPELLOXData ? new TfrmOwner(*dmPELLOXData, parent) : nullptr;
    });
    registerForm(QStringLiteral("TfrmLienholder"), [](QWidget* parent) -> QWidget* {
        return dmPELLOXData ? new TfrmLienholder(*dmPELLOXData, parent) : nullptr;
    });
    registerForm(QStringLiteral("TfrmInsurance"), [](QWidget* parent) -> QWidget* {
        return dmPELLOXData ? new TfrmInsurance(*dmPELLOXData, parent) : nullptr;
    });
}
