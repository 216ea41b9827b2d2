#pragma once
// The definition of an entry dialog as data: its pages, its groups (group boxes and
// plain panels) and every control with what it shows, what it stores and which named
// handlers its events run. The registration entry dialog is defined by one such table;
// the title, salvage-title, renewal and template dialogs are the same table with
// differences applied (TEntryFormDef::Derive).
//
// A control's objectName is its name here, so handlers, the validation message jump and
// the derived dialogs find controls by these names.

#include <QList>
#include <QString>
#include <QStringList>

// What a control is on screen.
enum class TEntryKind {
    Label,        // static text (caption)
    Edit,         // one-line text (QLineEdit); mask, maximum length, case and filter apply
    Memo,         // several lines of text (QPlainTextEdit)
    Date,         // TDateMaskEdit "mm/dd/yyyy"
    Currency,     // TCurrencyEdit (MONEY columns)
    Number,       // one-line text of digits shown right-aligned (integer columns)
    CodeCombo,    // TMapComboBox filled from a code list: shows the description, stores the code
    LookupCombo,  // combo whose items come from a table (lookupTable/lookupKey/lookupDisplay);
                  // a TMapComboBox the dialog fills with "display|key" items
    TextCombo,    // TDBComboBox: typed text with a list of plain texts (cities, zips, units)
    CheckBox,     // QCheckBox storing checkedValue / uncheckedValue
    Button,       // QPushButton (caption), runs its Click handler
    List,         // QListWidget (the message list)
};

// Letter case forced on typed text.
enum class TEntryCase { Normal, Upper, Lower };

// Characters a typed text accepts (checked on every key and on paste).
enum class TEntryFilter {
    None,
    Digits,        // 0-9
    Alpha,         // letters and blank
    AlphaNumeric,  // letters and digits
    Name,          // letters, digits, blank, apostrophe, hyphen, period, comma, ampersand
    Vin,           // letters and digits except I, O and Q
    YesNo,         // the letters Y and N (a one-letter answer)
};

// The events a control can run a named handler for. Exit runs only on a focus move inside
// the window (not when the window itself loses the focus).
enum class TEntryEvent {
    Enter,
    Exit,
    Change,
    Click,
    DblClick,
    KeyPress,
    DropDown,
    CloseUp,
    UserValidation,
};

// Whether the filter lets the character through (letters are the ASCII letters). A typed
// character the filter refuses is swallowed with a beep; pasted text loses it quietly.
bool EntryFilterAccepts(TEntryFilter filter, QChar c);
// The text as the field takes it: the case applied, then refused characters dropped
// (typed and pasted text alike).
QString ApplyEntryTextRules(const QString& text, TEntryFilter filter, TEntryCase charCase);

struct TEntryHandlerRef {
    TEntryEvent event;
    QString handler;   // a name registered with TEntryForm::SetHandler
};

struct TEntryPageDef {
    QString name;          // "tsVehicleSheet"
    QString caption;       // "Vehicle"
    int helpContext = 0;   // 204
};

// A group box (caption not empty, shown as a titled frame) or a plain panel (empty
// caption) on a page or inside another group.
struct TEntryGroupDef {
    QString name;          // "gbTitle", "pnlOwnerMail"
    QString page;          // page name
    QString parent;        // enclosing group's name; empty: directly on the page
    QString caption;       // " Title ", "Mailing:"; empty for a plain panel
    int tag = 0;           // the panel's number (address panels carry their entry number)
    QList<TEntryHandlerRef> handlers; // Enter/Exit of a panel: when the focus enters/leaves it
};

struct TEntryControlDef {
    QString name;          // objectName, e.g. "odsfVehVIN"
    QString group;         // the group or panel holding it
    TEntryKind kind = TEntryKind::Edit;
    QString caption;       // the label in front of it (Edit, combos ...) or its own text
                           // (Label, CheckBox, Button)
    QString rowLabel;      // the label in front of a Button (empty: none)
    QString hint;          // tool tip; the part after "|" is the status-bar text
    QString field;         // bound MAREGT column; empty: not bound to the row
    QString mask;          // input mask (an Edit); empty: none
    int maxLength = 0;     // 0: the column's size (text) or no bound
    TEntryCase charCase = TEntryCase::Normal;
    TEntryFilter filter = TEntryFilter::None;
    QString codeList;      // code list name for a CodeCombo ("MAVEHTYPETBL")
    int variant = 0;       // the code list's variant (0: every row)
    QString lookupTable;   // LookupCombo: table of the items (a dataset name the dialog
                           // resolves, e.g. "VehMakeTbl")
    QString lookupKey;     // column stored into the field
    QString lookupDisplay; // column shown in the list (empty: the key)
    bool rowOrder = false; // the look-up list keeps the order of its rows; otherwise a list
                           // shown by a display column stands in the order of its texts
    QString checkedValue = QStringLiteral("Y");   // CheckBox
    QString uncheckedValue = QStringLiteral("N"); // CheckBox
    bool readOnly = false; // never editable by the clerk (display fields)
    bool tabStop = true;
    QList<TEntryHandlerRef> handlers;
};

// A whole dialog: pages in order, groups and controls in tab order.
struct TEntryFormDef {
    QString name;                  // "TfrmRegEntryDlg"
    QString caption;               // "Registration Entry"
    QList<TEntryPageDef> pages;
    QList<TEntryGroupDef> groups;
    QList<TEntryControlDef> controls;

    const TEntryControlDef* Control(const QString& name) const;
    const TEntryGroupDef* Group(const QString& name) const;
    const TEntryPageDef* Page(const QString& name) const;
    // The page a control stands on (through its groups); empty when unknown.
    QString PageOfControl(const QString& controlName) const;

    // The differences that make another dialog of this one.
    struct Differences {
        QString name;
        QString caption;
        QStringList removePages;     // with their groups and controls
        QStringList removeGroups;    // with their controls
        QStringList removeControls;
        QList<TEntryPageDef> addPages;        // appended unless a page of that name exists
        QList<TEntryGroupDef> addGroups;      // replace a group of that name, else appended
        QList<TEntryControlDef> addControls;  // replace a control of that name, else appended
    };
    TEntryFormDef Derive(const Differences& differences) const;
};
