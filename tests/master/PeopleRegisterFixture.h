/*
 * Drives the people register through its controls and reads and writes the album's tables
 * directly, so each test can seed rows, act as a user and check what was stored. open() makes and
 * shows a fresh screen. The focus and typing helpers pump events, so the screen's focus handlers
 * run in the order a user's moves would cause. Each static helper opens its own Zel_DBAccess, so
 * seeding works before open() and between screens.
 */
#pragma once

#include "master/Form_PeopleRegister.h"
#include "master/PeopleTable.h"

#include "ScreenDriver.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <ostream>
#include <vector>

// The people register driven through its controls, and 名前DB as stored.
namespace people_test {

using namespace Qt::StringLiterals;

// A 名前DB row as stored, each field as text ("" when empty).
struct Person {
    int id;
    QString name, yy, mm, dd, sex, guid;
    bool operator==(const Person&) const = default;
};

// Lets gtest print a Person in the failure message when EXPECT_EQ compares Person or People
// values.
inline std::ostream& operator<<(std::ostream& os, const Person& p)
{
    return os << p.id << ' ' << p.name.toStdString() << ' ' << p.yy.toStdString() << '/' << p.mm.toStdString()
              << '/' << p.dd.toStdString() << " sex " << p.sex.toStdString() << " group "
              << p.guid.toStdString();
}

using People = std::vector<Person>;

inline const QString kNoBirthDate = u"生年月日を入力しないと年齢算出が行えません。　続行しますか。"_s;
inline const QString kDuplicate = u"同一名があるため、登録できません。"_s;
inline const QString kInUse = u"他で使用されているため、削除できません｡"_s;

class PeopleRegister : public ::testing::Test, protected ScreenDriver {
protected:
    void open()
    {
        // Assigning replaces any earlier screen; the old one is destroyed only after the new one
        // exists.
        m_screen = std::make_unique<Form_登場人物登録>(nullptr);
        ShowActive(m_screen.get());
    }

    QWidget* screen() const override { return m_screen.get(); }

    // The user moves the focus from one control to another.
    void leave(QWidget* from, QWidget* to)
    {
        // The first focus change gives from the focus, so the second makes it lose the focus and
        // run its leaving checks. Each processEvents lets those handlers finish before the next
        // step.
        from->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        to->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    void leave(const QString& from, const QString& to)
    {
        leave(control<QWidget>(from), control<QWidget>(to));
    }

    // Types into the boxes without leaving any of them.
    void type(const QString& name, const QString& y = {}, const QString& m = {}, const QString& d = {})
    {
        // The focus goes to the name box before any text is set, and setText moves no focus. So no
        // date box is left and none of their leaving checks run.
        box(u"T_Name"_s)->setFocus();
        box(u"T_Name"_s)->setText(name);
        box(u"T_YYYY"_s)->setText(y);
        box(u"T_MM"_s)->setText(m);
        box(u"T_DD"_s)->setText(d);
    }

    void add(const QString& name, const QString& y = {}, const QString& m = {}, const QString& d = {})
    {
        type(name, y, m, d);
        click(u"S_New"_s);
    }

    // Reads 名前DB ordered by na_id. A failed select is reported through EXPECT_TRUE, which does not
    // stop the read.
    static People stored()
    {
        Zel_DBAccess db;
        S_DBOpen(db);
        Zel_Recordset rec;
        EXPECT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"名前DB"_s, QString(), u"na_id"_s));
        People rows;
        for (int i = 0; i < rec.RecordCount(); ++i) {
            Person p{};
            std::int32_t id = 0;
            rec.Get(u"na_id", id);
            p.id = id;
            rec.Get(u"na_name", p.name);
            rec.Get(u"na_yy", p.yy);
            rec.Get(u"na_mm", p.mm);
            rec.Get(u"na_dd", p.dd);
            rec.Get(u"na_sex", p.sex);
            rec.Get(u"na_guid", p.guid);
            rows.push_back(p);
            rec.MoveNext();
        }
        return rows;
    }

    static void storeGroups(const std::vector<std::pair<int, QString>>& groups)
    {
        Zel_DBAccess db;
        S_DBOpen(db);
        for (const auto& [id, name] : groups) {
            // ASSERT_TRUE in a void function returns at the first refused insert, so later groups
            // are not stored.
            ASSERT_TRUE(db.F_MDBInsert(u"グループDB"_s, u"gu_id,gu_name"_s, u"?,?"_s, {id, name}));
        }
    }

    static void storePeople(const People& people)
    {
        Zel_DBAccess db;
        S_DBOpen(db);
        for (const Person& p : people) {
            ASSERT_TRUE(db.F_MDBInsert(u"名前DB"_s, u"na_id,na_name,na_yy,na_mm,na_dd,na_sex,na_guid"_s,
                                       u"?,?,?,?,?,?,?"_s, {p.id, p.name, p.yy, p.mm, p.dd, p.sex, p.guid}));
        }
    }

    static void storePhoto(const QString& persons)
    {
        Zel_DBAccess db;
        S_DBOpen(db);
        // Each photo has a file of its own: one record per what, month, serial and type.
        static int serial = 0;
        // ka_syaid takes the counter, which lives for the whole test process and so stays distinct
        // across tests. The persons code goes into ka_nameid as given.
        ASSERT_TRUE(db.F_MDBInsert(
            u"管理DB"_s, u"Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_keisiki,ka_taitol,ka_ok,ka_nameid"_s,
            u"?,?,?,?,?,?,?,?,?"_s, {2020, 5, 3, 1, ++serial, u"JPG"_s, u"花見"_s, u"0"_s, persons}));
    }

    static void setPhotoPersons(const QString& persons)
    {
        Zel_DBAccess db;
        S_DBOpen(db);
        // An empty QString is passed as the condition; the deletion test relies on this rewriting
        // the photo that named id 1.
        ASSERT_TRUE(db.F_MDBUpdate(u"管理DB"_s, u"ka_nameid=?"_s, QString(), {persons}));
    }

    TestAlbum m_album;
    MessageRecorder m_messages;
    // Members are destroyed in reverse order, so the screen goes before the message recorder and
    // the album.
    std::unique_ptr<Form_PeopleRegister> m_screen;
};

// The usual start: two groups and three persons.
class PeopleRegisterWithPersons : public PeopleRegister {
protected:
    void SetUp() override
    {
        // Group 1 is 家族 and group 2 is 友人. kPersons is already built when SetUp runs, since
        // members are initialised at construction.
        storeGroups({{1, u"家族"_s}, {2, u"友人"_s}});
        storePeople(kPersons);
    }
    // あ alone has no birth date, and え is born a day before う; the birth-date order test depends
    // on both.
    const People kPersons = {
        {1, u"う"_s, u"1990"_s, u"5"_s, u"1"_s, u"0"_s, u"1"_s},
        {2, u"あ"_s, u""_s, u""_s, u""_s, u"1"_s, u"2"_s},
        {3, u"い"_s, u"1980"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s},
        {4, u"え"_s, u"1990"_s, u"4"_s, u"30"_s, u"0"_s, u"2"_s},
    };
};

} // namespace people_test
