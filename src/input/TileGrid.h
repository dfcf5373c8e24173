#pragma once

#include "TileMarks.h"

#include "platform/BusyPointer.h"
#include "platform/PhotoTurn.h"
#include "platform/PictureLoader.h"

#include <QDate>
#include <QWidget>

#include <array>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QRadioButton;
class QToolButton;

// What a tile screen shows on one tile of a page.
struct TileContent {
    QString path; // the picture file
    QString name; // tooltip and the name in the tile's accessible names
    PhotoMark mark;
    bool moveAllowed = true; // the second option (移動) may be chosen
    int turn = 0;            // the album's quarter turns clockwise, applied as the tile is drawn
};

// The 36 tiles of the creation and editing screens: Frame2(k) holding Image1(k), the three mark
// options Option1/2/3(k), お気に入り(k), L_Label(k) ("複写・移動済み") and S_Turn(k) ("回す", a menu of
// 左に回す, 右に回す and 上下を反転 over the picture's top right). The grid draws marks and pictures and
// reports what the user does; the screen owns the marks, the turns and their rules.
class TileGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTiles = 36;

    struct Style {
        std::array<QString, 3> options; // 複写/移動/解除 or 変更/削除/解除
        int checkBottomGap = 40;        // twips between the check box and the tile's bottom
        int pictureSpare = 200;         // twips the picture box leaves beside the options
    };

    TileGrid(const Style& style, QWidget* parent);

    // Lays the grid out over `area` (twips in the parent) as columns × rows tiles.
    void S_Layout(const QRect& areaTwips, int columns, int rows);
    int PageSize() const { return m_columns * m_rows; }
    QRect TileRect(int k) const;
    // The picture box of a tile, in pixels.
    QSize BoxSize() const;

    // Draws a page: the tiles get their names and marks at once, the pictures as they are decoded
    // (off the UI thread). `enlarge` is 拡大表示. The progress bar counts the pictures; the pointer
    // is busy until the page is complete. A page started while another is drawing replaces it.
    void DrawPage(const QVector<TileContent>& tiles, bool enlarge, QProgressBar* progress);
    bool IsDrawing() const { return m_busy.has_value(); }

    void HideAll();
    // Shows a mark and a favourite on tile k without reporting it as the user's choice.
    void ShowMark(int k, const PhotoMark& mark);
    void SetMoveAllowed(int k, bool allowed);
    void SetEnabledMarks(int k, bool enabled);
    // That tile k's file is in the album already (L_Registered(k), over the picture's top); an empty
    // text hides it. Drawing a page hides it.
    void ShowRegistered(int k, const QString& text);
    // The camera's date under tile k's picture (L_Camera(k)); an empty text hides it.
    void ShowCameraDate(int k, const QString& text);

    QFrame* Frame(int k) const { return m_tiles.at(static_cast<std::size_t>(k)).frame; }
    QLabel* Image(int k) const { return m_tiles.at(static_cast<std::size_t>(k)).image; }
    QRadioButton* Option(int k, int which) const;
    QToolButton* TurnButton(int k) const { return m_tiles.at(static_cast<std::size_t>(k)).turn; }
    // Tile by tile: the picture, its turn menu, the three options, the check box.
    QList<QWidget*> TabOrder() const;
    QCheckBox* Favourite(int k) const { return m_tiles.at(static_cast<std::size_t>(k)).fav; }

Q_SIGNALS:
    void markChosen(int tile, int option); // 0, 1, 2 as the mark codes
    void favouriteClicked(int tile, bool checked);
    void pictureClicked(int tile);
    void turnChosen(int tile, TurnAction action);
    void optionLeft(int tile);
    // Tile's picture has come, and its file carries the camera's date.
    void cameraDateRead(int tile, const QDate& taken);
    void pageDrawn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tile {
        QFrame* frame = nullptr;
        QLabel* image = nullptr;
        std::array<QRadioButton*, 3> options{};
        QButtonGroup* group = nullptr;
        QCheckBox* fav = nullptr;
        QLabel* done = nullptr;
        QLabel* camera = nullptr;
        QLabel* registered = nullptr;
        QToolButton* turn = nullptr;
        QString name;
    };
    void PlaceInside(Tile& tile, const QSize& size);
    void PictureReady(quint64 page, const PictureResult& result);
    void PageFinished(quint64 page);
    void Colour(int k);
    void EndBusy();

    Style m_style;
    std::array<Tile, kTiles> m_tiles;
    int m_columns = 1;
    int m_rows = 1;
    int m_tileWidth = 0;  // twips
    int m_tileHeight = 0; // twips
    bool m_silent = false;
    // Up while a page draws; a grid that goes mid-page takes it down with it.
    std::optional<Zel_BusyPointer> m_busy;
    quint64 m_page = 0;
    int m_received = 0;
    QProgressBar* m_progress = nullptr;
    PictureLoader* m_loader = nullptr;
};
