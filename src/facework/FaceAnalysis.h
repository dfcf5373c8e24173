#pragma once
// The album's photos analysed for faces, one photo at a time, each photo's rows stored in a short
// transaction of its own: a run that is stopped or killed keeps what it stored, and the next run goes
// on with the photos that have no rows yet. What the family entered as a photo's persons names its
// faces where that leaves no doubt.

#include "faces/FaceFinder.h"
#include "facework/FaceTable.h"

#include <QString>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

class FaceDescriber;
class Zel_DBAccess;

// Decodes a photo and finds and describes its faces: what tomorie-faces prints, as the album keeps it.
class FaceAnalyser {
public:
    // The installed models; nullptr with *error set when one cannot be read.
    static std::unique_ptr<FaceAnalyser> Load(QString* error);
    ~FaceAnalyser();

    // The photo's faces within reach, left to right; nullopt when it cannot be decoded, or when *stop
    // turned true meanwhile. Calls from several threads take turns. The search takes a second thread
    // when `threads` is 2: for a user who waits on it.
    std::optional<std::vector<FoundPhotoFace>> Analyse(const QString& path, int threads = 1,
                                                       FaceReach reach = FaceReach::All,
                                                       const std::atomic<bool>* stop = nullptr);

private:
    FaceAnalyser();
    std::mutex m_busy;
    std::unique_ptr<FaceFinder> m_finder;
    std::unique_ptr<FaceDescriber> m_describer;
};

// The models for the screens that analyse a photo while the user waits (the individual input, the
// creation screen's proposals): read once on a worker thread as soon as a screen asks, and shared by
// every holder until the last one lets go, so opening the input of one photo after another reads
// them once. UI thread only.
class ScreenFaceAnalyser {
public:
    // Joins the reading another holder keeps, or starts one.
    static std::shared_ptr<ScreenFaceAnalyser> Get();
    ~ScreenFaceAnalyser();
    // Waits for the reading; nullptr, with *error set, when the models cannot be read.
    FaceAnalyser* Analyser(QString* error = nullptr);

private:
    ScreenFaceAnalyser();
    std::unique_ptr<FaceAnalyser> m_analyser;
    QString m_error;
    std::future<void> m_reading; // last: it is waited for before the analyser goes
};

// Lets BLAS use one thread: the analysis runs beside the screens and must leave them a core.
void F_OneBlasThread();

// Analyses every photo of the album that has no faces stored yet, the newest first; faces of photos
// whose record is gone are taken away first. A photo that cannot be decoded (or whose file is
// missing) is stored as analysed without faces and not tried again. progress(done, total) runs after
// each photo; returning false stops the run. Learning runs on each stored photo and on the whole album
// at the end. Returns the number of photos analysed, or -1 when the album cannot be read or written.
int S_AnalyseFaces(Zel_DBAccess& db, FaceAnalyser& analyser,
                   const std::function<bool(int done, int total)>& progress = {});
// The same, with the models read only when a photo is waiting (reading them takes a second);
// analyser() gives nullptr when they cannot be read, and the run then returns -1.
int S_AnalyseFaces(Zel_DBAccess& db, const std::function<FaceAnalyser*()>& analyser,
                   const std::function<bool(int done, int total)>& progress = {});

// Names the faces of every photo from the persons entered for it where the matches leave no doubt,
// and takes a learned name away from a face whose person is no longer on its photo. Faces named by
// the user or marked as nobody are never changed. Returns the number of faces changed, -1 on failure.
int S_LearnFaces(Zel_DBAccess& db);
