/*
 * Finds the store's month folders by scanning root two levels deep. It keeps only five-digit what
 * folders and, inside them, "yyyymm" folders, each level in name order.
 */
#include "StoreFolders.h"

#include <QDir>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

QVector<StoreMonthFolder> Zel_StoreMonthFolders(const QString& root)
{
    static const QRegularExpression whatName(u"^[0-9]{5}$"_s);
    static const QRegularExpression monthName(u"^[0-9]{4}(0[1-9]|1[0-2])$"_s);
    QVector<StoreMonthFolder> folders;
    const QDir album(root);
    for (const QString& what : album.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!whatName.match(what).hasMatch()) {
            continue;
        }
        for (const QString& month :
             QDir(album.filePath(what)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (monthName.match(month).hasMatch()) {
                // "00003/200005" gives what 3, yy 2000 and mm 5; toInt drops the leading zeros.
                folders.push_back(
                    {what.toInt(), month.left(4).toInt(), month.mid(4).toInt(), what + u'/' + month});
            }
        }
    }
    return folders;
}
