#include "ReprintRules.h"

#include "TRmvDocuments.h"

#include "session/SessionState.h"
#include "settings/TGlobal.h"

TReprintChoices TReprintChoices::Load()
{
    TReprintChoices choices;
    if (!Global)
        return choices;
    choices.pullTickets = Global->GetRegtRepPullTickets();
    choices.certificate = Global->GetRegtRepRegtCert();
    choices.application = Global->GetRegtRepApplication();
    choices.feeReceipt = Global->GetRegtRepFeeReceipt();
    choices.plateCancel = Global->GetRegtRepPlateCancel();
    choices.tempPlate = Global->GetRegtRepTempTag();
    choices.decalReceipt = Global->GetRegtRepDecal();
    return choices;
}

void TReprintChoices::Save() const
{
    if (!Global)
        return;
    Global->SetRegtRepPullTickets(pullTickets);
    Global->SetRegtRepRegtCert(certificate);
    Global->SetRegtRepApplication(application);
    Global->SetRegtRepFeeReceipt(feeReceipt);
    Global->SetRegtRepPlateCancel(plateCancel);
    Global->SetRegtRepTempTag(tempPlate);
    Global->SetRegtRepDecal(decalReceipt);
}

void PrintReprints(const QStringList& controls, const TReprintChoices& choices)
{
    if (choices.pullTickets)
        PrintPullTickets(controls);
    const auto reprint = [&controls](int selector) { PrintRmvDocuments(controls, RmvPrintMode::Reprint, selector); };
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
}

QString LateCertificateControl(const QList<TReprintRow>& rows, const QDate& today)
{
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

void PrintRegistrationForms(const QString& control, bool application, bool information, bool errors)
{
    if (application)
        PrintRmvDocuments({control}, RmvPrintMode::FormsSelection, 0);
    if (information)
        PrintRegtInfoReports({control});
    if (errors)
        PrintRegtErrorReports({control});
}
