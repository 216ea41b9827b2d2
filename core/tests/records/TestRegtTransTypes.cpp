// The table of transaction types: every code with what the list, its window and the entry
// windows did with it, and the rows any other code falls back to.

#include "records/RegtTexts.h"
#include "records/RegtTransTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

struct Expected {
    const char* code;
    TTransFamily family;
    TTransWizard wizard;
    int wizardMode;
    const char* dialog;
    TEntryMark openMark;  // opened from the list
    TEntryMark newMark;   // opened after its wizard
    const char* conflictGroup;
    bool refusedWhileRegistrationOpen;  // else refused while the renewal window is open
    // The renewal window's page set: page, caption, page index, control suffix and the
    // vin, vin inquiry, stock and documents groups.
    const char* page;
    const char* caption;
    int pageIndex;
    const char* suffix;
    bool vin, vinInquiry, stock, documents;
};

constexpr auto Reg = TTransFamily::Registration;
constexpr auto Ren = TTransFamily::Renewal;
constexpr auto None = TEntryMark::None;
constexpr auto New = TEntryMark::New;
constexpr auto Old = TEntryMark::Existing;

const Expected Types[] = {
    {"NA", Reg, TTransWizard::Registration, -1, "TfrmRegEntryDlg", Old, New, "NA", false, "", "", -1, "", true, false, false, true},
    {"TA", Reg, TTransWizard::Registration, -1, "TfrmRegEntryDlg", Old, New, "NA", false, "", "", -1, "", true, false, false, true},
    {"NR", Reg, TTransWizard::Registration, -1, "TfrmRegEntryDlg", Old, New, "NA", false, "", "", -1, "", true, false, false, true},
    {"S", Ren, TTransWizard::Renewal, 0, "TfrmRenEntryDlg", Old, New, "S", true, "tsRenewal", "Renewal Entry", 0, "", true, false, true, true},
    {"CP", Ren, TTransWizard::Renewal, 2, "TfrmRenEntryDlg", Old, New, "S", true, "tsRegCancel", "Reg Cancellation Entry", 1, "CP", true, false, false, false},
    {"RI", Ren, TTransWizard::Renewal, 5, "TfrmRenEntryDlg", Old, New, "S", true, "tsReinstatement", "Reinstatement Entry", 2, "RI", false, false, false, false},
    {"LR", Ren, TTransWizard::Renewal, 3, "TfrmRenEntryDlg", Old, New, "S", true, "tsDupTitle", "Duplicate Title Entry", 3, "LR", true, true, false, true},
    {"DR", Ren, TTransWizard::Renewal, 4, "TfrmRenEntryDlg", Old, New, "S", true, "tsDupReg", "Duplicate Registration Entry", 4, "Dup", true, true, false, true},
    {"L", TTransFamily::TitleOnly, TTransWizard::Title, -1, "TfrmRegTitleEntryDlg", Old, New, "L", false, "", "", -1, "", true, false, false, true},
    {"LS", TTransFamily::SalvageTitle, TTransWizard::Salvage, -1, "TfrmSagTitleEntryDlg", None, None, "LS", false, "", "", -1, "", true, false, false, true},
    {"D", TTransFamily::DocDestruction, TTransWizard::None, -1, "TfrmRegEntryDlg", Old, New, "NA", false, "", "", -1, "", true, false, false, true},
    // Any other code: a registration opened in the registration window. Codes are compared
    // exactly: no trimming, case counts.
    {"", Reg, TTransWizard::None, -1, "TfrmRegEntryDlg", Old, New, "NA", false, "", "", -1, "", true, false, false, true},
    {"XX", Reg, TTransWizard::None, -1, "TfrmRegEntryDlg", Old, New, "NA", false, "", "", -1, "", true, false, false, true},
    {"S ", Reg, TTransWizard::None, -1, "TfrmRegEntryDlg", Old, New, "NA", false, "", "", -1, "", true, false, false, true},
    {"ls", Reg, TTransWizard::None, -1, "TfrmRegEntryDlg", Old, New, "NA", false, "", "", -1, "", true, false, false, true},
};

} // namespace

TEST(RegtTransTypes, EveryCodeAsTheProgramTreatedIt)
{
    for (const Expected& e : Types) {
        SCOPED_TRACE(std::string("\"") + e.code + "\"");
        const QString code = QString::fromLatin1(e.code);
        const TTransTypeInfo& type = TransTypeOf(code);
        EXPECT_EQ(&TransTypeOf(QLatin1StringView(e.code)), &type);
        EXPECT_EQ(type.family, e.family);
        EXPECT_EQ(RegtTransType::IsRenewalFamily(code), e.family == Ren);
        EXPECT_EQ(type.wizard, e.wizard);
        EXPECT_EQ(type.wizardMode, e.wizardMode);
        EXPECT_EQ(QString(type.dialog), QString::fromLatin1(e.dialog));
        EXPECT_EQ(EntryMarkOf(type, false), e.openMark);
        EXPECT_EQ(EntryMarkOf(type, true), e.newMark);
        EXPECT_EQ(QString(type.conflictGroup), QString::fromLatin1(e.conflictGroup));
        EXPECT_EQ(ConflictsWithRegistrationEntry(type), e.refusedWhileRegistrationOpen);
        // The conflict group's own row leads to the same side.
        EXPECT_EQ(ConflictsWithRegistrationEntry(TransTypeOf(type.conflictGroup)), e.refusedWhileRegistrationOpen);
        EXPECT_EQ(QString(type.pages.page), QString::fromLatin1(e.page));
        EXPECT_EQ(QString(type.pages.caption), QString::fromLatin1(e.caption));
        EXPECT_EQ(type.pages.pageIndex, e.pageIndex);
        EXPECT_EQ(QString(type.pages.controlSuffix), QString::fromLatin1(e.suffix));
        EXPECT_EQ(type.pages.vinShown, e.vin);
        EXPECT_EQ(type.pages.vinInquiryShown, e.vinInquiry);
        EXPECT_EQ(type.pages.stockShown, e.stock);
        EXPECT_EQ(type.pages.documentsShown, e.documents);
        // The text is the one TransTypeText gives (the scratch row's code has none).
        EXPECT_EQ(QString(type.text), TransTypeText(code));
    }
}

// Each code has one row; each renewal wizard mode and each renewal page belongs to one
// type, and the wizard's mode leads back to the type.
TEST(RegtTransTypes, CodesModesAndPagesAreUnique)
{
    std::set<QString> codes, pages;
    std::set<int> modes, pageIndexes;
    for (const TTransTypeInfo& type : TransTypes()) {
        SCOPED_TRACE(QString(type.code).toStdString());
        EXPECT_FALSE(type.code.isEmpty());
        EXPECT_TRUE(codes.insert(QString(type.code)).second);
        EXPECT_EQ(&TransTypeOf(type.code), &type);
        if (type.wizard != TTransWizard::Renewal)
            continue;
        EXPECT_TRUE(modes.insert(type.wizardMode).second);
        EXPECT_TRUE(pages.insert(QString(type.pages.page)).second);
        EXPECT_TRUE(pageIndexes.insert(type.pages.pageIndex).second);
        EXPECT_EQ(TransTypeOfRenewalMode(type.wizardMode), type.code);
    }
    // Every row of the table is checked above.
    for (const QString& code : codes)
        EXPECT_TRUE(std::any_of(std::begin(Types), std::end(Types),
                                [&code](const Expected& e) { return code == QLatin1String(e.code); }))
            << code.toStdString();
    EXPECT_EQ(pageIndexes, (std::set<int>{0, 1, 2, 3, 4}));
    // Mode 1 renews an earlier transaction; a mode the wizard does not know makes a renewal.
    for (int mode : {1, -1, 6})
        EXPECT_EQ(TransTypeOfRenewalMode(mode), RegtTransType::Renewal) << mode;
}
