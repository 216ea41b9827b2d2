#pragma once
// The rules of the "Inquiry Selection" list and the "Inquiry Input " window, without
// their widgets: the view of this clerk's inquiry rows and its marks, delete, reprint and
// transmit (with the title-history reports asked for first), and the entry of one
// inquiry by plate, VIN or title number.
//
// The list reads what it needs by query: the view's rows and marks are counted by the
// engine, and the row the clerk is on is named by its row id (SetCurrent), so that
// nothing the list keeps grows with the table.

#include <QDateTime>
#include <QString>
#include <QVariantList>

#include <functional>

class TdmKelbData;
enum class VehicleInquiryKind;

struct TInquiryButtons {
    bool open = false;
    bool transmit = false;
    bool del = false;
    bool print = false;
};

class TKelbInquiryList {
public:
    explicit TKelbInquiryList(TdmKelbData& data);

    // Opening: the company of the list and the view's counts.
    void Open();
    // Unmarks this station's marked rows of the view and closes the module's cursors.
    void Close();

    // The view with or without printed inquiries (the list is open from then on);
    // RowCount and SelectedCount are recounted.
    void Refilter(bool printed);
    bool ShowsPrinted() const { return m_printed; }
    int RowCount() const;
    int SelectedCount() const { return m_selected; }
    TInquiryButtons Buttons() const;

    // The view as a selection of KelbInquiry: its condition (values bound in order) and
    // its order (the columns of the sort's index).
    QString ViewWhere(QVariantList& values) const;
    QString ViewOrder() const;
    // The row the clerk is on, by its row id (-1: none); Open edits it.
    void SetCurrent(qint64 rowId);
    qint64 Current() const;

    // Flips the mark of the current row.
    void ToggleMark();
    // Asks, then deletes the current row; the view is refiltered in every case.
    void DeleteCurrent();
    // Reprints this station's marked, answered rows ("No inquiries selected to reprint."
    // when none is marked).
    void Reprint(bool preview);
    // Title histories for the marked VIN inquiries that ask for one, then the inquiry run.
    bool Transmit(bool preview);
    // Marks the row of the control number and searched value, transmits, unmarks; true
    // when the row was found.
    bool TransmitVehicleInquiry(const QString& control, const QString& value, VehicleInquiryKind kind, bool preview);

    // The view's order: by inquiry (ByInquiry) or by control number (ByControl).
    void SortByInquiry(bool byInquiry);
    bool SortedByInquiry() const { return m_byInquiry; }

private:
    void UnmarkOwnRows();
    void RequestTitleHistories();

    TdmKelbData& m_data;
    bool m_open = false;
    int m_rows = 0;
    int m_selected = 0;
    bool m_printed = false;
    bool m_byInquiry = false;
};

// The title-history (NMVTIS) report of one VIN through the web service: the report is
// kept in the PDF folder as <VIN><hhmmsszzz>.PDF and opened; without a file the report's
// address is opened (http and https only); otherwise the answer's error is shown.
void RequestTitleHistory(const QString& control, const QString& vin, bool forceNew);
// The file name of a title-history copy: VIN, the time as hhmmsszzz, ".PDF".
QString TitleHistoryFileName(const QString& vin, const QTime& time);
// Whether an address from the answer may be opened: http or https with a host.
bool IsWebAddress(const QString& address);

// The entry of one inquiry.
struct TInquiryInput {
    QString control;
    QString regControl;
    bool transfer = false;
    QString plate;
    QString plateType;  // the plate type's Code
    QString plateTypeDescription;
    QString vin;
    QString title;
    QString reason;
    bool nmvtis = false;
    bool forceNmvtis = false;
};

class TInquiryInputRules {
public:
    explicit TInquiryInputRules(TdmKelbData& data) : m_data(data) {}

    // Whether a typed character passes: a letter or digit (kept as typed) or one of the
    // control characters copy, backspace, paste, cut and escape.
    static bool KeyPasses(QChar key);
    // Save is possible: a control number, exactly one search value (a plate with its
    // type, a VIN or a title number), and the registration number when transferring.
    static bool CanSave(const TInquiryInput& input);
    // "LIC:", "VIN:" or "TLN:" and the searched value (plate first, then VIN, then title).
    static QString InquiryKey(const TInquiryInput& input);

    // Saves the input (adding a row, or editing the list's current one); false, after the
    // "Inquiry record exists on file" message, when adding a duplicate.
    bool Save(TInquiryInput& input, bool adding);
    // The inquiry of a typed control number of this company, when there is one.
    bool FindByControl(const QString& control, TInquiryInput& input, bool& printed);
    // The list's current row as input (transfer settings included).
    bool LoadCurrent(TInquiryInput& input);

    // The registration check of a control number: the clerk's message when the
    // registration is Incomplete ("A") or pending ("Z", "R", "V", "B"); the status in
    // status (empty: no registration).
    QString RegistrationCheck(const QString& number, QString& status) const;

    // Draws the company's next control number into the session's reserved control.
    QString ReserveControl();
    // Gives the reserved number back when it was not used under its own number.
    void ReturnReservedControl(const QString& shownControl, const QString& key);

private:
    void LoadRow(TInquiryInput& input, bool withTransfer);

    TdmKelbData& m_data;
};
