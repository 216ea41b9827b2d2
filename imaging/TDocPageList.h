#pragma once
// The pages of a deal's documents in their order, without widgets: each page its image,
// its document type and its file name, and the pages selected. The imaging frame shows
// the list as thumbnails and calls these operations.

#include "TDocImageSetting.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct TDocPage {
    QImage image;
    QString docType;   // up to 10 characters
    QString fileName;  // up to 30 characters
};

// The pages of one document type, in page order, as one server file holds them.
struct TDocGroup {
    QString docType;
    QList<int> pages;
    QString FileName() const { return QStringLiteral("IMG_") + docType + QStringLiteral(".TIF"); }
};

class TDocPageList {
public:
    int Count() const { return int(m_pages.size()); }
    const TDocPage& Page(int index) const { return m_pages.at(index); }
    const QList<TDocPage>& Pages() const { return m_pages; }
    void Clear();

    // The page shown (-1: none) and the pages selected (the current one among them).
    int Current() const { return m_current; }
    QList<int> Selected() const;
    void Select(int index);                       // only this page
    void SetSelected(const QList<int>& indexes);  // the first becomes the current one

    // Where new pages go: position 0 in an empty list; else by the place: the current
    // page's position, after it, its position once it is removed, the top, or after the
    // last page. Without a current page a file import starts at 0 (fileImport), a scan
    // at the end. For ReplaceCurrent the current page is removed here.
    int InsertPosition(TInsertPlace place, bool fileImport);
    // Inserts the pages one after another from position at; each gets the file name a
    // page made here gets (now: the creation time). Returns the position of the first.
    int Insert(int at, const QList<QImage>& images, const QDateTime& now);
    // Appends pages fetched from the server with their type and file name.
    void Append(const QList<QImage>& images, const QString& docType, const QString& fileName);

    // Every selected page gets the type; false when there is no page or no selection.
    bool SetTypeOfSelected(const QString& docType);
    // Turns the current page by 90 degrees (clockwise when right).
    void RotateCurrent(bool right);
    // Removes the selected pages; the page at the first removed position (or the last
    // page) becomes current.
    void DeleteSelected();
    // Swaps the current page with its neighbour; false at the first or last place.
    bool MoveCurrent(bool down);
    // Moves the selected pages, in their order, before position to (a drop on the first
    // place does nothing).
    void MoveSelectedTo(int to);

    // The groups by document type in order of first appearance; false (and no groups)
    // when a page has no type.
    bool Groups(QList<TDocGroup>& groups) const;
    // The distinct trimmed document types of the pages.
    QStringList DocTypes() const;

    static QString NewFileName(const QDateTime& now);

private:
    QList<TDocPage> m_pages;
    QSet<int> m_selected;
    int m_current = -1;
};
