// The scanner: the resolutions the options offer, blank pages, and SANE's test device.

#include "IScanner.h"
#include "SaneTestDevice.h"

#include <gtest/gtest.h>

namespace {

TEST(Scanner, ResolutionsRunInStepsOf50UpTo200AndEndAtTheMaximumWhenItIsNear)
{
    // Choices start at the minimum and grow by 50 while they stay within 200 and the maximum. From
    // 75 to 150 that gives 75 and 125, and the maximum is added because it is only 25 further.
    // From 50 to 600 the list ends at 200, as 600 is far off. A minimum above 200, or a range of
    // zeros, offers nothing.
    const struct {
        int minimum;
        int maximum;
        QList<int> choices;
    } table[] = {
        {75, 150, {75, 125, 150}},
        {100, 150, {100, 150}},
        {50, 600, {50, 100, 150, 200}},
        {1, 1200, {1, 51, 101, 151}},
        {300, 600, {}},
        {0, 0, {}},
    };
    for (const auto& c : table)
        EXPECT_EQ(docimage::ResolutionChoices(c.minimum, c.maximum), c.choices) << c.minimum << "-" << c.maximum;
}

TEST(Scanner, APageWithoutInkIsBlank)
{
    QImage page(100, 100, QImage::Format_Grayscale8);
    page.fill(255);
    EXPECT_TRUE(docimage::IsBlankPage(page));
    // Twenty black pixels out of 10,000, or 0.2 percent of the page, are already enough ink to
    // keep it.
    for (int x = 0; x < 20; ++x)
        page.setPixel(x, 0, 0);
    EXPECT_FALSE(docimage::IsBlankPage(page));
}

TEST(Scanner, SanesTestDeviceScansAtTheChosenResolutionAndRefusesOneItLacks)
{
    if (!UseSaneTestDevice())
        GTEST_SKIP() << "SANE's test backend is not installed";
    IScanner& scanner = Scanner();
    ASSERT_TRUE(scanner.Sources().contains(QStringLiteral("test:0")));
    const TScanCapabilities caps = scanner.Capabilities(QStringLiteral("test:0"));
    EXPECT_EQ(caps.minResolution, 75);
    EXPECT_EQ(caps.maxResolution, 150);
    ASSERT_TRUE(caps.pixelTypes.contains(QStringLiteral("GrayScale")));

    TScanRequest request;
    // The request names the pixel type by its index in the capabilities' list, not by its text.
    request.pixelType = int(caps.pixelTypes.indexOf(QStringLiteral("GrayScale")));
    request.resolution = 100;
    const QList<QImage> pages = scanner.Acquire(QStringLiteral("test:0"), request);
    ASSERT_EQ(pages.size(), 1);
    // 80 by 100 millimetres at 100 dpi.
    EXPECT_NEAR(pages.first().width(), 315, 2);
    // 100 / 25.4 * 100 is 393.7 pixels; the tolerance of 2 leaves room for rounding.
    EXPECT_NEAR(pages.first().height(), 394, 2);

    request.resolution = 600;
    EXPECT_THROW(scanner.Acquire(QStringLiteral("test:0"), request), EScanError);
    // Back to a resolution the device has, so that the pixel type alone can cause the next
    // refusal.
    request.resolution = 100;
    request.pixelType = 9;
    EXPECT_THROW(scanner.Acquire(QStringLiteral("test:0"), request), EScanError);
    EXPECT_THROW(scanner.Capabilities(QStringLiteral("gone:0")), EScanError);
}

} // namespace
