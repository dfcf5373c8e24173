#pragma once

#include "ScreenDriver.h"
#include "TestSupport.h"

#include "db/Zel_ConstDef.h"
#include "db/Zel_DBAccess.h"
#include "platform/JapaneseText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// The used fields of one 初期値DB row, as stored.
struct SettingsRow {
    Int16 x = 0, y = 0, zoom = 0, speed = 0, repert = 0, all = 0, coment = 0, hosoku = 0;
    bool operator==(const SettingsRow&) const = default;
};

inline SettingsRow ReadSettingsRow(int no)
{
    SettingsRow row;
    Zel_DBAccess db;
    S_DBOpen(db);
    Zel_Recordset rec;
    EXPECT_TRUE(db.F_MDBSelect(rec, QStringLiteral("*"), QStringLiteral("初期値DB"),
                               QStringLiteral("ini_no= ") + QString::number(no), {}));
    rec.Get(u"ini_x", row.x);
    rec.Get(u"ini_y", row.y);
    rec.Get(u"ini_zoom", row.zoom);
    rec.Get(u"ini_speed", row.speed);
    rec.Get(u"ini_repert", row.repert);
    rec.Get(u"ini_all", row.all);
    rec.Get(u"ini_coment", row.coment);
    rec.Get(u"ini_hosoku", row.hosoku);
    return row;
}

// Writes an assignment list into one settings row, as a test's starting point.
inline void WriteSettingsRow(int no, const QString& assignments)
{
    Zel_DBAccess db;
    S_DBOpen(db);
    ASSERT_TRUE(db.F_MDBUpdate(QStringLiteral("初期値DB"), assignments,
                               QStringLiteral("ini_no= ") + QString::number(no)));
}

// A fresh album, a message recorder and the program's Japanese set-up for every screen test.
class AppTest : public ::testing::Test {
protected:
    AppTest() { Zel_SetUpJapanese(*qobject_cast<QApplication*>(QCoreApplication::instance())); }

    TestAlbum album;
    MessageRecorder messages;
};
