#pragma once
// A data root for the Documents page: the web-service fixture (the image server
// simulator, the credential cache, the fake host library whose CMF is KELB0001), the
// shipped reference tables with the document types, the registration module over MAREGT
// with one registration "C100" and an entry window's own row on it (Row()), the string
// libraries, and SANE's test device when it is installed.

#include "EncTestSupport.h"
#include "WebServiceTest.h"

#include <QImage>
#include <QList>
#include <memory>

class TRegtRow;

namespace db {
class Database;
class DataSet;
}

class ImagingTest : public WebServiceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<db::Database> Data() const;
    QStringList Rows(const QString& sql) const;
    QString ImageFolder() const;
    // DocBundleID/DocUploaded of C100.
    QString Bundle() const;

    // The entry window's own row on C100.
    db::DataSet& Row() const;

    std::unique_ptr<ScopedInitEnc> m_enc;
    std::unique_ptr<TRegtRow> m_row;
};

// The page as it comes back from the server (resampled and reduced to 16 greys).
QImage ServerForm(const QImage& page);
// A page of one grey.
QImage Shade(int grey, int width = 170, int height = 220);
