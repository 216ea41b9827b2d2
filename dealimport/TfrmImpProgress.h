#pragma once
// "Copying Imported Record ......": the progress of a deal import, deal by deal. It has
// no behaviour of its own; the import that shows it sets the caption ("Importing %d of
// %d Deal(s)"), the deal's control number and the bar (one step a deal).

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;

class TfrmImpProgress : public QDialog {
    Q_OBJECT

public:
    explicit TfrmImpProgress(QWidget* parent = nullptr);

    QLabel* lblprogressCap = nullptr;
    QLineEdit* edtDealNum = nullptr;
    QProgressBar* pbImportProgress = nullptr;

    // The caption, deal number and bar position for deal `current` of `total`.
    void ShowDeal(int current, int total, const QString& control);
};
