#pragma once
// The validation of a registration against the field rules of its transaction type.
//
// The rules are the MarValid rows of the type (TdmPELLOXTbls::OpenValidationRules): per
// field a requirement code and optionally the number of a rule routine. Every finding
// becomes one line of the registration's MAREGMSG row (ValidationMessages.h); the row's
// Errors counts the lines in use (always the first Errors of Msg1..Msg10) and Validated
// tells whether the last validation found nothing.
//
// Every rule runs, however many lines are stored already: a record whose MAREGMSG holds
// ten lines still has each rule checked (and its questions asked), and Validated is true
// only when no rule found anything. Lines beyond the tenth are not stored.
//
// The registration row must be in edit or insert state; the caller posts it. The MAREGMSG
// row is opened, written and closed within each call. Database errors pass to the caller.

#include "ValidationSources.h"

class TRegtValidator {
public:
    static constexpr int MaxMessages = 10;

    explicit TRegtValidator(TRegtValidationSources sources);

    // The whole validation: old validation lines removed (the host's stay, moved to the
    // front), every rule of the type checked, findings stored, Errors and Validated set,
    // and a registration with findings unselected.
    void ValidateRegtRecord();

    // Removes the registration's validation lines ("V" in the fifth place) from its
    // MAREGMSG row, keeping the other lines in their order in the first columns; a row
    // left without lines is deleted. Errors becomes the number of lines kept (0 without a
    // row) and Validated false.
    void ClearValidationMessages();

    // Stores the line of a finding in the next free column (nothing when ten are in
    // use). For the first finding of a validation (firstMessage true) the MAREGMSG row
    // is found and edited, or appended with the registration's CompanyId and Control;
    // later findings go into the row already being edited. Clears firstMessage.
    void AddValidationMessage(const QString& description, int section, int fieldNum, bool& firstMessage, int code);

    // The message code of a rule routine for the field; 0 when it passes.
    int RunRegtRuleRoutine(int number, const QString& fieldName);

    // True when the field counts as missing under the requirement code (see the
    // requirement table in ValidationEngine.cpp).
    bool IsFieldMissing(const QString& fieldName, const QString& req) const;

    const TRegtValidationSources& Sources() const { return m_src; }

private:
    int Errors() const;
    void SetErrors(int errors);
    // Puts the MAREGMSG row of the registration in edit state, or appends it.
    void OpenMessageRow();
    // Posts the MAREGMSG row when it is being edited and closes the table.
    void CloseMessageRow();
    // The MAREGMSG row is in edit or insert state (a validation is writing it).
    bool MessageRowEditing() const;

    TRegtValidationSources m_src;
};
