/*
 * Declares the album editing screen as a TileScreen. Its overrides supply the photos, tiles, save
 * and turn storage that the base class drives. The private part keeps the chain from what to day
 * to loaded photos, and the marking. Each what box is paired with a list of ids by row, and m_keys
 * holds one record key per loaded photo.
 */
#pragma once

#include "input/TileScreen.h"
#include "store/PhotoSave.h"

#include <QVector>

class QComboBox;
class QLabel;

// アルバム修正: the photos of one what and one day on the tile grid, marked 変更 or 削除 and saved by
// rewriting their records and moving their files.
class Form_AlbumEdit : public TileScreen {
    Q_OBJECT
public:
    explicit Form_AlbumEdit(QWidget* parent = nullptr);

    // Read-only marks, with the same index as the loaded photos.
    const QVector<PhotoMark>& PhotoMarks() const { return m_marks; }

protected:
    void S_Layout() override;
    TileContent PageTile(int f) const override;
    void S_New_Click() override;
    // Only the new-what box is refilled; m_ba and its loaded day are left alone.
    void WhatListChanged() override { FillBa1(); }
    // The number of loaded photos, which is 0 after ForgetPhotos.
    int PhotoCount() const override { return int(m_marks.size()); }
    void NamePhoto(int p) override;
    void ForgetPhotos() override;
    QVector<int> MarkedPhotos() const override;
    bool StoreTurns(const QVector<int>& photos, const QVector<int>& turns) override;

private:
    void buildControls();
    void FillBa();
    void FillBa1();
    void S_YmdList();
    void S_PhotoLoad();
    void PendingList();
    void SetLoadedControls(bool loaded);
    void Mark(int tile, int option);
    void Favourite(int tile, bool checked);
    void MarkAll(const QString& code);
    bool CheckBeforeSave();

    void C_Ba_Click(int index);
    void C_YMD_List_Click(int index);
    void C_Ba1_Click(int index);

    QComboBox* m_ba = nullptr;
    QComboBox* m_ymd = nullptr;
    QComboBox* m_ba1 = nullptr;
    QList<QLabel*> m_afterLabels;

    // ba_id of each row of m_ba; element 0 is 0 for the prompt row.
    QVector<int> m_whatIds;
    // ba_id of each row of m_ba1, with 0 at the prompt row meaning the what is kept.
    QVector<int> m_newWhatIds;
    // Rows of the last accepted what and day, where 0 means none yet; picking a prompt row
    // restores them.
    int m_baIndex = 0;
    int m_ymdIndex = 0;
    // Record key of each loaded photo, with the same index as m_marks; StoreTurns builds its
    // changes from it.
    QVector<PhotoKey> m_keys;
};

using Form_アルバム修正 = Form_AlbumEdit;
