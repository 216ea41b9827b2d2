/*
 * Checks the controller that keeps the entry state dialogs share: the epoch for two-digit years
 * and the one field error that is pending. A reported error is shown, signalled and held until its
 * own field accepts a value, the field is destroyed, or the error is cleared outright. Error codes
 * are brought to one unsigned form on the way in. The shared instance exists once the main data
 * module does and is owned by it.
 */
#include "DataRootTest.h"
#include "components/TEntryController.h"
#include "data/TdmPELLOX.h"

#include <QLineEdit>
#include <QSignalSpy>

namespace {

class EntryControllerTest : public DataRootTest {};

TEST_F(EntryControllerTest, TwoDigitYearsFallInTheCenturyFrom2000)
{
    TEntryController controller;
    EXPECT_EQ(controller.Epoch(), 2000);
    // Years below 100 are expanded and larger ones pass through, so 100 stays 100. With an epoch
    // of 1950, 49 gives 2049 but 50 gives 1950.
    const std::pair<int, int> cases[] = {{0, 2000}, {5, 2005}, {24, 2024}, {99, 2099},
                                         {1999, 1999}, {2024, 2024}, {100, 100}};
    for (auto [year, expanded] : cases)
        EXPECT_EQ(controller.ExpandYear(year), expanded) << year;

    controller.SetEpoch(1950);
    EXPECT_EQ(controller.ExpandYear(49), 2049);
    EXPECT_EQ(controller.ExpandYear(50), 1950);
}

TEST_F(EntryControllerTest, SignedAndUnsignedFormsOfAUserCodeAreTheSameCode)
{
    // Negative codes are 16-bit values read as signed, and adding 65536 gives the normal form:
    // -32768 becomes 32768 and -1 becomes 65535. Codes from zero up stay as they are.
    const std::pair<int, int> cases[] = {{-32768, 32768}, {-32759, 32777}, {-32567, 32969},
                                         {-32566, 32970}, {32870, 32870}, {0, 0}, {-1, 65535}};
    for (auto [given, normal] : cases)
        EXPECT_EQ(TEntryController::NormalizeErrorCode(given), normal) << given;
}

TEST_F(EntryControllerTest, FieldErrorIsShownAndStaysPendingUntilTheFieldAcceptsAValue)
{
    TEntryController controller;
    QLineEdit field;
    QLineEdit otherField;
    QSignalSpy spy(&controller, &TEntryController::FieldError);
    EXPECT_FALSE(controller.ErrorPending());

    // Set ahead of the report, because reporting shows this text at once.
    controller.SetErrorText(QStringLiteral("Date cannot be in the future."));
    controller.ReportFieldError(&field, -32768);
    EXPECT_TRUE(controller.ErrorPending());
    // Reported as -32768 but held in the unsigned form; the signal below carries that form too.
    EXPECT_EQ(controller.ErrorCode(), 32768);
    EXPECT_EQ(controller.ErrorField(), &field);
    ASSERT_EQ(m_prompts->Asked().size(), 1);
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Date cannot be in the future."));
    EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.first().at(1).toInt(), 32768);

    controller.ClearFieldError(&otherField);
    EXPECT_TRUE(controller.ErrorPending()) << "another field's good value does not clear it";
    controller.ClearFieldError(&field);
    EXPECT_FALSE(controller.ErrorPending());
    EXPECT_EQ(controller.ErrorField(), nullptr);
}

TEST_F(EntryControllerTest, ErrorOfADestroyedFieldNoLongerBlocks)
{
    TEntryController controller;
    auto field = std::make_unique<QLineEdit>();
    controller.ReportFieldError(field.get(), 32870);
    ASSERT_TRUE(controller.ErrorPending());
    field.reset();
    EXPECT_FALSE(controller.ErrorPending());

    // A later error on a live field is unaffected by the earlier field's end.
    auto first = std::make_unique<QLineEdit>();
    QLineEdit second;
    controller.ReportFieldError(first.get(), 32870);
    // The newer error replaces the first, so the end of the first field must not clear what now
    // belongs to the second.
    controller.ReportFieldError(&second, 32871);
    first.reset();
    EXPECT_TRUE(controller.ErrorPending());
    EXPECT_EQ(controller.ErrorField(), &second);
    controller.ClearError();
    EXPECT_FALSE(controller.ErrorPending());
}

TEST_F(EntryControllerTest, SharedControllerLivesWithTheMainDataModule)
{
    EXPECT_EQ(SharedEntryController(), nullptr) << "no main data module";

    Context().CreateMainModule();
    TEntryController* shared = SharedEntryController();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(SharedEntryController(), shared) << "every dialog gets the same one";
    // As a child of the module in Qt's ownership, the controller is deleted with it, so the
    // pointer must not be kept beyond the module's life.
    EXPECT_EQ(shared->parent(), dmPELLOX);
    EXPECT_EQ(shared->ExpandYear(24), 2024);
    EXPECT_EQ(shared->ExpandYear(99), 2099);

    QLineEdit field;
    shared->ReportFieldError(&field, 32870);
    EXPECT_TRUE(SharedEntryController()->ErrorPending()) << "an error pends for every dialog";
    shared->ClearError();
}

} // namespace
