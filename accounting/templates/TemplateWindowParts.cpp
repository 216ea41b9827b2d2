/*
 * Dresses and builds the controls of the template windows and turns the exceptions of an entry
 * into a prompt. MakeGrid gives a grid its TextRowsModel, which GridRows casts back and
 * SelectedKey reads through.
 */
#include "TemplateWindowParts.h"

#include "TemplateInput.h"
#include "db/DatabaseError.h"
#include "env/EAbort.h"
#include "ui/PromptService.h"
#include "ui/TextRowsModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace accounting::templates {

void MarkRequired(QWidget* control, QLabel* label, bool missing)
{
    // The empty style sheet removes the yellow, along with any style sheet set on the control
    // itself before.
    control->setStyleSheet(missing ? QStringLiteral("background-color: yellow;") : QString());
    if (label) {
        QFont font = label->font();
        font.setBold(missing);
        label->setFont(font);
    }
}

bool TryEntry(const std::function<void()>& entry)
{
    // The handlers only collect the message, so the prompt opens after the exception has been
    // dealt with. Other exception types pass through to the caller.
    QString message;
    try {
        entry();
        return true;
    } catch (const ETemplateInput& refused) {
        message = refused.Message();
    } catch (const EDatabaseError& error) {
        message = error.Message();
    } catch (const EAbort&) {
        // Already told.
        return false;
    }
    Prompts().Ask({message, mtError, PromptButtons::Ok});
    return false;
}

QString KindName(const QString& kind)
{
    // Any kind other than "QJV", an empty one included, gives "Zz".
    return kind == QLatin1String("QJV") ? QStringLiteral("Qjv") : QStringLiteral("Zz");
}

void NoDefaultButtons(QWidget* window)
{
    // Reaches only the buttons that exist now, at any depth, so call it once the window is built.
    for (QPushButton* button : window->findChildren<QPushButton*>())
        button->setAutoDefault(false);
}

QTableView* MakeGrid(const QString& name, const QStringList& titles, QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(new TextRowsModel(titles, grid));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    return grid;
}

TextRowsModel& GridRows(const QTableView* grid)
{
    // The cast is unchecked: pass only grids that still have the model MakeGrid set.
    return *static_cast<TextRowsModel*>(grid->model());
}

QVariant SelectedKey(const QTableView* grid)
{
    const QModelIndexList rows = grid->selectionModel()->selectedRows();
    return rows.isEmpty() ? QVariant() : GridRows(grid).Value(rows.first().row());
}

} // namespace accounting::templates
