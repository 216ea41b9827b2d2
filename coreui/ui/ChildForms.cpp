#include "ChildForms.h"

namespace {

class NoChildForms final : public IChildForms {
public:
    QWidget* ShowChildForm(const QString&) override { return nullptr; }
    QWidget* FindChildForm(const QString&) const override { return nullptr; }
};

NoChildForms noChildForms;
IChildForms* installed = nullptr;

} // namespace

IChildForms& ChildForms()
{
    return installed ? *installed : noChildForms;
}

void InstallChildForms(IChildForms* forms)
{
    installed = forms;
}
