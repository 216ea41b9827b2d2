/*
 * Shows one page of name search results and turns the way the window closes into the caller's next
 * step. The constructor fills the rows in the order of page.entries, so a row number in the list
 * is also the entry's index. Select and a double-click store that row and accept, while More ends
 * the dialog with a result code of its own. Choose runs the window modally and translates the
 * code.
 */
#include "TInqNameViewForm.h"

#include "InquiryWindowParts.h"

#include "ui/TextRowsModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

TInqNameViewForm::TInqNameViewForm(const TNamePage& page, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("InqNameViewForm"));
    setWindowTitle(QStringLiteral("Search Results"));
    auto* tools = new QToolBar(this);
    MoreBtn = InquiryToolButton(tools, "MoreBtn", QStringLiteral("&More"), QString());
    SelectBtn = InquiryToolButton(tools, "SelectBtn", QStringLiteral("&Select"), QString());
    PrintBtn = InquiryToolButton(tools, "PrintBtn", QStringLiteral("&Print"), QString());
    FinishedBtn = InquiryToolButton(tools, "FinishedBtn", QStringLiteral("&Finished"), QString());
    // Choose gives no owner, so there the search is ended by closing the window, which rejects
    // just as Finished does.
    PrintBtn->setVisible(owner != nullptr);
    FinishedBtn->setVisible(owner != nullptr);

    NameList = new QTreeView(this);
    NameList->setObjectName(QStringLiteral("NameList"));
    NameList->setRootIsDecorated(false);
    NameList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The titles and the rows filled below must keep the same column order; the copy action relies
    // on Entity Key being column 4.
    m_rows = new TextRowsModel({QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("Searched"),
                                QStringLiteral("Owner Type"), QStringLiteral("Entity Key"), QStringLiteral("Location Key")},
                               NameList);
    // Each column as wide as its widest text or title; the last takes the rest.
    NameList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    NameList->header()->setStretchLastSection(true);
    QList<TextRowsModel::Row> rows;
    for (const TNameEntry& entry : page.entries)
        rows.append({{entry.caption, entry.address, entry.searchedKey, entry.ownerType, entry.entityKey,
                      entry.entityLocKey}});
    m_rows->SetRows(std::move(rows));
    // setModel gives the view a new selection model, so it has to come before the connection to
    // currentChanged.
    NameList->setModel(m_rows);
    auto* copy = new QAction(QStringLiteral("&Copy to clipboard"), NameList);
    copy->setObjectName(QStringLiteral("Copytoclipboard1"));
    copy->setShortcut(QKeySequence::Copy);
    // Ctrl+C acts only while the list itself has the focus.
    copy->setShortcutContext(Qt::WidgetShortcut);
    NameList->addAction(copy);
    NameList->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(NameList);
    resize(760, 360);

    MoreBtn->setEnabled(page.more);
    SelectBtn->setEnabled(false);
    // Print has nothing to print: it stays disabled.
    PrintBtn->setEnabled(false);
    connect(NameList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { NameListChange(); });
    connect(NameList, &QTreeView::doubleClicked, this, [this] { SelectBtnClick(); });
    connect(SelectBtn, &QToolButton::clicked, this, [this] { SelectBtnClick(); });
    connect(MoreBtn, &QToolButton::clicked, this, [this] { done(MoreResult); });
    connect(FinishedBtn, &QToolButton::clicked, this, &QDialog::reject);
    connect(copy, &QAction::triggered, this, [this] { Copytoclipboard1Click(); });
}

void TInqNameViewForm::NameListChange()
{
    SelectBtn->setEnabled(NameList->currentIndex().isValid());
}

void TInqNameViewForm::SelectBtnClick()
{
    // A double-click comes here without passing through the button, so its enabled state is not
    // enough.
    if (!NameList->currentIndex().isValid())
        return;
    m_chosen = NameList->currentIndex().row();
    accept();
}

void TInqNameViewForm::Copytoclipboard1Click()
{
    if (SelectBtn->isEnabled() && NameList->currentIndex().isValid())
        QApplication::clipboard()->setText(m_rows->Text(NameList->currentIndex().row(), 4));
}

TNameChoice TInqNameViewForm::Choose(const TNamePage& page, int& chosen)
{
    TInqNameViewForm form(page);
    const int result = form.exec();
    // Written for every result: after More or closing it is -1.
    chosen = form.Chosen();
    if (result == QDialog::Accepted)
        return TNameChoice::Chosen;
    return result == MoreResult ? TNameChoice::More : TNameChoice::None;
}
