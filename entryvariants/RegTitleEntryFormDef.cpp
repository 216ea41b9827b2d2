/*
 * Derives the title entry form from the registration form on the first call and hands out that
 * same object afterwards. The builder collects the differences (parts to remove, one new group,
 * altered controls), has the registration definition derive a new form from them, and then adjusts
 * the result.
 */
#include "RegTitleEntryFormDef.h"

#include "RegEntryFormDef.h"

namespace {

TEntryControlDef Changed(const TEntryFormDef& from, const char* name)
{
    // A name the registration form lacks gives a default-constructed control, not an error.
    const TEntryControlDef* control = from.Control(QString::fromLatin1(name));
    return control ? *control : TEntryControlDef();
}

TEntryFormDef BuildRegTitleEntryFormDef()
{
    const TEntryFormDef& registration = RegEntryFormDef();

    TEntryFormDef::Differences d;
    d.name = QStringLiteral("frmRegTitleEntryDlg");
    d.caption = QStringLiteral("Title Entry");
    d.removePages = {QStringLiteral("tsLesseeSheet")};
    d.removeGroups = {QStringLiteral("pnlOwnerGarage"), QStringLiteral("gbInsurance"), QStringLiteral("gbPlate")};
    d.removeControls = {QStringLiteral("lblSalesPrice"), QStringLiteral("odnfSalesPrice"), QStringLiteral("odnfFees")};

    TEntryGroupDef updateAddress;
    updateAddress.name = QStringLiteral("pnlUpdateAddress");
    updateAddress.page = QStringLiteral("tsOwnerSheet");
    updateAddress.parent = QStringLiteral("gbOwnerAddress");
    d.addGroups = {updateAddress};

    TEntryControlDef updateBox = Changed(registration, "dbchOwnerUpdateAddress");
    // Only the group changes; the box would otherwise still name its registration group instead of
    // the new panel.
    updateBox.group = updateAddress.name;
    TEntryControlDef owner1Type = Changed(registration, "dblcbOwner1Type");
    owner1Type.codeList = QStringLiteral("MAOWNERTYPETITTBL");
    owner1Type.variant = 2;
    TEntryControlDef owner2Type = Changed(registration, "dblcbOwner2Type");
    owner2Type.codeList = QStringLiteral("MAOWNERTYPETITTBL");
    owner2Type.variant = 3;
    d.addControls = {updateBox, owner1Type, owner2Type};

    TEntryFormDef title = registration.Derive(d);
    // The derived form is a separate object, so this caption change leaves the registration form's
    // page alone.
    for (TEntryPageDef& page : title.pages) {
        if (page.name == QLatin1String("tsLienSheet"))
            page.caption = QStringLiteral("Lien");
    }
    return title;
}

} // namespace

const TEntryFormDef& RegTitleEntryFormDef()
{
    static const TEntryFormDef def = BuildRegTitleEntryFormDef();
    return def;
}
