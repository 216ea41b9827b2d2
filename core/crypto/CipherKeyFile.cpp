/*
 * Reads the installation's cipher key from its file, or makes a random one when there is none.
 * LoadOrCreateCipherKey tries ReadKeyFile first; only when that finds no file does it write a
 * temporary file, flush it and let LinkIntoPlace give it the final name. The station that loses
 * this race reads the winner's file instead. Every failure goes through Fail as an
 * ECipherKeyError, while Descriptor and WipeOnExit close files and wipe buffers on the way out.
 */
#include "CipherKeyFile.h"

#include "CipherErrors.h"
#include "TEncBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int KeyLength = TEncBase::KeyLength;

[[noreturn]] void Fail(const QString& text)
{
    throw ECipherKeyError(text.toStdString());
}

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes a descriptor when the scope ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    // Gives up ownership: the destructor then sees -1 and closes nothing, so the caller can close
    // the descriptor itself and check the result.
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Wipes a key buffer when the scope ends.
class WipeOnExit {
public:
    // Keeps only the address, so the buffer must be declared before this object and outlive it.
    // The wipe also runs when Fail throws.
    WipeOnExit(void* data, size_t size) : m_data(data), m_size(size) {}
    ~WipeOnExit() { OPENSSL_cleanse(m_data, m_size); }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    void* m_data;
    size_t m_size;
};

// The key in an existing key file; nothing when there is no file at the path.
std::optional<QByteArray> ReadKeyFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // Opened without waiting: a FIFO would hold the open until something writes to it.
    Descriptor file(::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.Get() < 0) {
        // errno is saved at once because later calls may change it. Only ENOENT counts as "no key
        // yet"; any other error throws, or an unreadable key would be taken for a missing one.
        const int error = errno;
        if (error == ENOENT)
            return std::nullopt;
        Fail(QStringLiteral("The cipher key file %1 cannot be read: %2").arg(path, SystemError(error)));
    }
    struct stat status {};
    // Looks at the open descriptor, not the path, so the file checked is the very one read below
    // even if the path changes meanwhile.
    if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        Fail(QStringLiteral("The cipher key file %1 is not a regular file (it is a %2). Set CipherKeyFile in "
                            "MACONFIG.INI to the key file itself, or restore the key file there, and start the "
                            "program again.")
                 .arg(path, S_ISFIFO(status.st_mode) ? QStringLiteral("FIFO")
                            : S_ISDIR(status.st_mode) ? QStringLiteral("folder")
                            : S_ISSOCK(status.st_mode) ? QStringLiteral("socket")
                                                       : QStringLiteral("device or other special file")));
    // O_NONBLOCK was wanted for the open only; the reads below use a plain blocking descriptor.
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        Fail(QStringLiteral("The cipher key file %1 cannot be read: %2").arg(path, SystemError(errno)));

    // One byte more than a key, to see a file that is too long.
    unsigned char buffer[KeyLength + 1];
    const WipeOnExit wipe(buffer, sizeof buffer);
    ssize_t total = 0;
    // read may give fewer bytes than asked, so it is repeated until the end of the file or a full
    // buffer. A file of 16 bytes ends with total 16; one of 20 stops at 17 and one of 5 at 5, and
    // both are refused.
    while (total < static_cast<ssize_t>(sizeof buffer)) {
        const ssize_t count = ::read(file.Get(), buffer + total, sizeof buffer - total);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            Fail(QStringLiteral("The cipher key file %1 cannot be read: %2").arg(path, SystemError(errno)));
        }
        if (count == 0)
            break;
        total += count;
    }
    if (total != KeyLength)
        Fail(QStringLiteral("The cipher key file %1 is damaged: it does not hold a %2-bit key")
                 .arg(path)
                 .arg(KeyLength * 8));
    return QByteArray(reinterpret_cast<const char*>(buffer), KeyLength);
}

void WriteAll(int fd, const unsigned char* data, size_t size, const QString& path)
{
    size_t done = 0;
    // write may take only a part: if 10 of 16 bytes go out, the next call starts at data + 10 with
    // 6 left.
    while (done < size) {
        const ssize_t count = ::write(fd, data + done, size - done);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            Fail(QStringLiteral("The cipher key file %1 cannot be written: %2").arg(path, SystemError(errno)));
        }
        done += static_cast<size_t>(count);
    }
}

void SyncFolder(const QString& folder)
{
    // Flushing the folder makes the new name itself last through a crash. This is a best effort: a
    // folder that cannot be opened or flushed raises no error.
    Descriptor dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        ::fsync(dir.Get());
}

// Puts the finished temporary file in place unless a key file is there already.
// True when ours is now the key file, false when another one was there first.
bool LinkIntoPlace(const QByteArray& temporary, const QByteArray& target, const QString& path)
{
    // link fails with EEXIST when the target exists, so the test and the creation are one step and
    // no other station can slip in between.
    if (::link(temporary.constData(), target.constData()) == 0)
        return true;
    int error = errno;
    if (error == EEXIST)
        return false;
    // File systems without hard links: a rename that refuses to replace.
    if (error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS) {
        // After a successful rename the temporary name is gone; the caller's unlink then finds
        // nothing, and its result is ignored.
        if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(),
                        RENAME_NOREPLACE) == 0)
            return true;
        error = errno;
        if (error == EEXIST)
            return false;
    }
    Fail(QStringLiteral("The cipher key file %1 cannot be created: %2").arg(path, SystemError(error)));
}

} // namespace

QString DefaultCipherKeyFilePath(const QString& dataRoot)
{
    return QDir(dataRoot).filePath(QStringLiteral("KEY/field.key"));
}

QByteArray LoadOrCreateCipherKey(const QString& path)
{
    if (path.trimmed().isEmpty())
        Fail(QStringLiteral("No cipher key file is set"));
    if (std::optional<QByteArray> key = ReadKeyFile(path))
        return *key;

    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        Fail(QStringLiteral("The folder of the cipher key file %1 cannot be created").arg(path));

    unsigned char key[KeyLength];
    const WipeOnExit wipe(key, sizeof key);
    if (RAND_bytes(key, KeyLength) != 1)
        Fail(QStringLiteral("No random cipher key could be made for %1").arg(path));

    // The temporary file lies in the key file's own folder, since neither a link nor a rename can
    // cross file systems. mkostemp replaces the X characters in this buffer, so it holds the real
    // name from then on.
    QByteArray temporary = QFile::encodeName(path + QStringLiteral(".new.XXXXXX"));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC); // mode 0600
    if (fd < 0)
        Fail(QStringLiteral("The cipher key file %1 cannot be created: %2").arg(path, SystemError(errno)));
    bool won = false;
    try {
        Descriptor file(fd);
        if (::fchmod(file.Get(), S_IRUSR | S_IWUSR) != 0)
            Fail(QStringLiteral("The cipher key file %1 cannot be protected: %2").arg(path, SystemError(errno)));
        WriteAll(file.Get(), key, sizeof key, path);
        // The bytes must reach the disk before the final name appears. Otherwise a crash could
        // leave a short or empty key file, which ReadKeyFile refuses at every later start.
        if (::fsync(file.Get()) != 0)
            Fail(QStringLiteral("The cipher key file %1 cannot be written: %2").arg(path, SystemError(errno)));
        // Closed by hand because close can still report a write error, which the destructor would
        // drop.
        if (::close(file.Release()) != 0)
            Fail(QStringLiteral("The cipher key file %1 cannot be written: %2").arg(path, SystemError(errno)));
        won = LinkIntoPlace(temporary, QFile::encodeName(path), path);
    } catch (...) {
        ::unlink(temporary.constData());
        throw;
    }
    ::unlink(temporary.constData());
    SyncFolder(folder);

    // The local key counts only if its file got the name; a losing key is wiped and never
    // returned, as no other station would know it.
    if (won)
        return QByteArray(reinterpret_cast<const char*>(key), KeyLength);
    // Another station created the key file first: its key is the installation's key.
    if (std::optional<QByteArray> winner = ReadKeyFile(path))
        return *winner;
    Fail(QStringLiteral("The cipher key file %1 vanished while it was being created").arg(path));
}
