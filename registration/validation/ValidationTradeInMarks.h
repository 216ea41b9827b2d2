#pragma once
// The marks that say the clerk has confirmed a registration's trade-in amount (or that
// it has none), one per trade-in. While a record's mark is set its trade-in rule passes
// at once, so the clerk is asked once and not at every validation.
//
// A mark belongs to the record it was given for (CompanyId + Control): confirming the
// trade-in of one registration never lets another registration's trade-in pass unasked.
// The entry dialogs clear both marks of their record when they are created and when the
// trade-in amount or the MSRP changes.

#include <QSet>
#include <QString>

class TTradeInVerificationMarks {
public:
    // Trade-in numbers.
    enum TradeIn { First = 1, Second = 2 };

    bool IsVerified(int companyId, const QString& control, TradeIn tradeIn) const;
    void SetVerified(int companyId, const QString& control, TradeIn tradeIn, bool verified);
    // Clears both marks of the record.
    void Clear(int companyId, const QString& control);
    // Clears every mark.
    void ClearAll() { m_marks.clear(); }

    // The marks of the process.
    static TTradeInVerificationMarks& Instance();

private:
    static QString Key(int companyId, const QString& control, TradeIn tradeIn);

    QSet<QString> m_marks;
};
