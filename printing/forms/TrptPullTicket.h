#pragma once
// The pull ticket ("Pull Ticket"): the back office's request to pull or transfer the
// plate of a registration (letter, plain paper): the dealer, the control number and date,
// the owner, the purchased vehicle, the plate to transfer (every transaction but a new
// issue) or the new plate to issue (a new issue), and the decal to issue.

#include "TRegtForm.h"

class TrptPullTicket : public TRegtForm {
public:
    // reports: the module the ticket reads the company, makes and body types of (null:
    // those stay blank, the body type its code).
    explicit TrptPullTicket(TdmPELLOXRpts* reports);

protected:
    TFormValues Compute(const db::DataSet& regt) const override;

private:
    TdmPELLOXRpts* m_reports;
};
