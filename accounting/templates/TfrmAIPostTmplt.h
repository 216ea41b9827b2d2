#pragma once
// The posting template editor of a DMS kind: the header slots, the detail slots of the
// line chosen in the grid "Detail Lines", its amount check list and its additional
// amounts. One window for both kinds, built from the kind's TemplateConfig; the rules
// live in PostingTemplate. Each slot is posted as soon as the clerk chooses its element.

#include "PostingTemplate.h"

#include <QDialog>
#include <QMap>

class QLabel;
class QListWidget;
class QPushButton;
class QTableView;
class TMapComboBox;

namespace accounting::templates {

class TfrmAIPostTmplt : public QDialog {
    Q_OBJECT
public:
    TfrmAIPostTmplt(TdmdAI& module, const TemplateConfig& config, QWidget* parent = nullptr);
    ~TfrmAIPostTmplt() override;

    PostingTemplate& Template() { return m_template; }
    qint64 CurrentLine() const { return m_line; }
    // The name of the required slot still empty; empty when all are present.
    QString MissingSlot() const { return m_missing; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FillChoiceLists();
    void FillGrid();
    void GridRowChanged();
    void LoadControls();
    void EnableFormControls();
    void SlotChanged(const SlotSpec& slot);
    void AmountsChanged();
    void AddClick();
    void DeleteClick();

    PostingTemplate m_template;
    qint64 m_line = 0;
    QString m_missing;
    bool m_loading = false;
    bool m_shown = false;

    QMap<QString, TMapComboBox*> m_slots; // by column
    QMap<QWidget*, QLabel*> m_labels;
    QListWidget* ckbAmount1 = nullptr;
    QTableView* dbgPostTmpltDetLines = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnOK = nullptr;
};

class TfrmQjvAIPostTmplt : public TfrmAIPostTmplt {
public:
    explicit TfrmQjvAIPostTmplt(TdmdAI& module, QWidget* parent = nullptr)
        : TfrmAIPostTmplt(module, QjvTemplateConfig(), parent)
    {
    }
};

class TfrmZzAIPostTmplt : public TfrmAIPostTmplt {
public:
    explicit TfrmZzAIPostTmplt(TdmdAI& module, QWidget* parent = nullptr)
        : TfrmAIPostTmplt(module, ZzTemplateConfig(), parent)
    {
    }
};

} // namespace accounting::templates
