#include "FileOps.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>
#ifdef TOMORIE_XXH_DISPATCH
// The same hash with the widest vectors this processor has, chosen at run time.
#include <xxh_x86dispatch.h>
#endif

using namespace Qt::StringLiterals;

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// A file descriptor closed on every path out.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void reset(int fd)
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }
    // Closes now, so that a late write error is seen.
    int close()
    {
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc;
    }

private:
    int m_fd;
};

void splitPath(const QByteArray& path, QByteArray& folder, QByteArray& name)
{
    const qsizetype slash = path.lastIndexOf('/');
    folder = slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : path.left(slash));
    name = slash < 0 ? path : path.mid(slash + 1);
}

// Writes all n bytes of data to out, as often as the kernel takes only a part; 0 or an errno.
int writeAll(int out, const char* data, ssize_t n)
{
    for (ssize_t done = 0; done < n;) {
        const ssize_t put = ::write(out, data + done, size_t(n - done));
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += put;
    }
    return 0;
}

// Reads `in` to its end through one buffer: hashing every byte with a state, and writing it to
// `out` unless that is -1. readFault tells a failed read from a failed write.
int readThrough(int in, int out, XXH3_state_t* state, qint64& bytes, bool* readFault = nullptr)
{
    constexpr size_t kBuffer = size_t(1) << 20;
    // Kept by each thread: a fresh megabyte per file costs a map and page faults each time.
    thread_local const std::unique_ptr<char[]> buffer(new char[kBuffer]);
    bytes = 0;
    for (;;) {
        const ssize_t got = ::read(in, buffer.get(), kBuffer);
        if (got == 0) {
            return 0;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (readFault) {
                *readFault = true;
            }
            return errno;
        }
        if (state) {
            XXH3_128bits_update(state, buffer.get(), size_t(got));
        }
        bytes += got;
        if (out >= 0) {
            if (const int error = writeAll(out, buffer.get(), got); error != 0) {
                return error;
            }
        }
    }
}

// Moves every byte from in to out. The kernel copies without a trip through this process where it
// can; the plain loop is for file systems that refuse both faster ways.
int copyData(int in, int out)
{
    bool tryRange = true;
    bool trySendfile = true;
    constexpr size_t kChunk = size_t(1) << 30;
    for (bool first = true;; first = false) {
        if (tryRange) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
            if (n > 0) {
                continue;
            }
            if (n == 0) {
                return 0;
            }
            if (errno == EINTR) {
                continue;
            }
            if (!first || (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)) {
                return errno;
            }
            tryRange = false;
        }
        if (trySendfile) {
            const ssize_t n = ::sendfile(out, in, nullptr, kChunk);
            if (n > 0) {
                continue;
            }
            if (n == 0) {
                return 0;
            }
            if (errno == EINTR) {
                continue;
            }
            if (!first || (errno != EINVAL && errno != ENOSYS)) {
                return errno;
            }
            trySendfile = false;
        }
        qint64 bytes = 0;
        return readThrough(in, out, nullptr, bytes);
    }
}

std::atomic<unsigned> tempCounter{0};

struct HashFree {
    void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
};

QString fingerprintText(qint64 bytes, XXH3_state_t* state)
{
    const XXH128_hash_t hash = XXH3_128bits_digest(state);
    return QString::number(bytes) + u'-' +
           u"%1%2"_s.arg(hash.high64, 16, 16, QChar(u'0')).arg(hash.low64, 16, 16, QChar(u'0'));
}

// The fingerprint of the file open as fd (for reading too), from its pages in memory where it can be
// mapped, else read through.
int hashCopy(int fd, QString& fingerprint)
{
    const std::unique_ptr<XXH3_state_t, HashFree> hash(XXH3_createState());
    struct stat st;
    if (!hash || XXH3_128bits_reset(hash.get()) != XXH_OK) {
        return ENOMEM;
    }
    if (::fstat(fd, &st) != 0) {
        return errno;
    }
    const auto size = std::size_t(st.st_size);
    void* map = size == 0 ? MAP_FAILED : ::mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (map != MAP_FAILED) {
        ::madvise(map, size, MADV_SEQUENTIAL);
        XXH3_128bits_update(hash.get(), map, size);
        ::munmap(map, size);
        fingerprint = fingerprintText(qint64(size), hash.get());
        return 0;
    }
    qint64 bytes = 0;
    const int error = ::lseek(fd, 0, SEEK_SET) != 0 ? errno : readThrough(fd, -1, hash.get(), bytes);
    if (error == 0) {
        fingerprint = fingerprintText(bytes, hash.get());
    }
    return error;
}

} // namespace

struct PreparedCopy::State {
    int folder = -1;
    int file = -1;
    QByteArray tempName; // empty for a nameless file
    bool onDisk = false; // its data flushed already
    ~State()
    {
        if (!tempName.isEmpty()) {
            ::unlinkat(folder, tempName.constData(), 0);
        }
        if (file >= 0) {
            ::close(file);
        }
        if (folder >= 0) {
            ::close(folder);
        }
    }
};

PreparedCopy::PreparedCopy() = default;
PreparedCopy::~PreparedCopy() = default;
PreparedCopy::PreparedCopy(PreparedCopy&&) noexcept = default;
PreparedCopy& PreparedCopy::operator=(PreparedCopy&&) noexcept = default;

PreparedCopy PreparedCopy::Prepare(const QString& source, const QString& folder, bool fingerprint)
{
    PreparedCopy copy;
    Fd in(::open(native(source).constData(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0) {
        copy.m_result = FileResult::fail(errno, source);
        return copy;
    }
    if (!S_ISREG(st.st_mode)) {
        copy.m_result = FileResult::fail(EISDIR, source);
        return copy;
    }
    ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    auto state = std::make_unique<State>();
    state->folder = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (state->folder < 0) {
        copy.m_result = FileResult::fail(errno, folder);
        return copy;
    }
    state->file = ::openat(state->folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    if (state->file < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
            copy.m_result = FileResult::fail(errno, folder);
            return copy;
        }
        const QByteArray name =
            ".tomorie-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(tempCounter++) + ".tmp";
        state->file = ::openat(state->folder, name.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0644);
        if (state->file < 0) {
            copy.m_result = FileResult::fail(errno, folder);
            return copy;
        }
        state->tempName = name;
    }
    int error = copyData(in.get(), state->file);
    // The copy is hashed, not the source: the fingerprint is of what was stored. Its pages are still
    // in memory, and the kernel's copy spares the trip of every byte through this process.
    if (error == 0 && fingerprint) {
        error = hashCopy(state->file, copy.m_fingerprint);
    }
    // The data goes to the disk from now on; Place waits for it. Copies prepared ahead of their
    // turn are then mostly on the disk already, and their waits share the file system's commits.
    if (error == 0 && ::sync_file_range(state->file, 0, 0, SYNC_FILE_RANGE_WRITE) != 0 && errno != ENOSYS &&
        errno != EINVAL && errno != ESPIPE) {
        error = errno;
    }
    if (error != 0) {
        copy.m_result = FileResult::fail(error, folder);
        return copy;
    }
    copy.m_state = std::move(state);
    return copy;
}

void PreparedCopy::DataOnDisk()
{
    if (m_state) {
        m_state->onDisk = true;
    }
}

bool PreparedCopy::IsOnDisk() const
{
    return m_state && m_state->onDisk;
}

FileResult PreparedCopy::Place(const QString& target, bool syncName)
{
    if (!m_state) {
        return m_result.ok() ? FileResult::fail(EBADF, target) : m_result;
    }
    QByteArray folderPath;
    QByteArray name;
    splitPath(native(target), folderPath, name);
    State& st = *m_state;
    // The data is whole on the disk before it has a name.
    if (!st.onDisk && ::fdatasync(st.file) != 0) {
        return FileResult::fail(errno, target);
    }
    if (st.tempName.isEmpty()) {
        if (::linkat(st.file, "", st.folder, name.constData(), AT_EMPTY_PATH) != 0) {
            if (errno != ENOENT && errno != EPERM) {
                return FileResult::fail(errno, target);
            }
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(st.file);
            if (::linkat(AT_FDCWD, self.constData(), st.folder, name.constData(), AT_SYMLINK_FOLLOW) != 0) {
                return FileResult::fail(errno, target);
            }
        }
    } else if (::linkat(st.folder, st.tempName.constData(), st.folder, name.constData(), 0) != 0) {
        // File systems without hard links still refuse to replace with RENAME_NOREPLACE.
        if (errno == EEXIST || ::renameat2(st.folder, st.tempName.constData(), st.folder, name.constData(),
                                           RENAME_NOREPLACE) != 0) {
            return FileResult::fail(errno, target);
        }
        st.tempName.clear();
    }
    if (::close(st.file) != 0) {
        const int error = errno;
        st.file = -1;
        ::unlinkat(st.folder, name.constData(), 0);
        return FileResult::fail(error, target);
    }
    st.file = -1;
    // The new name reaches the disk before the caller records it.
    if (syncName) {
        ::fsync(st.folder);
    }
    m_state.reset();
    return {};
}

bool FileResult::exists() const
{
    return error == EEXIST;
}

FileResult FileResult::fail(int errorNumber, const QString& path)
{
    return {errorNumber, path + u": "_s + QString::fromLocal8Bit(std::strerror(errorNumber))};
}

FileResult Zel_MakeFolder(const QString& path, bool parents)
{
    const QByteArray target = native(path);
    if (::mkdir(target.constData(), 0755) == 0) {
        return {};
    }
    int error = errno;
    if (error == ENOENT && parents) {
        QByteArray folder;
        QByteArray name;
        splitPath(target, folder, name);
        if (folder != target) {
            const FileResult above = Zel_MakeFolder(QFile::decodeName(folder), true);
            if (!above.ok()) {
                return above;
            }
            if (::mkdir(target.constData(), 0755) == 0) {
                return {};
            }
            error = errno;
        }
    }
    struct stat st;
    if (error == EEXIST && ::stat(target.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return {};
    }
    return FileResult::fail(error, path);
}

FileResult Zel_CopyNew(const QString& source, const QString& target)
{
    // Cheap early refusal; placing refuses atomically anyway.
    struct stat existing;
    if (::lstat(native(target).constData(), &existing) == 0) {
        return FileResult::fail(EEXIST, target);
    }
    PreparedCopy copy = PreparedCopy::Prepare(source, QFileInfo(target).path());
    return copy.Place(target);
}

FileResult Zel_MoveNew(const QString& source, const QString& target, MoveKind* kind)
{
    const QByteArray from = native(source);
    const QByteArray to = native(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        *kind = MoveKind::Renamed;
        return {};
    }
    int error = errno;
    if (error == EINVAL) {
        // Without RENAME_NOREPLACE a new link refuses an existing name just as well.
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            *kind = MoveKind::Renamed;
            return {};
        }
        error = errno;
    }
    if (error != EXDEV) {
        return FileResult::fail(error, error == EEXIST ? target : source);
    }
    *kind = MoveKind::Copied;
    return Zel_CopyNew(source, target);
}

FileResult Zel_PlaceNew(const QString& source, const QString& target, MoveKind* kind)
{
    if (::link(native(source).constData(), native(target).constData()) == 0) {
        *kind = MoveKind::Linked;
        return {};
    }
    const int error = errno;
    if (error == EEXIST || error == ENOENT) {
        return FileResult::fail(error, error == EEXIST ? target : source);
    }
    // No links here (FAT, some network shares) or another file system: a copy does the same.
    *kind = MoveKind::Copied;
    return Zel_CopyNew(source, target);
}

FileResult Zel_UndoMove(const QString& source, const QString& target, MoveKind kind)
{
    if (kind == MoveKind::Copied || kind == MoveKind::Linked) {
        return Zel_RemoveFile(target);
    }
    MoveKind back = MoveKind::Renamed;
    const FileResult result = Zel_MoveNew(target, source, &back);
    if (result.ok() && back == MoveKind::Copied) {
        return Zel_RemoveFile(target);
    }
    return result;
}

FileResult Zel_RemoveFile(const QString& path)
{
    if (::unlink(native(path).constData()) != 0) {
        return FileResult::fail(errno, path);
    }
    return {};
}

FileResult Zel_SyncFolder(const QString& path)
{
    Fd folder(::open(native(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0 || ::fsync(folder.get()) != 0) {
        return FileResult::fail(errno, path);
    }
    return {};
}

QString Zel_FileFingerprint(const QString& path)
{
    Fd in(::open(native(path).constData(), O_RDONLY | O_CLOEXEC));
    const std::unique_ptr<XXH3_state_t, HashFree> hash(XXH3_createState());
    if (in.get() < 0 || !hash || XXH3_128bits_reset(hash.get()) != XXH_OK) {
        return {};
    }
    ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    qint64 bytes = 0;
    if (readThrough(in.get(), -1, hash.get(), bytes) != 0) {
        return {};
    }
    return fingerprintText(bytes, hash.get());
}

FileResult Zel_SyncFileSystem(const QString& path)
{
    Fd folder(::open(native(path).constData(), O_RDONLY | O_CLOEXEC));
    if (folder.get() < 0 || ::syncfs(folder.get()) != 0) {
        return FileResult::fail(errno, path);
    }
    return {};
}

void Zel_StartWriteback(const QString& path)
{
    const Fd file(::open(native(path).constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() >= 0) {
        // Only a hint: file systems without it are flushed by Zel_FlushFile all the same.
        ::sync_file_range(file.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    }
}

FileResult Zel_FlushFile(const QString& path)
{
    Fd file(::open(native(path).constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0 || ::fdatasync(file.get()) != 0) {
        return FileResult::fail(errno, path);
    }
    return {};
}

FileResult Zel_CopyHashed(const QString& source, const QString& target, QString* fingerprint,
                          bool* sourceFault)
{
    fingerprint->clear();
    *sourceFault = true;
    Fd in(::open(native(source).constData(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0) {
        return FileResult::fail(errno, source);
    }
    if (!S_ISREG(st.st_mode)) {
        return FileResult::fail(EISDIR, source);
    }
    *sourceFault = false;
    ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    const QByteArray to = native(target);
    Fd out(::open(to.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644));
    if (out.get() < 0) {
        return FileResult::fail(errno, target);
    }
    const std::unique_ptr<XXH3_state_t, HashFree> hash(XXH3_createState());
    qint64 bytes = 0;
    bool readFault = false;
    int error = hash && XXH3_128bits_reset(hash.get()) == XXH_OK
                    ? readThrough(in.get(), out.get(), hash.get(), bytes, &readFault)
                    : ENOMEM;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (error == 0 && ::futimens(out.get(), times) != 0) {
        error = errno;
    }
    if (error == 0 && out.close() != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(to.constData());
        *sourceFault = readFault;
        return FileResult::fail(error, readFault ? source : target);
    }
    *fingerprint = fingerprintText(bytes, hash.get());
    return {};
}

FileResult Zel_DiskFingerprint(const QString& path, QString* fingerprint)
{
    fingerprint->clear();
    Fd in(::open(native(path).constData(), O_RDONLY | O_CLOEXEC));
    const std::unique_ptr<XXH3_state_t, HashFree> hash(XXH3_createState());
    if (in.get() < 0) {
        return FileResult::fail(errno, path);
    }
    if (!hash || XXH3_128bits_reset(hash.get()) != XXH_OK) {
        return FileResult::fail(ENOMEM, path);
    }
    // Pages flushed to the disk are clean and may go: the reads below then reach the disk itself.
    ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_DONTNEED);
    ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    qint64 bytes = 0;
    if (const int error = readThrough(in.get(), -1, hash.get(), bytes); error != 0) {
        return FileResult::fail(error, path);
    }
    // Read once for the check, the copy's pages need not stay in memory either.
    ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_DONTNEED);
    *fingerprint = fingerprintText(bytes, hash.get());
    return {};
}

FileResult Zel_RenameNew(const QString& source, const QString& target)
{
    const QByteArray from = native(source);
    const QByteArray to = native(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        return {};
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return FileResult::fail(errno, errno == EEXIST ? target : source);
    }
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return {};
    }
    if (errno == EEXIST || errno == ENOENT) {
        return FileResult::fail(errno, errno == EEXIST ? target : source);
    }
    // Neither refuses atomically here (some network shares): this program is the folder's only writer.
    struct stat existing;
    if (::lstat(to.constData(), &existing) == 0) {
        return FileResult::fail(EEXIST, target);
    }
    if (::rename(from.constData(), to.constData()) != 0) {
        return FileResult::fail(errno, source);
    }
    return {};
}

FileResult Zel_RenameOver(const QString& source, const QString& target)
{
    if (::rename(native(source).constData(), native(target).constData()) != 0) {
        return FileResult::fail(errno, source);
    }
    return {};
}
