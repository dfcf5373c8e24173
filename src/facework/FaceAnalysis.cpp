#include "FaceAnalysis.h"

#include "faces/FaceDescriptor.h"
#include "faces/FaceFinder.h"
#include "faces/FaceMatch.h"

#include "db/Zel_DBAccess.h"
#include "platform/FindFile.h"
#include "platform/PictureLoader.h"
#include "store/AlbumStore.h"

#include <QHash>
#include <QImage>
#include <QSet>

#include <dlfcn.h>

#include <limits>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

struct AlbumRecord {
    AlbumPhoto photo;
    QVector<Int16> persons;
};

QString photoKey(int yy, int mm, int what, int serial, const QString& type)
{
    return u"%1/%2/%3/%4/%5"_s.arg(yy).arg(mm).arg(what).arg(serial).arg(type.toUpper());
}

QString photoKey(const AlbumPhoto& p)
{
    return photoKey(p.yy, p.mm, p.what, p.serial, p.type);
}

int intField(Zel_Recordset& rec, QStringView name)
{
    std::int32_t value = 0;
    rec.Get(name, value);
    return value;
}

std::optional<QVector<AlbumRecord>> albumRecords(Zel_DBAccess& db)
{
    Zel_Recordset rec;
    if (!db.F_MDBSelect(rec, u"Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_keisiki,ka_nameid"_s, u"管理DB"_s,
                        QString(), QString())) {
        return std::nullopt;
    }
    QVector<AlbumRecord> records;
    records.reserve(rec.RecordCount());
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        AlbumRecord r;
        r.photo.yy = intField(rec, u"Ka_yy");
        r.photo.mm = intField(rec, u"Ka_mm");
        r.photo.dd = intField(rec, u"Ka_dd");
        r.photo.what = intField(rec, u"ka_baid");
        r.photo.serial = intField(rec, u"ka_syaid");
        rec.Get(u"ka_keisiki", r.photo.type);
        QString code;
        rec.Get(u"ka_nameid", code);
        r.persons = F_PersonIds(code);
        records << r;
    }
    return records;
}

// The photos that have rows in 顔DB, by key, each with one of its rows' photo as stored there.
// (Only those with learned rows when `learned`.)
std::optional<QHash<QString, AlbumPhoto>> analysedPhotos(Zel_DBAccess& db, bool learned = false)
{
    Zel_Recordset rec;
    if (!db.F_MDBSelect(rec, u"kao_yy,kao_mm,kao_baid,kao_syaid,kao_keisiki"_s, u"顔DB"_s,
                        learned ? u"kao_how = ?"_s : QString(), QString(),
                        learned ? QVariantList{int(FaceHow::Learned)} : QVariantList{})) {
        return std::nullopt;
    }
    QHash<QString, AlbumPhoto> analysed;
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        AlbumPhoto p;
        p.yy = intField(rec, u"kao_yy");
        p.mm = intField(rec, u"kao_mm");
        p.what = intField(rec, u"kao_baid");
        p.serial = intField(rec, u"kao_syaid");
        rec.Get(u"kao_keisiki", p.type);
        analysed.insert(photoKey(p), p);
    }
    return analysed;
}

QDate takenOn(const AlbumPhoto& photo)
{
    return QDate(photo.yy, photo.mm, photo.dd);
}

// What learning needs of the register and the named faces, read again after names change.
class Learner {
public:
    // reloadEvery: while analysing, the named faces are read again after names changed, at most
    // once every so many photos; a learning round reads them once.
    Learner(Zel_DBAccess& db, int reloadEvery) : m_db(db), m_reloadEvery(reloadEvery) {}

    bool Load()
    {
        m_persons = F_FacePersons(m_db);
        m_born.clear();
        for (const FacePerson& p : m_persons) {
            m_born.insert(p.person, p.born);
        }
        m_matcher = std::make_unique<FaceMatcher>(m_persons, F_NamedFaces(m_db));
        m_stale = false;
        m_sinceLoad = 0;
        return true;
    }

    // The changes made to the photo's faces; -1 when one could not be stored.
    int LearnPhoto(const AlbumRecord& record)
    {
        const std::optional<std::vector<FaceRow>> rows = F_PhotoFaces(m_db, record.photo);
        if (!rows || rows->empty()) {
            return 0;
        }
        if (!m_matcher || (m_stale && ++m_sinceLoad >= m_reloadEvery)) {
            Load();
        }
        std::vector<PhotoFace> faces;
        std::vector<const FaceRow*> open;
        for (const FaceRow& row : *rows) {
            if (row.how == FaceHow::Nobody) {
                continue;
            }
            faces.push_back({row.descriptor, row.how == FaceHow::ByUser ? row.person : 0});
            open.push_back(&row);
        }
        std::vector<FacePerson> photoPersons;
        for (const Int16 id : record.persons) {
            const auto born = m_born.constFind(id);
            if (born != m_born.constEnd()) {
                photoPersons.push_back({id, *born});
            }
        }
        const std::vector<int> learned = LearnNames(*m_matcher, faces, photoPersons, takenOn(record.photo));
        int changes = 0;
        for (size_t i = 0; i < open.size(); ++i) {
            const FaceRow& row = *open[i];
            if (row.how == FaceHow::ByUser) {
                continue;
            }
            const int now = row.how == FaceHow::Learned ? row.person : 0;
            if (learned[i] == now || (learned[i] == 0 && row.how != FaceHow::Learned)) {
                continue;
            }
            if (!F_SetFacePerson(m_db, row.id, learned[i],
                                 learned[i] ? FaceHow::Learned : FaceHow::Unnamed)) {
                return -1;
            }
            ++changes;
        }
        if (changes > 0) {
            m_stale = true;
        }
        return changes;
    }

private:
    Zel_DBAccess& m_db;
    std::vector<FacePerson> m_persons;
    QHash<int, QDate> m_born;
    std::unique_ptr<FaceMatcher> m_matcher;
    int m_reloadEvery;
    int m_sinceLoad = 0;
    bool m_stale = false;
};

} // namespace

FaceAnalyser::FaceAnalyser() = default;
FaceAnalyser::~FaceAnalyser() = default;

std::unique_ptr<FaceAnalyser> FaceAnalyser::Load(QString* error)
{
    std::unique_ptr<FaceAnalyser> analyser(new FaceAnalyser());
    analyser->m_finder = FaceFinder::Load(FaceFinder::DefaultLandmarksPath(), error);
    if (!analyser->m_finder) {
        return nullptr;
    }
    analyser->m_describer = FaceDescriber::Load(FaceDescriber::DefaultModelPath(), error);
    if (!analyser->m_describer) {
        return nullptr;
    }
    return analyser;
}

std::optional<std::vector<FoundPhotoFace>>
FaceAnalyser::Analyse(const QString& path, int threads, FaceReach reach, const std::atomic<bool>* stop)
{
    const std::lock_guard busy(m_busy);
    // A search stopped while it waited for its turn does not decode the photo.
    if (stop != nullptr && stop->load()) {
        return std::nullopt;
    }
    const QSize natural = path.isEmpty() ? QSize() : Zel_PictureSize(path);
    if (natural.isEmpty()) {
        return std::nullopt;
    }
    QImage image = Zel_DecodePicture(path, FaceFinder::DecodeSize(natural));
    if (image.isNull()) {
        return std::nullopt;
    }
    image = std::move(image).convertToFormat(QImage::Format_RGB888);
    const std::vector<FoundFace> found =
        m_finder->Find({image.constBits(), image.width(), image.height(), image.bytesPerLine(), natural},
                       threads, reach, stop);
    if (stop != nullptr && stop->load()) {
        return std::nullopt;
    }
    std::vector<FaceChip> chips;
    chips.reserve(found.size());
    for (const FoundFace& face : found) {
        chips.push_back(face.chip);
    }
    const std::vector<FaceDescriptor> descriptors = m_describer->Describe(chips);
    std::vector<FoundPhotoFace> faces;
    for (size_t i = 0; i < found.size(); ++i) {
        // A face's box must not be empty: an empty box marks a photo without faces.
        faces.push_back({found[i].box.isEmpty() ? QRect(found[i].box.topLeft(), QSize(1, 1)) : found[i].box,
                         descriptors[i]});
    }
    return faces;
}

void F_OneBlasThread()
{
    // Looked up rather than linked: dlib reaches BLAS through the alternatives system, which may
    // also be the reference BLAS, without threads.
    using SetThreads = void (*)(int);
    if (auto* set = reinterpret_cast<SetThreads>(::dlsym(RTLD_DEFAULT, "openblas_set_num_threads"))) {
        set(1);
    }
}

int S_AnalyseFaces(Zel_DBAccess& db, FaceAnalyser& analyser, const std::function<bool(int, int)>& progress)
{
    return S_AnalyseFaces(
        db, [&analyser] { return &analyser; }, progress);
}

int S_AnalyseFaces(Zel_DBAccess& db, const std::function<FaceAnalyser*()>& analyser,
                   const std::function<bool(int, int)>& progress)
{
    const std::optional<QVector<AlbumRecord>> records = albumRecords(db);
    const std::optional<QHash<QString, AlbumPhoto>> analysed = records ? analysedPhotos(db) : std::nullopt;
    if (!analysed) {
        return -1;
    }
    QSet<QString> recorded;
    for (const AlbumRecord& r : *records) {
        recorded.insert(photoKey(r.photo));
    }
    // Faces left by a photo that is gone (an album of an older version edited the photo away).
    {
        Zel_Transaction transaction(db);
        for (auto it = analysed->constBegin(); it != analysed->constEnd(); ++it) {
            if (!recorded.contains(it.key()) && !F_DropFaces(db, it.value())) {
                return -1;
            }
        }
        if (!transaction.Commit()) {
            return -1;
        }
    }
    QVector<const AlbumRecord*> waiting;
    for (auto r = records->crbegin(); r != records->crend(); ++r) {
        if (!analysed->contains(photoKey(r->photo))) {
            waiting << &*r;
        }
    }
    const int total = int(waiting.size());
    FaceAnalyser* const models = total > 0 ? analyser() : nullptr;
    if (total > 0 && models == nullptr) {
        return -1;
    }
    Learner learner(db, 20);
    int done = 0;
    for (const AlbumRecord* record : std::as_const(waiting)) {
        // Decoded and searched outside any transaction: the album stays free for the screens.
        const std::optional<std::vector<FoundPhotoFace>> faces =
            models->Analyse(Zel_FindFile(record->photo.path()));
        const FacesStored stored =
            F_StorePhotoFaces(db, record->photo, faces.value_or(std::vector<FoundPhotoFace>{}));
        if (stored == FacesStored::Failed) {
            return -1;
        }
        if (stored == FacesStored::Stored && !record->persons.isEmpty() && learner.LearnPhoto(*record) < 0) {
            return -1;
        }
        ++done;
        if (progress && !progress(done, total)) {
            return done;
        }
    }
    // Persons entered or taken away since the last run count too.
    if (S_LearnFaces(db) < 0) {
        return -1;
    }
    return done;
}

int S_LearnFaces(Zel_DBAccess& db)
{
    const std::optional<QVector<AlbumRecord>> records = albumRecords(db);
    const std::optional<QHash<QString, AlbumPhoto>> learned =
        records ? analysedPhotos(db, true) : std::nullopt;
    if (!learned) {
        return -1;
    }
    // Only a photo with persons entered can teach a name, and only one with a learned face lose one.
    QVector<const AlbumRecord*> photos;
    for (const AlbumRecord& record : *records) {
        if (!record.persons.isEmpty() || learned->contains(photoKey(record.photo))) {
            photos << &record;
        }
    }
    Learner learner(db, std::numeric_limits<int>::max());
    int changed = 0;
    // A face named on one photo can settle a doubt on another: a few rounds, until nothing changes.
    for (int round = 0; round < 3; ++round) {
        learner.Load();
        int changes = 0;
        for (const AlbumRecord* record : std::as_const(photos)) {
            const int c = learner.LearnPhoto(*record);
            if (c < 0) {
                return -1;
            }
            changes += c;
        }
        changed += changes;
        if (changes == 0) {
            break;
        }
    }
    return changed;
}

std::shared_ptr<ScreenFaceAnalyser> ScreenFaceAnalyser::Get()
{
    static std::mutex mutex;
    static std::weak_ptr<ScreenFaceAnalyser> kept;
    const std::lock_guard lock(mutex);
    std::shared_ptr<ScreenFaceAnalyser> shared = kept.lock();
    if (!shared) {
        shared.reset(new ScreenFaceAnalyser());
        kept = shared;
    }
    return shared;
}

ScreenFaceAnalyser::ScreenFaceAnalyser()
{
    // Reading the models takes a second or two: done beside the screen, which is still being used.
    m_reading = std::async(std::launch::async, [this] { m_analyser = FaceAnalyser::Load(&m_error); });
}

ScreenFaceAnalyser::~ScreenFaceAnalyser()
{
    m_reading.wait();
}

FaceAnalyser* ScreenFaceAnalyser::Analyser(QString* error)
{
    m_reading.wait();
    if (!m_analyser && error != nullptr) {
        *error = m_error;
    }
    return m_analyser.get();
}
