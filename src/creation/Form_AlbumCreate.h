#pragma once

#include "input/TileScreen.h"
#include "store/Fingerprint.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <memory>
#include <optional>

#include <QStringList>
#include <QVector>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QProgressBar;
class QListWidget;
class FingerprintFill;
class QModelIndex;
class QTreeView;

// アルバム作成: browse a folder on the tile grid, mark files for 複写/移動 and お気に入り, and register
// them into the album store.
class ScreenFaceAnalyser;

class Form_AlbumCreate : public TileScreen {
    Q_OBJECT
public:
    explicit Form_AlbumCreate(QWidget* parent = nullptr);
    ~Form_AlbumCreate() override;

    // Loads another folder as a change of Dir1 does (tests and the drive list use it).
    void ShowFolder(const QString& folder);
    QString Folder() const { return m_folder; }
    const QVector<PhotoMark>& FileMarks() const { return m_marks; }
    const QStringList& Files() const { return m_files; }

protected:
    void S_Layout() override;
    TileContent PageTile(int f) const override;
    QString TileNote(int f) const override { return RegisteredText(f); }
    void S_New_Click() override;
    void WhatListChanged() override { S_BaList(); }
    bool IndividualInputReady() override;
    int PhotoCount() const override { return int(m_files.size()); }
    QVector<int> MarkedPhotos() const override;
    bool StoreTurns(const QVector<int>& photos, const QVector<int>& turns) override;
    int TileTurn(int f) override;
    void NamePhoto(int p) override;

private:
    void buildControls();
    void S_BaList();
    void S_LoadFolder();
    void S_CpMvList();
    // The chosen folder in the middle of the tree, its parents open.
    void ScrollToFolder();
    void KeepFolderInSight();
    void Mark(int tile, int option);
    void Favourite(int tile, bool checked);
    void MarkAll(const QString& code);

    void Drive1_Change(int index);
    void Dir1_Change(const QModelIndex& index);
    void C_Ba_Click(int index);
    void B_Copy_Click();
    void B_Move_Click();
    void B_Cancel_Click();
    void B_CameraDate_Click();
    // 顔から人を提案 (Form_AlbumCreateFaces.cpp).
    void B_FaceProposals_Click();
    // The face models, read beside the screen once it shows photos: the individual input and the
    // proposals then find them read.
    std::shared_ptr<ScreenFaceAnalyser> m_faceModels;
    static constexpr int kFaceModelsDelayMs = 1500;
    // The date photo f is registered with, for weighing ages; invalid while none is typed.
    QDate PhotoDate(int f) const;

    // Files already in the album, found by their content (Form_AlbumCreateRegistered.cpp).
    std::optional<AlbumPhoto> Registered(int f) const;
    QString RegisteredText(int f) const;
    // Marking a registered file by hand asks once whether it is to be registered again.
    bool ConfirmRegisteredMark(int f);
    // After 全て複写/全て移動: registered files not confirmed by hand are left unmarked; how many.
    int SkipRegistered();
    void StartFingerprints();
    void FingerprintsFilled(int filled);

    QComboBox* m_ba = nullptr;
    QLabel* m_whatLabel = nullptr;
    QComboBox* m_drive = nullptr;
    QTreeView* m_dir = nullptr;
    QFileSystemModel* m_dirModel = nullptr;
    QListWidget* m_fileList = nullptr;
    QLineEdit* m_pattern = nullptr;
    PictureButton* m_cameraDate = nullptr;
    PictureButton* m_faceProposals = nullptr;

    QString m_album;  // the working folder, which holds the album store
    QString m_folder; // the folder shown
    bool m_outside = false;
    QStringList m_files;
    QVector<int> m_whatIds;
    QStringList m_driveRoots;
    bool m_noWhat = false;
    // The tree fills in the background, pushing the chosen folder down as folders above it arrive:
    // it is brought back into view until the user moves in the tree.
    bool m_scrollPending = false;
    bool m_scrollQueued = false;

    AlbumFingerprints m_known;
    mutable QHash<int, std::optional<AlbumPhoto>> m_registered; // by file, once looked at
    QSet<int> m_confirmed;                                      // registered files marked anyway
    QSet<int> m_turned;                                         // files turned on this screen
    FingerprintFill* m_fill = nullptr;
    QProgressBar* m_fillProgress = nullptr;
};

using Form_アルバム作成 = Form_AlbumCreate;
