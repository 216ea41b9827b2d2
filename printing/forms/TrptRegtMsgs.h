#pragma once
// The registration messages report ("Registration Messages", letter, portrait, one page
// per registration): the registration's parties, addresses, liens, vehicle, plate and
// fees, insurance and its RMV messages. In information mode ("REGISTRATION INFORMATION")
// every message line prints; in error mode ("DEAL EXCEPTION REPORT") only the RMV's
// error messages (those holding "9999F" or "9998F").

#include "TRegtForm.h"

class TrptRegtMsgs : public TRegtForm {
public:
    enum class Mode { Information, Error };
    // reports: the module the report reads the company, body types and messages of (null:
    // those stay blank, the body type its code).
    TrptRegtMsgs(Mode mode, TdmPELLOXRpts* reports);

    // The message lines of a registration (Msg1 to Msg10 of its MAREGMSG rows in the
    // reports module's data) that the mode prints; none without a module.
    static QStringList MessageLines(const TdmPELLOXRpts* reports, int companyId, const QString& control, Mode mode);

protected:
    TFormValues Compute(const db::DataSet& regt) const override;

private:
    Mode m_mode;
    TdmPELLOXRpts* m_reports;
};
