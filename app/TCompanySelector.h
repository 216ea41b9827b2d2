#pragma once
// The company selector of the main window (dblcbCompanySel): a drop-down list of the
// companies on file showing Name1 ("Name", 30 characters wide) and City ("City", 13
// characters wide). Each item carries its CompanyId.
//
// CloseUp is raised once each time the list closes: with chosen true when the clerk
// picked an item (Activated comes first), else false.

#include <QComboBox>

class QStandardItemModel;

class TCompanySelector : public QComboBox {
    Q_OBJECT
public:
    explicit TCompanySelector(QWidget* parent = nullptr);

    struct Entry {
        int CompanyId = 0;
        QString Name1;
        QString City;
    };
    // Replaces the items; the shown company stays when it is still listed.
    void SetCompanies(const QList<Entry>& companies);
    int CompanyCount() const;
    int CompanyIdAt(int index) const;
    // Shows the company of that CompanyId (false when it is not listed).
    bool ShowCompany(int companyId);
    // Shows the item of that name (false when it is not listed).
    bool ShowCompanyName(const QString& name);
    // Empties the shown text.
    void ClearShown();
    // CompanyId of the shown company; 0 when none is shown.
    int ShownCompanyId() const;

    void showPopup() override;
    void hidePopup() override;

protected:
    // A key held with Ctrl is a command of the main window (the navigation keys), not a
    // letter of a company's name to search for: it is passed on.
    void keyPressEvent(QKeyEvent* event) override;

signals:
    // The clerk picked an item (before CloseUp).
    void Chosen(int companyId);
    void CloseUp(bool chosen);

private:
    QStandardItemModel* m_model;
    bool m_popupOpen = false;
    bool m_chosenInPopup = false;
    bool m_closePending = false;
};
