/*
 * Turns one deal, a comma text of name=value items, into column and value pairs by following the
 * sections of a map file. The constructor reads the map once into m_sections. ParseDeal empties
 * what the previous deal left, fills m_deal, copies the plain fields and runs the calculations
 * last. These read the deal's own items, not the columns mapped so far, and a result that is not
 * empty replaces a plain value of the same column. Result and Value stay valid until the next
 * ParseDeal.
 */
#include "TDVXImportParser.h"

#include "TCommaText.h"

#include <QFile>

#include <stdexcept>

namespace {

const QString MapSections[] = {QStringLiteral("FieldMap"), QStringLiteral("LeaseOwner"), QStringLiteral("CoOwner1"),
                               QStringLiteral("CoOwner2")};
const QString CalcSection = QStringLiteral("CalcFields");
const QString XpjExt = QStringLiteral("XPJ");

// A number in the general form: no trailing zeros, no exponent for ordinary amounts.
QString GeneralNumber(double value)
{
    // Fifteen significant digits hide the rounding of binary sums: 0.1 + 0.2 gives "0.3", and
    // 1500.50 gives "1500.5".
    return QString::number(value, 'g', 15);
}

// Blank text counts as zero, so a sum still works when one amount is missing. Text that is no
// number, "1,500" with its separator included, raises an error, and ParseDeal then rejects the
// whole deal.
double Number(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' is not a valid number").arg(text).toStdString());
    return value;
}

QString WithoutDashes(QString text)
{
    return text.remove(u'-');
}

bool IsTrue(const QString& text)
{
    return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

} // namespace

TDVXImportParser::TDVXImportParser(const QString& mapFile, TDVXImportContext context) : m_context(std::move(context))
{
    QFile file(mapFile);
    if (mapFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    Pairs* section = nullptr;
    for (QString line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // Adding a section can move the vector's storage and leave the old pointer dangling,
            // so section is taken anew right after the insertion. A section name that occurs twice
            // makes two entries, and ParseDeal applies both.
            m_sections.emplace_back(line.mid(1, line.size() - 2).trimmed(), Pairs());
            section = &m_sections.back().second;
            continue;
        }
        // Only the first "=" splits the line, so the right side may contain more of them. Lines
        // before the first section, without "=" or with nothing in front of it are dropped.
        const qsizetype equals = line.indexOf(u'=');
        if (section && equals > 0)
            section->emplace_back(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
}

QStringList TDVXImportParser::SplitArguments(const QString& text)
{
    return text.split(u'|');
}

// Names must match in case here, unlike the column names in Value and Set. The first item of a
// repeated name counts, and a missing item cannot be told from an empty one.
QString TDVXImportParser::Deal(const QString& name) const
{
    for (const auto& [key, value] : m_deal) {
        if (key == name)
            return value;
    }
    return QString();
}

QString TDVXImportParser::Value(const QString& column) const
{
    for (const auto& [key, value] : m_result) {
        if (key.compare(column, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QString();
}

// Keeps one entry per column, whatever the case of its name. A later value replaces the earlier
// one in place, so the reader of Result sets a column once.
void TDVXImportParser::Set(const QString& column, const QString& value)
{
    for (auto& entry : m_result) {
        if (entry.first.compare(column, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            return;
        }
    }
    m_result.emplace_back(column, value);
}

bool TDVXImportParser::IsLeaseDeal() const
{
    return Deal(QStringLiteral("IsLeaseDeal")) == QLatin1String("True");
}

QString TDVXImportParser::Calculate(const QString& name, const QStringList& arguments) const
{
    // arg gives an argument's own text, deal the deal's value under that name. An argument the map
    // line lacks reads as empty instead of running past the list.
    const auto arg = [&arguments](int index) { return index < arguments.size() ? arguments.at(index) : QString(); };
    const auto deal = [this, &arg](int index) { return Deal(arg(index)); };
    if (name == QLatin1String("ComputeTradeAmount"))
        return GeneralNumber(Number(deal(0)) + Number(deal(1)));
    // The parts are cut by position, without a check that they are digits: "12312024" read as
    // MMDDYYYY gives "20241231" or "12/31/2024". With an unknown format or without the needed
    // parts, the date is returned as it came.
    if (name == QLatin1String("ConvertDateSTD")) {
        const QString date = deal(0);
        QString year;
        QString month;
        QString day;
        if (arg(1) == QLatin1String("MMDDYYYY")) {
            month = date.mid(0, 2);
            day = date.mid(2, 2);
            year = date.mid(4, 4);
        } else if (arg(1) == QLatin1String("YYYY-MM-DD")) {
            year = date.mid(0, 4);
            month = date.mid(5, 2);
            day = date.mid(8, 2);
        }
        if (arg(2) == QLatin1String("YYYYMMDD") && !(year + month + day).isEmpty())
            return year + month + day;
        if (arg(2) == QLatin1String("MM/DD/YYYY") && !year.isEmpty() && !month.isEmpty() && !day.isEmpty())
            return month + u'/' + day + u'/' + year;
        return date;
    }
    if (name == QLatin1String("YearToCurrDateStr")) {
        const QString year = deal(0);
        if (year.isEmpty() || arg(1) != QLatin1String("YYYYMMDD"))
            return QString();
        // The deal supplies the year and the run's date the rest: "2019" on 7 March gives
        // "20190307".
        return QString::asprintf("%4.4d%2.2d%2.2d", year.toInt(), m_context.today.month(), m_context.today.day());
    }
    // A missing cost stays empty and sets no column, while ComputeTradeAmount gives "0" when both
    // its amounts are missing.
    if (name == QLatin1String("ComputeCost"))
        return deal(0).isEmpty() ? QString() : GeneralNumber(Number(deal(0)));
    if (name == QLatin1String("GetLastName"))
        return deal(0).trimmed() == QLatin1String("I") ? deal(1) : deal(2);
    if (name == QLatin1String("GetOwn2LastName")) {
        if (deal(0).trimmed() != QLatin1String("L"))
            return QString();
        const QString a = deal(1);
        const QString b = deal(2);
        if (!a.isEmpty() && !b.isEmpty())
            return a + QStringLiteral(" &OR ") + b;
        return a.isEmpty() ? b : a;
    }
    // The second argument names the item for owner type "L", the first the item for other types,
    // and the fourth is a literal word. The empty County result leaves a value already mapped to
    // that column in place.
    if (name == QLatin1String("GetLeaseData")) {
        if (deal(0).trimmed() != QLatin1String("L"))
            return deal(1);
        if (arg(3) == QLatin1String("County"))
            return QString();
        return arg(3) == QLatin1String("Zip") ? WithoutDashes(deal(2)) : deal(2);
    }
    if (name == QLatin1String("FormatSoundex") || name == QLatin1String("FormatZip"))
        return WithoutDashes(deal(0));
    if (name == QLatin1String("FormatSecondOwnerSoundex") || name == QLatin1String("FormatSecondOwnerZip")) {
        const QString kind = deal(1);
        // The type letter that marks a second owner depends on the deal: "L" on a lease, "X"
        // otherwise. With another letter the result is empty.
        const bool second = IsLeaseDeal() ? kind == QLatin1String("L") : kind == QLatin1String("X");
        return second ? WithoutDashes(deal(0)) : QString();
    }
    if (name == QLatin1String("SetOwn1Type"))
        return IsTrue(deal(0)) ? QStringLiteral("L") : deal(1);
    // Both results are literal texts of the map line, not deal values. A count of "2" picks the
    // first; "0", an empty count or one that is no whole number picks the second.
    if (name == QLatin1String("SetLienAttached")) {
        bool ok = false;
        const int count = deal(0).trimmed().toInt(&ok);
        return ok && count > 0 ? arg(1) : arg(2);
    }
    if (name == QLatin1String("IfElseCondt"))
        return IsTrue(deal(0)) ? deal(1) : deal(2);
    // The first four characters are searched anywhere in the list entries, with case, and the
    // first entry containing them is returned whole: "BLUE METALLIC" looks for "BLUE".
    if (name == QLatin1String("UpdateBodyColor")) {
        const QString key = deal(0).trimmed().left(4);
        if (key.isEmpty())
            return QString();
        for (const QString& entry : m_context.colours) {
            if (entry.contains(key))
                return entry;
        }
        return QString();
    }
    if (name == QLatin1String("GetInsCoName"))
        return m_context.fileExt == XpjExt ? deal(0) : QString();
    if (name == QLatin1String("GetControlNo"))
        return m_context.fileExt != XpjExt ? deal(0) : deal(1);
    return QString();
}

bool TDVXImportParser::ParseDeal(const QString& commaText)
{
    m_result.clear();
    m_deal.clear();
    m_problem.clear();
    try {
        for (const QString& item : CommaTextItems(commaText)) {
            const qsizetype equals = item.indexOf(u'=');
            if (equals > 0)
                m_deal.emplace_back(item.left(equals), item.mid(equals + 1));
        }
        const bool lease = IsLeaseDeal();
        // The order comes from MapSections, not from the file, so [CoOwner2] overrides [FieldMap]
        // even when it is written above it. It has no lease condition and applies to both kinds of
        // deal.
        for (const QString& section : MapSections) {
            if ((section == QLatin1String("LeaseOwner") && !lease) || (section == QLatin1String("CoOwner1") && lease))
                continue;
            for (const auto& [sectionName, lines] : m_sections) {
                if (sectionName.compare(section, Qt::CaseInsensitive) != 0)
                    continue;
                for (const auto& [name, column] : lines) {
                    const QString value = Deal(name);
                    if (!value.isEmpty())
                        Set(column, value);
                }
            }
        }
        for (const auto& [sectionName, lines] : m_sections) {
            if (sectionName.compare(CalcSection, Qt::CaseInsensitive) != 0)
                continue;
            for (const auto& [column, formula] : lines) {
                // "ConvertDateSTD,DOB|MMDDYYYY|YYYYMMDD" splits at the first comma into the name
                // and three arguments. Blanks around an argument are kept, so they would count in
                // a name lookup or comparison.
                const qsizetype comma = formula.indexOf(u',');
                const QString name = (comma < 0 ? formula : formula.left(comma)).trimmed();
                const QString value =
                    Calculate(name, comma < 0 ? QStringList() : SplitArguments(formula.mid(comma + 1)));
                if (!value.isEmpty())
                    Set(column, value);
            }
        }
    } catch (const std::exception& error) {
        // Columns mapped before the error are dropped, so a half-mapped deal cannot be read from
        // Result.
        m_result.clear();
        m_problem = QString::fromUtf8(error.what());
        return false;
    }
    return true;
}
