/*
 * Groups face descriptors by single-link likeness and reads the album's unnamed faces to feed it.
 * F_GroupFaces compares every pair of descriptors in BLAS blocks and joins near pairs in a
 * union-find, then orders the faces within each group and the groups themselves. F_UnnamedFaces
 * joins 顔DB rows to their photo records in 管理DB to get each photo's day. F_GroupUnnamedFaces
 * passes the descriptors of faces not kept apart to F_GroupFaces, maps the indices back and
 * appends each kept-apart face as a group of its own. F_KeepFaceApart sets the flag that
 * F_UnnamedFaces reads back as apart.
 */
#include "FaceGroups.h"

#include "db/Zel_DBAccess.h"
#include "facework/FaceTable.h"
#include "store/FaceRows.h"

#include <QHash>

#include <algorithm>
#include <numeric>

#include <cblas.h>

using namespace Qt::StringLiterals;

namespace {

// The descriptor's length; the BLAS call reads the faces as one n x kDims row-major matrix, one
// descriptor after another.
constexpr int kDims = int(std::tuple_size_v<FaceDescriptor>);
// Rows of one block of distances: 1024 x 1024 floats stay in the cache's reach.
constexpr int kBlock = 1024;

// Finds the set's root with path halving: each visited node is pointed at its grandparent, so
// later lookups along the same chain are shorter. Because merges always hang the larger root under
// the smaller, a root is the smallest index of its set.
int root(std::vector<int>& parent, int i)
{
    while (parent[size_t(i)] != i) {
        parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        i = parent[size_t(i)];
    }
    return i;
}

// Key that ties a 顔DB row to its 管理DB record; the day is left out because the face rows carry
// none, and the type is upper-cased so both tables match whatever case each stores.
QString photoKey(int yy, int mm, int what, int serial, const QString& type)
{
    return u"%1/%2/%3/%4/%5"_s.arg(yy).arg(mm).arg(what).arg(serial).arg(type.toUpper());
}

} // namespace

std::vector<std::vector<int>> F_GroupFaces(const std::vector<FaceDescriptor>& faces, float limit)
{
    const int n = int(faces.size());
    std::vector<int> parent(faces.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<float> square(faces.size());
    for (int i = 0; i < n; ++i) {
        const FaceDescriptor& f = faces[size_t(i)];
        square[size_t(i)] = std::inner_product(f.begin(), f.end(), f.begin(), 0.0f);
    }
    // Every pair is compared (single link): |a-b|² = |a|² + |b|² - 2a·b, the products a block at a
    // time through BLAS, which does them many times faster than a loop here could.
    const float limit2 = limit * limit;
    // Null when there are no faces; the loops below then never run.
    const float* data = n > 0 ? faces.front().data() : nullptr;
    std::vector<float> dots(size_t(kBlock) * kBlock);
    // Only block pairs with b >= a are computed, the upper triangle. With n = 2500 the row blocks
    // start at 0, 1024 and 2048, the last holding 452 faces, which gives six block pairs.
    for (int a = 0; a < n; a += kBlock) {
        const int na = std::min(kBlock, n - a);
        for (int b = a; b < n; b += kBlock) {
            const int nb = std::min(kBlock, n - b);
            // dots[i * nb + j] becomes the dot product of face a+i with face b+j (A times B
            // transposed), packed with row stride nb, so the kBlock x kBlock buffer always
            // suffices.
            cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, na, nb, kDims, 1.0f,
                        data + size_t(a) * kDims, kDims, data + size_t(b) * kDims, kDims, 0.0f, dots.data(),
                        nb);
            for (int i = 0; i < na; ++i) {
                const float si = square[size_t(a + i)];
                const float* row = dots.data() + size_t(i) * size_t(nb);
                // On a diagonal block j starts past i, so a face is never paired with itself and
                // each pair is seen once.
                for (int j = a == b ? i + 1 : 0; j < nb; ++j) {
                    if (si + square[size_t(b + j)] - 2 * row[j] <= limit2) {
                        const int ri = root(parent, a + i);
                        const int rj = root(parent, b + j);
                        if (ri != rj) {
                            // The smaller root wins, keeping every root the lowest index of its
                            // set.
                            parent[size_t(std::max(ri, rj))] = std::min(ri, rj);
                        }
                    }
                }
            }
        }
    }
    QHash<int, int> groupOf;
    std::vector<std::vector<int>> groups;
    // Faces are visited in index order, so groups are created in the order of their first face and
    // each group's list starts ascending.
    for (int i = 0; i < n; ++i) {
        const int r = root(parent, i);
        auto it = groupOf.find(r);
        if (it == groupOf.end()) {
            it = groupOf.insert(r, int(groups.size()));
            groups.emplace_back();
        }
        groups[size_t(*it)].push_back(i);
    }
    for (std::vector<int>& group : groups) {
        // One or two faces need no reordering: two faces lie equally far from their mean.
        if (group.size() < 3) {
            continue;
        }
        // The mean descriptor; faces are then sorted by distance to it, ties by index because the
        // pairs compare their second member too.
        FaceDescriptor middle{};
        for (int i : group) {
            for (int d = 0; d < kDims; ++d) {
                middle[size_t(d)] += faces[size_t(i)][size_t(d)];
            }
        }
        for (float& v : middle) {
            v /= float(group.size());
        }
        std::vector<std::pair<float, int>> order;
        order.reserve(group.size());
        for (int i : group) {
            order.emplace_back(FaceDistance(faces[size_t(i)], middle), i);
        }
        std::sort(order.begin(), order.end());
        for (size_t k = 0; k < order.size(); ++k) {
            group[k] = order[k].second;
        }
    }
    // Groups were made in the order of their first face: a stable sort keeps that among equals.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& x, const auto& y) { return x.size() > y.size(); });
    return groups;
}

bool F_UnnamedFaces(Zel_DBAccess& db, std::vector<UnnamedFace>& faces)
{
    faces.clear();
    Zel_Recordset rec;
    QHash<QString, int> days;
    if (!db.F_MDBSelect(rec, u"Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_keisiki"_s, u"管理DB"_s, QString(),
                        QString())) {
        return false;
    }
    {
        const int yy = rec.FieldIndex(u"Ka_yy");
        const int mm = rec.FieldIndex(u"Ka_mm");
        const int dd = rec.FieldIndex(u"Ka_dd");
        const int what = rec.FieldIndex(u"ka_baid");
        const int serial = rec.FieldIndex(u"ka_syaid");
        const int type = rec.FieldIndex(u"ka_keisiki");
        for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
            std::int32_t v[5] = {};
            QString t;
            rec.GetAt(yy, v[0]);
            rec.GetAt(mm, v[1]);
            rec.GetAt(dd, v[2]);
            rec.GetAt(what, v[3]);
            rec.GetAt(serial, v[4]);
            rec.GetAt(type, t);
            // A later record with the same key replaces the earlier day.
            days.insert(photoKey(v[0], v[1], v[3], v[4], t), v[2]);
        }
    }
    if (!db.F_MDBSelect(
            rec,
            u"kao_id,kao_yy,kao_mm,kao_baid,kao_syaid,kao_keisiki,kao_x,kao_y,kao_w,kao_h,kao_desc,kao_i_yobi1"_s,
            u"顔DB"_s, u"kao_w >= 1 AND (kao_how = ? OR kao_how = ?)"_s, u"kao_id"_s,
            {int(FaceHow::Unnamed), int(FaceHow::Suggested)})) {
        return false;
    }
    const int apart = rec.FieldIndex(u"kao_i_yobi1");
    // fields[k] fills v[k] for k from 0 to 9 except 5, the type, which is read as text; fields[10]
    // is the descriptor text.
    const int fields[11] = {
        rec.FieldIndex(u"kao_id"),   rec.FieldIndex(u"kao_yy"),    rec.FieldIndex(u"kao_mm"),
        rec.FieldIndex(u"kao_baid"), rec.FieldIndex(u"kao_syaid"), rec.FieldIndex(u"kao_keisiki"),
        rec.FieldIndex(u"kao_x"),    rec.FieldIndex(u"kao_y"),     rec.FieldIndex(u"kao_w"),
        rec.FieldIndex(u"kao_h"),    rec.FieldIndex(u"kao_desc")};
    faces.reserve(size_t(rec.RecordCount()));
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        std::int32_t v[10] = {};
        for (int k = 0; k < 10; ++k) {
            if (k != 5) {
                rec.GetAt(fields[k], v[k]);
            }
        }
        UnnamedFace face;
        QString text;
        rec.GetAt(fields[5], face.photo.type);
        rec.GetAt(fields[10], text);
        // A row whose descriptor does not decode is left out, as is, below, one whose photo record
        // is missing.
        if (!F_DescriptorFromText(text, face.descriptor)) {
            continue;
        }
        const auto day = days.constFind(photoKey(v[1], v[2], v[3], v[4], face.photo.type));
        if (day == days.constEnd()) {
            continue;
        }
        face.id = v[0];
        face.photo.yy = v[1];
        face.photo.mm = v[2];
        face.photo.dd = *day;
        face.photo.what = v[3];
        face.photo.serial = v[4];
        face.box = QRect(v[6], v[7], v[8], v[9]);
        std::int32_t kept = 0;
        // A null or unreadable kao_i_yobi1 counts as not apart; only the value 1 keeps a face
        // alone.
        face.apart = rec.GetAt(apart, kept) && kept == 1;
        faces.push_back(std::move(face));
    }
    return true;
}

std::vector<std::vector<int>> F_GroupUnnamedFaces(const std::vector<UnnamedFace>& faces, float limit)
{
    std::vector<FaceDescriptor> descriptors;
    std::vector<int> grouped;
    std::vector<int> apart;
    for (size_t i = 0; i < faces.size(); ++i) {
        if (faces[i].apart) {
            apart.push_back(int(i));
        } else {
            grouped.push_back(int(i));
            descriptors.push_back(faces[i].descriptor);
        }
    }
    // Group members are indices into descriptors; grouped maps each one back to its index in
    // faces.
    std::vector<std::vector<int>> groups = F_GroupFaces(descriptors, limit);
    for (std::vector<int>& group : groups) {
        for (int& face : group) {
            face = grouped[size_t(face)];
        }
    }
    for (int face : apart) {
        groups.push_back({face});
    }
    return groups;
}

bool F_KeepFaceApart(Zel_DBAccess& db, int faceId)
{
    return db.F_MDBUpdate(u"顔DB"_s, u"kao_i_yobi1 = ?"_s, u"kao_id = ?"_s, {1, faceId}).One();
}
