#pragma once

// The photo's faces on the individual input: each face as a small upright picture with the person
// it is suggested to be (or the person it is named), in the order they stand in the photo. A face's
// menu accepts the suggestion, picks another person or marks a passer-by; the persons go into the
// photo's persons through the person picker at once, the faces' names into 顔DB only when the input
// is saved.

#include "db/Zel_ConstDef.h"

#include "facework/FaceSuggest.h"
#include "store/Fingerprint.h"

#include <QDate>
#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FaceAnalyser;
class ScreenFaceAnalyser;
class PersonPicker;
class QLabel;
class QScrollArea;
class QToolButton;
class QWidget;
class Zel_DBAccess;

class FaceStrip : public QObject {
    Q_OBJECT
public:
    // top and height in twips; the strip spans the screen's width.
    FaceStrip(QWidget* form, Zel_DBAccess& db, PersonPicker* picker, int top, int height);
    ~FaceStrip() override;

    // Reads the photo's faces (analysing the file when the album has none for it) and suggests
    // persons for them on the given date (invalid: no age is weighed). The small faces of a large
    // photo are looked for after it opens, beside the screen, and join the row when found.
    void Open(const QString& path, int turn, const QDate& taken);
    // Whether small faces are still being looked for; waits for them.
    bool LookingForSmallFaces() const { return m_small != nullptr; }
    void WaitForSmallFaces();
    // The photo's date changed in the boxes.
    void SetDate(const QDate& taken);
    // The user turned the photo.
    void SetTurn(int turn);
    // Stores the faces the user named or marked; called as the input is saved.
    void Store();

Q_SIGNALS:
    // The face buttons were made anew (opening, turning): the screen's tab order takes them in.
    void facesShown();

public:
    // The face buttons in tab order.
    QVector<QWidget*> Controls() const;
    int FaceCount() const { return int(m_faces.size()); }
    // The analysis at opening: its time, and whether one ran.
    qint64 AnalysisMs() const { return m_analysisMs; }

Q_SIGNALS:
    // The small faces' search ended and the row holds what it found.
    void smallFacesDone();

public:
    // The actions of face k (also reached through its button's menu).
    void Accept(int k);
    void Other(int k);
    void Nobody(int k);

private:
    enum class Choice { None, Person, Nobody };
    struct Face {
        FaceRow row;    // id 0 while the photo is not in the album
        QImage upright; // the face's crop, before the user's turn
        Choice choice = Choice::None;
        int person = 0; // the chosen person (Choice::Person)
        std::vector<FaceSuggestion> suggestions;
    };

    using Found = std::optional<std::vector<FoundPhotoFace>>;

    std::optional<AlbumPhoto> registeredPhoto(const QString& path);
    std::optional<std::vector<FaceRow>> analyse(const QString& path, const std::optional<AlbumPhoto>& photo);
    void lookForSmallFaces(const QString& file, const std::optional<AlbumPhoto>& photo);
    void stopSmallFaces();
    // now: even while a menu or a dialog is open (the caller waited for the search).
    void takeSmallFaces(bool now);
    void mergeSmallFaces(const std::vector<FoundPhotoFace>& found);
    void showNote(bool failed);
    void cropFaces(const QString& path);
    void suggest();
    void rebuild();
    void refresh();
    // Who face k is as shown: the chosen, named or suggested person (0: nobody known).
    int shownPerson(const Face& face) const;
    QString personName(int id) const;
    void readNames();

    QWidget* m_form;
    Zel_DBAccess& m_db;
    PersonPicker* m_picker;
    QScrollArea* m_area = nullptr;
    QWidget* m_row = nullptr;
    QLabel* m_note = nullptr;
    std::vector<QToolButton*> m_buttons;

    std::shared_ptr<ScreenFaceAnalyser> m_analyser;
    AlbumFaceMatcher m_matcher;
    QHash<int, QString> m_names; // 名前DB
    std::vector<Face> m_faces;   // in the order shown, left to right
    QSize m_upright;             // the photo's upright size, for turning the boxes
    int m_turn = 0;
    QDate m_taken;
    qint64 m_analysisMs = -1;

    // The search for small faces running beside the screen, and what it needs when it ends.
    QFutureWatcher<Found>* m_small = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stopSmall;
    QString m_smallFile;
    std::optional<AlbumPhoto> m_smallPhoto;
};
