#pragma once
// What the template windows share: the required marking of a control and its label, the
// refusal of an entry shown through the prompt service, and the grid they list rows in.

#include <QString>
#include <QVariant>
#include <functional>

class QLabel;
class QTableView;
class TextRowsModel;
class QWidget;

namespace accounting::templates {

// Yellow with a bold label while required and missing; else the normal colours (a
// disabled control takes the button-face colour of its style).
void MarkRequired(QWidget* control, QLabel* label, bool missing);

// Runs an entry; a refused entry (ETemplateInput) or a database error is shown as an
// error box. True when the entry went through.
bool TryEntry(const std::function<void()>& entry);

// "Qjv" or "Zz": the kind as the windows' and their buttons' names spell it.
QString KindName(const QString& kind);

// Buttons that Return in an entry does not press.
void NoDefaultButtons(QWidget* window);

// A read-only grid selecting whole rows, one at a time; its rows in a TextRowsModel owned
// by the grid (each row's key its first value).
QTableView* MakeGrid(const QString& name, const QStringList& titles, QWidget* parent);
TextRowsModel& GridRows(const QTableView* grid);
// The key of the first selected row; invalid when none is selected.
QVariant SelectedKey(const QTableView* grid);

} // namespace accounting::templates
