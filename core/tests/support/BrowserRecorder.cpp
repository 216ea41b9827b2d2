/*
 * Registers the recorder as Qt's handler for each scheme and removes it on destruction; Qt finds
 * the slot by the name "Open".
 */
#include "BrowserRecorder.h"

#include <QDesktopServices>

BrowserRecorder::BrowserRecorder(const QStringList& schemes)
    : m_schemes(schemes)
{
    for (const QString& scheme : m_schemes)
        QDesktopServices::setUrlHandler(scheme, this, "Open");
}

BrowserRecorder::~BrowserRecorder()
{
    for (const QString& scheme : m_schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}
