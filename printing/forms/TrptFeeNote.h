#pragma once
// The fee note: the registration's fees and data printed onto a blank RMV-1 application
// on legal paper (8.5 by 14 inches), portrait, 10.16 mm side margins, no top or bottom
// margin, a fixed-pitch 10 point font, one band 281.8 mm high per registration. Every
// value stands at the place of its box on the pre-printed form (millimetres from the left
// margin and the top of the band); the five amounts are right-aligned in their boxes and
// left blank when 0.

#include "TRegtForm.h"

class TrptFeeNote : public TRegtForm {
public:
    TrptFeeNote();

    // One box of the form: the value's name and its place in millimetres.
    struct Box {
        const char* name;
        double left;
        double top;
        double width;
        bool amount;
    };
    static const QList<Box>& Boxes();

protected:
    TFormValues Compute(const db::DataSet& regt) const override;
};

// Millimetres in points.
constexpr double MillimetresToPoints(double mm)
{
    return mm * 72.0 / 25.4;
}
