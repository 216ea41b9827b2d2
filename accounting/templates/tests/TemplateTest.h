/*
 * Replaces the seed file of the template elements before a test body runs, so that the tests can
 * name elements by fixed numbers. Tests then open the tables through m_module, and UseKind
 * switches the module to another kind first where a test needs it.
 */
#pragma once
// The accounting fixture with a seed of elements of every use the template slots offer,
// and the scripted prompt service.

#include "AccountingTest.h"
#include "ui/ScriptedPromptService.h"

#include <QFile>

class TemplateTest : public AccountingTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first; its seed for this table, if any, is then overwritten by
        // Truncate.
        AccountingTest::SetUp();
        QFile seed(m_dir.filePath(QStringLiteral("TBLS/AIPostTmpltDef.txt")));
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Elements 9 and 19 are the unprotected ones, and 19 has no description. The tests count
        // on these numbers, so new rows belong at the end.
        seed.write("SeqNo,ElementType,DisplayDescription,RecSourceID,RecFieldNo,StartPos,EndPos,DataConversion,"
                   "ConstantText,Characteristics,EntryProtected\n"
                   "1,CompanyNo,Store 1,,,,,,001,,True\n"
                   "2,JournalNo,Journal GJ,,,,,,GJ,,True\n"
                   "3,Date,Deal Date,1,3.13,,,yyyymmdd,,,True\n"
                   "4,DocType,Doc JE,,,,,,JE,,True\n"
                   "5,M13Flag,Yes,,,,,,Y,,True\n"
                   "6,M13Flag,No,,,,,,N,,True\n"
                   "7,Amount,Cash Price,1,5.2,,,*100,,,True\n"
                   "8,Amount,Trade Allowance,1,5.3,,,,,,True\n"
                   "9,AccountNo,Cash Account,,,,,,1100,,False\n"
                   "10,Sign,Debit,,,,,,D,,True\n"
                   "11,Sign,Credit,,,,,,C,,True\n"
                   "12,Amount,Doc Fee,1,5.4,,,,,,True\n"
                   "13,Qualifier,Match,,,,,,=,,True\n"
                   "14,QualifierValue,New,,,,,,N,,True\n"
                   "15,Refer,Deal Number,1,3.1,,,,,,True\n"
                   "16,Accrual,Accrual No,,,,,,N,,True\n"
                   "17,ControlNo,Stock Number,1,3.2,,,,,,True\n"
                   "18,Misc,Customer Name,1,4.1,1,20,,,,True\n"
                   "19,Misc,,,,,,,X,,False\n");
        // Closing flushes the text to disk before a test opens the tables.
        seed.close();
    }

    void UseKind(const char* kind)
    {
        // The company stays as it is. Call this before building settings or a template for the
        // kind.
        m_module->SetCompany(m_module->Company(), QLatin1String(kind));
    }

    ScriptedPromptService m_prompts;
};
