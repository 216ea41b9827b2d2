#pragma once
// The name inquiry: a driver's licence or FID search of the entry dialogs, described by
// NameSearchRecord (search value, kind, party, the licence's state in residenceState),
// sent through the inquiry exchange on a placeholder inquiry row ("XXXXXXX!") of this
// clerk and station. A driver's licence search takes the host's single answer; the other
// searches page through the host's answers and let the clerk choose one (the "Search
// Results" window, given as the chooser). The chosen party's names, keys, birth date and
// addresses are copied back into NameSearchRecord.
//
// The placeholder row is removed before each page is asked for and when the inquiry ends.

#include <QList>
#include <QString>

#include <functional>

class TdmKelbData;

// One entry of a page of answers: a section-4 group of the answer row.
struct TNameEntry {
    QString caption;       // business or last name
    QString address;       // "street 1/street 2/city/zip/state"
    QString searchedKey;   // the licence number or FID searched
    QString ownerType;     // the owner type's text
    QString entityKey;
    QString entityLocKey;
};

// A page of answers as the chooser sees it.
struct TNamePage {
    QList<TNameEntry> entries;
    bool more = false;  // the host has a further page
};

// What the clerk made of a page.
enum class TNameChoice { Chosen, More, None };

class TNameInq {
public:
    // Shows a page and answers Chosen (with the index of the entry), More or None.
    using Chooser = std::function<TNameChoice(const TNamePage& page, int& chosen)>;

    // Runs the search of NameSearchRecord; true exactly when an answer was copied into it.
    static bool Execute(TdmKelbData& data, const Chooser& chooser);

    // The page an answer row lists (its columns read through the reader): group 1 always,
    // groups 2 to 10 when they carry a business name.
    static TNamePage PageOfAnswer(const std::function<QString(const QString& column)>& column);
    // The text of an owner type code from the code list MAOWNERTYPETBL; the code itself
    // when the list does not hold it.
    static QString OwnerTypeText(const QString& code);

    // The placeholder row's control number.
    static const QString PlaceholderControl;
};
