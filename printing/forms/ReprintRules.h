#pragma once
// What the reprint windows do without their widgets: the documents a reprint of
// completed registrations prints, the one-day limit of the UR-1D certificate, and the
// forms of an entry dialog's registration.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TGlobal;

// The seven document choices of the reprint window.
struct TReprintChoices {
    bool pullTickets = false;
    bool application = false;
    bool certificate = false;
    bool feeReceipt = false;
    bool plateCancel = false;
    bool tempPlate = false;
    bool decalReceipt = false;

    bool Any() const
    {
        return pullTickets || application || certificate || feeReceipt || plateCancel || tempPlate || decalReceipt;
    }
    // As the settings keep them, and back (none without settings).
    static TReprintChoices Load(const TGlobal* settings);
    void Save(TGlobal* settings) const;
};

// Prints the chosen documents of the control numbers, in this order: pull tickets, the
// application, both certificates, the fee receipt, the plate cancellation, the temporary
// plate and the decal receipt (each a reprint of the document in the folder). An error
// that ends the printing is shown in an error box; printouts are told in one message.
void PrintReprints(const QStringList& controls, const TReprintChoices& choices);

// A selected registration of the reprint list.
struct TReprintRow {
    QString control;
    QDate procDate;
};
// The first row processed more than one (whole) day before today, whose certificate may
// no longer be reprinted; empty when there is none.
QString LateCertificateControl(const QList<TReprintRow>& rows, const QDate& today);
// The clerk's message about that row.
QString LateCertificateText(const QString& control);
// The clerk's message when the forms selection has no application to print.
QString NoApplicationText(const QString& control);

// The forms of the entry dialog's registration (its control number): the application
// of a validated transaction (when it has none to print, the clerk is told why), the
// registration information report, the RMV error report. An error that ends the printing
// is shown in an error box.
void PrintRegistrationForms(const QString& control, bool application, bool information, bool errors);
