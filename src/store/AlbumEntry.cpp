#include "AlbumEntry.h"

#include "db/Zel_DBAccess.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSet>

#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

SerialSearch::Folder* SerialSearch::folder(int what, int yy, int mm, QString& reason)
{
    const QString path = F_MonthFolder(what, yy, mm);
    auto found = m_folders.find(path);
    if (found != m_folders.end()) {
        return &*found;
    }
    Folder f;
    for (const QString& name : QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        f.names.insert(name.toLower());
    }
    Zel_Recordset rec;
    if (!m_db.F_MDBSelect(rec, u"ka_syaid"_s, u"管理DB"_s, u"ka_baid = ? AND Ka_yy = ? AND Ka_mm = ?"_s, {},
                          {what, yy, mm})) {
        reason = path + u": 管理DB を読めません。"_s;
        return nullptr;
    }
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        std::int32_t serial = 0;
        if (rec.Get(u"ka_syaid", serial)) {
            f.serials.insert(serial);
        }
    }
    return &*m_folders.insert(path, std::move(f));
}

int SerialSearch::Find(int what, int yy, int mm, const QString& type, QString& reason)
{
    const Folder* f = folder(what, yy, mm, reason);
    if (!f) {
        return 0;
    }
    const int serial = F_FreeSerial(m_next, type, f->names, f->serials);
    if (serial == 0) {
        reason = F_MonthFolder(what, yy, mm) + u": 空いている連番がありません。"_s;
    }
    return serial;
}

void SerialSearch::Take(int what, int yy, int mm, int serial, const QString& type)
{
    QString ignored;
    if (Folder* f = folder(what, yy, mm, ignored)) {
        f->names.insert(F_StoreName(serial, type).toLower());
        f->serials.insert(serial);
    }
}

bool F_InsertPhoto(Zel_DBAccess& db, const PhotoValues& values, int serial, const QString& fav,
                   const QString& type)
{
    return db.F_MDBInsert(u"管理DB"_s, QString::fromUtf16(kPhotoFields) + u",ka_kaiten"_s,
                          u"?,?,?,?,?,?,?,?,?,?"_s,
                          {values.yy, values.mm, values.dd, values.what, serial, fav, values.title,
                           values.personCode(), type, values.turn});
}

bool F_InsertPhoto(Zel_DBAccess& db, const PhotoValues& values, int serial, const QString& fav,
                   const QString& type, const QString& fingerprint)
{
    if (fingerprint.isEmpty()) {
        return F_InsertPhoto(db, values, serial, fav, type);
    }
    return db.F_MDBInsert(u"管理DB"_s, QString::fromUtf16(kPhotoFields) + u",ka_kaiten,ka_hash"_s,
                          u"?,?,?,?,?,?,?,?,?,?,?"_s,
                          {values.yy, values.mm, values.dd, values.what, serial, fav, values.title,
                           values.personCode(), type, values.turn, fingerprint});
}

void S_FolderMake(const QVector<PhotoMark>& marks, const BatchValues& batch)
{
    // Most photos of a run share a folder or a few: each is made once, and only for a photo that
    // goes into it.
    QSet<QString> folders;
    for (int p = 0; p < marks.size(); ++p) {
        if (marks[p].Mark != u"0"_s && marks[p].Mark != u"1"_s) {
            continue;
        }
        const PhotoValues v = F_PhotoValues(p, batch);
        folders.insert(F_MonthFolder(v.what, v.yy, v.mm));
    }
    for (const QString& folder : std::as_const(folders)) {
        Zel_MakeFolder(folder, true);
    }
}

namespace {

// Copies prepared ahead of the photo being registered.
constexpr std::size_t kCopiesAhead = 32;

// Copies made in photo order on threads of their own, at most a window ahead of the photo being
// registered.
class CopyAhead {
public:
    CopyAhead(const QVector<int>& photos, std::function<PreparedCopy(int)> prepare, std::size_t window)
        : m_photos(photos), m_prepare(std::move(prepare)), m_window(window)
    {
        const int threads = std::min<int>(kCopyThreads, int(photos.size()));
        for (int t = 0; t < threads; ++t) {
            m_threads.emplace_back([this] { work(); });
        }
    }
    ~CopyAhead()
    {
        {
            const std::lock_guard<std::mutex> hold(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread& thread : m_threads) {
            thread.join();
        }
    }
    CopyAhead(const CopyAhead&) = delete;
    CopyAhead& operator=(const CopyAhead&) = delete;

    // Waits for photo p's copy, the next in order, and hands it over. With flushAll, a copy not yet
    // on the disk is flushed together with every other one finished by then.
    PreparedCopy Take(int p, const std::function<bool()>& flushAll)
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_changed.wait(hold, [&] { return m_done.count(p) != 0; });
        if (flushAll && m_done.at(p).result().ok() && !m_done.at(p).IsOnDisk()) {
            std::vector<int> finished;
            for (const auto& [q, copy] : m_done) {
                finished.push_back(q);
            }
            hold.unlock();
            const bool flushed = flushAll();
            hold.lock();
            // Where the shared flush fails, each copy's own flush on placing tells why.
            for (int q : finished) {
                if (flushed) {
                    m_done.at(q).DataOnDisk();
                }
            }
        }
        PreparedCopy copy = std::move(m_done.at(p));
        m_done.erase(p);
        ++m_taken;
        hold.unlock();
        m_changed.notify_all();
        return copy;
    }

private:
    void work()
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        for (;;) {
            m_changed.wait(hold, [&] {
                return m_stop || (m_next < m_photos.size() && std::size_t(m_next - m_taken) < m_window);
            });
            if (m_stop) {
                return;
            }
            const int p = m_photos[m_next++];
            hold.unlock();
            PreparedCopy copy = m_prepare(p);
            hold.lock();
            m_done.emplace(p, std::move(copy));
            m_changed.notify_all();
        }
    }

    static constexpr int kCopyThreads = 2;
    const QVector<int> m_photos;
    const std::function<PreparedCopy(int)> m_prepare;
    const std::size_t m_window;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qsizetype m_next = 0;  // the next of m_photos to copy
    qsizetype m_taken = 0; // how many copies were handed over
    std::map<int, PreparedCopy> m_done;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

// Whether registration keeps fingerprints (the benchmark's baseline turns them off).
bool& fingerprints()
{
    static bool on = true;
    return on;
}

std::function<void(int, QStringView)>& stepHook()
{
    static std::function<void(int, QStringView)> hook;
    return hook;
}

void step(int p, QStringView what)
{
    if (stepHook()) {
        stepHook()(p, what);
    }
}

// A run commits its records without waiting for the disk each time: every second, and at the end,
// the folders that gained names are flushed, then the records naming them, and only then are the
// sources of the moves that were linked into the store removed. A killed program loses nothing
// this way; a power cut may lose the last records, never a file: their photos are in the store
// without a record (the album check registers them again) or still at their source.
class RunDurability {
public:
    explicit RunDurability(Zel_DBAccess& db) : m_db(db), m_deferred(db.DeferCommits()) { m_since.start(); }
    ~RunDurability()
    {
        Flush();
        m_db.EndDeferredCommits();
    }
    RunDurability(const RunDurability&) = delete;
    RunDurability& operator=(const RunDurability&) = delete;

    bool Deferred() const { return m_deferred; }
    // A new name in path's folder; the folders above it may be new too.
    void Touched(const QString& path)
    {
        for (QString folder = path.section(u'/', 0, -2); !m_folders.contains(folder);
             folder = folder.section(u'/', 0, -2)) {
            m_folders.insert(folder);
            if (folder.isEmpty()) {
                break;
            }
        }
    }
    // A moved photo's source, to be removed once its new name is on the disk.
    void SourceDone(int photo, const QString& source) { m_sources.push_back({photo, source}); }
    void Recorded()
    {
        if (m_since.hasExpired(kFlushEvery)) {
            Flush();
        }
    }
    void Flush()
    {
        bool synced = true;
        for (const QString& folder : std::as_const(m_folders)) {
            synced = Zel_SyncFolder(folder.isEmpty() ? u"."_s : folder).ok() && synced;
        }
        m_folders.clear();
        m_db.FlushCommits();
        m_since.start();
        for (const auto& [photo, source] : m_sources) {
            // A store name that may not have reached the disk keeps its source.
            const FileResult removed = synced ? Zel_RemoveFile(source) : FileResult::fail(EIO, source);
            if (!removed.ok() && m_unremoved) {
                m_unremoved(photo, removed.reason);
            }
        }
        m_sources.clear();
    }
    // Told of each source that could not be removed.
    std::function<void(int photo, const QString& reason)> m_unremoved;

private:
    static constexpr qint64 kFlushEvery = 1000; // ms
    Zel_DBAccess& m_db;
    bool m_deferred;
    QSet<QString> m_folders;
    std::vector<std::pair<int, QString>> m_sources;
    QElapsedTimer m_since;
};

// copy is the photo's data, already copied into its folder, for a photo marked 複写; null for 移動.
PhotoOutcome registerOne(Zel_DBAccess& db, RunDurability& run, SerialSearch& search, int p,
                         const QString& source, PreparedCopy* copy, const QString& fav,
                         const BatchValues& batch)
{
    const bool move = copy == nullptr;
    if (copy && !copy->result().ok()) {
        PhotoOutcome failed;
        failed.photo = p;
        failed.reason = copy->result().reason;
        return failed;
    }
    PhotoOutcome out;
    out.photo = p;
    const PhotoValues v = F_PhotoValues(p, batch);
    const QString type = F_FileType(source.section(u'/', -1));
    for (;;) {
        const int serial = search.Find(v.what, v.yy, v.mm, type, out.reason);
        if (serial == 0) {
            return out;
        }
        const QString target = F_PhotoPath(v.what, v.yy, v.mm, serial, type);
        // A move gives the photo its store name first (a link, or a copy where links cannot be
        // made) and removes the source only after the record: a kill in between leaves both names.
        MoveKind kind = MoveKind::Copied;
        const FileResult placed =
            move ? Zel_PlaceNew(source, target, &kind) : copy->Place(target, !run.Deferred());
        if (placed.exists()) {
            search.Take(v.what, v.yy, v.mm, serial, type);
            continue;
        }
        if (!placed.ok()) {
            out.reason = placed.reason;
            return out;
        }
        step(p, u"placed");
        run.Touched(target);
        // A copy's data was hashed on its way in; a moved file is not read here: the background fill
        // gives it its fingerprint, so a move stays a matter of names.
        const QString fingerprint = move || !fingerprints() ? QString() : copy->fingerprint();
        if (!F_InsertPhoto(db, v, serial, fav, type, fingerprint)) {
            const FileResult undone = move ? Zel_UndoMove(source, target, kind) : Zel_RemoveFile(target);
            out.reason = target + u": 管理DB に登録できません。"_s;
            if (!undone.ok()) {
                out.reason += u" 元に戻せません: "_s + undone.reason;
            }
            return out;
        }
        step(p, u"recorded");
        run.Recorded();
        search.Take(v.what, v.yy, v.mm, serial, type);
        search.Advance();
        out.ok = true;
        out.path = target;
        out.serial = serial;
        if (move) {
            run.SourceDone(p, source);
        }
        return out;
    }
}

} // namespace

void Zel_SetEntryFingerprints(bool on)
{
    fingerprints() = on;
}

void Zel_SetEntryStepHook(std::function<void(int photo, QStringView step)> hook)
{
    stepHook() = std::move(hook);
}

QVector<PhotoOutcome> S_AlbumEntry(Zel_DBAccess& db, const QString& sourceFolder, const QStringList& files,
                                   QVector<PhotoMark>& marks, const BatchValues& batch,
                                   const std::function<void(int)>& progress)
{
    QVector<PhotoOutcome> outcomes;
    SerialSearch search(db);
    RunDurability run(db);
    run.m_unremoved = [&outcomes](int photo, const QString& reason) {
        for (PhotoOutcome& out : outcomes) {
            if (out.photo == photo) {
                out.reason = u"元のファイルを削除できません: "_s + reason;
            }
        }
    };
    const QString folder = sourceFolder.endsWith(u'/') ? sourceFolder : sourceFolder + u'/';
    const int n = std::min<int>(files.size(), marks.size());
    auto isCopy = [&](int p) { return marks[p].Mark == u"0"_s; };
    // The next copies' data is written on other threads while this photo takes its name and its
    // record: the disk works while the database commits. Prepared copies have no name yet, so a
    // crash leaves nothing of them. A file system without nameless files gets one at a time.
    QVector<int> copies;
    for (int p = 0; p < n; ++p) {
        if (isCopy(p)) {
            copies << p;
        }
    }
    const bool shared = run.Deferred();
    CopyAhead ahead(
        copies,
        [&](int p) {
            const PhotoValues v = F_PhotoValues(p, batch);
            return PreparedCopy::Prepare(folder + files[p], F_MonthFolder(v.what, v.yy, v.mm),
                                         fingerprints());
        },
        shared ? kCopiesAhead : 1);
    // One flush of the file system puts every copy finished so far on the disk: a wait and a
    // journal commit shared by many photos instead of one each. On a slow disk that wait is long:
    // the progress is told again meanwhile, so the screen keeps painting.
    int current = 0;
    const auto flushAll = [&] {
        std::future<bool> flushed =
            std::async(std::launch::async, [] { return Zel_SyncFileSystem(u"."_s).ok(); });
        while (flushed.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            if (progress) {
                progress(current);
            }
        }
        return flushed.get();
    };
    for (int p = 0; p < n; ++p) {
        current = p;
        if (progress) {
            progress(p);
        }
        PhotoMark& mark = marks[p];
        if (mark.Mark != u"0"_s && mark.Mark != u"1"_s) {
            continue;
        }
        PhotoOutcome out;
        if (isCopy(p)) {
            PreparedCopy copy = ahead.Take(p, shared ? flushAll : std::function<bool()>());
            out = registerOne(db, run, search, p, folder + files[p], &copy, mark.Fav, batch);
        } else {
            out = registerOne(db, run, search, p, folder + files[p], nullptr, mark.Fav, batch);
        }
        if (out.ok) {
            mark.Mark = u"2"_s;
            mark.Done = true;
        }
        outcomes << std::move(out);
    }
    run.Flush();
    return outcomes;
}
