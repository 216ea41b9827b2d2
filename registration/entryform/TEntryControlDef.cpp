/*
 * Holds the character rules for typed text and the lookups and derivation of a dialog definition.
 * Pages, groups and controls refer to each other by name only: a control names its group, a group
 * its parent or, when outermost, its page. PageOfControl climbs these names, and Derive follows
 * them to drop whatever hangs on a removed page or group before it adds or replaces entries.
 * Derive builds a new definition and leaves its source unchanged.
 */
#include "TEntryControlDef.h"

#include <QSet>

namespace {

// Plain range tests instead of QChar::isLetter, which would also let accented and non-Latin
// letters through.
bool IsAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool EntryFilterAccepts(TEntryFilter filter, QChar c)
{
    switch (filter) {
    case TEntryFilter::None:
        return true;
    case TEntryFilter::Digits:
        return IsAsciiDigit(c);
    case TEntryFilter::Alpha:
        return IsAsciiLetter(c) || c == QLatin1Char(' ');
    case TEntryFilter::AlphaNumeric:
        return IsAsciiLetter(c) || IsAsciiDigit(c);
    case TEntryFilter::Name:
        return IsAsciiLetter(c) || IsAsciiDigit(c) || c == QLatin1Char(' ') || c == QLatin1Char('\'')
            || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('&');
    case TEntryFilter::Vin: {
        // Compared in upper case so that i, o and q are refused as well.
        const QChar u = c.toUpper();
        return (IsAsciiLetter(c) || IsAsciiDigit(c)) && u != QLatin1Char('I') && u != QLatin1Char('O')
            && u != QLatin1Char('Q');
    }
    case TEntryFilter::YesNo:
        // Only capitals pass; a typed "y" gets through when the case rule has made it "Y" first.
        return c == QLatin1Char('Y') || c == QLatin1Char('N');
    }
    return true;
}

QString ApplyEntryTextRules(const QString& text, TEntryFilter filter, TEntryCase charCase)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        // The case comes before the filter, and the order matters: with YesNo and Upper, "yes"
        // becomes "Y", as E and S are dropped; with Normal case nothing is left of it.
        if (charCase == TEntryCase::Upper)
            c = c.toUpper();
        else if (charCase == TEntryCase::Lower)
            c = c.toLower();
        if (EntryFilterAccepts(filter, c))
            result.append(c);
    }
    return result;
}

// The pointer leads into the controls list, so it is valid only until that list is changed. Of two
// equal names the first is found; an unknown name gives null.
const TEntryControlDef* TEntryFormDef::Control(const QString& name) const
{
    for (const TEntryControlDef& control : controls)
        if (control.name == name)
            return &control;
    return nullptr;
}

const TEntryGroupDef* TEntryFormDef::Group(const QString& name) const
{
    for (const TEntryGroupDef& group : groups)
        if (group.name == name)
            return &group;
    return nullptr;
}

const TEntryPageDef* TEntryFormDef::Page(const QString& name) const
{
    for (const TEntryPageDef& page : pages)
        if (page.name == name)
            return &page;
    return nullptr;
}

QString TEntryFormDef::PageOfControl(const QString& controlName) const
{
    const TEntryControlDef* control = Control(controlName);
    if (!control)
        return {};
    // Climb the groups to the page; a loop in the parents ends the climb.
    QSet<QString> seen;
    const TEntryGroupDef* group = Group(control->group);
    while (group && !seen.contains(group->name)) {
        seen.insert(group->name);
        // Only the outermost group's page counts; the page named by a nested group is ignored. A
        // page that is not defined gives an empty result.
        if (group->parent.isEmpty())
            return Page(group->page) ? group->page : QString();
        group = Group(group->parent);
    }
    // Reached when a group or parent name is unknown, or when the parents form a loop such as A in
    // B in A.
    return {};
}

// Removals are applied first and additions last, so an entry removed and added under the same name
// ends up as the added one, at the end of its list.
TEntryFormDef TEntryFormDef::Derive(const Differences& differences) const
{
    TEntryFormDef result;
    result.name = differences.name.isEmpty() ? name : differences.name;
    result.caption = differences.caption.isEmpty() ? caption : differences.caption;

    const QSet<QString> removedPages(differences.removePages.begin(), differences.removePages.end());
    for (const TEntryPageDef& page : pages)
        if (!removedPages.contains(page.name))
            result.pages.append(page);

    // A group goes with its page, with its enclosing group, or by name; its controls go
    // with it.
    QSet<QString> removedGroups(differences.removeGroups.begin(), differences.removeGroups.end());
    // Repeated until a pass finds nothing new, because a group may be listed before its parent.
    // With inner, middle, outer listed in that order and outer's page removed, the passes drop
    // outer, then middle, then inner, and a fourth ends the loop.
    bool grew = true;
    while (grew) {
        grew = false;
        for (const TEntryGroupDef& group : groups) {
            if (removedGroups.contains(group.name))
                continue;
            // The page of a nested group is not consulted here either; such a group goes only with
            // its parent or by name.
            const bool pageGone = group.parent.isEmpty() && removedPages.contains(group.page);
            const bool parentGone = !group.parent.isEmpty() && removedGroups.contains(group.parent);
            if (pageGone || parentGone) {
                removedGroups.insert(group.name);
                grew = true;
            }
        }
    }
    for (const TEntryGroupDef& group : groups)
        if (!removedGroups.contains(group.name))
            result.groups.append(group);

    const QSet<QString> removedControls(differences.removeControls.begin(), differences.removeControls.end());
    for (const TEntryControlDef& control : controls)
        if (!removedControls.contains(control.name) && !removedGroups.contains(control.group))
            result.controls.append(control);

    // Unlike groups and controls, a page that is still there is kept as it was and the added one
    // is ignored.
    for (const TEntryPageDef& page : differences.addPages)
        if (!result.Page(page.name))
            result.pages.append(page);

    for (const TEntryGroupDef& group : differences.addGroups) {
        bool replaced = false;
        for (TEntryGroupDef& existing : result.groups) {
            if (existing.name == group.name) {
                // Replaced in place, so the group keeps its position in the order, and controls
                // naming it now belong to the new one.
                existing = group;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            result.groups.append(group);
    }

    for (const TEntryControlDef& control : differences.addControls) {
        bool replaced = false;
        for (TEntryControlDef& existing : result.controls) {
            if (existing.name == control.name) {
                // The whole definition is overwritten, nothing is merged: fields left unset in the
                // addition fall back to their defaults. The control keeps its place in the tab
                // order.
                existing = control;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            result.controls.append(control);
    }
    return result;
}
