/*
 * Refreshes the date and time panels on every tick of a one-second timer, and decides by file
 * extension whether a file goes into a zip archive uncompressed.
 */
#include "data/TdmPELLOX.h"

#include "session/Clock.h"
#include "settings/IStatusPanels.h"

#include <QFileInfo>
#include <QLocale>
#include <QTimer>


bool ZipOptions::StoredWithoutCompression(const QString& fileName) const
{
    const QString suffix = QFileInfo(fileName).suffix();
    // A name without an extension has nothing to look up and is compressed.
    if (suffix.isEmpty())
        return false;
    const QStringList extensions = NoCompressionExtensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& extension : extensions) {
        // Each entry carries its dot, so mid(1) turns ".ZIP" into "ZIP" before the comparison;
        // "a.tar.zip" has the suffix "zip" and matches.
        if (extension.mid(1).compare(suffix, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

TdmPELLOX::TdmPELLOX(QObject* parent) : QObject(parent)
{
    m_mainTimer = new QTimer(this);
    m_mainTimer->setObjectName(QStringLiteral("MainTimer"));
    m_mainTimer->setInterval(1000);
    connect(m_mainTimer, &QTimer::timeout, this, &TdmPELLOX::MainTimerTimer);
    m_mainTimer->start();
}

TdmPELLOX::~TdmPELLOX() = default;

void TdmPELLOX::MainTimerTimer()
{
    if (!m_panels)
        return;
    m_panels->SetPanelText(3, Clock::Today().toString(QStringLiteral("MM/dd/yyyy")));
    m_panels->SetPanelText(4, QLocale::system().toString(Clock::Now().time(), QLocale::ShortFormat));
}
