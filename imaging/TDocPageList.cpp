/*
 * Keeps an ordered list of pages together with a selection that is stored as positions, not as
 * page identities. Whatever shifts positions must therefore set the selection again, which the
 * inserting, deleting and moving methods do through Select or SetSelected. Between calls the
 * current position is -1 or a valid index that is also in the selected set. New pages take two
 * steps: InsertPosition gives the place, Insert fills it.
 */
#include "TDocPageList.h"

#include <QTransform>

#include <algorithm>

void TDocPageList::Clear()
{
    m_pages.clear();
    m_selected.clear();
    m_current = -1;
}

QList<int> TDocPageList::Selected() const
{
    // A QSet has no order; DeleteSelected and MoveSelectedTo rely on the ascending order made
    // here.
    QList<int> indexes(m_selected.begin(), m_selected.end());
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

void TDocPageList::Select(int index)
{
    m_selected.clear();
    m_current = index >= 0 && index < Count() ? index : -1;
    if (m_current >= 0)
        m_selected.insert(m_current);
}

void TDocPageList::SetSelected(const QList<int>& indexes)
{
    m_selected.clear();
    m_current = -1;
    for (const int index : indexes) {
        if (index < 0 || index >= Count())
            continue;
        // The first index in range becomes current, not the lowest: with 3 pages, {7, 2, 0}
        // selects 0 and 2 and makes 2 current.
        if (m_current < 0)
            m_current = index;
        m_selected.insert(index);
    }
}

int TDocPageList::InsertPosition(TInsertPlace place, bool fileImport)
{
    if (m_pages.isEmpty())
        return 0;
    if (m_current < 0 && place != TInsertPlace::AtTop && place != TInsertPlace::AtBottom)
        return fileImport ? 0 : Count();
    switch (place) {
    case TInsertPlace::BeforeCurrent:
        return m_current;
    case TInsertPlace::AfterCurrent:
        return m_current + 1;
    case TInsertPlace::ReplaceCurrent: {
        const int at = m_current;
        m_pages.removeAt(at);
        // The removal shifted the later pages, so the stored positions no longer fit. The page is
        // gone even if the caller then inserts nothing.
        Select(-1);
        return at;
    }
    case TInsertPlace::AtTop:
        return 0;
    case TInsertPlace::AtBottom:
        break;
    }
    return Count();
}

QString TDocPageList::NewFileName(const QDateTime& now)
{
    return QStringLiteral("IMG_") + now.toString(QStringLiteral("MMddyyyyhhmmsszzz")) + QStringLiteral(".TIF");
}

int TDocPageList::Insert(int at, const QList<QImage>& images, const QDateTime& now)
{
    at = std::clamp(at, 0, Count());
    int position = at;
    for (const QImage& image : images)
        m_pages.insert(position++, TDocPage{image, QString(), NewFileName(now)});
    if (!images.isEmpty())
        Select(at);
    return at;
}

void TDocPageList::Append(const QList<QImage>& images, const QString& docType, const QString& fileName)
{
    // Adding at the end shifts no position, so the selection stays as it was.
    for (const QImage& image : images)
        m_pages.append(TDocPage{image, docType.left(10), fileName.left(30)});
}

bool TDocPageList::SetTypeOfSelected(const QString& docType)
{
    if (m_pages.isEmpty() || m_selected.isEmpty())
        return false;
    for (const int index : std::as_const(m_selected))
        m_pages[index].docType = docType.left(10);
    return true;
}

void TDocPageList::RotateCurrent(bool right)
{
    if (m_current < 0)
        return;
    QImage& image = m_pages[m_current].image;
    // Turned at its depth: a one-bit page stays one bit.
    const QImage::Format format = image.format();
    image = image.transformed(QTransform().rotate(right ? 90 : -90));
    // The threshold makes each pixel plainly black or white; Qt's default for one-bit images
    // diffuses the error and would speckle text.
    if (image.format() != format)
        image = image.convertToFormat(format, Qt::ThresholdDither);
}

void TDocPageList::DeleteSelected()
{
    const QList<int> indexes = Selected();
    if (indexes.isEmpty())
        return;
    // From the back, so that a removal does not shift the positions still to be removed.
    for (auto it = indexes.crbegin(); it != indexes.crend(); ++it)
        m_pages.removeAt(*it);
    Select(m_pages.isEmpty() ? -1 : std::min(indexes.first(), Count() - 1));
}

bool TDocPageList::MoveCurrent(bool down)
{
    if (m_current < 0)
        return false;
    const int other = down ? m_current + 1 : m_current - 1;
    if (other < 0 || other >= Count())
        return false;
    m_pages.swapItemsAt(m_current, other);
    Select(other);
    return true;
}

void TDocPageList::MoveSelectedTo(int to)
{
    const QList<int> indexes = Selected();
    if (indexes.isEmpty() || to <= 0)
        return;
    QList<TDocPage> moving;
    int target = std::min(to, Count());
    for (auto it = indexes.crbegin(); it != indexes.crend(); ++it) {
        moving.prepend(m_pages.takeAt(*it));
        // Each page taken from before the target moves the target down by one. With A B C D E, B
        // and D selected and to = 4, the target goes 4, 3, 2; A C E remain and the result is A C B
        // D E.
        if (*it < target)
            --target;
    }
    for (int i = 0; i < moving.size(); ++i)
        m_pages.insert(target + i, moving.at(i));
    QList<int> moved;
    for (int i = 0; i < moving.size(); ++i)
        moved.append(target + i);
    SetSelected(moved);
}

bool TDocPageList::Groups(QList<TDocGroup>& groups) const
{
    groups.clear();
    for (int index = 0; index < Count(); ++index) {
        const QString type = m_pages.at(index).docType.trimmed();
        if (type.isEmpty()) {
            groups.clear();
            return false;
        }
        // Types are compared trimmed: "A", "B", "A " give A with pages 0 and 2, and B with page 1.
        auto group = std::find_if(groups.begin(), groups.end(), [&type](const TDocGroup& g) { return g.docType == type; });
        if (group == groups.end())
            groups.append(TDocGroup{type, {index}});
        else
            group->pages.append(index);
    }
    return true;
}

QStringList TDocPageList::DocTypes() const
{
    QStringList types;
    for (const TDocPage& page : m_pages) {
        const QString type = page.docType.trimmed();
        if (!type.isEmpty() && !types.contains(type))
            types.append(type);
    }
    return types;
}
