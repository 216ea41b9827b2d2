#pragma once
// A data root for company set-up: the company, location, registration, template and
// inventory-range tables in DATA, the shipped reference tables in TBLS, the company,
// reference and registration modules, and the string libraries of the build. No company
// is on file; AddCompany puts one there.

#include "DataRootTest.h"
#include "EncTestSupport.h"
#include "QStringPrinter.h"

#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <memory>

namespace db {
class Database;
}

// The form's child of that name (a failure when there is none).
template <typename T = QWidget>
T* Find(QWidget& form, const char* name)
{
    T* widget = form.findChild<T*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// A click on the form's button of that name.
inline void Click(QWidget& form, const char* name)
{
    QTest::mouseClick(Find<QPushButton>(form, name), Qt::LeftButton);
}

class CompanyTest : public DataRootTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<db::Database> Data() const;
    // A company row (with its default location "MAIN" when withLocation).
    void AddCompany(int id, const QString& name, const QString& kelbCode, bool withLocation = true);
    // Rows of a query, columns joined by "/".
    QStringList Rows(const QString& sql) const;

    std::unique_ptr<ScopedInitEnc> m_enc;
};
