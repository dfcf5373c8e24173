// The creation screen and files already in the album: found by content, told on their tiles, left
// out of 全て複写/全て移動, and asked about once when marked by hand.
#include "Form_AlbumCreate.h"

#include "store/FingerprintFill.h"

#include "db/PhotoTurns.h"
#include "master/Calendar.h"
#include "platform/FileOps.h"
#include "platform/Messages.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>

using namespace Qt::StringLiterals;

std::optional<AlbumPhoto> Form_AlbumCreate::Registered(int f) const
{
    if (f < 0 || f >= m_files.size() || m_known.IsEmpty()) {
        return std::nullopt;
    }
    auto known = m_registered.constFind(f);
    if (known == m_registered.constEnd()) {
        known = m_registered.insert(f, m_known.Find(QDir(m_folder).filePath(m_files.at(f))));
    }
    return *known;
}

QString Form_AlbumCreate::RegisteredText(int f) const
{
    const std::optional<AlbumPhoto> photo = Registered(f);
    if (!photo) {
        return {};
    }
    const qsizetype index = m_whatIds.indexOf(photo->what);
    const QString what = index >= 0 ? m_ba->itemText(int(index)) : QString::number(photo->what);
    return u"登録済み（%1 %2）"_s.arg(what, F_DateText(photo->yy, photo->mm, photo->dd));
}

bool Form_AlbumCreate::ConfirmRegisteredMark(int f)
{
    if (m_confirmed.contains(f) || !Registered(f)) {
        return true;
    }
    const bool again =
        Zel_MsgAsk(this, u"この写真はアルバムに登録済みです（%1）。　もう一度登録しますか。"_s.arg(
                             RegisteredText(f).mid(5).chopped(1)));
    if (again) {
        m_confirmed.insert(f);
    }
    return again;
}

int Form_AlbumCreate::SkipRegistered()
{
    int skipped = 0;
    // The same photo twice in this folder goes in once: only files of one length can be the same. An
    // empty file is no photo, whatever it is called.
    QHash<qint64, int> lengths;
    const QDir folder(m_folder);
    for (int f = 0; f < m_marks.size(); ++f) {
        if (!m_marks.at(f).Done && m_marks.at(f).Mark != kMarkNone) {
            ++lengths[QFileInfo(folder.filePath(m_files.at(f))).size()];
        }
    }
    QSet<QString> seen;
    for (int f = 0; f < m_marks.size(); ++f) {
        PhotoMark& mark = m_marks[f];
        if (mark.Done || mark.Mark == kMarkNone || m_confirmed.contains(f)) {
            continue;
        }
        const QString path = folder.filePath(m_files.at(f));
        bool twice = false;
        const qint64 length = QFileInfo(path).size();
        if (length > 0 && lengths.value(length) > 1) {
            const QString fingerprint = Zel_FileFingerprint(path);
            twice = !fingerprint.isEmpty() && seen.contains(fingerprint);
            seen.insert(fingerprint);
        }
        if (twice || Registered(f)) {
            mark.Mark = kMarkNone;
            ++skipped;
        }
    }
    return skipped;
}

void Form_AlbumCreate::StartFingerprints()
{
    m_known.Load(m_db);
    m_fill = new FingerprintFill(this);
    connect(m_fill, &FingerprintFill::progressed, this, [this](int done, int total) {
        m_fillProgress->setMaximum(std::max(1, total));
        m_fillProgress->setValue(done);
        m_fillProgress->setVisible(done < total);
    });
    connect(m_fill, &FingerprintFill::finished, this, &Form_AlbumCreate::FingerprintsFilled);
    m_fill->Start();
}

void Form_AlbumCreate::FingerprintsFilled(int filled)
{
    m_fillProgress->hide();
    if (filled <= 0) {
        return;
    }
    m_known.Load(m_db);
    m_registered.clear();
    if (PhotoCount() > 0 && isVisible()) {
        DrawCurrentPage();
    }
}

// A file already in the album shows as the album keeps it, until it is turned here.
int Form_AlbumCreate::TileTurn(int f)
{
    if (m_turned.contains(f)) {
        return G_PhotoTurn.value(f);
    }
    const std::optional<AlbumPhoto> photo = Registered(f);
    return photo ? F_PhotoTurn(m_db, {photo->yy, photo->mm, photo->what, photo->serial, photo->type})
                 : G_PhotoTurn.value(f);
}

bool Form_AlbumCreate::StoreTurns(const QVector<int>& photos, const QVector<int>& /*turns*/)
{
    for (int f : photos) {
        m_turned.insert(f);
    }
    return true;
}
