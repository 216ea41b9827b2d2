#pragma once
// The posting template elements of a company (AIPostTmpltDef): what each holds, how the
// definitions editor may change it, and the state of the editor's controls for an
// element. Every change is posted at once; a change that breaks a rule is refused whole
// with its message (ETemplateInput). No widgets.

#include "TdmdAI.h"
#include "TemplateInput.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace accounting::templates {

// A template use: the text the lists show and the code ElementType stores.
struct TemplateUse {
    QString text;
    QString code;
};
// In list order.
const std::vector<TemplateUse>& TemplateUses();
// The display text of a code; empty for an unknown code.
QString UseText(const QString& code);
// The code of a display text, or the value itself when it is a code; empty otherwise.
QString UseCode(const QString& textOrCode);

inline constexpr char kUseAmount[] = "Amount";
inline constexpr char kUseDate[] = "Date";
inline constexpr char kUseQualifier[] = "Qualifier";

struct DefinitionElement {
    int seqNo = 0; // 0: a new element not posted yet
    QString elementType;
    QString displayDescription;
    QString recSourceId; // "", "1" or "2"
    QString recFieldNo;
    QString startPos;
    QString endPos;
    QString dataConversion;
    QString constantText;
    QString characteristics;
    bool entryProtected = false;
    int version = 0;
    int hostVersion = 0;

    // The display text of the use (ElementTypeCalc).
    QString UseDisplay() const { return UseText(elementType); }
};

// The controls of the editor's "Definition" group, by name.
namespace defcontrol {
inline constexpr char kUse[] = "cbDefTmpltUse";
inline constexpr char kDescription[] = "dbeDefDisplayDesc";
inline constexpr char kRecordSource[] = "dbcDefRecSrc";
inline constexpr char kFieldNumber[] = "dbeDefFieldNo";
inline constexpr char kStartPos[] = "dbcDefStartPos";
inline constexpr char kEndPos[] = "dbcDefEndPos";
inline constexpr char kDataFormat[] = "dbcDefDataFormat";
inline constexpr char kOutputValue[] = "dbeDefOutputValue";
inline constexpr char kCharacteristics[] = "dbeDefCharacteristics";
} // namespace defcontrol

struct DefinitionControlState {
    QStringList enabled; // names of the enabled controls
    QStringList missing; // required entries still missing, in the group's order
    bool IsEnabled(const char* control) const { return enabled.contains(QLatin1String(control)); }
};

// Which controls an element (as shown) enables and which required entries it lacks.
DefinitionControlState ControlStateOf(const DefinitionElement& shown);

class TemplateDefinitions {
public:
    explicit TemplateDefinitions(TdmdAI& module);

    // All elements, in the order of DisplayDescriptionIndex (template use, then display
    // description).
    QList<DefinitionElement> Elements() const;
    std::optional<DefinitionElement> Find(int seqNo) const;

    // Highest SeqNo plus one (1 for an empty table), drawn inside the transaction that
    // stores the element (outside one it throws).
    int NextDefinitionSeqNo() const;
    // True when a column of a template header or detail row refers to the element (a "|"
    // list of amounts counts when it names it).
    bool IsDefinitionUsed(int seqNo) const;

    // The editor's rules; each takes the element's SeqNo (0 for a new one, which is then
    // posted with the next SeqNo) and returns it. Throws ETemplateInput on a refusal.
    int StoreTemplateUse(int seqNo, const QString& useText);
    int StoreDescription(int seqNo, const QString& text);
    // The output value from the description when it is empty and there is no record
    // source (an amount text for the use Amount).
    int DefaultOutputValue(int seqNo);
    int StoreOutputValue(int seqNo, const QString& text);
    int StoreCharacteristics(int seqNo, const QString& text);
    int StoreRecordSource(int seqNo, const QString& source);
    int StoreFieldNumber(int seqNo, const QString& text);
    // Stores the start and fits the ending position to it.
    int StoreStartPos(int seqNo, const QString& start);
    int StoreEndPos(int seqNo, const QString& end);
    int StoreDataFormat(int seqNo, const QString& format);
    // Clears a stored format that the element's use does not offer.
    void FitDataFormat(int seqNo);

    // Refuses the deletion with its message: a used element, the version control entry.
    void Delete(int seqNo);

    // The changed mark: set by every change, Add and Delete; cleared by a stamp.
    bool Changed() const { return m_changed; }
    void MarkChanged() { m_changed = true; }
    // A new version of the definitions when the mark is set.
    void StampIfChanged();

    static bool IsValidFieldNumber(const QString& text);
    static QString AmountText(const QString& text);
    static bool IsAmount(const QString& text);
    // The formats the list offers for a use (first item empty); none for other uses.
    static QStringList DataFormats(const QString& useCode);
    // The ending positions offered after a start: the start to 30; none without a start.
    static QStringList EndPositions(const QString& start);
    // The ending position kept after a start: the stored one unless it lies before it.
    static QString FittingEndPos(const QString& start, const QString& storedEnd);

private:
    // Posts the columns of one element in one statement; inserts a new element.
    int Post(int seqNo, const QList<QPair<QString, QVariant>>& values);
    DefinitionElement Existing(int seqNo) const;

    TdmdAI& m_module;
    bool m_changed = false;
};

} // namespace accounting::templates
