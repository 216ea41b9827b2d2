#include "TfrmInvCorrection.h"

TfrmInvCorrection* TfrmInvCorrection::CreateFor(QWidget* owner, QLineEdit* plateEdit, db::DataSet& regt,
                                                const QString& typeField, const QString& plateField)
{
    return new TfrmInvCorrection(owner, plateEdit, regt, typeField, plateField);
}

TfrmInvCorrection::TfrmInvCorrection(QWidget* owner, QLineEdit* plateEdit, db::DataSet& regt,
                                     const QString& typeField, const QString& plateField)
    : QDialog(owner), m_plateEdit(plateEdit), m_regt(regt), m_typeField(typeField), m_plateField(plateField)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Inventory Correction"));
}
