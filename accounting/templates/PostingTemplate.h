#pragma once
// The posting template of a company: its header row (AIPostTmpltHdr) and detail lines
// (AIPostTmpltDtl), every slot of which holds the SeqNo of a template element. One model
// serves both DMS kinds; a TemplateConfig gives each kind its slotSpecs, the choices each
// slot offers, what is required and the kind's own rules (the ZZ cash-journal slotSpecs and
// its single inter-company line). Every slot change is posted at once with the rules
// that follow from it, in one transaction: a refused entry leaves the row as it was.
// No widgets.

#include "TdmdAI.h"
#include "TemplateDefinitions.h"
#include "TemplateInput.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace accounting::templates {

enum class SlotTable { Header, Detail };

// Which elements a slot offers.
enum class SlotChoice {
    OfUse,                // elements of one template use
    OfUseOrWithFieldNo,   // of one use, and every non-amount element with a field number
    NonAmount,            // every element but the amounts
    WithFieldNo,          // every element with a field number
};

struct SlotSpec {
    QString column;  // the column the slot edits
    QString label;   // its caption, without the colon
    SlotTable table = SlotTable::Header;
    SlotChoice choice = SlotChoice::OfUse;
    QString useCode; // for OfUse and OfUseOrWithFieldNo
    QString Control() const { return QStringLiteral("mcb") + column; }
};

struct GridColumn {
    QString title;
    QString column; // a detail column whose element descriptions the grid shows
};

struct TemplateConfig {
    QString kind;    // "QJV" or "ZZ"
    QString caption; // of the editor
    QList<SlotSpec> slotSpecs;
    QStringList requiredHeader; // header columns that must be chosen
    QStringList requiredDetail; // detail columns that must be chosen
    QList<GridColumn> grid;
    QString firstDetailSlot; // focused after Add
    bool cashJournalSlots = false; // ZZ: BankCode, VendorNo, JournalNo only for "CDJ"
    bool interCompanySlot = false; // ZZ: AllocID marks a single line

    const SlotSpec* Slot(const QString& column) const;
};

const TemplateConfig& QjvTemplateConfig();
const TemplateConfig& ZzTemplateConfig();
// The configuration of a DMS kind ("QJV" or else "ZZ").
const TemplateConfig& TemplateConfigFor(const QString& kind);

// The additional amount (2 to 5) a detail column belongs to; 0 for any other column.
int AdditionalAmountOf(const QString& column);

inline constexpr char kAmountList[] = "Amount1";
inline constexpr char kAmountListControl[] = "ckbAmount1";

// One choice of a slot: the element's description and SeqNo.
struct SlotItem {
    QString description;
    int seqNo = 0;
};

// Enabled slotSpecs and missing required ones of the header and a detail line, by control
// name ("mcbSourceCo", "ckbAmount1", ...).
struct TemplateSlotState {
    QStringList enabled;
    QStringList missing;
    bool referenceMissing = false; // none of the three reference slotSpecs is chosen
    bool IsEnabled(const QString& control) const { return enabled.contains(control); }
};

class PostingTemplate {
public:
    PostingTemplate(TdmdAI& module, const TemplateConfig& config);

    const TemplateConfig& Config() const { return m_config; }
    TdmdAI& Module() { return m_module; }

    // Opens the tables: a company without a template gets one empty header row and one
    // empty detail line.
    void Open();

    // The detail lines (row ids) in table order.
    QList<qint64> DetailLines() const;
    // A column's stored value as text (empty when none): a header slot's from the header
    // row, any other column's from the detail line.
    QString Value(const QString& column, qint64 line) const;
    QString HeaderValue(const QString& column) const;

    // The elements a slot offers, sorted by description; elements without one left out.
    QList<SlotItem> Choices(const SlotSpec& slot) const;
    // Every Amount element, sorted by description: the amount check list.
    QList<SlotItem> AmountChoices() const;

    // Stores a slot's element (empty: none) and the rules that follow from it. True when
    // the stored value changed. Refuses an element that does not exist or that the slot
    // does not offer.
    bool StoreSlot(const QString& column, qint64 line, const QString& seqNo);
    // Stores the ticked amounts of a line, in the given order, joined by "|".
    bool StoreAmounts(qint64 line, const QStringList& seqNos);

    // Enabling and required marking of the header and a detail line.
    TemplateSlotState State(qint64 line) const;
    // The first missing required slot; empty when all are present.
    QString MissingSlot(qint64 line) const;

    // Appends a new detail line; refused while a required slot is missing.
    qint64 AddDetailLine(qint64 currentLine);
    void DeleteDetailLine(qint64 line);

    bool HeaderChanged() const { return m_headerChanged; }
    bool DetailChanged() const { return m_detailChanged; }
    // New versions for the changed tables; the marks are cleared.
    void StampChanged();

    // ZZ: the element of use Month-13 named "Yes" (0 when there is none), and whether the
    // inter-company slot may be set on the line.
    int InterCompanyYesSeqNo() const;
    bool InterCompanyEnabled(qint64 line) const;

    // The texts of the grid "Detail Lines", one list per line.
    QList<QStringList> GridRows() const;
    // The description of an element number, or of a "|" list of them joined by ", ".
    QString Description(const QString& value) const;

private:
    QString Table(SlotTable table) const;
    qint64 HeaderRow() const;
    QMap<QString, QString> Row(SlotTable table, qint64 line) const;
    bool Offers(const SlotSpec& slot, const DefinitionElement& element) const;
    int FirstOfUse(const QString& useCode) const;
    // Posts the columns of a row with the defaults the data module fills before a post.
    void PostRow(SlotTable table, qint64 line, const QMap<QString, QString>& values);
    QMap<QString, DefinitionElement> ElementsBySeqNo() const;

    TdmdAI& m_module;
    const TemplateConfig& m_config;
    bool m_headerChanged = false;
    bool m_detailChanged = false;
};

} // namespace accounting::templates
