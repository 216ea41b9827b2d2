#include "TfrmAboutBox.h"

#include "OldSettingsMove.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QFile>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kScrollIntervalMs = 60;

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
    m_scrollFrame->setFixedHeight(90);
    m_scrollFrame->setMinimumWidth(320);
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

    QStringList lines{QStringLiteral("Vozorezodizid ZARN"), versionText,
                      QStringLiteral("Registration and title for the Registry of Motor Vehicles"),
                      noticeText + QStringLiteral(" by KELB")};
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
    m_scrollText->adjustSize();
    // The scrolling restarts from below the window.
    m_scrollOffset = m_scrollFrame->height();
    m_scrollText->move(0, m_scrollOffset);
    m_scrollTimer->start();
}

void TfrmAboutBox::ScrollStep()
{
    m_scrollText->setFixedWidth(m_scrollFrame->width());
    --m_scrollOffset;
    if (m_scrollOffset < -m_scrollText->height())
        m_scrollOffset = m_scrollFrame->height();
    m_scrollText->move(0, m_scrollOffset);
}
