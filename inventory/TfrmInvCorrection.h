#pragma once
// (being built) "Inventory Correction": the modal dialog with which a clerk marks the
// plate assigned in an entry dialog as damaged or missing and takes the next one.

#include <QDialog>
#include <QString>

class QLineEdit;

namespace db {
class DataSet;
}

class TfrmInvCorrection : public QDialog {
    Q_OBJECT
public:
    // Over the entry dialog's plate edit field and the registration's plate type and plate
    // fields (columns of regt's current row, e.g. "PlateTypeKELB" and "PlateNo"); an empty
    // type field works on decals ("DEC"). The caller shows it modally (exec) and reads the
    // plate field afterwards; the dialog deletes itself when closed.
    static TfrmInvCorrection* CreateFor(QWidget* owner, QLineEdit* plateEdit, db::DataSet& regt,
                                        const QString& typeField, const QString& plateField);

private:
    TfrmInvCorrection(QWidget* owner, QLineEdit* plateEdit, db::DataSet& regt, const QString& typeField,
                      const QString& plateField);

    QLineEdit* m_plateEdit;
    db::DataSet& m_regt;
    QString m_typeField;
    QString m_plateField;
};
