/*
 * Checks what XmlValueTable takes from a reply: Scan stores elements and attributes under the
 * prefix plus their own name, Find tells an absent value from an empty one, and Value gives the
 * text alone.
 */
#include "XmlValueTable.h"

#include <gtest/gtest.h>

using accounting::XmlValueTable;

TEST(XmlValueTable, EmptyElementIsKeptApartFromMissingOne)
{
    XmlValueTable table;
    ASSERT_TRUE(table.Scan("<StartWIP TransID=\"C1*X*JE77\"><RtnCode>0</RtnCode><ErrorMessage/>"
                           "<Sendline></Sendline></StartWIP>",
                           QStringLiteral("StartWIP_"), false, true));
    EXPECT_EQ(table.Find(QStringLiteral("StartWIP_RtnCode")), QStringLiteral("0"));
    // An empty string means the element came without text, in either spelling; nullopt means it
    // was not there.
    EXPECT_EQ(table.Find(QStringLiteral("StartWIP_ErrorMessage")), QString());
    EXPECT_EQ(table.Find(QStringLiteral("StartWIP_Sendline")), QString());
    EXPECT_EQ(table.Find(QStringLiteral("StartWIP_ErrorCode")), std::nullopt);
    EXPECT_EQ(table.Value(QStringLiteral("StartWIP_TransID")), QStringLiteral("C1*X*JE77"));
}

TEST(XmlValueTable, EchoItemsCdataAndOddAttributeNames)
{
    XmlValueTable table;
    ASSERT_TRUE(table.Scan("<Reply><Echo>StoreNo=01 DMSRecKey=JV9</Echo><Data a:b-c=\"v\"/>"
                           "<Wrap><![CDATA[<Inner><Status>Success</Status></Inner>]]></Wrap><After>x</After></Reply>",
                           QStringLiteral("P_"), false, true));
    EXPECT_EQ(table.Value(QStringLiteral("P_StoreNo")), QStringLiteral("01"));
    EXPECT_EQ(table.Value(QStringLiteral("P_DMSRecKey")), QStringLiteral("JV9"));
    EXPECT_EQ(table.Value(QStringLiteral("P_a:b-c")), QStringLiteral("v"));
    EXPECT_EQ(table.Value(QStringLiteral("P_Status")), QStringLiteral("Success"));
    // Elements after the CDATA part are not taken once its inner document has been read.
    EXPECT_EQ(table.Find(QStringLiteral("P_After")), std::nullopt);
}

TEST(XmlValueTable, MalformedReplyFailsAndEmptyReplyDoesNot)
{
    XmlValueTable table;
    // RtnCode is not closed before its parent ends, which makes the scan fail.
    EXPECT_FALSE(table.Scan("<Reply><RtnCode>0</Reply>", QStringLiteral("P_"), true, true));
    EXPECT_TRUE(table.Scan("", QStringLiteral("P_"), true, true));
}
