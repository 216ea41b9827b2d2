#include "MaintForms.h"

#include "TfrmInsurance.h"
#include "TfrmLienholder.h"
#include "TfrmOwner.h"
#include "data/TdmPELLOXData.h"

void RegisterMaintForms(const MaintFormRegistration& registerForm)
{
    registerForm(QStringLiteral("TfrmOwner"), [](QWidget* parent) -> QWidget* {
        return dmPELLOXData ? new TfrmOwner(parent) : nullptr;
    });
    registerForm(QStringLiteral("TfrmLienholder"), [](QWidget* parent) -> QWidget* {
        return dmPELLOXData ? new TfrmLienholder(parent) : nullptr;
    });
    registerForm(QStringLiteral("TfrmInsurance"), [](QWidget* parent) -> QWidget* {
        return dmPELLOXData ? new TfrmInsurance(parent) : nullptr;
    });
}
