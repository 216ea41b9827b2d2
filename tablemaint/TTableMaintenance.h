#pragma once
// What the table maintenance window does, without its widgets: one table at a time is
// chosen, its facts shown, verified, rebuilt from its own structure or from a borrowed
// one, and its indexes looked at. The window wires its controls to these calls and shows
// the state kept here; the dialogs this opens come in as hooks.
//
// Work files: the backup copy of a rebuilt table goes to the browse folder's BACKUP
// folder; the error, key-violation and problem tables go to the work folder.

#include "TTUtility.h"

#include "ui/PromptService.h"

#include <QObject>
#include <QString>

#include <functional>

class TTableMaintenance : public QObject {
    Q_OBJECT

public:
    TTableMaintenance(const QString& browseFolder, const QString& workFolder, QObject* parent = nullptr);

    // Hooks of the window: the file dialog (the chosen table's path; empty when
    // cancelled), the error list and the index window.
    std::function<QString(const QString& folder)> ChooseTable;
    std::function<void()> ShowErrorList;
    std::function<void()> ShowIndexWindow;

    TTUtility& Utility() { return m_utility; }
    const QString& BrowseFolder() const { return m_browseFolder; }
    const QString& WorkFolder() const { return m_workFolder; }
    QString ErrorTablePath() const;

    // The facts on show (texts of the "View Table Info" group; the record count is empty
    // while a borrowed structure is in use).
    struct Facts {
        QString records;
        QString fields;
        QString recordSize;
        QString password;
        QString auxPasswords;
    };
    const Facts& ShownFacts() const { return m_facts; }
    const QString& ShownPath() const { return m_shownPath; }
    bool BorrowEnabled() const { return m_borrowEnabled; }
    bool VerifyEnabled() const { return m_verifyEnabled; }
    bool RebuildEnabled() const { return m_rebuildEnabled; }
    bool VerIdxEnabled() const { return m_verIdxEnabled; }
    bool Borrowing() const { return m_borrowing; }
    // The outcome of the last step, as its box told it (empty before the first).
    const QString& LastResult() const { return m_result; }

    // The clerk's steps; errors of the utilities are shown as error boxes. Each outcome
    // is kept as the last result. Rebuild asks first.
    void Browse();
    // The path typed into the box, when the box is left.
    void TypePath(const QString& text);
    void BorrowStructure();
    void VerifyTable();
    void RebuildTable();
    void VerifyIndexes();
    // Closing the window.
    void Close();

signals:
    void StateChanged();

private:
    // Keeps the text as the last result and shows it in a box.
    void Report(const QString& text, TMsgDlgType kind);
    // Runs the work; an error of the utilities is reported. True when it went through.
    template <typename Work>
    bool Shown(const Work& work);
    void EnableButtons(bool on);
    void ResetErrorTable();
    void SetWorkTables();
    void ShowTableInfo(const TTableInfo& info);
    void TakeTable(const QString& path);

    QString m_browseFolder;
    QString m_workFolder;
    TTUtility m_utility;
    TVerifyDlg m_verifyDialog;
    TRebuildDlg m_rebuildDialog;
    Facts m_facts;
    QString m_shownPath;
    QString m_result;
    bool m_borrowing = false;
    bool m_borrowEnabled = true;
    bool m_verifyEnabled = false;
    bool m_rebuildEnabled = false;
    bool m_verIdxEnabled = false;
};
