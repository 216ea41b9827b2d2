#pragma once
// The message jump of the registration entry dialog: double-clicking a validation message
// line ("SSFF..." with a two-digit section and field number) shows the page of the field
// the line names and gives that field the focus.
//
//   auto* jump = new TRegEntryMessageJump(form, lbMessages, row, owner1Type);  // form owns it
//   jump->RegisterHandlers();
//
// The field's screen name and page come from the validation rules (dmPELLOXTbls->
// GetScreenName) by the row's TransType. A screen name "a,b" names the owner's control
// and the lessee's: owner 1 type "L" (leasing company) takes the second name and the page
// index modulo 10, any other type the first name and the index divided by 10. The control
// is found by its name regardless of case. Lines that do not start with four digits,
// section or field numbers of 90 and above (the report lines "9999F", "9998F"), unknown
// fields and controls that cannot take the focus do nothing.

#include <QObject>
#include <QString>

#include <functional>

class QListWidget;
class TEntryForm;

namespace db {
class DataSet;
} // namespace db

class TRegEntryMessageJump : public QObject {
    Q_OBJECT
public:
    // form: the built dialog (the parent of this object); messages: the dialog's message
    // list; row: the registration row; owner1Type: owner 1's type as the dialog reads it.
    TRegEntryMessageJump(TEntryForm& form, QListWidget* messages, std::function<db::DataSet*()> row,
                   std::function<QString()> owner1Type);

    // Connects the message list's double click to the jump (lbMessagesDblClick).
    void RegisterHandlers();

    // A dialog whose pages are not the registration's (the renewal family) turns the
    // control name and page index the rules give into its own before the jump.
    void SetNameAndPageRule(std::function<void(QString& name, int& pageIndex)> rule) { m_nameAndPage = std::move(rule); }

    // The jump for one message line. True when the line named a known field (the page
    // and focus were then attempted).
    bool MessageJump(const QString& line);

    // The control a message line names, as the jump finds it (the form's own spelling
    // when it has that control), and the page index the rules give; false when the line
    // names no known field.
    bool FieldOfLine(const QString& line, QString& control, int& pageIndex) const;

private:
    TEntryForm& m_form;
    QListWidget* m_messages;
    std::function<db::DataSet*()> m_row;
    std::function<QString()> m_owner1Type;
    std::function<void(QString& name, int& pageIndex)> m_nameAndPage;
};
