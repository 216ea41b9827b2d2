#pragma once
// The entry controller shared by the entry fields of the dialogs (one lives in the
// program's main data module).
//
// Field errors: a field that refuses its value reports an error code and the controller
// shows its error text as an error box; the error stays pending until the field accepts
// a value again (or the dialog clears it). Validate and Transmit of a dialog do nothing
// while an error is pending. The program's own field checks use user error codes counted
// from 32768; callers may hand them over as unsigned numbers (32768 + n) or as the same
// 16-bit values read signed (-32768 + n): both mean the same code.
//
// Two-digit years fall in the hundred years that start at Epoch (2000: "24" is 2024).
//
// Typical field check:
//     if (refused) {
//         controller->SetErrorText(textOfTheCode);
//         controller->ReportFieldError(field, code);   // shows the text
//         field->setFocus();
//     } else {
//         controller->ClearFieldError(field);
//     }

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class TEntryController : public QObject {
    Q_OBJECT
public:
    // First user error code of the entry fields.
    static constexpr int FirstUserErrorCode = 32768;

    explicit TEntryController(QObject* parent = nullptr);

    // Codes given as signed 16-bit values (-32768 .. -1) become 32768 .. 65535; other
    // values are returned unchanged.
    static int NormalizeErrorCode(int code);

    int Epoch() const { return m_epoch; }
    void SetEpoch(int firstYear) { m_epoch = firstYear; }
    // A year below 100 placed in the hundred years from Epoch; other years unchanged.
    int ExpandYear(int year) const;

    // The text shown for the next (or current) field error.
    QString ErrorText() const { return m_errorText; }
    void SetErrorText(const QString& text) { m_errorText = text; }

    // A field refused its value with the code: the error becomes pending (held by that
    // field) and the error text is shown as an error box.
    void ReportFieldError(QWidget* field, int code);
    // The field accepted its value: clears the pending error when that field holds it.
    void ClearFieldError(QWidget* field);
    // Clears any pending error (a dialog that closes or cancels its row). An error also
    // clears itself when the field that holds it is destroyed, so a dialog closed with an
    // error pending does not block the next one.
    void ClearError();

    bool ErrorPending() const { return m_errorPending; }
    // Code of the pending (or last) error, normalised; 0 when none was reported.
    int ErrorCode() const { return m_errorCode; }
    // The field that holds the pending error; null when none (or it was destroyed).
    QWidget* ErrorField() const { return m_errorField.data(); }

signals:
    // After a field error has been recorded and before its box is shown.
    void FieldError(QWidget* field, int code, const QString& text);

private:
    int m_epoch = 2000;
    QString m_errorText;
    bool m_errorPending = false;
    int m_errorCode = 0;
    QPointer<QWidget> m_errorField;
    QMetaObject::Connection m_fieldGone;
};

// The entry controller shared by the entry fields of every dialog (two-digit years from
// 2000 on): a child of the main data module (dmPELLOX), made at the first call and gone
// with the module; null while there is no main data module.
TEntryController* SharedEntryController();
