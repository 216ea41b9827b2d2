// "Lienholder Maintenance" through its window: the new record of an empty table, the
// user-added and favourites marks, and the lien code check.

#include "MaintTest.h"
#include "TfrmLienholder.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

namespace {

class LienholderFormTest : public MaintTest {
protected:
    // The form was built on *m_data, so it has to be destroyed before MaintTest::TearDown frees
    // the context.
    void TearDown() override
    {
        m_form.reset();
        MaintTest::TearDown();
    }
    // Replaces any earlier window. The events are processed so that showing and focus have settled
    // before a test types or clicks.
    TfrmLienholder& Show()
    {
        m_form = std::make_unique<TfrmLienholder>(*m_data);
        m_form->show();
        QApplication::processEvents();
        return *m_form;
    }
    QStringList Liens() const
    {
        // COALESCE makes NULL and empty text read alike, so an unset mark shows as nothing between
        // the slashes.
        return Rows(QStringLiteral("SELECT LastName, COALESCE(LienCode,''), COALESCE(LienExtra,''), "
                                   "COALESCE(FAVOURITE,'') FROM MALIENHD ORDER BY LastName"));
    }
    std::unique_ptr<TfrmLienholder> m_form;
};

// The code is typed as c12345 and stored as C12345, so the form raises the case before its check.
// The U comes from the form for a new record, the Z from the favourites box.
TEST_F(LienholderFormTest, AnEmptyTableOpensOnANewLienholderMarkedAsAddedHere)
{
    TfrmLienholder& form = Show();
    EXPECT_TRUE(form.IsNew());
    Type(form, "edtLastName", QStringLiteral("first federal"));
    Type(form, "edtLienCode", QStringLiteral("c12345"));
    Find<QCheckBox>(form, "cbFavourites")->click();
    Click(form, "btnSave");
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Liens(), QStringList{QStringLiteral("FIRST FEDERAL/C12345/U/Z")});
}

TEST_F(LienholderFormTest, ClearingTheFavouritesBoxStoresAnEmptyMarkAndKeepsTheExtraMark)
{
    // LienExtra starts empty and must stay so: saving an existing record does not add the U that a
    // new one gets.
    ExecSql(Data(), QStringLiteral("INSERT INTO MALIENHD (LastName, LienCode, LienExtra, FAVOURITE) VALUES (?,?,?,?)"),
            {"ALPHA BANK", "I00001", "", "Z"});
    TfrmLienholder& form = Show();
    auto* box = Find<QCheckBox>(form, "cbFavourites");
    EXPECT_TRUE(box->isChecked());
    box->click();
    Click(form, "btnSave");
    EXPECT_EQ(Liens(), QStringList{QStringLiteral("ALPHA BANK/I00001//")});
}

TEST_F(LienholderFormTest, ALienCodeOfTheWrongFormIsRefusedAndNothingIsStored)
{
    // Each pass opens a fresh window, because a refused save leaves the old one open with its
    // rejected text.
    for (const char* code : {"A12345", "C123", "IABCDE"}) {
        TfrmLienholder& form = Show();
        Type(form, "edtLastName", QStringLiteral("beta credit"));
        Type(form, "edtLienCode", QLatin1String(code));
        Click(form, "btnSave");
        EXPECT_EQ(m_prompts->LastText(),
                  QStringLiteral("Lienholder code is invalid.\nMust be 6 characters long and first character must be 'C' or 'I'."))
            << code;
        EXPECT_TRUE(form.isVisible()) << code;
        // The cursor is put back in the field to be corrected.
        EXPECT_EQ(QApplication::focusWidget(), Find(form, "edtLienCode")) << code;
        EXPECT_TRUE(Liens().isEmpty()) << code;
        m_prompts->QueueAnswer(mrNo);
        m_form.reset();
    }
    // An empty code is accepted.
    TfrmLienholder& form = Show();
    // The result GAMMA TRUST//U/ shows the empty code between the first two slashes and the unset
    // favourite at the end.
    Type(form, "edtLastName", QStringLiteral("gamma trust"));
    Click(form, "btnSave");
    EXPECT_EQ(Liens(), QStringList{QStringLiteral("GAMMA TRUST//U/")});
}

} // namespace
