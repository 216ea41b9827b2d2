/*
 * Keeps every mark as one composed string in a set: a mark is given exactly while its key is
 * present, so a record never seen reads as not confirmed.
 */
#include "ValidationTradeInMarks.h"

QString TTradeInVerificationMarks::Key(int companyId, const QString& control, TradeIn tradeIn)
{
    // The control number cannot hold a NUL, so the parts never run into one another.
    return QString::number(companyId) + QChar(0) + control + QChar(0) + QString::number(int(tradeIn));
}

bool TTradeInVerificationMarks::IsVerified(int companyId, const QString& control, TradeIn tradeIn) const
{
    return m_marks.contains(Key(companyId, control, tradeIn));
}

// Setting a mark twice, or removing one that was never set, changes nothing.
void TTradeInVerificationMarks::SetVerified(int companyId, const QString& control, TradeIn tradeIn, bool verified)
{
    if (verified)
        m_marks.insert(Key(companyId, control, tradeIn));
    else
        m_marks.remove(Key(companyId, control, tradeIn));
}

void TTradeInVerificationMarks::Clear(int companyId, const QString& control)
{
    SetVerified(companyId, control, First, false);
    SetVerified(companyId, control, Second, false);
}

TTradeInVerificationMarks& TTradeInVerificationMarks::Instance()
{
    // Built on the first call; its marks then last until they are cleared or the process ends.
    static TTradeInVerificationMarks marks;
    return marks;
}
