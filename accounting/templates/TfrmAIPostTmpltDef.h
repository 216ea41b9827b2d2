#pragma once
// "Define Posting Template Definition": the company's template elements in a grid, the
// one chosen edited in the group "Definition". Each entry is posted when the clerk leaves
// its control, through TemplateDefinitions, which holds the rules.

#include "TemplateDefinitions.h"

#include <QDialog>
#include <QMap>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace accounting::templates {

class TfrmAIPostTmpltDef : public QDialog {
    Q_OBJECT
public:
    TfrmAIPostTmpltDef(TdmdAI& module, QWidget* parent = nullptr);

    TemplateDefinitions& Definitions() { return m_definitions; }
    // The SeqNo of the element shown (0 for a new one not posted yet).
    int CurrentSeqNo() const { return m_current.seqNo; }
    // The name of the required control still empty; empty when all are present.
    QString MissingEntry() const { return m_missing; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FillGrid(int selectSeqNo);
    void GridRowChanged();
    void LoadElement(const DefinitionElement& element);
    void EnableControls();
    void MarkRequiredFields(const DefinitionControlState& state);
    DefinitionElement Shown() const;
    // Runs an edit of the element shown, then shows the element as stored.
    void Edit(const std::function<int(int seqNo)>& edit);
    void RebuildDataFormats();

    void TemplateUseExit();
    void AddClick();
    void DeleteClick();

    TdmdAI& m_module;
    TemplateDefinitions m_definitions;
    DefinitionElement m_current;
    QString m_missing;
    bool m_loading = false;

    QTableView* dbgPostTmpltDefLines = nullptr;
    QLineEdit* edVersion = nullptr;
    QLineEdit* edHostVersion = nullptr;
    QComboBox* cbDefTmpltUse = nullptr;
    QLineEdit* dbeDefDisplayDesc = nullptr;
    QComboBox* dbcDefRecSrc = nullptr;
    QLineEdit* dbeDefFieldNo = nullptr;
    QComboBox* dbcDefStartPos = nullptr;
    QComboBox* dbcDefEndPos = nullptr;
    QComboBox* dbcDefDataFormat = nullptr;
    QLineEdit* dbeDefOutputValue = nullptr;
    QLineEdit* dbeDefCharacteristics = nullptr;
    QPushButton* btnPostTmpltDefAdd = nullptr;
    QPushButton* btnPostTmpltDefDelete = nullptr;
    QPushButton* btnOK = nullptr;
    QMap<QWidget*, QLabel*> m_labels;
};

} // namespace accounting::templates
