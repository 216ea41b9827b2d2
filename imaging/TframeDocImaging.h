#pragma once
// The Documents page of the entry dialogs: the deal's pages as thumbnails beside a
// viewer, the document type of each page, the required documents, and the commands
// File (import), Scan, Save (to the image server), Delete, the two rotations, Move Up and
// Move Down, and zoom. The page list and the server exchange live in TDocPageList and
// TDocImagingStore; this frame shows them.
//
// The entry dialogs call OpenForControl with their own registration row when the page is
// shown (a save keeps DocBundleID and DocUploaded on that row), LoadDocTypes with the
// registration's required types, GetDocTypeList for their validation; a dialog that has
// a handler of its own for a command ("frameDocImaging" + button + "Click") gets the
// button's click through it (TEntryForm::RunHandler) and calls the frame's routine.

#include "TDocPageList.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QWidget;

namespace db {
class DataSet;
} // namespace db

class TframeDocImaging : public QWidget {
    Q_OBJECT

public:
    explicit TframeDocImaging(QWidget* parent = nullptr);
    ~TframeDocImaging() override;

    // dataRoot: the data root, upper-cased with a trailing delimiter in the original; here
    // the data root as it is (paths keep their case).
    void OpenForControl(const QString& dataRoot, const QString& control, db::DataSet* regt);
    void LoadDocTypes(const QString& requiredCodes);
    bool GetDocTypeList(QStringList& types) const;
    void SetOperationsEnabled(bool enabled);

    void bbFileClick();
    void bbSaveImagesClick();
    void bbScanClick();
    void bbRotateLeftClick();
    void bbRotateRightClick();
    void bbMoveUpClick();
    void bbMoveDownClick();
    void bbDeleteClick();

    // Imports the file's pages at the insert position (what File does once a file is
    // chosen); false when the file gave no pages (the clerk was told why) or the clerk
    // cancelled the loading ("dlgImportProgress", which shows while the file is read on
    // a thread of its own).
    bool ImportFile(const QString& path);

    // The dialog's handler of a button, when it has one (set by the program's wiring):
    // true when the handler ran, which then calls the frame's routine itself.
    std::function<bool(const QString& handlerName, QWidget* sender)> dialogHandler;

    const TDocPageList& PageList() const { return m_pages; }
    QString Control() const { return m_control; }

private:
    void Click(QPushButton* button, void (TframeDocImaging::*routine)());
    void InsertPages(const QList<QImage>& images, bool fileImport);
    void ShowPages();
    void ShowCurrent();
    void ThumbnailSelectionChanged();
    void DocTypeChosen(int index);
    void Step(int delta, bool toEnd);
    void Zoom(double factor);

    TDocPageList m_pages;
    QString m_dataRoot;
    QString m_control;
    db::DataSet* m_regt = nullptr;   // the dialog's own registration row
    double m_zoom = 0.25;
    bool m_showing = false;

    QWidget* pnlOperations = nullptr;
    QPushButton* bbFile = nullptr;
    QPushButton* bbScan = nullptr;
    QPushButton* bbSaveImages = nullptr;
    QPushButton* bbDelete = nullptr;
    QPushButton* bbRotateLeft = nullptr;
    QPushButton* bbRotateRight = nullptr;
    QPushButton* bbMoveUp = nullptr;
    QPushButton* bbMoveDown = nullptr;
    QComboBox* cbDocType = nullptr;
    QListWidget* lbRequired = nullptr;
    QListWidget* lvThumbnails = nullptr;
    QScrollArea* sbViewer = nullptr;
    QLabel* imgViewer = nullptr;
    QLabel* lblPage = nullptr;
};
