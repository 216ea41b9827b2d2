#pragma once
// A read-only grid's rows as a window's rule class gives them: a caption per column, and
// per row its column texts and the values the window keeps for it (its key first, as the
// row's Qt::UserRole data; the next values on the roles after it). A row may be given a
// look of its own (a background, a foreground). The grid selects, it is never edited.
//
//   TextRowsModel orders({"RMV Order #", "Order Date", "Status"});
//   orders.SetRows({{{"0001", "03/01/2024", "Sent"}, {orderId, status}}});
//   view->setModel(&orders);
//   const int id = orders.Value(view->currentIndex().row()).toInt();
//
// A grid over a table that grows reads a page at a time through db::PagedListModel
// instead.

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

class TextRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Row {
        QStringList texts;
        QVariantList values = {};
    };

    explicit TextRowsModel(const QStringList& captions = {}, QObject* parent = nullptr);

    // The columns anew (their captions); the rows go.
    void SetCaptions(const QStringList& captions);
    QStringList Captions() const { return m_captions; }
    // The rows anew (the view is reset); a row's missing texts are empty.
    void SetRows(QList<Row> rows);
    void Clear() { SetRows({}); }

    // The text of a cell; empty outside the rows.
    QString Text(int row, int column) const;
    // A value kept for the row (0: its key); invalid outside.
    QVariant Value(int row, int which = 0) const;
    // The first row whose value (0: its key) is the given one; -1 when none is.
    int RowOf(const QVariant& value, int which = 0) const;
    // The text of one cell anew; outside the rows nothing changes.
    void SetText(int row, int column, const QString& text);
    // Gives the row a value for a look role (Qt::BackgroundRole, Qt::ForegroundRole); an
    // invalid value takes the look away.
    void SetRowLook(int row, int role, const QVariant& look);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Stored {
        Row row;
        QHash<int, QVariant> look;
    };

    QStringList m_captions;
    QList<Stored> m_rows;
};
