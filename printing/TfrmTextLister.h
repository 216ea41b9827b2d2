#pragma once
// The text lister: a report of a text file, its title band the report title and one
// detail line per line of the file. The main window's log-file viewer uses it.

#include "BandReport.h"

class TfrmTextLister : public rpt::TBandReport {
public:
    // The report title is the file's name.
    explicit TfrmTextLister(const QString& fileName);

    const QString& FileName() const { return m_fileName; }
    // Closes the file (after the preview).
    void CloseFile() { m_lines.Close(); }
    bool FileOpen() const { return m_lines.IsOpen(); }

private:
    QString m_fileName;
    rpt::TTextFileData m_lines;
};
