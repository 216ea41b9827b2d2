/*
 * Carries out what the reprint windows decide. TReprintChoices moves the document choices between
 * the settings and plain flags, and PrintReprints turns those flags into a fixed sequence of print
 * calls within one job. LateCertificateControl finds the row that bars a certificate reprint and
 * LateCertificateText words the message about it; PrintReprints does not apply that limit itself,
 * so a caller has to check it first. PrintRegistrationForms is a separate path for a single
 * registration, with its own print mode.
 */
#include "ReprintRules.h"

#include "TPrintout.h"
#include "TRmvDocuments.h"

#include "session/SessionState.h"
#include "ui/MessageBoxes.h"
#include "settings/TGlobal.h"

TReprintChoices TReprintChoices::Load(const TGlobal* settings)
{
    TReprintChoices choices;
    // Without settings the defaults stand: every choice is false, so Any() is false and
    // PrintReprints would print nothing.
    if (!settings)
        return choices;
    choices.pullTickets = settings->GetRegtRepPullTickets();
    choices.certificate = settings->GetRegtRepRegtCert();
    choices.application = settings->GetRegtRepApplication();
    choices.feeReceipt = settings->GetRegtRepFeeReceipt();
    choices.plateCancel = settings->GetRegtRepPlateCancel();
    choices.tempPlate = settings->GetRegtRepTempTag();
    choices.decalReceipt = settings->GetRegtRepDecal();
    return choices;
}

void TReprintChoices::Save(TGlobal* settings) const
{
    if (!settings)
        return;
    settings->SetRegtRepPullTickets(pullTickets);
    settings->SetRegtRepRegtCert(certificate);
    settings->SetRegtRepApplication(application);
    settings->SetRegtRepFeeReceipt(feeReceipt);
    settings->SetRegtRepPlateCancel(plateCancel);
    settings->SetRegtRepTempTag(tempPlate);
    settings->SetRegtRepDecal(decalReceipt);
}

void PrintReprints(const QStringList& controls, const TReprintChoices& choices)
{
    TPrintoutNotice notice;
    // The job holds references to both arguments, so it has to finish before this function
    // returns. The notice is declared ahead of it and therefore outlives it.
    RunPrintJob([&controls, &choices] {
        if (choices.pullTickets)
            PrintPullTickets(controls);
        // The selector picks the document. The certificate choice alone takes two of them, 1 and
        // 2.
        const auto reprint = [&controls](int selector) {
            PrintRmvDocuments(controls, RmvPrintMode::Reprint, selector);
        };
        if (choices.application)
            reprint(0);
        if (choices.certificate) {
            reprint(1);
            reprint(2);
        }
        if (choices.feeReceipt)
            reprint(3);
        if (choices.plateCancel)
            reprint(4);
        if (choices.tempPlate)
            reprint(5);
        if (choices.decalReceipt)
            reprint(6);
    });
}

QString LateCertificateControl(const QList<TReprintRow>& rows, const QDate& today)
{
    // Calendar days count, not hours: with today the 10th, a row of the 9th gives 1 and passes,
    // while one of the 8th gives 2 and is returned. Rows without a valid date are passed over, and
    // a future date gives a negative count.
    for (const TReprintRow& row : rows)
        if (row.procDate.isValid() && row.procDate.daysTo(today) > 1)
            return row.control;
    return {};
}

QString LateCertificateText(const QString& control)
{
    const QString certificate = QStringLiteral("UR-1D certificate");
    return QStringLiteral("You have selected to reprint the ") + certificate + QStringLiteral(" for control number ")
           + control + QStringLiteral(".\n\rYou cannot do this after 1 day from processing date.\n\rThese record(s) will "
                                      "not have the ")
           + certificate + QStringLiteral(" printed.");
}

QString NoApplicationText(const QString& control)
{
    return QStringLiteral("No Reg/Title Application to print for ") + control
           + QStringLiteral(".\rIt prints here for a registration validated by RMV and not yet complete; the "
                            "application of a completed registration is reprinted from the Reprint screen.");
}

void PrintRegistrationForms(const QString& control, bool application, bool information, bool errors)
{
    // A result of 0 for the application does not end the job: after the message the other chosen
    // reports still follow.
    RunPrintJob([&] {
        // The application is there only while the RMV has validated the registration and
        // not completed it: the clerk is told rather than left with nothing.
        if (application && PrintRmvDocuments({control}, RmvPrintMode::FormsSelection, 0) == 0)
            ShowMessageOk(NoApplicationText(control), mtInformation);
        if (information)
            PrintRegtInfoReports({control});
        if (errors)
            PrintRegtErrorReports({control});
    });
}
