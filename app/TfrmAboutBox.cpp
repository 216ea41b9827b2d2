#include "TfrmAboutBox.h"

#include "OldSettingsMove.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QEvent>
#include <QFile>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kScrollIntervalMs = 60;
// The least height of the window the text scrolls through.
constexpr int kScrollWindowHeight = 90;
// The least width of that window.
constexpr int kScrollWindowWidth = 320;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

TfrmAboutBox::TfrmAboutBox(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAboutBox"));
    setWindowTitle(QStringLiteral("About"));

    const QString versionText = Global ? Global->GetVersionText() : QString();
    const QString noticeText = Global ? Global->GetNoticeText() : QString();
    const QString buildText = Global ? Global->GetBuildText() : QString();

    ProductName = MakeLabel(this, "ProductName", QStringLiteral("Vozorezodizid ZARN"));
    QFont productFont = ProductName->font();
    productFont.setPointSizeF(productFont.pointSizeF() * 1.6);
    productFont.setBold(true);
    ProductName->setFont(productFont);
    Version = MakeLabel(this, "Version", versionText);
    Copyright = MakeLabel(this, "Copyright", noticeText + QStringLiteral(" by KELB"));
    Build = MakeLabel(this, "Build", QStringLiteral("Build ") + buildText);

    // The scrolling text runs up through a window of fixed height.
    m_scrollFrame = new QWidget(this);
    m_scrollFrame->setObjectName(QStringLiteral("ScrollBox"));
    m_scrollFrame->setFixedHeight(kScrollWindowHeight);
    m_scrollFrame->setMinimumWidth(kScrollWindowWidth);
    m_scrollText = new QLabel(m_scrollFrame);
    m_scrollText->setObjectName(QStringLiteral("ScrollText"));
    m_scrollText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 14);
    layout->addWidget(ProductName);
    layout->addWidget(Version);
    layout->addWidget(Copyright);
    layout->addWidget(Build);
    layout->addSpacing(8);
    layout->addWidget(m_scrollFrame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    m_scrollTimer = new QTimer(this);
    m_scrollTimer->setInterval(kScrollIntervalMs);
    connect(m_scrollTimer, &QTimer::timeout, this, &TfrmAboutBox::ScrollStep);

    // The scrolling text tells what the product is for; the lines above it already
    // name the product, its version and notice.
    QStringList lines{QStringLiteral("Registration and title"), QStringLiteral("for the Registry of Motor Vehicles"),
                      QStringLiteral("through the KELB Host")};
    if (KELBApplication) {
        const QString poweredBy = OldSettingsMove::FindFileIgnoringCase(KELBApplication->ProgramFolder(),
                                                                        QStringLiteral("PoweredBy.Txt"));
        QFile file(poweredBy);
        if (!poweredBy.isEmpty() && file.open(QIODevice::ReadOnly | QIODevice::Text))
            lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    }
    SetScrollingLines(lines);

    // Screen centre.
    setWindowModality(Qt::NonModal);
}

void TfrmAboutBox::MakeSplash()
{
    OKButton->hide();
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setSizeGripEnabled(true);
}

void TfrmAboutBox::SetScrollingLines(const QStringList& lines)
{
    m_lines = lines;
    for (QString& line : m_lines)
        line = line.trimmed();
    m_scrollText->setText(m_lines.join(QLatin1Char('\n')));
    FitScrollingText();
    // The scrolling restarts from below the window.
    m_scrollOffset = m_scrollFrame->height();
    m_scrollText->move(0, m_scrollOffset);
    m_scrollTimer->start();
}

void TfrmAboutBox::FitScrollingText()
{
    // The text takes the width of its window and the height of all its lines in the
    // font it is shown with; the window is at least that high, so that the whole text
    // passes through it.
    const int textHeight = m_scrollText->sizeHint().height();
    // The window is as wide as the widest line too, so that no line is cut at its sides.
    const int textWidth = m_scrollText->sizeHint().width() + 2 * m_scrollText->fontMetrics().averageCharWidth();
    m_scrollFrame->setMinimumWidth(qMax(kScrollWindowWidth, textWidth));
    if (QLayout* layout = this->layout())
        layout->activate();
    m_scrollText->resize(qMax(m_scrollFrame->width(), textWidth), textHeight);
    m_scrollFrame->setFixedHeight(qMax(kScrollWindowHeight, textHeight + m_scrollText->fontMetrics().height()));
}

void TfrmAboutBox::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        FitScrollingText();
}

void TfrmAboutBox::showEvent(QShowEvent* event)
{
    FitScrollingText();
    QDialog::showEvent(event);
}

void TfrmAboutBox::ScrollStep()
{
    FitScrollingText();
    --m_scrollOffset;
    if (m_scrollOffset < -m_scrollText->height())
        m_scrollOffset = m_scrollFrame->height();
    m_scrollText->move(0, m_scrollOffset);
}
