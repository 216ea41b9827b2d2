#pragma once
// What the fuzz harnesses share: the Qt application object their code needs, made once
// per process, the check that stops the run on a broken rule, a scratch folder for the
// files a harness writes, and the cutting of one input into the parts a harness feeds.

#include "FuzzInitialize.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>

// The process's application object, created on the first call.
inline QCoreApplication& FuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A broken rule stops the run where it broke (libFuzzer keeps the input).
inline void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The input as bytes.
inline QByteArray FuzzBytes(const std::uint8_t* bytes, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size));
}

// A template for a QTemporaryDir of the harness: harnesses write a file for every input,
// which is slow on a disk and costs nothing in memory, so the folder lies in a memory
// file system when there is one.
inline QString FuzzScratchTemplate(const QString& harness)
{
    const QDir memory(QStringLiteral("/dev/shm"));
    return (memory.exists() ? memory : QDir::temp()).filePath(harness + QStringLiteral("-XXXXXX"));
}

// Writes the bytes as the whole file; false when it cannot.
inline bool WriteFuzzFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray ReadFuzzFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The input cut at the first line that is the marker alone ("\n%%\n" for "%%"): the part
// before it into head, the rest into tail. Without such a line, head is empty and tail is
// the whole input (the harness then uses its own head).
inline bool SplitFuzzInput(const QByteArray& input, const QByteArray& marker, QByteArray& head, QByteArray& tail)
{
    const QByteArray line = '\n' + marker + '\n';
    const qsizetype at = input.indexOf(line);
    if (at < 0) {
        head.clear();
        tail = input;
        return false;
    }
    head = input.left(at + 1);
    tail = input.mid(at + line.size());
    return true;
}
