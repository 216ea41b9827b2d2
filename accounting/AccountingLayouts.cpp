/*
 * Builds the column lists, keys and indexes of the six accounting tables as TableDef values. One
 * function describes one table, AllLayouts gathers the six, and LayoutOf searches that list by
 * name. The functions keep no state and build a new value on each call. The names and order of the
 * columns are a contract with other code: the settings are read by column name, and the posting
 * code fills the status table by names it puts together itself.
 */
#include "AccountingLayouts.h"

namespace accounting {

db::TableDef QjvSettingsLayout()
{
    // PostingOption stands only in this settings table. The posting code reads it for this kind of
    // interface and works with the fixed option "S" for the other.
    return db::TableDef(kQjvTable).AddColumns(QStringLiteral(
        "CMF CHAR(20), Version INTEGER, HostVersion INTEGER, Enabled BOOLEAN, UserID CHAR(20), "
        "LoginName CHAR(35), LoginPassword CHAR(15), HostDmsIpAddress CHAR(35), TimeOut INTEGER, "
        "GroupName CHAR(35), ProductName CHAR(15), ProductServerName CHAR(15), "
        "ProductServerPassword CHAR(35), PortNumber CHAR(10), PostingOption CHAR(1), "
        "PostingTrigger CHAR(10), FileVersion CHAR(10)"));
}

db::TableDef ZzSettingsLayout()
{
    return db::TableDef(kZzTable).AddColumns(QStringLiteral(
        "CMF CHAR(20), Version INTEGER, HostVersion INTEGER, Enabled BOOLEAN, OrigSysID CHAR(15), "
        "ProcSysID CHAR(25), LoginName CHAR(35), LoginPassword CHAR(15), HostDmsIpAddress CHAR(35), "
        "PortNumber CHAR(15), ScriptName CHAR(35), TimeOut INTEGER, BranchNo CHAR(15), "
        "TransCode CHAR(15), TransOptType CHAR(15), ClientID CHAR(15), VCFlag CHAR(10), "
        "PostingTrigger CHAR(10), FileVersion CHAR(10)"));
}

db::TableDef DefinitionLayout()
{
    // SeqNo is the primary key, so two definitions cannot share a number. The second index orders
    // by ElementType first and DisplayDescription second, which suits a list of one element type
    // sorted by description.
    return db::TableDef(kDefTable)
        .AddColumns(QStringLiteral(
            "SeqNo INTEGER, CMF CHAR(8), Version INTEGER, HostVersion INTEGER, ElementType CHAR(20), "
            "DisplayDescription CHAR(30), RecSourceID INTEGER, RecFieldNo CHAR(5), StartPos CHAR(3), "
            "EndPos CHAR(3), DataConversion CHAR(10), ConstantText CHAR(30), Characteristics CHAR(50), "
            "EntryProtected BOOLEAN, ElementTypeCalc CHAR(20), FileVersion CHAR(10)"))
        .SetPrimaryKey({QStringLiteral("SeqNo")})
        .AddIndex({QStringLiteral("DisplayDescriptionIndex"),
                   {QStringLiteral("ElementType"), QStringLiteral("DisplayDescription")}});
}

db::TableDef HeaderLayout()
{
    return db::TableDef(kHdrTable).AddColumns(QStringLiteral(
        "CMF CHAR(8), Version INTEGER, HostVersion INTEGER, SourceCo INTEGER, ReferNoPrefix INTEGER, "
        "ReferNo INTEGER, ReferNoSuffix INTEGER, AcctgDate INTEGER, BankCode INTEGER, JournalNo INTEGER, "
        "VendorNo INTEGER, DocType INTEGER, JrnlDescPrefix INTEGER, JrnlDesc INTEGER, "
        "JrnlDescSuffix INTEGER, M13Flag INTEGER, FileVersion CHAR(10)"));
}

db::TableDef DetailLayout()
{
    QString columns = QStringLiteral(
        "CMF CHAR(8), Version INTEGER, HostVersion INTEGER, TargetCo INTEGER, AccountNo INTEGER, "
        "AllocID INTEGER, Amount1 CHAR(30), Accrual INTEGER, Sign1 INTEGER, QualifierField1 INTEGER, "
        "QualifierNot1 INTEGER, QualifierValue1 INTEGER, ControlNo INTEGER, ControlNo2 INTEGER, "
        "PostDescPrefix INTEGER, PostDesc INTEGER, PostDescSuffix INTEGER, Productivity INTEGER, "
        "StatCount INTEGER");
    // Groups 2 to 5 repeat the same five columns, and arg() puts the number in every %1: k = 2
    // gives Amount2, Sign2, QualifierField2, QualifierNot2 and QualifierValue2. The first group is
    // written out above because Amount1 is CHAR(30) and Accrual stands inside it. The groups must
    // stay between StatCount and TargetCoCalc to keep the column order.
    for (int k = 2; k <= 5; ++k)
        columns += QStringLiteral(", Amount%1 INTEGER, Sign%1 INTEGER, QualifierField%1 INTEGER, "
                                  "QualifierNot%1 INTEGER, QualifierValue%1 INTEGER")
                       .arg(k);
    columns += QStringLiteral(
        ", TargetCoCalc CHAR(3), AccountNoCalc CHAR(20), AccrualCalc CHAR(20), Sign1Calc CHAR(20), "
        "Amount1Calc CHAR(20), ControlNoCalc CHAR(20), ControlNo2Calc CHAR(20), PostDescCalc CHAR(20), "
        "FileVersion CHAR(10)");
    return db::TableDef(kDtlTable).AddColumns(columns);
}

db::TableDef StatusLayout()
{
    QString columns = QStringLiteral(
        "VoucherSeqDate CHAR(10), Reference CHAR(20), SourceCo CHAR(10), VoucherDate CHAR(10), "
        "TransactionDate CHAR(10), TransactionID CHAR(30), DebitAmount CHAR(12), CreditAmount CHAR(12), "
        "Status CHAR(30), ErrorCount INTEGER, ErrorMessage BLOB(1,1)");
    // Each name gives two BLOB columns, so StartWIP becomes StartWIPRequest and StartWIPReply.
    // WriteStatusRow builds the same names from its own list, so a name changed here must change
    // there too.
    for (const char* memo : {"StartWIP", "TransWIP", "PostWIP", "ErrorMsg", "KELBDoc"})
        columns += QStringLiteral(", %1Request BLOB(240,1), %1Reply BLOB(240,1)").arg(QLatin1String(memo));
    return db::TableDef(kStatusTable)
        .AddColumns(columns)
        .SetPrimaryKey({QStringLiteral("VoucherSeqDate")})
        .AddIndex({QStringLiteral("VoucherDateIndex"), {QStringLiteral("VoucherSeqDate")}});
}

std::vector<db::TableDef> AllLayouts()
{
    return {QjvSettingsLayout(), ZzSettingsLayout(), DefinitionLayout(),
            DetailLayout(),      HeaderLayout(),     StatusLayout()};
}

db::TableDef LayoutOf(const QString& table)
{
    // The comparison ignores case, so "aipoststatus" finds AIPostStatus.
    for (const db::TableDef& def : AllLayouts())
        if (def.Name().compare(table, Qt::CaseInsensitive) == 0)
            return def;
    return db::TableDef();
}

} // namespace accounting
