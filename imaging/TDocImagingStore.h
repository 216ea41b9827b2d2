#pragma once
// The documents of a registration on the maker's document image server: saving the pages
// as one file per document type and fetching them back, with the registration's
// DocBundleID and DocUploaded kept on its row.
//
// A save uploads the new set first and only then removes the bundle it replaces, so a
// failed upload leaves the documents on the server and the registration as they were. An
// answer of the image server that reports neither success nor a message counts as a
// failure.

#include <QString>
#include <QStringList>

class TDocPageList;
namespace db {
class DataSet;
}

class TDocImagingStore {
public:
    // regt: the registration's row (the entry dialog's own cursor, standing on it);
    // dataFolder: the DATA folder of the data root.
    TDocImagingStore(db::DataSet& regt, QString dataFolder);

    // DATA/IMAGE/<CMF>/<control>/, created when missing. Raises EImageError when the CMF
    // or the control number could not name a folder of its own.
    QString ImageFolder(const QString& control) const;

    // Fetch: the registration's pages from the server at the end of the list (nothing
    // without a DocBundleID). True when any file came back.
    bool Fetch(const QString& control, TDocPageList& pages);

    // Save: asks, writes one file per document type and uploads them. True when the
    // server took them.
    bool Save(const QString& control, const TDocPageList& pages);

private:
    bool LocateRegt(const QString& control);
    void StoreBundle(const QString& control, const QString& bundleId);

    db::DataSet& m_regt;
    QString m_dataFolder;
};
