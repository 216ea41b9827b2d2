#pragma once
// The shared print dialog: the clerk picks the printer, the number of copies and whether
// the copies are collated (collated is preset), or cancels. The program shows Qt's print
// dialog; tests install an answerer of their own.

#include "BandReport.h"

#include <QString>
#include <functional>

class QWidget;

struct TPrintChoice {
    QString printerName; // empty: the station's default printer
    int copies = 1;
    bool collate = true;
};

// Asks for the choice (it arrives filled with the preset); false when cancelled.
using PrintDialogAnswerer = std::function<bool(TPrintChoice& choice)>;
// Installs an answerer; nullptr restores the program's dialog.
void SetPrintDialogAnswerer(PrintDialogAnswerer answerer);

// Runs the dialog for the report's printer; true with the clerk's choice when confirmed.
// On a station without a printer it asks nothing and gives the preset.
bool RunPrintDialog(const rpt::TBandReport& report, TPrintChoice& choice, QWidget* parent = nullptr);

// Prints the report as chosen: collated copies as one job per copy, else one job with
// the number of copies. False when a job failed (its reason has been shown).
bool PrintReportAsChosen(rpt::TBandReport& report, const TPrintChoice& choice);
