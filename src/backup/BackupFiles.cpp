/*
 * Gives the backup its file-system helpers: flushing many paths at once, running numbered work
 * items on a few threads, caching folder listings with each file's size and time under a
 * lower-case key, and writing the owner marker. FolderNames::load and the flush use the parallel
 * runners, and find and names read a folder lazily through listing when load did not.
 */
#include "BackupFiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Flushes files and folders all at once: the file system's journal then commits them together
// instead of once each.
FileResult Zel_FlushTogether(const QStringList& paths)
{
    // Each path writes only its own slot, so the threads share no other state.
    std::vector<FileResult> results(size_t(paths.size()));
    std::vector<std::thread> threads;
    constexpr qsizetype kThreads = 16;
    // Thread t takes paths t, t+16, t+32 and so on, and an empty list starts no thread and
    // succeeds; all flushes finish before the first failure in path order is returned.
    for (qsizetype t = 0; t < std::min(kThreads, paths.size()); ++t) {
        threads.emplace_back([&, t] {
            for (qsizetype i = t; i < paths.size(); i += kThreads) {
                const QFileInfo info(paths[i]);
                results[size_t(i)] = info.isDir() ? Zel_SyncFolder(paths[i]) : Zel_FlushFile(paths[i]);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const FileResult& result : results) {
        if (!result.ok()) {
            return result;
        }
    }
    return {};
}

// Runs work(0) … work(n - 1) on a few threads: reading one file while another is written.
void Zel_InParallel(qsizetype n, const std::function<void(qsizetype)>& work)
{
    // An atomic counter hands each index to exactly one worker, in no fixed order.
    std::atomic<qsizetype> next{0};
    const auto worker = [&] {
        for (qsizetype k = next++; k < n; k = next++) {
            work(k);
        }
    };
    std::vector<std::thread> threads;
    constexpr qsizetype kThreads = 4;
    // The calling thread is the last worker, so n of 0 or 1 starts no thread and n of 2 starts
    // one.
    for (qsizetype t = 1; t < std::min(kThreads, n); ++t) {
        threads.emplace_back(worker);
    }
    worker();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

FolderNames::Listing FolderNames::read(const QString& path)
{
    Listing files;
    DIR* folder = ::opendir(QFile::encodeName(path).constData());
    // An unreadable or missing folder reads as empty.
    if (!folder) {
        return files;
    }
    // Each file is looked up from its folder, not walked to from the root again.
    while (const dirent* entry = ::readdir(folder)) {
        const char* name = entry->d_name;
        // Folders, including . and .., are skipped without a stat; entries of unknown type and
        // links are stat'ed.
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK) {
            continue;
        }
        struct stat st {};
        // fstatat with no flags follows a link, so a link to a regular file is listed with its
        // target's size and time.
        if (::fstatat(::dirfd(folder), name, &st, 0) != 0 || !S_ISREG(st.st_mode)) {
            continue;
        }
        FolderFile file;
        file.name = QFile::decodeName(name);
        file.facts.size = st.st_size;
        // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005.
        file.facts.mtimeNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec;
        // Two names differing only in case share a key, and the one read later replaces the other.
        files.insert(file.name.toLower(), file);
    }
    ::closedir(folder);
    return files;
}

void FolderNames::load(const QStringList& folders)
{
    QStringList wanted;
    for (const QString& folder : folders) {
        // Folders already read are not read again, so their earlier listings stay as they were.
        if (!m_folders.contains(folder)) {
            wanted << folder;
        }
    }
    std::vector<Listing> read(size_t(wanted.size()));
    Zel_InParallel(wanted.size(),
                   [&](qsizetype k) { read[size_t(k)] = FolderNames::read(m_root + u'/' + wanted[k]); });
    // Inserted on the calling thread after all reads, so the workers never write m_folders.
    for (qsizetype k = 0; k < wanted.size(); ++k) {
        m_folders.insert(wanted[k], std::move(read[size_t(k)]));
    }
}

const FolderNames::Listing& FolderNames::listing(const QString& folder)
{
    auto it = m_folders.find(folder);
    // A folder that was not loaded is read on first use and then kept; later changes on disk are
    // not seen.
    if (it == m_folders.end()) {
        it = m_folders.insert(folder, read(m_root + u'/' + folder));
    }
    return *it;
}

const FolderFile* FolderNames::find(const QString& folder, const QString& name)
{
    const Listing& files = listing(folder);
    const auto it = files.constFind(name.toLower());
    return it == files.cend() ? nullptr : &*it;
}

QStringList FolderNames::names(const QString& folder)
{
    QStringList names;
    // In hash order, not the folder's.
    for (const FolderFile& file : listing(folder)) {
        names << file.name;
    }
    return names;
}

// The backup's owner, written whole under a temporary name first.
FileResult Zel_WriteMarker(const QString& marker, const QString& albumId)
{
    const QString temp = marker + u".new"_s;
    const QByteArray path = QFile::encodeName(temp);
    ::unlink(path.constData());
    const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) {
        return FileResult::fail(errno, temp);
    }
    const QByteArray text = albumId.toUtf8() + '\n';
    int error = 0;
    // A short write need not set errno, so EIO is reported then; the fsync comes before the rename
    // so the marker never takes its name empty.
    if (::write(fd, text.constData(), size_t(text.size())) != text.size() || ::fsync(fd) != 0) {
        error = errno != 0 ? errno : EIO;
    }
    // A failing close is reported only when nothing failed before it.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(path.constData());
        return FileResult::fail(error, temp);
    }
    // The text ends in a newline, which the reader in checkTarget trims.
    return Zel_RenameOver(temp, marker);
}
