// The creation screen's 顔から人を提案: the marked photos' faces propose persons for the photos' own
// persons, which the user checks before they go in; registration stores them as it stores any.
#include "Form_AlbumCreate.h"

#include "FaceProposals.h"
#include "Form_FaceProposals.h"

#include "facework/FaceAnalysis.h"
#include "facework/FaceTable.h"
#include "input/PersonPickerLogic.h"
#include "platform/BusyPointer.h"
#include "platform/FindFile.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QProgressDialog>
#include <QtConcurrent>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Ages are weighed in years: a month without its day is as good as its middle.
QDate proposalDate(const QString& yy, const QString& mm, const QString& dd)
{
    const int y = yy.trimmed().toInt();
    const int m = mm.trimmed().toInt();
    const int d = dd.trimmed().toInt();
    const QDate date(y, m, d > 0 ? d : 15);
    return y > 0 && m > 0 ? date : QDate();
}

} // namespace

QDate Form_AlbumCreate::PhotoDate(int f) const
{
    if (!G_PhotoYY.value(f).trimmed().isEmpty()) {
        return proposalDate(G_PhotoYY.value(f), G_PhotoMM.value(f), G_PhotoDD.value(f));
    }
    return proposalDate(m_yy->text(), m_mm->text(), m_dd->text());
}

void Form_AlbumCreate::B_FaceProposals_Click()
{
    // It changes the input: checked here, where it runs, whatever pressed it.
    if (G_Lock == 1) {
        return;
    }
    const QVector<int> photos = MarkedPhotos();
    if (photos.isEmpty()) {
        Zel_MsgInfo(this, u"人を提案する写真に、複写か移動の印を付けて下さい。"_s);
        return;
    }
    QVector<PhotoProposals> proposals;
    int faceCount = 0;
    {
        const Zel_BusyPointer busy;
        AlbumFaceMatcher matcher;
        matcher.Load(m_db);
        FaceAnalyser* analyser = nullptr;
        QProgressDialog progress(u"写真の顔を調べています…"_s, u"中止"_s, 0, int(photos.size()), this);
        progress.setObjectName(u"FaceProgress"_s);
        progress.setWindowTitle(u"顔から人を提案"_s);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(0);
        progress.setAutoReset(false);
        progress.setAutoClose(false);
        progress.setValue(0);
        // Shown at once, so that 中止 can be pressed while the first photo is analysed.
        progress.show();
        QCoreApplication::processEvents();
        for (int i = 0; i < photos.size(); ++i) {
            if (progress.wasCanceled()) {
                return;
            }
            const int f = photos.at(i);
            // A photo of the album has its faces in 顔DB once the background analysis reached it.
            std::optional<std::vector<FaceRow>> faces;
            if (const std::optional<AlbumPhoto> photo = Registered(f)) {
                faces = F_PhotoFaces(m_db, *photo);
            }
            if (!faces) {
                if (!analyser) {
                    QString error;
                    if (!m_faceModels) {
                        m_faceModels = ScreenFaceAnalyser::Get();
                    }
                    analyser = m_faceModels->Analyser(&error);
                    if (!analyser) {
                        progress.close();
                        Zel_MsgError(
                            this,
                            u"顔を調べるためのデータを読み込めないため、顔から人を提案できません。　トモリエを入れ直して下さい。\n"_s +
                                error);
                        return;
                    }
                }
                // A file that cannot be decoded has no faces to offer.
                const QString file = Zel_FindFile(QDir(m_folder).filePath(m_files.at(f)));
                std::optional<std::vector<FoundPhotoFace>> found;
                if (!file.isEmpty()) {
                    // Analysed beside the screen, which keeps drawing and hears 中止 meanwhile.
                    QFutureWatcher<std::optional<std::vector<FoundPhotoFace>>> analysis;
                    QEventLoop wait;
                    connect(&analysis, &QFutureWatcherBase::finished, &wait, &QEventLoop::quit);
                    analysis.setFuture(
                        QtConcurrent::run([analyser, file] { return analyser->Analyse(file, 2); }));
                    wait.exec();
                    found = analysis.result();
                }
                faces.emplace();
                for (const FoundPhotoFace& face : found.value_or(std::vector<FoundPhotoFace>{})) {
                    FaceRow row;
                    row.box = face.box;
                    row.descriptor = face.descriptor;
                    faces->push_back(row);
                }
            }
            faceCount += int(faces->size());
            const QVector<Int16> onPhoto = F_CommonSlots().Ids() + F_PhotoSlots(f).Ids();
            const QVector<PersonProposal> persons = F_FaceProposals(matcher, *faces, PhotoDate(f), onPhoto);
            if (!persons.isEmpty()) {
                proposals.push_back({f, persons});
            }
            progress.setValue(i + 1);
        }
        if (progress.wasCanceled()) {
            return;
        }
    }
    if (faceCount == 0) {
        Zel_MsgInfo(this, u"印の写真に顔が見つかりませんでした。"_s);
        return;
    }
    if (proposals.isEmpty()) {
        Zel_MsgInfo(
            this,
            u"印の写真の顔から提案できる人はいません（似ている人がいないか、すでに登場人(物)に入っています）。"_s);
        return;
    }
    QStringList paths;
    for (const QString& name : std::as_const(m_files)) {
        paths << QDir(m_folder).filePath(name);
    }
    Form_FaceProposals dialog(this, proposals, paths);
    if (dialog.exec() != QDialog::Accepted || G_Lock == 1) {
        return;
    }
    const ProposalsApplied applied = S_ApplyProposals(dialog.Chosen());
    if (!applied.refused.isEmpty()) {
        QStringList files;
        for (const int f : applied.refused) {
            files << m_files.value(f);
        }
        Zel_MsgError(this, F_TooManyPersonsMessage(files));
    }
    if (!applied.changed.isEmpty()) {
        Zel_MsgInfo(this, u"%1 枚の写真の個別登場人(物)に人を加えました。登録すると記録されます。"_s.arg(
                              applied.changed.size()));
    }
}
