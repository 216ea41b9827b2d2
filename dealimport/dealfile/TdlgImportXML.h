#pragma once
// "Import Registration" of the deal-file road: the staged deals of the company, one item
// each (control number, name, VIN, status). Import takes the selected items not yet
// imported; Delete removes the selected deals from the staging table; Exit closes. The
// deals taken are copied into registrations after the list has closed.

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QTreeView;
class TextRowsModel;

// One line of the deal list: quoted "column=value" pairs by position of
// ImportDialogSelection (1 control number, 2 owner type, 3 and 4 the owner's name
// parts, 5 and 6 the lessee's, 7 the VIN).
struct TDealListEntry {
    QString control;
    QString name;
    QString vin;

    static TDealListEntry FromLine(const QString& line);
};

class TdlgImportXML : public QDialog {
    Q_OBJECT

public:
    explicit TdlgImportXML(QWidget* parent = nullptr);

    QAction* actImport = nullptr;
    QAction* actDelete = nullptr;
    QAction* actHelp = nullptr;
    QAction* actExit = nullptr;
    QTreeView* lvImport = nullptr;

    void FillDeals(const QStringList& lines);

    // Given the control numbers taken by Import.
    std::function<void(const QStringList&)> chooseDeals;
    // Given each control number deleted.
    std::function<void(const QString&)> deleteDeal;

private:
    TextRowsModel* m_deals = nullptr;

    QList<int> SelectedRows() const;
    void ImportSelected();
    void DeleteSelected();
};
