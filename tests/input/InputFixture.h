/*
 * Gives the input-screen tests a base fixture holding at most one open form, which the
 * ScreenDriver lookups reach through screen(). Opening a form replaces and destroys the one
 * before, so a test can move from screen to screen. Static helpers write groups, whats and persons
 * into the album database, each through its own connection. Other helpers act on controls as a
 * user would and check that reachable controls have spoken names and that no two controls overlap.
 */
#pragma once

#include "input/Form_CommonInput.h"
#include "input/Form_CreateInput.h"
#include "input/Form_CreatePreview.h"
#include "input/Form_EditInput.h"
#include "input/PersonPickerLogic.h"

#include "ScreenDriver.h"
#include "TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

// The album input screens driven through their controls, with groups, persons and whats stored.
namespace input_test {

using namespace Qt::StringLiterals;

// Fields go in order to na_id, na_name, na_yy, na_mm, na_dd and na_guid in storePeople; na_sex is
// always written as 0.
struct PersonRow {
    int id;
    QString name;
    QVariant yy, mm, dd;
    int group;
};

class InputScreen : public ::testing::Test, protected ScreenDriver {
protected:
    QWidget* screen() const override { return m_screen.get(); }

    // Form must derive from QDialog, since it is moved into m_screen; the returned pointer stays
    // valid only until the next open or the fixture's end.
    template <class Form> Form* open()
    {
        auto form = std::make_unique<Form>(nullptr);
        // Taken before the move, because the unique_ptr is empty after it.
        Form* raw = form.get();
        // Replacing the owned screen destroys the form opened before.
        m_screen = std::move(form);
        ShowActive(m_screen.get());
        return raw;
    }

    QListWidget* listNamed(const QString& name) const { return control<QListWidget>(name); }
    QStringList listed(const QString& name) const { return ListTexts(listNamed(name)); }

    // A user's choice in a choice box: the shown item changes and the box reports the choice.
    void pick(const QString& name, int index) const
    {
        QComboBox* box = choice(name);
        box->setCurrentIndex(index);
        // Under Qt's rules, setCurrentIndex alone does not emit activated, which only follows a
        // user's choice, so it is emitted here; processEvents then lets the screen's reactions
        // run.
        Q_EMIT box->activated(index);
        QApplication::processEvents();
    }
    void pick(const QString& name, const QString& text) const
    {
        const int index = choice(name)->findText(text);
        // findText gives -1 for missing text; the failed assertion returns before any pick.
        ASSERT_GE(index, 0) << text.toStdString();
        pick(name, index);
    }
    void chooseIn(const QString& listName, const QString& text) const
    {
        ChooseItem(listNamed(listName), text);
    }

    static void storeGroups(const std::vector<std::pair<int, QString>>& groups)
    {
        Zel_DBAccess db;
        S_DBOpen(db);
        for (const auto& [id, name] : groups) {
            ASSERT_TRUE(db.F_MDBInsert(u"グループDB"_s, u"gu_id,gu_name"_s, u"?,?"_s, {id, name}));
        }
    }
    static void storeWhats(const std::vector<std::pair<int, QString>>& whats)
    {
        Zel_DBAccess db;
        S_DBOpen(db);
        for (const auto& [id, name] : whats) {
            ASSERT_TRUE(db.F_MDBInsert(u"場所DB"_s, u"ba_id,ba_name"_s, u"?,?"_s, {id, name}));
        }
    }
    static void storePeople(const std::vector<PersonRow>& people)
    {
        Zel_DBAccess db;
        S_DBOpen(db);
        // All rows go in one transaction; a failed insert returns before the commit.
        ASSERT_TRUE(db.F_MDBBeginTrans());
        for (const PersonRow& p : people) {
            ASSERT_TRUE(db.F_MDBInsert(u"名前DB"_s, u"na_id,na_name,na_yy,na_mm,na_dd,na_sex,na_guid"_s,
                                       u"?,?,?,?,?,0,?"_s, {p.id, p.name, p.yy, p.mm, p.dd, p.group}));
        }
        ASSERT_TRUE(db.F_MDBCommit());
    }
    // count persons "人k" (ids from first) in group, born in 1950 + k.
    static void storeCrowd(int first, int count, int group)
    {
        std::vector<PersonRow> people;
        for (int k = 0; k < count; ++k) {
            // storeCrowd(100, 3, 2) gives 人100, 人101 and 人102, born 1 January 1950, 1951 and 1952,
            // in group 2; k % 50 starts the years again at 1950 from the 51st person.
            people.push_back({first + k, u"人"_s + QString::number(first + k), 1950 + k % 50, 1, 1, group});
        }
        storePeople(people);
    }

    // Every control a user can reach has a name a person would say.
    void expectAllNamed() const
    {
        for (QWidget* w : screen()->findChildren<QWidget*>()) {
            // Only focusable, visible direct children of the screen are checked; controls inside
            // frames are skipped.
            if (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(screen()) ||
                qobject_cast<QWidget*>(w->parent()) != screen()) {
                continue;
            }
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(face, nullptr);
            EXPECT_FALSE(face->text(QAccessible::Name).trimmed().isEmpty()) << w->objectName().toStdString();
        }
    }

    // Controls must not cover each other or leave the screen.
    void expectNoOverlap() const
    {
        QVector<QWidget*> shown;
        // Unnamed widgets and those named from "Image" are left out of the comparison, so they may
        // overlap.
        for (QWidget* w : screen()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisibleTo(screen()) && !w->objectName().startsWith(u"Image"_s) &&
                !w->objectName().isEmpty()) {
                shown.push_back(w);
            }
        }
        for (QWidget* a : shown) {
            EXPECT_TRUE(screen()->rect().contains(a->geometry())) << a->objectName().toStdString();
            for (QWidget* b : shown) {
                // Ordering by address checks each pair once and never a widget against itself.
                if (a < b) {
                    EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                        << a->objectName().toStdString() << " " << b->objectName().toStdString();
                }
            }
        }
    }

    TestAlbum m_album;
    MessageRecorder m_messages;
    // Declared last, so it is destroyed first, before the album and the message recorder.
    std::unique_ptr<QDialog> m_screen;
};

} // namespace input_test
