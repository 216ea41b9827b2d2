#pragma once
// The list view with the program's preset look: report view (columns with a header),
// hand-point cursor, selection shown even without focus, several rows selectable, whole
// rows selected, read-only, sorted by text.

#include <QTreeWidget>

class TKELBListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TKELBListView(QWidget* parent = nullptr);
};
