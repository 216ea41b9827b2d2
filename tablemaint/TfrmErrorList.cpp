#include "TfrmErrorList.h"

#include "TableUtil.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmErrorList::TfrmErrorList(const QString& errorTablePath, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmErrorList"));
    setWindowTitle(QStringLiteral("Verify"));
    resize(640, 300);
    auto* layout = new QVBoxLayout(this);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumnCount(3);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Error Code"), QStringLiteral("Error Level"), QStringLiteral("Error Message")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    const QList<tutil::VerifyError> errors = tutil::ReadErrorTable(errorTablePath);
    m_grid->setRowCount(int(errors.size()));
    for (int row = 0; row < errors.size(); ++row) {
        const QStringList cells{QString::number(errors[row].code), QString::number(errors[row].level), errors[row].message};
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setForeground(Qt::red);
            m_grid->setItem(row, column, item);
        }
    }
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
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}
