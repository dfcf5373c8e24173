#pragma once

#include "store/PhotoMark.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Paging over n files, PageSize tiles a page; pages start at multiples of the page size.
struct TilePaging {
    int pageSize = 1;
    int pageTop = 0;
    int count = 0;

    // Files shown on the current page.
    int TilesShown() const;
    bool HasPrevious() const { return pageTop > 0; }
    bool HasNext() const { return pageTop + pageSize < count; }
};

// The pending-work list: one line per file whose mark is not 解除, in list order:
// prefix + name, then " お気に入り" for a favourite.
QStringList F_PendingLines(const QVector<PhotoMark>& marks, const QStringList& names,
                           const QString& firstPrefix, const QString& secondPrefix);

// Creation: 複写/移動/解除 and お気に入り as the user changes them on a tile.
void S_CreateChoose(PhotoMark& mark, const QString& code);
void S_CreateFavourite(PhotoMark& mark, bool checked);
// 全て複写 / 全て移動: registered files go to 解除, the rest take the code; favourites stay.
void S_CreateMarkAll(QVector<PhotoMark>& marks, const QString& code);
// 全て解除: every file 解除, no favourites.
void S_CancelAll(QVector<PhotoMark>& marks);
