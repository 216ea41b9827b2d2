// The table of transaction types: every code with what the list, its window and the entry
// windows did with it, and the rows any other code falls back to.

#include "records/RegtTexts.h"
#include "records/RegtTransTypes.h"

#include <gtest/gtest.h>

#include <QStringList>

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
    {"s", Reg, TTransWizard::None, -1, "TfrmRegEntryDlg", Old, New, "NA", false, "", "", -1, "", true, false, false, true},
    {"CPX", Reg, TTransWizard::None, -1, "TfrmRegEntryDlg", Old, New, "NA", false, "", "", -1, "", true, false, false, true},
};

// What the transmission, the validation, the reports, the inventory and the import
// settings did with each code: the host record it was sent as, its requirement, routine
// and page columns of the validation rules, its RMV class, whether it issued a plate,
// and its caption and places in the default import-type lists (file, salvage, dealer).
struct Rules {
    const char* code;
    const char* hostRecord;
    const char* req;
    const char* func;
    const char* page;
    const char* rmvClass;
    bool issuesPlate;
    const char* importCaption;
    TImportPlaces places;
};

const Rules TypeRules[] = {
    {"NA", "REGT", "RegReq", "RegFunc", "RegTab", "RI", true, "Title and Registration", {1, 0, 1}},
    {"TA", "REGT", "RegReq", "RegFunc", "RegTab", "RA", false, "", {}},
    {"NR", "REGT", "RegReq", "RegFunc", "RegTab", "RI", false, "", {}},
    {"S", "RENC", "RenReq", "RenFunc", "RegTab", "ZZ", false, "Renewal", {2, 0, 0}},
    {"CP", "REGT", "PCReq", "PCFunc", "RegTab", "RC", false, "Registration Cancellation", {3, 0, 0}},
    {"RI", "REGT", "ReiReq", "ReiFunc", "RegTab", "RT", false, "", {}},
    {"LR", "REGT", "DupReq", "DupFunc", "RegTab", "RD", false, "Duplicate Title", {4, 2, 0}},
    {"DR", "REGT", "DupRegReq", "DupRegFunc", "RegTab", "RP", false, "", {}},
    {"L", "REGT", "TitleReq", "TitleFunc", "TitTab", "R", false, "", {}},
    {"LS", "REGT", "SalReq", "SalFunc", "SalTab", "SA", false, "Salvage Title", {0, 1, 0}},
    {"D", "DDOC", "RegReq", "RegFunc", "RegTab", "", false, "", {}},
    // Any other code: sent and validated as a registration, of no class, issuing no plate.
    {"XX", "REGT", "RegReq", "RegFunc", "RegTab", "", false, "", {}},
    {"S ", "REGT", "RegReq", "RegFunc", "RegTab", "", false, "", {}},
    {"na", "REGT", "RegReq", "RegFunc", "RegTab", "", false, "", {}},
    {"", "REGT", "RegReq", "RegFunc", "RegTab", "", false, "", {}},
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

TEST(RegtTransTypes, EveryCodeCarriesItsHostValidationReportAndImportRules)
{
    for (const Rules& r : TypeRules) {
        SCOPED_TRACE(std::string("\"") + r.code + "\"");
        const QString code = QString::fromLatin1(r.code);
        const TTransTypeInfo& type = TransTypeOf(code);
        EXPECT_EQ(QString(type.hostRecord), QString::fromLatin1(r.hostRecord));
        EXPECT_STREQ(type.ruleColumns.req, r.req);
        EXPECT_STREQ(type.ruleColumns.func, r.func);
        EXPECT_STREQ(type.ruleColumns.page, r.page);
        EXPECT_EQ(QString(type.rmvClass), QString::fromLatin1(r.rmvClass));
        EXPECT_EQ(type.issuesPlate, r.issuesPlate);
        EXPECT_EQ(RegtTransType::IssuesPlate(code), r.issuesPlate);
        EXPECT_EQ(QString(type.importCaption), QString::fromLatin1(r.importCaption));
        EXPECT_EQ(type.importPlaces.file, r.places.file);
        EXPECT_EQ(type.importPlaces.salvage, r.places.salvage);
        EXPECT_EQ(type.importPlaces.dealer, r.places.dealer);
    }
    // Every row of the table is checked above.
    for (const TTransTypeInfo& type : TransTypes())
        EXPECT_TRUE(std::any_of(std::begin(TypeRules), std::end(TypeRules),
                                [&type](const Rules& r) { return type.code == QLatin1String(r.code); }))
            << QString(type.code).toStdString();
}

// A row's class on the reports is read from its trimmed type; a row without a type is an
// initial registration, a code the table does not know has no class.
TEST(RegtTransTypes, TheRmvClassOfARowsType)
{
    const struct {
        const char* type;
        const char* rmvClass;
    } cases[] = {{"NA", "RI"}, {" NA ", "RI"}, {"S ", "ZZ"}, {"", "RI"}, {"  ", "RI"}, {"LS", "SA"},
                 {"D", ""},    {"XX", ""},     {"na", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(QString(RmvClassOf(QString::fromLatin1(c.type))), QString::fromLatin1(c.rmvClass)) << c.type;

    // The bundle report's lines, in their order, and every type's class among them.
    const char* const lines[][3] = {
        {"RI", "-INITIAL", "TITLE REG(RI)"},      {"RA", "-TRANSFER", "TRANSFERS(RA)"},
        {"ZZ", "-RENEWAL", "RENEWALS (ZZ)"},      {"RC", "-CANCEL", "CANCELS  (RC)"},
        {"RT", "-REINSTATEMENT", "REINSTATE(RT)"}, {"RD", "-DUP TITLE", "DUP TITLE(RD)"},
        {"RP", "-DUP REGT", "DUP REGT (RP)"},     {"R", "-TIT ONLY", "TITLE ONLY(R)"},
        {"SA", "-SALVAGE TRANS", "SAL ONLY(SA)"},
    };
    ASSERT_EQ(RmvClasses().size(), std::size(lines));
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        EXPECT_EQ(QString(RmvClasses()[i].code), QString::fromLatin1(lines[i][0]));
        EXPECT_EQ(QString(RmvClasses()[i].bundleWord), QString::fromLatin1(lines[i][1]));
        EXPECT_EQ(QString(RmvClasses()[i].bundleCaption), QString::fromLatin1(lines[i][2]));
    }
    for (const TTransTypeInfo& type : TransTypes()) {
        if (type.rmvClass.isEmpty())
            continue;
        EXPECT_TRUE(std::any_of(RmvClasses().begin(), RmvClasses().end(),
                                [&type](const TRmvClass& c) { return c.code == type.rmvClass; }))
            << QString(type.code).toStdString();
    }
}

TEST(RegtTransTypes, TheDefaultImportListsInTheirOrder)
{
    const auto codes = [](TImportList list) {
        QStringList result;
        for (const TTransTypeInfo* type : ImportTypes(list))
            result << QString(type->code);
        return result;
    };
    EXPECT_EQ(codes(TImportList::File), (QStringList{"NA", "S", "CP", "LR"}));
    EXPECT_EQ(codes(TImportList::Salvage), (QStringList{"LS", "LR"}));
    EXPECT_EQ(codes(TImportList::Dealer), (QStringList{"NA"}));
}
