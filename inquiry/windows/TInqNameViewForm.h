#pragma once
// "Search Results": one page of the host's answers to a name search, an entry per
// address on file. Select takes the chosen entry, More asks for the next page (while the
// host has one), Finished or closing the window ends the search without an answer.

#include "TNameInq.h"

#include <QDialog>

class QToolButton;
class QTreeView;
class TextRowsModel;

class TInqNameViewForm : public QDialog {
    Q_OBJECT
public:
    // The results of the window besides Accepted (Select) and Rejected.
    static constexpr int MoreResult = 2;

    // Without an owner, Print and Finished are hidden.
    explicit TInqNameViewForm(const TNamePage& page, QWidget* owner = nullptr);

    // The entry selected when the window closed with Select; -1 otherwise.
    int Chosen() const { return m_chosen; }

    // Shows a page modally: the chooser of the name inquiry.
    static TNameChoice Choose(const TNamePage& page, int& chosen);

    QTreeView* NameList = nullptr;
    QToolButton* MoreBtn = nullptr;
    QToolButton* SelectBtn = nullptr;
    QToolButton* PrintBtn = nullptr;
    QToolButton* FinishedBtn = nullptr;

private:
    void NameListChange();
    void SelectBtnClick();
    void Copytoclipboard1Click();

    TextRowsModel* m_rows = nullptr;
    int m_chosen = -1;
};
