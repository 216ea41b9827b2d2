#pragma once
// "Registration Wizard": the small modal dialog the transaction list shows when the clerk
// starts a new registration. It asks for the control number (proposed when the company
// numbers its transactions automatically) and a template, stores the new MAREGT row with
// its defaults and the template's values (on a cursor of its own, in one transaction) and
// closes with OK; the list then opens the entry dialog on that row's key (NewRow).
//
//   TfrmRegWizard wizard(m_lastTemplateName, this);
//   if (wizard.exec() == QDialog::Accepted)
//       ShowEntryDialog("TfrmRegEntryDlg", TEntryMark::New, wizard.NewRow());
//
// The control number. When the active company has UseAutoControl, opening the wizard
// hands out the company's ControlNo (the reserved number) and advances the counter. The
// reserved number is given back when the wizard is cancelled or accepted with another
// number, but only while the company's counter still holds the number after it: another
// station that drew a number meanwhile keeps its own.
//
// The control number becomes part of file names: the edit refuses (with a beep) the
// characters ! @ # $ % ^ & * ( ) [ ] { } ' " ; : < > , . ? ` ~ - _ + = | / \ and the
// blank, whether typed or pasted, and holds at most 8 upper-case characters.
//
// Templates: the company's MAREGTPT rows by name (dmPELLOXRegt->RegtTemplateRegtTbl(),
// filtered to the company while the wizard is open). At opening the list's last template
// name is preselected; without one the default template (or the last one by name when
// none is the default) is preselected and becomes the last template name. Picking a
// template in the combo makes it the last template name. The template applied is the one
// shown in the combo.
//
// Keys: Enter moves to the next control; in the template combo it first closes the open
// list. Backspace and Delete do nothing in the template combo; typing into it opens its
// list.
//
// Needs dmPELLOXRegt, dmMASS and Global; ActiveCompanyId is the company. The object name
// of the dialog is "frmRegWizard".
//
// A wizard without templates (the title wizard) derives from this one: it hides the
// template choice, leaves the focus alone when shown and fills its own row
// (FillNewRow); the control number, its keys, its checks and its give-back are shared.

#include "RegEntryOpening.h"

#include <QDialog>
#include <QString>

class QComboBox;
class TBlobAddress;
class QGroupBox;
class QLabel;
class QLineEdit;
class QValidator;
class QPushButton;

namespace db {
class DataSet;
} // namespace db

class TfrmRegWizard : public QDialog {
    Q_OBJECT

public:
    // lastTemplateName is the transaction list's, read and written while the wizard is
    // open; it must outlive the wizard.
    explicit TfrmRegWizard(QString& lastTemplateName, QWidget* parent = nullptr);
    ~TfrmRegWizard() override;

    // The number the company's automatic numbering handed out when the last wizard
    // opened; empty when the company does not number automatically.
    static QString ReservedControlNumber();

    // The characters a control number may not hold.
    static const QString RefusedControlChars;

    // Controls (object names as the members).
    QLineEdit* edtControl = nullptr;
    QComboBox* dblcbTemplate = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Whether a template was preselected at opening (the company has templates); it then
    // stays so whichever template the clerk picks.
    bool TemplateChosen() const { return m_templateChosen; }

    // The key of the row stored on OK (to be edited); an empty control number before.
    const TEntryRowKey& NewRow() const { return m_newRow; }

    // Handlers.
    void FormCreate();
    void FormActivate();
    // After OK or Cancel (runs once): closes the template table, gives the reserved
    // number back when the wizard was cancelled or accepted with another number.
    void FormClose();
    void cmdOKClick();
    void cmdCancelClick();
    // Enter: moves the focus to the next control and empties the key.
    void FormKeyPress(QChar& key);
    // The key filter of edtControl: a refused character beeps and is emptied.
    void ControlKeyPress(QChar& key);
    // A template picked in the combo becomes the list's last template name.
    void dblcbTemplateCloseUp();

    // The new row itself is TNewRegistration's.

    // Whether a character may stand in a control number.
    static bool IsControlCharAllowed(QChar c);
    // The validator of a control-number field: upper case, the refused characters taken
    // out with a beep however the text arrives (typed, pasted, dropped).
    static QValidator* CreateControlNumberValidator(QObject* parent = nullptr);

protected:
    // A wizard without the template choice; lastTemplateName is then not used.
    enum class Templates { Offered, None };
    TfrmRegWizard(Templates templates, QString& lastTemplateName, QWidget* parent);

    // Completes the new row of the accepted control number (in insert state, the fixed
    // defaults set) and its address set; the row is stored afterwards.
    virtual void FillNewRow(db::DataSet& regt, TBlobAddress* addresses);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;
    void reject() override;

private:
    void Build();
    void FillTemplateList();
    // Makes the template of the combo's item the current row of the template table.
    void TemplateSelected(int index);
    // Enter in the template combo: closes an open list (taking its item), then moves on.
    void CBKeyPress();

    QString& m_lastTemplateName;
    bool m_withTemplates = true;
    bool m_templateChosen = false;
    bool m_activated = false;
    bool m_closed = false;
    bool m_accepted = false;
    QString m_acceptedControl;
    TEntryRowKey m_newRow;
    QLabel* m_controlLabel = nullptr;
    QLabel* m_templateLabel = nullptr;
    QGroupBox* m_group = nullptr;
};
