/*
 * Lets the user pick a table by folder and name. The list is refilled from the folder text
 * whenever the folder or the filter changes, and both OK and a double click go through Accept,
 * which closes the dialog only for a table that exists. The caller then reads ChosenPath, which is
 * put together from the folder text and the current row.
 */
#include "TfrmFileBrowser.h"

#include "TableUtil.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmFileBrowser::TfrmFileBrowser(const QString& folder, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmFileBrowser"));
    setWindowTitle(QStringLiteral("File Browser"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Folder:"), this));
    m_folder = new QLineEdit(folder, this);
    m_folder->setObjectName(QStringLiteral("EditFolder"));
    layout->addWidget(m_folder);
    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("cbFilter"));
    m_filter->addItems({QStringLiteral("Paradox Files(*.DB)"), QStringLiteral("DBase Files(*.DBF)")});
    layout->addWidget(m_filter);
    m_tables = new QListWidget(this);
    m_tables->setObjectName(QStringLiteral("TableList"));
    layout->addWidget(m_tables);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("cmdOk"));
    layout->addWidget(buttons);
    // editingFinished comes on Return or when the box loses focus, so the folder is not read at
    // every key.
    connect(m_folder, &QLineEdit::editingFinished, this, &TfrmFileBrowser::FillList);
    // Connected after the entries were added: filling an empty combo box already changes its
    // index, and the list did not exist yet.
    connect(m_filter, &QComboBox::currentIndexChanged, this, &TfrmFileBrowser::FillList);
    connect(m_tables, &QListWidget::itemDoubleClicked, this, &TfrmFileBrowser::Accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmFileBrowser::Accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    FillList();
}

void TfrmFileBrowser::FillList()
{
    m_tables->clear();
    // Only tables of the program's own kind are kept in a folder's database; there are
    // no dBase files to list.
    if (m_filter->currentIndex() == 0)
        m_tables->addItems(tutil::TableFileNames(m_folder->text()));
}

// Empty without a current row. With the current directory /srv, folder data and row ORDERS.DB give
// /srv/data/ORDERS.DB.
QString TfrmFileBrowser::ChosenPath() const
{
    const QListWidgetItem* item = m_tables->currentItem();
    if (!item)
        return QString();
    return QFileInfo(m_folder->text()).absoluteFilePath() + QLatin1Char('/') + item->text();
}

void TfrmFileBrowser::Accept()
{
    // Otherwise the dialog stays open without a message, ready for another choice.
    if (tutil::TableExists(ChosenPath()))
        accept();
}
