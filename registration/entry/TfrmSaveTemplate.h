#pragma once
// "Save to Template": asks the name under which an entry dialog stores the transaction on
// screen as a new template of the active company. The dialog only asks and checks the
// name; on OK the caller appends the MAREGTPT row.
//
//   TfrmSaveTemplate ask(this);
//   if (ask.exec() == QDialog::Accepted)
//       AppendTemplate(ask.TemplateName());
//
// OK starts disabled while the name is empty and is enabled by typing a letter or digit.
// OK with an empty name, or with a name the active company already uses ("A registration
// template with that name already exists.", error box), keeps the dialog open with the
// focus in the name. The object name of the dialog is "frmSaveTemplate".

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmSaveTemplate : public QDialog {
    Q_OBJECT

public:
    explicit TfrmSaveTemplate(QWidget* parent = nullptr);
    ~TfrmSaveTemplate() override;

    // The name typed (upper case, at most 20 characters).
    QString TemplateName() const;

    // Controls (object names as the members).
    QLineEdit* osfTemplateName = nullptr;
    QPushButton* OKbtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // Handlers.
    void FormActivate();
    void OKbtnClick();
    // A letter or digit typed into the name enables OK.
    void osfTemplateNameKeyPress(QChar key);

    // Whether the active company has a template of that name.
    static bool TemplateNameExists(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_prompt = nullptr;
    bool m_activated = false;
};
