#pragma once
// What the inventory windows share: their grids filled from a dataset, the month list,
// the look-ups of their choice fields, the billing-station check and the showing of an
// entry fault.

#include "TInvRangeWork.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class TextRowsModel;
class QToolButton;
class QWidget;
class TdmPELLOXInv;

namespace db {
class DataSet;
class PagedListModel;
}

// The controls of the inventory windows: a tool button with its hint, a read-only grid
// that selects whole rows (its rows in a TextRowsModel, owned by the grid), an edit field
// that upper-cases what is typed.
QToolButton* InvToolButton(QWidget* parent, const char* name, const QString& text, const QString& hint);
QTableView* InvGrid(QWidget* parent, const char* name);
TextRowsModel* InvGridRows(const QTableView* grid);
QLineEdit* InvUpperEdit(QWidget* parent, const char* name, int length);
// The box under a range's fields that shows the serial masks of its type while a serial
// field has the focus: read only and outside the focus chain, so that Enter and Tab go
// from the last field straight to the buttons.
QPlainTextEdit* InvMasksBox(QWidget* parent);

// One grid column: its caption, the field it shows, and the text shown for the field's
// text (the text itself when not set).
struct TInvGridColumn {
    QString caption;
    QString field;
    std::function<QString(const QString&)> text = {};
};

// Fills the grid with the rows of the open dataset (each row keeps the value of keyField
// as its key) and puts the current row on the row whose key is current (the first row
// when none matches), the grid's signals held meanwhile. The dataset is left on the
// current row.
void InvFillGrid(QTableView* grid, db::DataSet& dataSet, const QList<TInvGridColumn>& columns,
                 const QString& keyField, const QVariant& current);
// The key of the grid's current row; an invalid value when the grid is empty.
QVariant InvGridKey(const QTableView* grid);
// Makes the row the grid's current one (none for -1).
void InvSetGridRow(QTableView* grid, int row);

// A read-only grid over a table that grows, its rows read a page at a time by its
// model (db::PagedListModel, owned by the grid); it selects whole rows. Each column is as
// wide as its widest text or title among the rows in sight; the last takes the rest.
QTableView* InvView(QWidget* parent, const char* name);
db::PagedListModel* InvViewModel(const QTableView* view);
// The items grid (MAIDET; Status as its description, Serial) of a range: the items whose
// rangeField (IvMasterID or IvLocMasterID) is rangeId, by IvDetailID, the first current.
QTableView* InvItemView(QWidget* parent, TdmPELLOXInv& inv);
void InvShowItems(QTableView* view, const QString& rangeField, int rangeId);
// Puts the current row on the row whose keyField is key (the first row when none).
void InvSetCurrentRow(QTableView* view, const QString& keyField, const QVariant& key);
// The keyField of the view's current row; an invalid value when there is none.
QVariant InvViewKey(const QTableView* view, const QString& keyField);

// JANUARY to OCTOBER: the month-series number is the position + 1.
const QStringList& InvMonthNames();

// The reference lists as (code, description): the inventory types of Maivcode, the
// series of a type from MaIvSer, the statuses a clerk may choose (without R and I), the
// location names of a company.
QList<std::pair<QString, QString>> InvTypeChoices();
QList<std::pair<QString, QString>> InvSeriesChoices(const QString& type);
QList<std::pair<QString, QString>> InvStatusChoices();
QList<std::pair<int, QString>> InvLocationChoices(int companyId, int* defaultLocation = nullptr);
// Fills a combo box with the descriptions, each carrying its code.
void InvFillChoices(QComboBox* box, const QList<std::pair<QString, QString>>& choices);

// True when the company's CompL2 is set: it receives only temporary plate sleeves.
bool InvCompanySleevesOnly(int companyId);

// True on the billing station; otherwise "Only the billing station is authorized to use
// this function." and false.
bool InvBillingStationCheck();

// Shows the fault (error or information box) and puts the focus on its field.
void InvShowFault(const TInvEntryFault& fault, const QHash<TInvEntryField, QWidget*>& fields);
