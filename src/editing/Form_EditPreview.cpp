/*
 * Shows one photo under editing full screen, as it will be played. F_EditPreviewTexts works out
 * the supplement text and title the photo would get from the live input. Where the input is blank,
 * it falls back on the screen-wide values the editing screen leaves in globals. The dialog shows
 * these texts under the photo, fitted and centred. Clicking the photo or the close button accepts
 * it, and the layout is redone on show and on each resize.
 */
#include "Form_EditPreview.h"

#include "input/Form_CreatePreview.h"
#include "play/Hosoku.h"
#include "store/AlbumStore.h"

#include "platform/Clock.h"
#include "platform/PictureFit.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {
// Reads one photo's person block from from. It stops at the first 0, after kMaxPersons ids, or at
// the end of the vector.
QVector<Int16> IdsUntilZero(const QVector<Int16>& slots, int from)
{
    QVector<Int16> ids;
    for (int k = 0; k < kMaxPersons && from + k < slots.size() && slots.at(from + k) != 0; ++k) {
        ids.append(slots.at(from + k));
    }
    return ids;
}
} // namespace

EditPreviewTexts F_EditPreviewTexts(Zel_DBAccess& db, const EditPreviewInput& input, const QDate& today)
{
    // What will be saved: the photo's own date, else the screen's; its own what, else the new what
    // of the screen, else the screen's what.
    const bool ownDate = !input.yy.trimmed().isEmpty();
    PlayItem item;
    item.year = Int16((ownDate ? input.yy : G_EditScreenYY).trimmed().toInt());
    item.month = Int16((ownDate ? input.mm : G_EditScreenMM).trimmed().toInt());
    item.day = Int16((ownDate ? input.dd : G_EditScreenDD).trimmed().toInt());
    // E.g. input.what 0 with G_EditNewWhat 7 gives 7; both 0 give G_CurrentWhat.
    item.what = input.what != 0 ? input.what : G_EditNewWhat != 0 ? G_EditNewWhat : G_CurrentWhat;
    // Common persons come first, then the photo's own in order, each id kept once.
    QVector<Int16> persons = IdsUntilZero(G_CommonPersons, 0);
    for (Int16 id : IdsUntilZero(G_PhotoPersons, input.photo * (kMaxPersons + 1))) {
        if (!persons.contains(id)) {
            persons.append(id);
        }
    }
    QString code;
    for (Int16 id : persons) {
        code += F_ZeroPad(id, 5);
    }
    // Each id becomes five padded digits, ended by 00000: persons 3 and 12 give 000030001200000.
    item.persons = code + u"00000"_s;
    HosokuLookup lookup;
    // The lookup is read from the database on every call.
    lookup.Read(db);
    EditPreviewTexts texts;
    texts.hosoku = F_HosokuText(item, lookup, today.year());
    // The photo's own title wins over the common title. If both are blank, the title stays empty
    // and its line stays hidden.
    if (!input.title.trimmed().isEmpty()) {
        texts.title = input.title;
    } else if (!G_CommonTitle.trimmed().isEmpty()) {
        texts.title = G_CommonTitle;
    }
    return texts;
}

// The texts are worked out once, at construction, from the given input.
Form_EditPreview::Form_EditPreview(QWidget* parent, const EditPreviewInput& input) : Zel_Screen(parent)
{
    setObjectName(u"Form_アルバム修正個別表示"_s);
    setWindowTitle(u"アルバム修正個別表示"_s);
    Zel_SetBackground(this, QString::fromUtf16(kFormBackground))->setObjectName(u"Image2"_s);
    m_photo = new PhotoBox(this);
    m_photo->setObjectName(u"Image1"_s);
    m_photo->setAccessibleName(u"写真 "_s + G_PhotoName + u"（クリックで閉じる）"_s);
    auto makeText = [this](const QString& name, const QString& said) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        box->setReadOnly(true);
        box->setFrame(false);
        box->setAccessibleName(said);
        box->hide();
        return box;
    };
    m_hosoku = makeText(u"T_Hosoku"_s, u"補足"_s);
    m_coment = makeText(u"T_Coment"_s, u"タイトル"_s);
    m_end = new PictureButton(u"閉じる"_s, this);
    m_end->setObjectName(u"S_End"_s);
    m_end->setFace(QString::fromUtf16(kButtonFace));
    m_end->setAutoDefault(false);
    connect(m_photo, &PhotoBox::clicked, this, &QDialog::accept);
    connect(m_end, &QPushButton::clicked, this, &QDialog::accept);

    OpenDatabase();
    const EditPreviewTexts texts = F_EditPreviewTexts(m_db, input, Zel_Today());
    m_hosoku->setText(texts.hosoku);
    m_hosoku->setToolTip(texts.hosoku);
    m_hosoku->show();
    if (!texts.title.isEmpty()) {
        m_coment->setText(texts.title);
        m_coment->show();
    }
    // The dialog covers the owning window's screen, or the primary screen when there is no owner
    // or it has no screen, then goes full screen.
    const QWidget* owner = parent ? parent->window() : nullptr;
    const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        setGeometry(screen->geometry());
    }
    setWindowState(Qt::WindowFullScreen);
}

void Form_EditPreview::showEvent(QShowEvent* event)
{
    Zel_Screen::showEvent(event);
    // The layout needs the final size, so it is redone on show, and focus goes to the close
    // button.
    S_Layout();
    m_end->setFocus();
}

void Form_EditPreview::resizeEvent(QResizeEvent* event)
{
    Zel_Screen::resizeEvent(event);
    S_Layout();
}

// The photo is fitted into the window less 2500 twips each way, centred, then lifted 500 twips
// above the two text lines. m_shown keeps ShowPicture's result for HasPicture.
void Form_EditPreview::S_Layout()
{
    const int w = width();
    const int h = height();
    const QSize box(std::max(0, w - Zel_Twips(2500)), std::max(0, h - Zel_Twips(2500)));
    const int lift = Zel_Twips(500);
    m_shown = m_photo->ShowPicture(m_loader, F_InputPhotoPath(), QRect(QPoint(), QSize(w, h)),
                                   [box, lift](const QSize& natural, const QSize& screen) {
                                       const QRect fit = Zel_FitInBox(natural, box, true);
                                       return QRect((screen.width() - fit.width()) / 2,
                                                    (screen.height() - fit.height()) / 2 - lift, fit.width(),
                                                    fit.height());
                                   });
    m_hosoku->setGeometry(Zel_Twips(200), h - Zel_Twips(1400), std::max(0, w - Zel_Twips(2000)),
                          Zel_Twips(360));
    m_coment->setGeometry(Zel_Twips(200), h - Zel_Twips(900), std::max(0, w - Zel_Twips(2000)),
                          Zel_Twips(360));
    m_end->setGeometry(w - Zel_Twips(1500), h - Zel_Twips(900), Zel_Twips(1200), Zel_Twips(495));
}
