/*
 * Builds a dialog that reads the error table once, in its constructor, and lays the findings out
 * as rows of code, level and message. Nothing refreshes it later, so a new verify needs a new
 * dialog.
 */
#include "TfrmErrorList.h"

#include "TableUtil.h"

#include "ui/TextRowsModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QBrush>
#include <QTableView>
#include <QVBoxLayout>

TfrmErrorList::TfrmErrorList(const QString& errorTablePath, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmErrorList"));
    setWindowTitle(QStringLiteral("Verify"));
    resize(640, 300);
    auto* layout = new QVBoxLayout(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // The grid is the parent because a view does not take ownership of its model; this way both go
    // together.
    auto* rows = new TextRowsModel(
        {QStringLiteral("Error Code"), QStringLiteral("Error Level"), QStringLiteral("Error Message")}, m_grid);
    m_grid->setModel(rows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    QList<TextRowsModel::Row> errors;
    // Each row must give its texts in the order of the headings above.
    for (const tutil::VerifyError& error : tutil::ReadErrorTable(errorTablePath))
        errors.append({{QString::number(error.code), QString::number(error.level), error.message}});
    rows->SetRows(std::move(errors));
    // The colour is set per row, so it has to follow SetRows, when the rows exist.
    for (int row = 0; row < rows->rowCount(); ++row)
        rows->SetRowLook(row, Qt::ForegroundRole, QBrush(Qt::red));
    layout->addWidget(m_grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("cmdHelp"));
    // Nothing is behind it: no help file is shipped.
    help->setEnabled(false);
    buttons->addWidget(close);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    // Close ends the dialog as accepted, though there is no choice to hand back.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}
