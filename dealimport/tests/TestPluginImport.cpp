// Each plug-in library, loaded by the program's importer from IMPORT/, imports its DMS's
// sample export (scrambled as that DMS scrambles) into MAIMPEXP: the rows hold the mapped
// values, the export is deleted, and the deals claimed in Import Registration stay staged
// for this workstation.

#include "DealImportTest.h"
#include "TKELBImport.h"
#include "TfrmRegtImport.h"
#include "env/TKELBApplication.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

// Every fixture and case of this file is local to it.
namespace {

namespace {

struct PluginCase {
    const char* code;       // ImportExt
    const char* fixture;    // the sample export
    const char* prefix;     // of its deal numbers
    const char* dmsCode;
    // Expected values of deal 1 (non-lease, co-buyer dropped or kept), deal 2 (lease, the
    // co-buyer is the lessee) and deal 3 (company buyer).
    std::vector<std::tuple<int, const char*, const char*>> expected;
};

// The LZQ mapping: ImportVersion 2 adds the trade-in to the price; a lease clears both.
const std::vector<std::tuple<int, const char*, const char*>> LzqMapping = {
    {1, "Owner1LastName", "MARCHETTI JR"}, {1, "Owner1FirstName", "MARY"},    {1, "Owner1Type", "I"},
    {1, "Owner2LastName", ""},             {1, "VehSalesPrice", "25495.00"},  {1, "VehStockNbr", "MAS11422907"},
    {2, "Owner1Type", "L"},                {2, "Owner1LastName", "HARBOR AUTO LEASING"},
    {2, "Owner1DL", "LS20417"},            {2, "Lessee1LastName", "OKAFOR"},  {2, "Lessee1FirstName", "DANIEL"},
    {2, "Lessee1DOBCalc", "06/30/1988"},   {2, "LesseeAddr1", "7 WETHERELL ST"},
    {2, "VehStockNbr", "NHNHL0448120"},    {2, "VehSalesPrice", ""},           {2, "TaxExemptCode", "L"},
    {3, "Owner1Type", "C"},                {3, "Owner1LastName", "PINE RIDGE LANDSCAPING INC"},
    {3, "VehSalesPrice", "39500.00"},
};

// The generic mapping: prices as the file gave them.
const std::vector<std::tuple<int, const char*, const char*>> GenericMapping = {
    {1, "Owner1LastName", "MARCHETTI JR"}, {1, "Owner1FirstName", "MARY"},   {1, "Owner2LastName", ""},
    {1, "VehSalesPrice", "21995.00"},      {2, "Owner1LastName", "HARBOR AUTO LEASING"},
    {2, "Lessee1FirstName", "DANIEL"},     {2, "VehSalesPrice", "41200.00"}, {2, "TaxExemptCode", "L"},
    {3, "Owner1Type", "C"},                {3, "VehSalesPrice", "34500.00"},
};

const PluginCase Cases[] = {
    {"LZQ", "DEALS1216.LZQ", "L26", "LZQC", LzqMapping},
    {"OJX", "OX121601.OJX", "O26", "OJXC", LzqMapping},
    {"GNX", "gnx_export.Gnx", "G26", "GNXC", GenericMapping},
    {"HXQ", "HXQDEALS.HXQ", "H26", "HXQC", GenericMapping},
    {"JQW", "JQW-1216.JQW", "J26", "JQWC", GenericMapping},
    {"QJV", "QJV1216.QJV", "Q26", "QJVC",
     {{1, "Owner1Type", ""}, {1, "Owner1FirstName", "MARY ANN"}, {1, "Owner2LastName", ""},
      {1, "VehSalesPrice", "21995.00"}, {1, "VehOdometerStatus", "0"}, {1, "VehClass", "00"},
      {1, "VehUsedCond", "M"}, {1, "TradeInTitle", "Y"}, {2, "Owner1Type", "L"}, {2, "Lessee1Type", "I"},
      {2, "Lessee1FirstName", "DANIEL OBI"}, {2, "VehSalesPrice", ""}, {3, "Owner1LastName", ""},
      {3, "StrField2", "PINE RIDGE LANDSCAPING INC"}}},
    {"PJQ", "pjq1216.Pjq", "P26", "PJQC",
     {{1, "Owner1Type", "I"}, {1, "Owner1FirstName", "MARY"}, {1, "Owner2LastName", "MARCHETTI"},
      {1, "Owner2FirstName", "PAUL"}, {1, "VehSalesPrice", "21995.00"}, {1, "VehOdometerStatus", "A"},
      {2, "Owner1Type", "L"}, {2, "VehSalesPrice", "41200.00"}, {2, "VehNewUsed", "N"}, {3, "Owner1LastName", ""},
      {3, "VehNewUsed", "U"}}},
};

// The test names show the DMS code, not the bytes of the case.
void PrintTo(const PluginCase& c, std::ostream* out)
{
    *out << c.code;
}

} // namespace

class PluginImport : public DealImportTest, public ::testing::WithParamInterface<PluginCase> {};

TEST_P(PluginImport, ImportsItsSampleExport)
{
    const PluginCase& c = GetParam();
    CopyFixture(QString::fromLatin1(c.fixture));
    RunPlugin(QString::fromLatin1(c.code));
    EXPECT_FALSE(ImportFileExists(QString::fromLatin1(c.fixture)));

    const QString prefix = QString::fromLatin1(c.prefix);
    const auto deal = [&prefix](int n) { return prefix + QStringLiteral("00") + QString::number(n); };
    // The one box: each deal staged.
    EXPECT_EQ(m_prompts->Texts(), QStringList{QStringLiteral("Deals staged: 3, not staged: 0.\r\n%1: staged\r\n"
                                                             "%2: staged\r\n%3: staged")
                                                  .arg(deal(1), deal(2), deal(3))});
    EXPECT_EQ(Rows(QStringLiteral("Control,DlrNo,DMSCode,Batch")),
              QStringList({deal(1) + QStringLiteral("/D1001/%1/ST4471").arg(QLatin1String(c.dmsCode)),
                           deal(2) + QStringLiteral("/D1001/%1/ST4502").arg(QLatin1String(c.dmsCode)),
                           deal(3) + QStringLiteral("/D1001/%1/ST4519").arg(QLatin1String(c.dmsCode))}));
    // Values every plug-in stores alike: text, enciphered dates, purchase dates.
    EXPECT_EQ(Staged(deal(1), QStringLiteral("VehVIN")), QStringLiteral("1HGCV1F34LA012345"));
    EXPECT_EQ(Staged(deal(1), QStringLiteral("Owner1DOBCalc")), QStringLiteral("04/12/1981"));
    EXPECT_EQ(Staged(deal(1), QStringLiteral("VehPurchaseDate")), QStringLiteral("12/14/2026"));
    EXPECT_EQ(Staged(deal(3), QStringLiteral("OwnerCity")), QStringLiteral("SHIRLEY"));
    for (const auto& [n, column, value] : c.expected)
        EXPECT_EQ(Staged(deal(n), QLatin1String(column)), QLatin1String(value)) << "deal " << n << " " << column;

    // Claimed for this workstation in Import Registration, the deals stay staged.
    TfrmRegtImport dialog(DataFolder(), m_app->MachineCode());
    dialog.show();
    EXPECT_FALSE(dialog.btnImport->isEnabled());
    QTest::mouseClick(dialog.btnSelectAll, Qt::LeftButton);
    EXPECT_EQ(dialog.OwnSelections(), 3);
    QTest::mouseClick(dialog.btnImport, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QString claimed = QStringLiteral("/") + m_app->MachineCode();
    EXPECT_EQ(Rows(QStringLiteral("Control,HardwareID")),
              QStringList({deal(1) + claimed, deal(2) + claimed, deal(3) + claimed}));
    EXPECT_EQ(Staged(deal(2), QStringLiteral("Owner1LastName")), QStringLiteral("HARBOR AUTO LEASING"));
}

INSTANTIATE_TEST_SUITE_P(SevenDms, PluginImport, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<PluginCase>& info) { return std::string(info.param.code); });

namespace {

// The plug-ins with mappings of their own shape, each on its two-deal sample.
struct OwnMappingCase {
    const char* code;
    const char* fixture;
    std::vector<std::tuple<const char*, const char*, const char*>> expected;  // deal, column, value
};

const OwnMappingCase OwnMappingCases[] = {
    // Header form rewritten; names split; "d" dates of birth and "D" dates; the lease's
    // leasing company from the second lienholder; the price holds the trade-in.
    {"UXJ", "UXJ0302.UXJ",
     {{"U27001", "DMSCode", "UXJC"},          {"U27001", "Owner1Type", "I"},
      {"U27001", "Owner1LastName", "DOE"},    {"U27001", "Owner1FirstName", "JOHN"},
      {"U27001", "Owner1MiddleName", "Q"},    {"U27001", "VehStockNbr", "  S12345678"},
      {"U27001", "Owner1DOBCalc", "03/15/1985"}, {"U27001", "VehPurchaseDate", "03/02/2026"},
      {"U27001", "VehSalesPrice", "21000.00"}, {"U27001", "FlagField1", ""},
      {"U27002", "Owner1Type", "L"},          {"U27002", "TaxExemptCode", "L"},
      {"U27002", "Lessee1LastName", "ACME LEASING"}, {"U27002", "Lessee1Type", "C"},
      {"U27002", "Owner1LastName", "NORTH BANK LEASING"}, {"U27002", "OwnerCity", "BOSTON"},
      {"U27002", "LesseeCity", "LYNN"},       {"U27002", "Lien2Name", ""}}},
    {"VQX", "VQX0302.VQX",
     {{"V27001", "DMSCode", "VQXC"},          {"V27001", "VehFuelType", "B"},
      {"V27001", "TransType", "NA"},          {"V27001", "Owner1LastName", "ACME PLUMBING INC"},
      {"V27001", "Owner1PhoneType", "HOM"},   {"V27001", "DwellCity", "PEABODY"},
      {"V27001", "OwnerAddr1", "PO BOX 7"},   {"V27001", "VehSalesPrice", "19990.00"},
      {"V27002", "VehFuelType", "G"},         {"V27002", "TransType", "TA"},
      {"V27002", "Owner1PhoneType", "CELL"},  {"V27002", "Owner2PhoneType", "HOM"},
      // Already pointed in the file: kept as it stands.
      {"V27002", "VehSalesPrice", "15000.00"}}},
    {"DQJ", "DQJ0302.DQJ",
     {{"Q27001", "DMSCode", "DQJC"},          {"Q27001", "Owner1Type", "I"},
      {"Q27001", "Owner1FirstName", "ALICE"}, {"Q27001", "VehStockNbr", "  S11122233"},
      {"Q27001", "Lien1Name", ""},            {"Q27002", "Owner1Type", "L"},
      {"Q27002", "Lessee1Type", "C"},         {"Q27002", "Lessee1LastName", "NORTHEAST DELIVERY LLC"},
      {"Q27002", "Owner1LastName", "FIRST BANK"}, {"Q27002", "Owner1DL", "L01"},
      {"Q27002", "TaxExemptCode", "L"},       {"Q27002", "Lien1Name", ""}}},
    {"XRZ", "XRZ0302.XRZ",
     {{"X27001", "DMSCode", "XRZC"},          {"X27001", "VehStockNbr", "MAS55566677"},
      {"X27001", "MotorHomeBody", "MAS55566688"}, {"X27001", "StrField1", ""},
      {"X27002", "TaxExemptCode", "L"},       {"X27002", "Owner1LastName", "NORTH BANK LEASING"},
      {"X27002", "Lessee1LastName", ""}}},
};

void PrintTo(const OwnMappingCase& c, std::ostream* out)
{
    *out << c.code;
}

} // namespace

class OwnMappingPluginImport : public DealImportTest, public ::testing::WithParamInterface<OwnMappingCase> {};

TEST_P(OwnMappingPluginImport, ImportsItsSampleExport)
{
    const OwnMappingCase& c = GetParam();
    CopyFixture(QString::fromLatin1(c.fixture));
    RunPlugin(QString::fromLatin1(c.code));
    ASSERT_EQ(m_prompts->Texts().size(), 1);
    EXPECT_TRUE(m_prompts->LastText().startsWith(QStringLiteral("Deals staged: 2, not staged: 0.\r\n")))
        << m_prompts->LastText().toStdString();
    EXPECT_FALSE(ImportFileExists(QString::fromLatin1(c.fixture)));
    EXPECT_EQ(Rows(QStringLiteral("Control")).size(), 2);
    for (const auto& [deal, column, value] : c.expected)
        EXPECT_EQ(Staged(QLatin1String(deal), QLatin1String(column)), QLatin1String(value)) << deal << " " << column;
}

INSTANTIATE_TEST_SUITE_P(FourDms, OwnMappingPluginImport, ::testing::ValuesIn(OwnMappingCases),
                         [](const ::testing::TestParamInfo<OwnMappingCase>& info) {
                             return std::string(info.param.code);
                         });

} // namespace
