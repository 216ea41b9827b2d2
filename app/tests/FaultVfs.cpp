/*
 * Wraps the default SQLite file layer: Open places a small record in front of the real file
 * handle, and the other file methods forward through it. Opening a rollback journal numbers a new
 * transaction, writes to the matching database are credited to that number, and deleting the
 * journal ends it. The kill and the page counts both rest on this numbering, which needs a journal
 * opened anew for each transaction, as in the engine's delete mode. The state is global to the
 * process, and only the disk-full switch is atomic.
 */
#include "FaultVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <map>
#include <string>
#include <vector>

namespace faultvfs {

namespace {

const char* const kJournalOfDatabase = "tables.sqlite-journal";
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
std::atomic<bool> g_diskFull{false};
// Transaction numbers start at 1, so 0 matches none of them.
int g_killTransaction = 0; // 0: not armed
int g_killWrite = 0;
int g_transactions = 0;   // journals of database files opened since arming
std::string g_target;     // the database file of the transaction to kill, while it writes
int g_writes = 0;         // pages written to it by that transaction
std::vector<int> g_pages; // pages each transaction wrote, by its number - 1
std::map<std::string, int> g_openJournals; // database file -> number of its open transaction

// The engine allocates this as raw memory and knows it only as an sqlite3_file, so base has to
// stay the first member for the casts to hold. The real layer's own handle lies directly behind
// the record.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    bool database;
    std::string path;
};

sqlite3_file* Real(sqlite3_file* file)
{
    return reinterpret_cast<File*>(file)->real;
}

bool EndsWith(const std::string& text, const char* tail)
{
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// The database file as it stands, read through the engine's own handle (another handle
// of this process would drop the engine's locks when closed).
void CopyFile(sqlite3_file* real, const std::string& path)
{
    // If the size or the contents cannot be read, no copy is made and the write goes on as usual.
    // An empty database gives an empty copy.
    sqlite3_int64 size = 0;
    if (real->pMethods->xFileSize(real, &size) != SQLITE_OK)
        return;
    std::vector<char> bytes(static_cast<size_t>(size));
    if (size > 0 && real->pMethods->xRead(real, bytes.data(), static_cast<int>(size), 0) != SQLITE_OK)
        return;
    const std::string copy = BeforeKillCopy(QString::fromStdString(path)).toStdString();
    if (FILE* out = std::fopen(copy.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fflush(out);
        std::fclose(out);
    }
}

int Close(sqlite3_file* file)
{
    File* own = reinterpret_cast<File*>(file);
    // The real handle has no methods when the underlying open failed before setting them; there is
    // then nothing to forward, but the record must still be taken down.
    const int rc = own->real->pMethods ? own->real->pMethods->xClose(own->real) : SQLITE_OK;
    // The string was built with placement new in Open and the engine frees the memory without
    // running destructors, so it is destroyed by hand.
    own->path.~basic_string();
    return rc;
}
int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    // Applies to every file opened through the layer, journals included. A refused write returns
    // before the counting below, so it does not appear in the page counts.
    if (g_diskFull)
        return SQLITE_FULL;
    File* own = reinterpret_cast<File*>(file);
    if (own->database) {
        // Numbers start at 1 and the vector at 0: a write by transaction 3 raises g_pages[2]. This
        // counts calls, so a page written twice counts twice.
        if (const auto open = g_openJournals.find(own->path); open != g_openJournals.end())
            ++g_pages[size_t(open->second - 1)];
    }
    if (own->database && !g_target.empty() && own->path == g_target) {
        // The copy is taken before the first page is forwarded, while the file still holds its
        // state from before the transaction.
        if (++g_writes == 1)
            CopyFile(own->real, own->path);
        // The kill comes before the page is passed on: with g_killWrite 3, two pages have been
        // forwarded and the third never is. With 1, the copy is made and the database file itself
        // is left untouched.
        if (g_writes == g_killWrite)
            std::raise(SIGKILL);
    }
    return own->real->pMethods->xWrite(own->real, buffer, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size)
{
    // Cutting a file to length 0 still works on a full disk; any other length is refused.
    if (g_diskFull && size > 0)
        return SQLITE_FULL;
    return Real(file)->pMethods->xTruncate(Real(file), size);
}
int Sync(sqlite3_file* file, int flags) { return Real(file)->pMethods->xSync(Real(file), flags); }
int FileSize(sqlite3_file* file, sqlite3_int64* size) { return Real(file)->pMethods->xFileSize(Real(file), size); }
int Lock(sqlite3_file* file, int level) { return Real(file)->pMethods->xLock(Real(file), level); }
int Unlock(sqlite3_file* file, int level) { return Real(file)->pMethods->xUnlock(Real(file), level); }
int CheckReservedLock(sqlite3_file* file, int* out)
{
    return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg)
{
    return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}
int SectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file)
{
    return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out)
{
    return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags)
{
    return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) { return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag); }
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out)
{
    return Real(file)->pMethods->xFetch(Real(file), offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    return Real(file)->pMethods->xUnfetch(Real(file), offset, page);
}

// The order is that of SQLite's structure, and version 3 announces the shared memory and Fetch
// methods too. The forwarders call the real methods without checking for null, so the layer below
// has to provide them as well.
const sqlite3_io_methods kMethods = {3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock,
                                      CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics,
                                      ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    File* own = reinterpret_cast<File*>(file);
    // Points just past the record, into the extra room that Install asks for through szOsFile.
    own->real = reinterpret_cast<sqlite3_file*>(own + 1);
    // The engine passes a null name for temporary files; they get an empty path and so match
    // neither the database nor the journal test.
    new (&own->path) std::string(name ? name : "");
    own->database = (flags & SQLITE_OPEN_MAIN_DB) != 0 && EndsWith(own->path, "tables.sqlite");
    // "/d/tables.sqlite-journal" gives "/d/tables.sqlite". The min keeps a name shorter than the
    // eight characters of the suffix from wrapping the unsigned subtraction; it yields an empty
    // string instead.
    const std::string databaseOfJournal = own->path.substr(0, own->path.size() - std::min(own->path.size(), std::strlen("-journal")));
    if ((flags & SQLITE_OPEN_MAIN_JOURNAL) != 0 && EndsWith(own->path, kJournalOfDatabase)) {
        // The counter and the vector grow together, so g_pages always has one slot for each number
        // given out since arming.
        g_openJournals[databaseOfJournal] = ++g_transactions;
        g_pages.push_back(0);
    }
    // The counter was raised just above, so this is true for the journal that opens the chosen
    // transaction and for no other.
    if ((flags & SQLITE_OPEN_MAIN_JOURNAL) != 0 && EndsWith(own->path, kJournalOfDatabase)
        && g_transactions == g_killTransaction) {
        g_target = databaseOfJournal;
        g_writes = 0;
        std::fprintf(stderr, "kill target: %s\n", g_target.c_str());
        std::fflush(stderr);
    }
    const int rc = g_real->xOpen(g_real, name, own->real, flags, outFlags);
    // The engine calls Close on a file whose methods are set, even after a failed open.
    own->base.pMethods = &kMethods;
    return rc;
}

// The journal going is the end of the transaction: it committed (or rolled back) whole.
int Delete(sqlite3_vfs*, const char* name, int syncDir)
{
    if (name && EndsWith(name, kJournalOfDatabase)) {
        const std::string database(name, std::strlen(name) - std::strlen("-journal"));
        // Later writes to this database are not counted until its next journal opens under a new
        // number.
        g_openJournals.erase(database);
        if (database == g_target)
            g_target.clear();
    }
    return g_real->xDelete(g_real, name, syncDir);
}

} // namespace

void Install()
{
    // A second pass would find this layer as the default and make it forward to itself without
    // end.
    if (g_real)
        return;
    g_real = sqlite3_vfs_find(nullptr);
    // Copying the structure keeps the real layer's other entries. Open and Delete pass g_real to
    // the original functions, so those see their own structure and not this copy, whose pAppData
    // is cleared.
    g_vfs = *g_real;
    g_vfs.zName = "zarn-fault";
    // The engine allocates this many bytes for each file: the record plus the real layer's handle
    // behind it.
    g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
    g_vfs.xOpen = Open;
    g_vfs.xDelete = Delete;
    g_vfs.pAppData = nullptr;
    sqlite3_vfs_register(&g_vfs, 1);
}

void ArmKill(int transaction, int write)
{
    g_transactions = 0;
    g_target.clear();
    g_writes = 0;
    // The counter, the page list and the open journals must be reset together: a number left in
    // g_openJournals would index past the emptied list at the next write. A transaction already
    // open at this point is no longer counted.
    g_pages.clear();
    g_openJournals.clear();
    g_killTransaction = transaction;
    g_killWrite = write;
}

QString BeforeKillCopy(const QString& databaseFile)
{
    return databaseFile + QStringLiteral(".before-kill");
}

void SetDiskFull(bool on)
{
    g_diskFull = on;
}

QList<int> PagesPerTransaction()
{
    // A transaction still open is included with the pages it has written so far.
    return QList<int>(g_pages.begin(), g_pages.end());
}

} // namespace faultvfs
