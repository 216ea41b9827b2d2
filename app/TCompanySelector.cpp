/*
 * Shows the companies in a two-column drop-down list and reports the clerk's choice by CompanyId.
 * A pick raises Chosen at once, while CloseUp waits for the event loop after the list has closed,
 * so that it can tell whether a pick was made. Three flags, shared by the popup overrides and the
 * activated handler, carry that state. Selections made by code raise neither signal.
 */
#include "TCompanySelector.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

namespace {

constexpr int kNameChars = 30;
constexpr int kCityChars = 13;

} // namespace

TCompanySelector::TCompanySelector(QWidget* parent)
    : QComboBox(parent), m_model(new QStandardItemModel(0, 2, this))
{
    setObjectName(QStringLiteral("dblcbCompanySel"));
    setEditable(false);
    setToolTip(QStringLiteral("Select company"));
    setStatusTip(QStringLiteral("Select company"));
    m_model->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("City")});

    auto* view = new QTreeView(this);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionsMovable(false);
    setModel(m_model);
    // The view gets the model here; the column widths below need its columns to exist.
    setView(view);
    setModelColumn(0);
    const int charWidth = fontMetrics().averageCharWidth();
    view->setColumnWidth(0, kNameChars * charWidth);
    view->setColumnWidth(1, kCityChars * charWidth);
    view->setMinimumWidth((kNameChars + kCityChars) * charWidth + 24);
    setMinimumContentsLength(kNameChars);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    connect(this, &QComboBox::activated, this, [this](int index) {
        emit Chosen(CompanyIdAt(index));
        // The pick may arrive while the list is open or just after it closed; in both cases the
        // pending CloseUp reports it.
        if (m_popupOpen || m_closePending) {
            m_chosenInPopup = true;
        } else {
            // Picked with the keyboard while closed: the choice is its own close-up.
            emit CloseUp(true);
        }
    });
}

void TCompanySelector::SetCompanies(const QList<Entry>& companies)
{
    // Read before the rows go, because the CompanyId is stored in them.
    const int shown = ShownCompanyId();
    const QSignalBlocker blocker(this);
    m_model->removeRows(0, m_model->rowCount());
    for (const Entry& entry : companies) {
        auto* name = new QStandardItem(entry.Name1);
        name->setData(entry.CompanyId, Qt::UserRole);
        auto* city = new QStandardItem(entry.City);
        m_model->appendRow({name, city});
    }
    // Filling an empty combo box selects its first row by itself, so a company no longer listed
    // must be cleared explicitly.
    if (!ShowCompany(shown))
        setCurrentIndex(-1);
}

int TCompanySelector::CompanyCount() const
{
    return m_model->rowCount();
}

int TCompanySelector::CompanyIdAt(int index) const
{
    if (index < 0 || index >= m_model->rowCount())
        return 0;
    return m_model->item(index, 0)->data(Qt::UserRole).toInt();
}

bool TCompanySelector::ShowCompany(int companyId)
{
    // 0 stands for no company, as CompanyIdAt returns it for an index out of range.
    if (companyId == 0)
        return false;
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (CompanyIdAt(row) == companyId) {
            setCurrentIndex(row);
            return true;
        }
    return false;
}

bool TCompanySelector::ShowCompanyName(const QString& name)
{
    // Qt::MatchFixedString alone ignores case; with both flags the whole name must match exactly.
    // Of two companies with the same name the first row is shown.
    const int row = findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (row < 0)
        return false;
    setCurrentIndex(row);
    return true;
}

void TCompanySelector::ClearShown()
{
    setCurrentIndex(-1);
}

int TCompanySelector::ShownCompanyId() const
{
    return CompanyIdAt(currentIndex());
}

void TCompanySelector::showPopup()
{
    m_popupOpen = true;
    m_chosenInPopup = false;
    QComboBox::showPopup();
}

void TCompanySelector::hidePopup()
{
    // hidePopup can be called with no list open; only a call that really closes one may lead to
    // CloseUp.
    const bool wasOpen = m_popupOpen;
    m_popupOpen = false;
    QComboBox::hidePopup();
    if (!wasOpen)
        return;
    // A pick raises Activated right after the list has closed: decide once that is in.
    m_closePending = true;
    // The zero timer fires once control is back in the event loop, after activated has set
    // m_chosenInPopup.
    QTimer::singleShot(0, this, [this] {
        m_closePending = false;
        const bool chosen = m_chosenInPopup;
        m_chosenInPopup = false;
        emit CloseUp(chosen);
    });
}

void TCompanySelector::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}
