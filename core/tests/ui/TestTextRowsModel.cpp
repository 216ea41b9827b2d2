#include "ui/TextRowsModel.h"

#include "QStringPrinter.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

// Every fixture and case of this file is local to it.
namespace {

namespace {

QStringList g_logged;

void Record(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_logged << message;
}

class TextRowsModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tester = std::make_unique<QAbstractItemModelTester>(&m_model,
                                                              QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    QStringList Column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < m_model.rowCount(); ++row)
            texts << m_model.index(row, column).data().toString();
        return texts;
    }

    TextRowsModel m_model{{QStringLiteral("Order"), QStringLiteral("Status")}};
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

} // namespace

// The rows come in the order given, each with its texts under the captions and its kept
// values on the user roles; a row with fewer texts shows empty cells.
TEST_F(TextRowsModelTest, RowsShowTheirTextsAndKeepTheirValues)
{
    m_model.SetRows({{{"0002", "Sent"}, {7, "S"}}, {{"0001"}, {3}}, {{"0003", "New"}, {9, "N"}}});
    EXPECT_EQ(m_model.rowCount(), 3);
    EXPECT_EQ(m_model.columnCount(), 2);
    EXPECT_EQ(m_model.headerData(1, Qt::Horizontal).toString(), "Status");
    EXPECT_EQ(Column(0), (QStringList{"0002", "0001", "0003"}));
    EXPECT_EQ(Column(1), (QStringList{"Sent", "", "New"}));
    EXPECT_EQ(m_model.index(2, 1).data(Qt::UserRole).toInt(), 9);
    EXPECT_EQ(m_model.index(2, 0).data(Qt::UserRole + 1).toString(), "N");
    EXPECT_EQ(m_model.flags(m_model.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);

    struct Case {
        QVariant value;
        int which;
        int row;
    };
    const Case cases[] = {{7, 0, 0}, {9, 0, 2}, {"S", 1, 0}, {"N", 1, 2}, {4, 0, -1}, {"S", 0, -1}, {"X", 2, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString() + " as value " + std::to_string(c.which));
        EXPECT_EQ(m_model.RowOf(c.value, c.which), c.row);
    }
    // Outside the rows there is nothing, and asking does no harm.
    EXPECT_EQ(m_model.Text(3, 0), QString());
    EXPECT_EQ(m_model.Text(-1, 0), QString());
    EXPECT_FALSE(m_model.Value(1, 1).isValid());
    EXPECT_FALSE(m_model.Value(-1).isValid());
    m_model.SetRowLook(5, Qt::BackgroundRole, QBrush(Qt::cyan));
    // Views ask about the root index as well: it is no cell, and nothing is logged.
    g_logged.clear();
    const QtMessageHandler before = qInstallMessageHandler(Record);
    const Qt::ItemFlags rootFlags = m_model.flags(QModelIndex());
    const QVariant rootData = m_model.data(QModelIndex());
    qInstallMessageHandler(before);
    EXPECT_EQ(rootFlags, Qt::NoItemFlags);
    EXPECT_FALSE(rootData.isValid());
    EXPECT_EQ(g_logged, QStringList());

    // New rows replace the old ones with a reset, looks included; new captions take the
    // rows away.
    m_model.SetRowLook(0, Qt::BackgroundRole, QBrush(Qt::cyan));
    QSignalSpy resets(&m_model, &QAbstractItemModel::modelReset);
    m_model.SetRows({{{"0004", "Received"}, {11}}});
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(Column(0), QStringList{"0004"});
    EXPECT_FALSE(m_model.index(0, 0).data(Qt::BackgroundRole).isValid());
    m_model.SetCaptions({QStringLiteral("Name")});
    EXPECT_EQ(m_model.rowCount(), 0);
    EXPECT_EQ(m_model.columnCount(), 1);
}

// A row's look shows in every cell of the row and goes again when taken away, each
// change told for the row alone.
TEST_F(TextRowsModelTest, ARowsLookIsItsOwn)
{
    m_model.SetRows({{{"0001", "Sent"}, {1}}, {{"0002", "New"}, {2}}});
    QSignalSpy changes(&m_model, &QAbstractItemModel::dataChanged);
    m_model.SetRowLook(1, Qt::BackgroundRole, QBrush(Qt::cyan));
    m_model.SetRowLook(1, Qt::ForegroundRole, QBrush(Qt::red));
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).toModelIndex(), m_model.index(1, 0));
    EXPECT_EQ(changes.at(0).at(1).toModelIndex(), m_model.index(1, 1));
    for (int column : {0, 1}) {
        EXPECT_EQ(m_model.index(1, column).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::cyan));
        EXPECT_EQ(m_model.index(1, column).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        EXPECT_FALSE(m_model.index(0, column).data(Qt::BackgroundRole).isValid());
    }
    m_model.SetRowLook(1, Qt::BackgroundRole, QVariant());
    EXPECT_FALSE(m_model.index(1, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(m_model.index(1, 0).data(Qt::ForegroundRole).isValid());
}

// One cell takes a new text and tells it for that cell alone; a row that had fewer texts
// grows to it, and a cell outside the grid stays as it was.
TEST_F(TextRowsModelTest, OneCellTakesANewText)
{
    m_model.SetRows({{{"0001", "Sent"}, {1}}, {{"0002"}, {2}}});
    QSignalSpy changes(&m_model, &QAbstractItemModel::dataChanged);
    m_model.SetText(0, 1, QStringLiteral("Received"));
    m_model.SetText(1, 1, QStringLiteral("New"));
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).toModelIndex(), m_model.index(0, 1));
    EXPECT_EQ(changes.at(0).at(1).toModelIndex(), m_model.index(0, 1));
    EXPECT_EQ(Column(1), (QStringList{"Received", "New"}));
    EXPECT_EQ(Column(0), (QStringList{"0001", "0002"}));
    EXPECT_EQ(m_model.Value(1).toInt(), 2);

    const int outside[][2] = {{2, 0}, {-1, 0}, {0, 2}, {0, -1}};
    for (const auto& cell : outside)
        m_model.SetText(cell[0], cell[1], QStringLiteral("X"));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(m_model.rowCount(), 2);
    EXPECT_EQ(m_model.Text(0, 2), QString());
}

} // namespace
