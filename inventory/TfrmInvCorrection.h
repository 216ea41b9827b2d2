#pragma once
// "Inventory Correction": the modal dialog with which a clerk marks the plate assigned in
// an entry dialog as damaged or missing and takes the next one.
//
// While it is open the dialog holds one proposed plate (New Plate), reserved for the
// registration; "NONE" when the stock has no further plate of the registration's plate
// type at its plate location. Save reports the current plate damaged or missing (the RMV
// is told first), moves the proposed plate into the registration (its plate field and
// the entry dialog's plate edit field) and proposes the next. Closing the dialog without
// saving returns the proposed plate to stock.

#include <QDialog>
#include <QString>

class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;

namespace db {
class DataSet;
}

class TfrmInvCorrection : public QDialog {
    Q_OBJECT
public:
    // The window's help topic.
    static constexpr int HelpContext = 555;
    // What New Plate shows when no further plate is in stock.
    static inline const QString NoPlate = QStringLiteral("NONE");

    // Over the entry dialog's plate edit field and the registration's plate type and plate
    // fields (columns of regt's current row, e.g. "PlateTypeKELB" and "PlateNo"); an empty
    // type field works on decals ("DEC"). The caller shows it modally (exec) and reads the
    // plate field afterwards; the dialog deletes itself when closed. A plate taken is
    // written into regt's record buffer (a browsing regt is put into edit state) and left
    // for the caller to post.
    static TfrmInvCorrection* CreateFor(QWidget* owner, QLineEdit* plateEdit, db::DataSet& regt,
                                        const QString& typeField, const QString& plateField);

    // Closing by Escape or the title bar returns the proposed plate as Close does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TfrmInvCorrection(QWidget* owner, QLineEdit* plateEdit, db::DataSet& regt, const QString& typeField,
                      const QString& plateField);

    void BuildControls();
    void FormShow();
    void FormActivate();
    void ProposeNextPlate();
    // Puts the plate into the registration's plate field and the plate edit field.
    void SetRegistrationPlate(const QString& plate);
    void ReturnProposedPlate();

    void rbInvMissingClick(QRadioButton* button);
    void cmdSaveClick();
    void cmdCloseClick();
    void cmdHelpClick();

    QLineEdit* m_plateEdit;
    db::DataSet& m_regt;
    QString m_typeField;
    QString m_plateField;
    QString m_plateType;
    bool m_shown = false;
    bool m_returned = false;

    QLineEdit* txtCurrentPlate = nullptr;
    QLineEdit* txtNewPlate = nullptr;
    QGroupBox* grpStatus = nullptr;
    QRadioButton* rbInvMissing = nullptr;
    QRadioButton* rbInvDamaged = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdHelp = nullptr;
};
