#include "WindowChecks.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>

QLabel* BuddyLabel(const QWidget* field)
{
    for (QLabel* label : field->window()->findChildren<QLabel*>())
        if (label->buddy() == field)
            return label;
    return nullptr;
}

QStringList NarrowColumns(const QAbstractItemView& view, const QHeaderView& header)
{
    QStringList narrow;
    for (int column = 0; column + 1 < header.count(); ++column) {
        if (header.isSectionHidden(column))
            continue;
        const int wanted = qMax(view.sizeHintForColumn(column), header.sectionSizeHint(column));
        if (header.sectionSize(column) < wanted)
            narrow << header.model()->headerData(column, header.orientation()).toString();
    }
    return narrow;
}
