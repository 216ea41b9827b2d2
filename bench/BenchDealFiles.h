#pragma once
// The deal files of the deal-file benchmarks: deals of the shipped sample ZDF file, each
// given a control number of its own ("Z1000000" upwards), in files DEALS<n>.ZDF of an
// import folder, and the road's settings over the shipped translation and style sheet.

#include "TXMLImport.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QString>

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// fileCount files of dealsPerFile deals, the sample's three deals taken in turn.
inline QList<QByteArray> SampleDealFiles(const QString& programFolder, int fileCount, int dealsPerFile)
{
    const QList<QByteArray> sample = ReadAll(programFolder + QStringLiteral("TRELLAN/DEMO1216.ZDF")).split('\n');
    QList<QByteArray> files;
    int deal = 0;
    for (int f = 0; f < fileCount; ++f) {
        QByteArray content;
        for (int i = 0; i < dealsPerFile; ++i, ++deal) {
            QByteArray line = sample.at(i % 3);
            line.replace(0, 6, QByteArray::number(1000000 + deal).prepend('Z').left(8));
            content += line + '\n';
        }
        files << content;
    }
    return files;
}

// Puts the files into the import folder, replacing what the last run left there.
inline void PutDealFiles(const QString& importDir, const QList<QByteArray>& files)
{
    for (int f = 0; f < files.size(); ++f) {
        QFile file(importDir + QStringLiteral("DEALS%1.ZDF").arg(f));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(files.at(f));
    }
}

inline TDealFileSettings BenchDealFileSettings(const QString& importDir, const QString& programFolder,
                                               const QString& dataFolder)
{
    TDealFileSettings settings;
    settings.importDir = importDir;
    settings.importExt = QStringLiteral("ZDF");
    settings.importXMLFile = programFolder + QStringLiteral("TRELLAN/ZDEAL.TRN");
    settings.importXSLTFile = programFolder + QStringLiteral("TRELLAN/ZDEAL.XSL");
    settings.importDialogSelection = QStringLiteral("Control");
    settings.programFolder = programFolder;
    settings.dataFolder = dataFolder;
    settings.companyId = 1;
    return settings;
}
