#pragma once

// 顔の名前: the faces nobody has named yet, in groups that look like one person, largest first, a
// page of rows at a time. A group is named with one person (its suggested person first), which puts
// that person on every photo of the group; 元に戻す takes the last naming back. A wrong face is
// taken out of its group, a group of strangers marked as nobody to name.

#include "facework/FaceGroups.h"
#include "facework/FaceNaming.h"
#include "facework/FaceSuggest.h"
#include "master/Zel_Screen.h"

#include <QFutureWatcher>
#include <QHash>
#include <QImage>

#include <functional>
#include <optional>
#include <vector>

class PictureButton;
class PictureLoader;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
struct PictureResult;

class Form_FaceNames : public Zel_Screen {
    Q_OBJECT
public:
    explicit Form_FaceNames(QWidget* parent = nullptr);
    ~Form_FaceNames() override;

    // The single view lives above this room: the app sets how a face's photo is shown.
    using PhotoOpener = std::function<void(QWidget* owner, const AlbumPhoto& photo)>;
    static void SetPhotoOpener(PhotoOpener opener);
    // How the register is opened for a new person (the だれ register unless set).
    using RegisterOpener = std::function<void(QWidget* owner)>;
    static void SetRegisterOpener(RegisterOpener opener);

    static constexpr int kRows = 6; // groups on a page
    // Faces a row shows at first, and adds each time its last face shown is reached.
    static constexpr int kShownFaces = 24;

    // True once the faces are grouped and shown.
    bool Ready() const { return m_ready; }
    // The groups as kao_id lists, in the order shown.
    std::vector<std::vector<int>> Groups() const;
    int Page() const { return m_page; }
    // The group the controls act on (index into Groups()); -1 for none.
    int CurrentGroup() const { return m_current; }
    void SetCurrentGroup(int group);
    // The person C_Person stands on (0: none).
    int ChosenPerson() const;
    void ChoosePerson(int person);
    // The suggested person of a group (0: none).
    int Suggested(int group);
    // Face pictures shown so far (tests: they come from the picture loader).
    int FacePicturesShown() const;

public Q_SLOTS:
    void S_Name_Click();
    void S_NewPerson_Click();
    void S_TakeOut_Click();
    void S_Nobody_Click();
    void S_Open_Click();
    void S_Undo_Click();
    void S_Prev_Click();
    void S_Next_Click();
    void S_End_Click();

protected:
    // Up and Down on a group's row move to the group above or below, across pages.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Group {
        std::vector<int> faces; // indices into m_faces
        bool suggested = false; // the suggestion below was worked out
        int person = 0;         // suggested person, 0 for none
        int shown = 0;          // faces its row has gone on to show; kept when the page is shown again
    };

    void buildControls();
    void load();
    void grouped();
    void showPage();
    // Adds faces of row r's group up to `upTo` to the row, their photos as new picture slots (one slot
    // for each photo in photoSlot).
    void addFaces(int r, int upTo, QHash<QString, int>& photoSlot);
    // The next faces of row r's group, once its last face shown is current or scrolled to.
    void showMore(int r);
    void growRow(int r, int upTo);
    void requestPictures();
    void captionRow(int r);
    void showCurrent();
    void fillPersons();
    void readNames();
    void updateCounts();
    void enableControls();
    void pictureReady(quint64 page, const PictureResult& result);
    QString groupCaption(int group, int shown);
    // The chosen face of the current group: index into m_faces, -1 for none.
    int chosenFace() const;
    // Names the current group with `person`; false when nothing was named.
    bool nameCurrent(int person);
    // Takes group g off the list (named, or marked as nobody).
    void dropGroup(int group);

    std::vector<UnnamedFace> m_faces;
    std::vector<Group> m_groups;
    QFutureWatcher<std::vector<std::vector<int>>> m_grouping;
    bool m_ready = false;
    int m_page = 0;
    int m_current = -1;
    AlbumFaceMatcher m_matcher;
    QHash<int, QString> m_names;
    QVector<int> m_personOrder; // 名前DB ids by birth date
    FaceNamingUndo m_undo;

    PictureLoader* m_loader = nullptr;
    quint64 m_loadPage = 0;
    // The photos of the page being loaded (slot = index), with the faces of the page on each.
    struct PhotoFaces {
        AlbumPhoto photo;
        std::vector<std::pair<int, int>> items; // (row, item) of each face on the page
        double want = 0;      // decode scale, kept so asking again decodes the same size (cache)
        bool arrived = false; // its result came, picture or none
    };
    std::vector<PhotoFaces> m_pagePhotos;
    int m_picturesShown = 0;
    bool m_filling = false; // rows being rebuilt: their current face and scroll bar ask for nothing

    QLabel* m_unnamed = nullptr;
    QLabel* m_photos = nullptr;
    QLabel* m_wait = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_rowLabels[kRows] = {};
    QListWidget* m_rows[kRows] = {};
    QLabel* m_personLabel = nullptr;
    QComboBox* m_person = nullptr;
    PictureButton* m_name = nullptr;
    PictureButton* m_newPerson = nullptr;
    PictureButton* m_takeOut = nullptr;
    PictureButton* m_nobody = nullptr;
    PictureButton* m_open = nullptr;
    PictureButton* m_undoButton = nullptr;
    PictureButton* m_prev = nullptr;
    PictureButton* m_next = nullptr;
    QLabel* m_pageLabel = nullptr;
    PictureButton* m_end = nullptr;
};

using Form_顔の名前 = Form_FaceNames;
