/*
 * Sets up a plain listing of a text file, each line a detail row in small monospaced type under a
 * bold title.
 */
#include "TfrmTextLister.h"

#include <QFileInfo>

TfrmTextLister::TfrmTextLister(const QString& fileName) : m_fileName(fileName), m_lines(fileName)
{
    SetReportTitle(QFileInfo(fileName).fileName());
    SetData(&m_lines);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    // Where the named font is not installed, the hint makes Qt choose another monospaced one, so
    // text aligned by spaces stays aligned.
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(8);
    SetFont(mono);

    QFont titleFont = mono;
    titleFont.setPointSizeF(11);
    titleFont.setBold(true);
    rpt::TReportBand& title = Band(rpt::BandKind::Title, 28);
    title.AddLabel({0, 0, 540, 20}, ReportTitle()).font = titleFont;
    title.AddLine({0, 22}, {540, 22});
    Band(rpt::BandKind::Detail, 11).AddField({0, 0, 540, 11}, QStringLiteral("Line"));
    Band(rpt::BandKind::PageFooter, 16).AddPageNumber({340, 2, 200, 12});
}
