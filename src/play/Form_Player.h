#pragma once

// The slideshow player: the play list on a full-screen grid of tiles, stepped by a clock.

#include "Hosoku.h"
#include "PlayLayout.h"
#include "PlayLogic.h"

#include "master/Zel_Screen.h"
#include "platform/PictureLoader.h"

#include <QHash>
#include <QImage>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSlider;
class QTimer;
class PictureButton;

// A tile's photo: draws its picture, already decoded at the size it is shown at.
class TilePicture : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_image;
};

class Form_Player : public Zel_Screen {
    Q_OBJECT
public:
    explicit Form_Player(QWidget* parent);

    // Opens the single-photo view for the clicked tile (the shared hand-off variables are set),
    // modally; nothing is opened while none is set.
    using SingleViewOpener = std::function<void(QWidget* owner)>;
    static void SetSingleViewOpener(SingleViewOpener opener);

    // True while pictures of the last step are still on their way.
    bool IsStepPending() const { return !m_pending.isEmpty(); }
    const PlayerLogic& Logic() const { return m_logic; }

    void done(int result) override;

public Q_SLOTS:
    void Timer1_Timer();

private Q_SLOTS:
    void C_Disp_Start_End_Click();
    void C_Disp_Next_Click();
    void C_Disp_Jyotai_Click(int index);
    void C_Disp_Repert_Click(int index);
    void C_Kakudai_Click(bool on);
    void C_Coment_Click(bool on);
    void C_Hosoku_Click(bool on);
    void C_End_Click();
    void Slider_Pressed();
    void Slider1_Change(int value);
    void Slider1_Released();
    void Slider2_Released();
    void Slider2_Change(int value);
    void Image1_Click(int tile);
    void Picture_Ready(quint64 page, const PictureResult& result);
    void Page_Done(quint64 page);

protected:
    void EscapePressed() override { C_End_Click(); }
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Tile {
        QFrame* frame = nullptr;
        TilePicture* image = nullptr;
        QLineEdit* coment = nullptr;
        QLineEdit* hosoku = nullptr;
        int photo = 0; // 1-based in the play list; 0 while empty
    };
    // A tile's new photo with its texts, shown together once its picture has arrived.
    struct PendingTile {
        QString path;
        QString hosoku;
        QString title; // empty: no title
        bool titleShown = false;
        bool hosokuShown = false;
        bool enlarge = false;
        int turn = 0;
        int photo = 0;
        QRect area; // pixels, in the tile
    };

    void buildControls();
    void buildTiles();
    void S_PlayLayout();
    // Shows the logic's state in the controls and runs the clock as it says.
    void sync(bool restartClock = false);
    void showStep(const StepOutcome& step);
    PendingTile S_FillTile(int photo) const;
    PictureRequest request(int tile, const PendingTile& pending) const;
    void showTile(int tile, const PendingTile& pending, const PictureResult& result);
    void prefetchNext();
    // Draws again every tile that shows the photo (after the single view turned it).
    void redrawPhoto(int photo);
    void loadPending();
    int PlayCount() const;

    PlayerLogic m_logic;
    HosokuLookup m_lookup;
    int m_currentYear = 0;
    bool m_enlarge = false;
    PlayLayout m_layout;

    PictureLoader* m_loader = nullptr;
    quint64 m_page = 0;
    QHash<int, PendingTile> m_pending;

    std::array<Tile, kPlayMaxTiles> m_tiles{};
    QTimer* m_timer = nullptr;
    QSlider* m_slider1 = nullptr;
    QSlider* m_slider2 = nullptr;
    QLabel* m_label3 = nullptr;
    std::array<QLabel*, 4> m_label1{};
    std::array<QLabel*, 3> m_label2{};
    QComboBox* m_mode = nullptr;
    QComboBox* m_repeat = nullptr;
    QCheckBox* m_kakudai = nullptr;
    QCheckBox* m_coment = nullptr;
    QCheckBox* m_hosoku = nullptr;
    PictureButton* m_startEnd = nullptr;
    PictureButton* m_next = nullptr;
    PictureButton* m_end = nullptr;
    bool m_syncing = false;
};

using Form_アルバムプレイ = Form_Player;
