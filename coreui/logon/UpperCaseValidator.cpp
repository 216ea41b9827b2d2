/*
 * Upper-cases the text in place and accepts it, even when empty.
 */
#include "UpperCaseValidator.h"

QValidator::State UpperCaseValidator::validate(QString& input, int& /*pos*/) const
{
    input = input.toUpper();
    return Acceptable;
}
