#pragma once
// "Complete Report Date Change": the clerk picks a date range (both dates start as today)
// and Generate asks the host for the deals completed in it, fetches them back and
// previews the completed-deal report.

#include <QDialog>

class QPushButton;
class TDateMaskEdit;

class TfrmTransRpt : public QDialog {
    Q_OBJECT

public:
    explicit TfrmTransRpt(QWidget* parent = nullptr);
    ~TfrmTransRpt() override;

    TDateMaskEdit* edtFromDate = nullptr;
    TDateMaskEdit* edtToDate = nullptr;
    QPushButton* btnGenerate = nullptr;
    QPushButton* btnExit = nullptr;

private slots:
    void btnGenerateClick();

private:
    void Generate();
    void EnableButtons(bool on);
};
