/*
 * Builds the age-order tile grid. Each chosen person gets a column of the photos showing them,
 * each keyed by the person's age at the photo's date, and the columns are merged row by row on
 * that key. F_AgeKey computes the key, F_AgeOrder does the merge, and S_AgeOrder runs it over the
 * global play list and writes the result back.
 */
#include "AgeOrder.h"

#include "Pickup.h"

#include "master/Calendar.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

struct Entry {
    PlayItem item;
    int key = 0;
};

} // namespace

int F_AgeKey(const PlayItem& photo, const Birth& birth)
{
    // Example: born 2010-05-20, photo dated 2015-03-01. d = 5, but 03-01 comes before 05-20, so d
    // becomes 4 and the key is 5. A photo dated before the birth year gives a negative d, which
    // the floor turns into key 1.
    int d = photo.year - birth.yy;
    if (d > 0 && F_MonthDayText(photo.month, photo.day) < F_MonthDayText(birth.mm, birth.dd)) {
        --d;
    }
    return std::max(d, 0) + 1;
}

int F_AgeRows(int columns)
{
    // Indexed by the column count clamped to 0..6. Four and five columns both get 4 rows.
    static constexpr int rows[] = {0, 1, 2, 3, 4, 4, 5};
    return rows[std::clamp(columns, 0, 6)];
}

AgeGrid F_AgeOrder(const QVector<PlayItem>& photos, const QVector<ListRow>& persons)
{
    QVector<QVector<int>> shows;
    shows.reserve(photos.size());
    for (const PlayItem& photo : photos) {
        shows << F_IdListIds(photo.persons);
    }
    QVector<QVector<Entry>> columns;
    qsizetype entries = 0;
    for (const ListRow& person : persons) {
        QVector<Entry> column;
        const QString only = F_ZeroPad(person.id, 5) + u"00000"_s;
        for (qsizetype i = 0; i < photos.size(); ++i) {
            if (!shows[i].contains(person.id)) {
                continue;
            }
            const PlayItem& photo = photos[i];
            Entry e{photo, F_AgeKey(photo, person.birth)};
            // Each copy names only this person, so a photo showing two chosen persons appears once
            // in each of their columns.
            e.item.persons = only;
            column << e;
        }
        // A person in no photo gets no column, so there can be fewer columns than persons.
        if (!column.isEmpty()) {
            entries += column.size();
            columns << column;
        }
    }

    AgeGrid grid;
    const auto k = static_cast<int>(columns.size());
    grid.columns = k;
    grid.pageRows = F_AgeRows(k);
    if (k == 0) {
        return grid;
    }
    // Every row after the first moves at least one column on, so the rows never exceed this.
    grid.records.reserve((entries - k + 1) * k);
    QVector<qsizetype> shown(k, 0); // entry each column showed last
    QVector<qsizetype> next(k, 1);  // entry each column offers next
    // The first row holds each column's first photo, whatever its key.
    for (const auto& column : columns) {
        grid.records << column.front().item;
    }
    grid.rows = 1;
    for (;;) {
        int smallest = std::numeric_limits<int>::max();
        for (int c = 0; c < k; ++c) {
            if (next[c] < columns[c].size()) {
                smallest = std::min(smallest, columns[c][next[c]].key);
            }
        }
        if (smallest == std::numeric_limits<int>::max()) {
            break;
        }
        // Each round takes the smallest key still waiting. Columns offering that key move on, and
        // the others repeat the photo they showed last. Example: A keyed [1, 3] and B keyed [2]
        // give row 1 as A1, B2; then 3 is smallest, so A moves on and B repeats, giving A3, B2,
        // and the loop ends.
        for (int c = 0; c < k; ++c) {
            if (next[c] < columns[c].size() && columns[c][next[c]].key == smallest) {
                shown[c] = next[c]++;
            }
            grid.records << columns[c][shown[c]].item;
        }
        ++grid.rows;
    }
    return grid;
}

AgeGrid S_AgeOrder(const ChosenList& persons)
{
    const QVector<PlayItem> photos = G_PlayList.mid(0, G_PhotoCount);
    AgeGrid grid = F_AgeOrder(photos, persons.entries);
    // The count is taken before the move. The trailing item from F_NewPlayItem is appended after
    // the counted records.
    G_PhotoCount = static_cast<int>(grid.records.size());
    G_PlayList = std::move(grid.records);
    G_PlayList << F_NewPlayItem();
    grid.records.clear();
    return grid;
}
