/*
 * Builds the whole verify window in its constructor: fixed captions, three labels that callers
 * update, and a column of gauges that they reach by number. Labels and gauges are children of the
 * dialog, which deletes them.
 */
#include "TFormVerifyStatus.h"

#include "TMeter.h"

#include <QLabel>

namespace {

QLabel* Label(QWidget* parent, const QString& text, int left, int top, const QString& name = QString())
{
    auto* label = new QLabel(text, parent);
    label->move(left, top);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

} // namespace

TFormVerifyStatus::TFormVerifyStatus(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormVerifyStatus"));
    setWindowTitle(QStringLiteral("TUtility Verify"));
    setFixedSize(350, 225);
    m_labelStatus = Label(this, QString(), 8, 4, QStringLiteral("LabelStatus"));
    m_labelStatus->setFixedWidth(330);
    Label(this, QStringLiteral("Header"), 16, 26);
    Label(this, QStringLiteral("Index"), 16, 49);
    Label(this, QStringLiteral("Data"), 16, 72);
    Label(this, QStringLiteral("Secondary Index"), 16, 100);
    m_labelZeroOf = Label(this, QStringLiteral("0"), 130, 100, QStringLiteral("LabelZeroOf"));
    Label(this, QStringLiteral("of"), 160, 100);
    m_labelOfZero = Label(this, QStringLiteral("0"), 180, 100, QStringLiteral("LabelOfZero"));
    Label(this, QStringLiteral("Header"), 16, 127);
    Label(this, QStringLiteral("Index"), 16, 150);
    Label(this, QStringLiteral("Data"), 16, 172);
    Label(this, QStringLiteral("Integrity"), 16, 195);
    // One top per gauge, matching the captions on the left: index 0 at 26 stands beside the first
    // Header and becomes gauge 1, index 6 at 195 stands beside Integrity and becomes gauge 7.
    const int tops[] = {26, 49, 72, 127, 150, 172, 195};
    for (int i = 0; i < 7; ++i) {
        auto* meter = new TMeter(this);
        meter->setObjectName(QStringLiteral("Meter%1").arg(i + 1));
        meter->setGeometry(91, tops[i], 243, 14);
        m_meters[size_t(i)] = meter;
    }
}

TMeter* TFormVerifyStatus::Meter(int number) const
{
    // Numbers start at 1 and the array at 0; a number outside 1 to 7 gives null, so the caller
    // must check.
    return number >= 1 && number <= 7 ? m_meters[size_t(number - 1)] : nullptr;
}
