#pragma once
// A data root for the owner, lienholder and insurance windows: MAOWNER, MALIENHD and
// MAINSURE in DATA, the reference tables in TBLS, the string libraries of the build and
// the data module of owners, lienholders and insurers.

#include "DataRootTest.h"
#include "TestTables.h"

#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <memory>

class TdmPELLOXData;

namespace db {
class Database;
}

class MaintTest : public DataRootTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<db::Database> Data() const;

    TdmPELLOXData* m_data = nullptr;
    QStringList Rows(const QString& sql) const;

    // The form's child of that name (a failure when there is none).
    template <typename T = QWidget>
    static T* Find(QWidget& form, const char* name)
    {
        T* widget = form.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void Click(QWidget& form, const char* name)
    {
        QTest::mouseClick(Find<QPushButton>(form, name), Qt::LeftButton);
    }
    // Clears the field and types the text into it (into a combo box's line edit).
    static void Type(QWidget& form, const char* name, const QString& text);
};
