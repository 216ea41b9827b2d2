// The registration entry dialog's pages built from the definition table, offscreen:
// every control and group of a page stands on that page's widget under its own name,
// and each page is rendered to screenshots/regentry-<page>.png in the program folder.

#include "DataRootTest.h"
#include "RegEntryFormDef.h"
#include "entryform/TEntryForm.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace {

class RegEntryFormRenderTest : public DataRootTest {};

TEST_F(RegEntryFormRenderTest, EveryPageHoldsItsControlsAndRenders)
{
    const TEntryFormDef& def = RegEntryFormDef();
    QWidget host;
    host.setObjectName(def.name);
    host.setWindowTitle(def.caption);
    auto* layout = new QVBoxLayout(&host);
    TEntryForm form(def, &host);
    ASSERT_NE(form.Pages(), nullptr);
    layout->addWidget(form.Pages());
    host.resize(900, 700);
    host.show();
    QApplication::processEvents();

    EXPECT_EQ(form.Pages()->objectName(), QStringLiteral("pgcRegiEnt"));
    ASSERT_EQ(form.Pages()->count(), def.pages.size());

    const QString folder = qEnvironmentVariable("ZARN_BIN_DIR") + QStringLiteral("/screenshots/");
    ASSERT_TRUE(QDir().mkpath(folder));

    for (int i = 0; i < def.pages.size(); ++i) {
        const TEntryPageDef& pageDef = def.pages[i];
        SCOPED_TRACE(pageDef.name.toStdString());
        QWidget* page = form.Page(pageDef.name);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(form.PageIndex(pageDef.name), i);
        EXPECT_EQ(form.Pages()->tabText(i), pageDef.caption);

        int onPage = 0;
        for (const TEntryGroupDef& group : def.groups) {
            if (group.page != pageDef.name)
                continue;
            QWidget* w = form.Widget(group.name);
            ASSERT_NE(w, nullptr) << group.name.toStdString();
            EXPECT_EQ(w->objectName(), group.name);
            EXPECT_TRUE(page->isAncestorOf(w)) << group.name.toStdString();
        }
        for (const TEntryControlDef& control : def.controls) {
            if (def.PageOfControl(control.name) != pageDef.name)
                continue;
            ++onPage;
            QWidget* w = form.Widget(control.name);
            ASSERT_NE(w, nullptr) << control.name.toStdString();
            EXPECT_EQ(w->objectName(), control.name);
            EXPECT_TRUE(page->isAncestorOf(w)) << control.name.toStdString();
        }
        // Every data page has controls; the Documents page holds only the imaging frame.
        if (pageDef.name != QLatin1String("tsDocSheet")) {
            EXPECT_GT(onPage, 0);
        }

        form.Pages()->setCurrentIndex(i);
        QApplication::processEvents();
        const QImage image = host.grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(folder + QStringLiteral("regentry-") + pageDef.name + QStringLiteral(".png")));
    }
}

} // namespace
