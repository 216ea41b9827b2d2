#pragma once
// The state the inquiry windows, the name inquiry and the inquiry data module share while
// the program runs: whose inquiries are shown and sent, whether a name inquiry is under
// way, and what the input window is doing. One object per program run.

#include <QString>
#include <QtGlobal>

struct TInquirySession {
    // Company of the inquiry being sent or decoded, and its Type.
    int companyId = 0;
    QString companyType;
    // "Y" while a name inquiry runs; the kind of name search ("C", "D", "F" or "L").
    QString nameInquiryMode;
    QString nameInquiryKind;
    // True while the input window adds a new inquiry (false: it edits the list's current one).
    bool inputIsNew = true;
    // The row the inquiry list stands on (its row id; -1: none).
    qint64 listRow = -1;
    // The control number drawn from the company's sequence for the input window.
    QString reservedControl;
};

// The program run's inquiry session.
TInquirySession& InquirySession();
