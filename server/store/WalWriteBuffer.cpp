/*
 * Wraps SQLite's default VFS so that adjoining writes to a write-ahead log collect in memory and
 * reach the file in larger pieces. WalWriteBufferVfs registers the wrapper once; Open then places
 * the default VFS's file behind each File and gives logs a buffer. Write appends to that buffer,
 * and Flush empties it before calls that depend on the file's content or size. The remaining calls
 * are forwarded to the default VFS, held in root, which has to be set before any file is opened.
 */
#include "server/store/WalWriteBuffer.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

namespace finshot::server::sqlite {

namespace {

// Gathered bytes are written once they reach this much, whatever comes next.
constexpr std::size_t kMaxBuffered = 1 << 20;
// Bytes handed to the default VFS per write.
constexpr std::size_t kMaxWrite = 64 << 10;

sqlite3_vfs* root = nullptr;
sqlite3_vfs vfs{};

// SQLite allocates szOsFile bytes and knows the block as a sqlite3_file, so base must stay the
// first member for the casts to hold. The buffer is owned here: Open creates it for a log, Close
// deletes it, and it stays null for other files.
struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the default VFS's file, right after this struct
    bool wal;
    std::vector<unsigned char>* buffer;  // the WAL's gathered bytes, from `at`
    sqlite3_int64 at;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

// Writes the gathered bytes to the real file, starting at `at`. With 150 KiB gathered from offset
// 32, the pieces are 64, 64 and 22 KiB at offsets 32, 65568 and 131104. The first error ends the
// loop and goes to whichever call caused the flush. The buffer is emptied either way, so the next
// write sets a new start.
int Flush(File* f) {
    if (!f->buffer || f->buffer->empty()) return SQLITE_OK;
    // The default VFS writes less than 128 KiB per call (it masks the length), so in pieces.
    int rc = SQLITE_OK;
    for (std::size_t done = 0; done < f->buffer->size() && rc == SQLITE_OK;) {
        const std::size_t n = std::min(kMaxWrite, f->buffer->size() - done);
        rc = f->real->pMethods->xWrite(f->real, f->buffer->data() + done, static_cast<int>(n),
                                       f->at + static_cast<sqlite3_int64>(done));
        done += n;
    }
    f->buffer->clear();
    return rc;
}

// The flush needs the real file still open, so it comes first. A failed flush does not stop the
// close or the release of the buffer, and its error is reported ahead of the close's own result.
int Close(sqlite3_file* file) {
    File* f = reinterpret_cast<File*>(file);
    int rc = Flush(f);
    const int closed = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
    delete f->buffer;
    f->buffer = nullptr;
    return rc != SQLITE_OK ? rc : closed;
}

// Gathered bytes are not in the file yet, so a read without the flush could return old content or
// come up short.
int Read(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    File* f = reinterpret_cast<File*>(file);
    if (const int rc = Flush(f); rc != SQLITE_OK) return rc;
    return f->real->pMethods->xRead(f->real, out, amount, offset);
}

// Gathers writes that continue each other. After 24 bytes at offset 32 the next expected offset is
// 56, so a 4096-byte page at 56 joins them, while a write back at 32 flushes first. Open refuses a
// log it has no buffer for, so the dereference below holds whenever wal is set.
int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    File* f = reinterpret_cast<File*>(file);
    if (!f->wal) return f->real->pMethods->xWrite(f->real, data, amount, offset);
    std::vector<unsigned char>& b = *f->buffer;
    if (!b.empty() && offset != f->at + static_cast<sqlite3_int64>(b.size())) {
        if (const int rc = Flush(f); rc != SQLITE_OK) return rc;
    }
    if (b.empty()) f->at = offset;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The bytes are copied because SQLite may reuse its memory once the call returns.
    b.insert(b.end(), bytes, bytes + amount);
    // With 4096-byte pages a frame takes 4120 bytes, so the 255th in a row crosses 1 MiB and
    // triggers the flush.
    return b.size() >= kMaxBuffered ? Flush(f) : SQLITE_OK;
}

// Flushed later, the gathered bytes would land after the cut and could make the file grow again.
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    File* f = reinterpret_cast<File*>(file);
    if (const int rc = Flush(f); rc != SQLITE_OK) return rc;
    return f->real->pMethods->xTruncate(f->real, size);
}

// The real sync covers just what the file has been given, so the gathered bytes must go out before
// it.
int Sync(sqlite3_file* file, int flags) {
    File* f = reinterpret_cast<File*>(file);
    if (const int rc = Flush(f); rc != SQLITE_OK) return rc;
    return f->real->pMethods->xSync(f->real, flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    File* f = reinterpret_cast<File*>(file);
    if (const int rc = Flush(f); rc != SQLITE_OK) return rc;
    return f->real->pMethods->xFileSize(f->real, size);
}

int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
// The operation is passed on unexamined, so the file is brought up to date before any of them.
int FileControl(sqlite3_file* file, int op, void* arg) {
    File* f = reinterpret_cast<File*>(file);
    if (const int rc = Flush(f); rc != SQLITE_OK) return rc;
    return f->real->pMethods->xFileControl(f->real, op, arg);
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
// Mapped pages are read without passing through Read, so the flush has to happen here.
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    File* f = reinterpret_cast<File*>(file);
    if (const int rc = Flush(f); rc != SQLITE_OK) return rc;
    return f->real->pMethods->xFetch(f->real, offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), offset, p); }

// Version 2 without the mapping calls, version 3 with them, as the default VFS's files.
const sqlite3_io_methods kMethods2 = {2, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock,
                                      FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier,
                                      ShmUnmap, nullptr, nullptr};
const sqlite3_io_methods kMethods3 = {3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock,
                                      FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier,
                                      ShmUnmap, Fetch, Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    File* f = reinterpret_cast<File*>(file);
    // Stays null until the open has succeeded: SQLite calls xClose just on files whose pMethods is
    // set.
    f->base.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->wal = (flags & SQLITE_OPEN_WAL) != 0;
    f->buffer = nullptr;
    f->at = 0;
    const int rc = root->xOpen(root, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK || !f->real->pMethods) return rc;
    // Only the write-ahead log is gathered; every other file passes straight through.
    if (f->wal) f->buffer = new (std::nothrow) std::vector<unsigned char>();
    // With pMethods still null SQLite will not call Close, so the real file has to be closed here.
    if (f->wal && !f->buffer) {
        f->real->pMethods->xClose(f->real);
        return SQLITE_NOMEM;
    }
    // Offers the mapping calls just when the real file has them, since Fetch and Unfetch forward
    // without checking.
    f->base.pMethods = f->real->pMethods->iVersion >= 3 ? &kMethods3 : &kMethods2;
    return SQLITE_OK;
}

// These calls pass root in place of the wrapper, because the default VFS's functions expect their
// own structure.
int Delete(sqlite3_vfs*, const char* name, int syncDir) { return root->xDelete(root, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return root->xAccess(root, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return root->xFullPathname(root, name, n, out); }
void* DlOpen(sqlite3_vfs*, const char* name) { return root->xDlOpen(root, name); }
void DlError(sqlite3_vfs*, int n, char* out) { root->xDlError(root, n, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return root->xDlSym(root, handle, symbol); }
void DlClose(sqlite3_vfs*, void* handle) { root->xDlClose(root, handle); }
int Randomness(sqlite3_vfs*, int n, char* out) { return root->xRandomness(root, n, out); }
int Sleep(sqlite3_vfs*, int micro) { return root->xSleep(root, micro); }
int CurrentTime(sqlite3_vfs*, double* out) { return root->xCurrentTime(root, out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return root->xGetLastError ? root->xGetLastError(root, n, out) : 0; }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return root->xCurrentTimeInt64(root, out); }

}  // namespace

// An exception leaves the once_flag unset, so a later call tries again. SQLite keeps the pointer
// to vfs after registration, which is why it has static storage.
const char* WalWriteBufferVfs() {
    static std::once_flag once;
    std::call_once(once, [] {
        root = sqlite3_vfs_find(nullptr);
        if (!root) throw std::runtime_error("SQLite has no default VFS");
        vfs.iVersion = 2;
        // Room for File and, right behind it, the default VFS's own file, where Open points real.
        vfs.szOsFile = static_cast<int>(sizeof(File)) + root->szOsFile;
        vfs.mxPathname = root->mxPathname;
        vfs.zName = "finshot-wal-buffer";
        vfs.xOpen = Open;
        vfs.xDelete = Delete;
        vfs.xAccess = Access;
        vfs.xFullPathname = FullPathname;
        vfs.xDlOpen = DlOpen;
        vfs.xDlError = DlError;
        vfs.xDlSym = DlSym;
        vfs.xDlClose = DlClose;
        vfs.xRandomness = Randomness;
        vfs.xSleep = Sleep;
        vfs.xCurrentTime = CurrentTime;
        vfs.xGetLastError = GetLastError;
        vfs.xCurrentTimeInt64 = CurrentTimeInt64;
        // The 0 keeps the default VFS as it is, so just connections that name this one get the
        // buffer.
        if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK) throw std::runtime_error("cannot register the WAL write buffer");
    });
    return vfs.zName;
}

}  // namespace finshot::server::sqlite
