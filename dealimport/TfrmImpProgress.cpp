/*
 * Builds the progress window from code and lets the import that owns the loop push each step into
 * it. The constructor leaves placeholder text in the caption, which the first ShowDeal replaces as
 * a whole.
 */
#include "TfrmImpProgress.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

TfrmImpProgress::TfrmImpProgress(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImpProgress"));
    setWindowTitle(QStringLiteral("Copying Imported Record ......"));
    lblprogressCap = new QLabel(QStringLiteral("Copying %s of %s Deal(s)"), this);
    lblprogressCap->setObjectName(QStringLiteral("lblprogressCap"));
    edtDealNum = new QLineEdit(this);
    edtDealNum->setObjectName(QStringLiteral("edtDealNum"));
    edtDealNum->setReadOnly(true);
    pbImportProgress = new QProgressBar(this);
    pbImportProgress->setObjectName(QStringLiteral("pbImportProgress"));
    pbImportProgress->setTextVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblprogressCap);
    auto* deal = new QFormLayout;
    deal->addRow(QStringLiteral("Deal # :"), edtDealNum);
    layout->addLayout(deal);
    layout->addWidget(pbImportProgress);
}

void TfrmImpProgress::ShowDeal(int current, int total, const QString& control)
{
    lblprogressCap->setText(QStringLiteral("Importing %1 of %2 Deal(s)").arg(current).arg(total));
    edtDealNum->setText(control);
    // The maximum goes first because QProgressBar ignores a value outside its range: with the
    // default maximum of 100, deal 110 of 120 would not move the bar.
    pbImportProgress->setMaximum(total);
    pbImportProgress->setValue(current);
}
