#pragma once
// Puts what is typed or pasted into an edit field in upper case (the fields' upper-case
// character case). The field's maximum length still bounds the text.

#include <QValidator>

class UpperCaseValidator : public QValidator {
    Q_OBJECT
public:
    explicit UpperCaseValidator(QObject* parent = nullptr) : QValidator(parent) {}

    State validate(QString& input, int& pos) const override;
};
