#pragma once
// The browser of a test: while it lives, the addresses the program opens with the given
// schemes through QDesktopServices are recorded here instead of opened.
//
//   BrowserRecorder browser({"http", "https"});
//   ... the program opens a page ...
//   EXPECT_EQ(browser.opened, QList<QUrl>{QUrl("https://...")});

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class BrowserRecorder : public QObject {
    Q_OBJECT
public:
    explicit BrowserRecorder(const QStringList& schemes);
    ~BrowserRecorder() override;

    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened << url; }

private:
    QStringList m_schemes;
};
