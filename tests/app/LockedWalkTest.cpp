// The access lock seen from outside: every control of every screen a locked album offers is
// pressed and toggled through the accessibility interface, hidden and disabled ones included,
// as any program on the user's session could. Nothing the lock guards may happen.

#include "AppFixture.h"

#include "app/Form_Lock.h"
#include "app/Form_Menu.h"
#include "app/Form_Options.h"
#include "app/Form_Version.h"
#include "conditions/ConditionSet.h"
#include "conditions/Form_Extract.h"
#include "conditions/Form_PlayConditions.h"
#include "conditions/Form_SaverConditions.h"
#include "conditions/SavedSets.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The screens the lock keeps closed (the menu's registers, creation and editing).
const QStringList kGuardedScreens = {u"Form_グループ登録"_s, u"Form_登場人物登録"_s, u"Form_場所登録"_s,
                                     u"Form_元号登録"_s,     u"Form_アルバム作成"_s, u"Form_アルバム修正"_s};
const QString kNoPrinter = u"プリンタが設定されていません"_s;

// Closes every modal screen the walked screen opens, noting its name.
class OpenedScreens {
public:
    explicit OpenedScreens(QWidget* walked) : m_walked(walked)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (modal && modal != m_walked) {
                names << modal->objectName();
                modal->done(QDialog::Rejected);
            }
        });
        m_timer.start(10);
    }
    QStringList names;

private:
    QWidget* m_walked;
    QTimer m_timer;
};

// A pressed button clicks a moment later: waits for it, and for whatever the click opened.
void SettleClick(QWidget* w)
{
    QApplication::processEvents();
    auto* button = qobject_cast<QAbstractButton*>(w);
    for (int i = 0; button && button->isDown() && i < 100; ++i) {
        QTest::qWait(10);
    }
    QApplication::processEvents();
}

// Runs every press and toggle action of every control on screen, whether shown or not, and
// after each action the check, told which control it was.
void InvokeEveryAction(QWidget* screen, const std::function<void(const QString&)>& check)
{
    QList<QPointer<QWidget>> controls;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (!w->isWindow()) {
            controls << w;
        }
    }
    for (const QPointer<QWidget>& w : std::as_const(controls)) {
        if (!w || !screen->isVisible()) {
            continue;
        }
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w.data());
        QAccessibleActionInterface* actions = iface ? iface->actionInterface() : nullptr;
        if (!actions) {
            continue;
        }
        // Asked for whether it lists them or not.
        for (const QString& action :
             {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
            const QString name = w->objectName();
            actions->doAction(action);
            SettleClick(w.data());
            check(name + u' ' + action);
        }
    }
}

QStringList SavedSetRows()
{
    QStringList rows;
    Zel_DBAccess db;
    S_DBOpen(db);
    Zel_Recordset rec;
    EXPECT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"条件DB"_s, {}, u"J_id"_s));
    for (const Zel_Recordset& row : rec) {
        Int16 id = 0;
        QString name;
        row.Get(u"J_id", id);
        row.Get(u"J_T_Add", name);
        rows << QString::number(id) + u':' + name;
    }
    return rows;
}

class LockedWalk : public AppTest {
protected:
    void SetUp() override
    {
        WriteSettingsRow(3, u"ini_x=1"_s);
        G_Lock = 1;
        // A saved set, so that 変更 and 削除 would have something to work on.
        Zel_DBAccess db;
        S_DBOpen(db);
        ConditionSet set;
        ASSERT_TRUE(F_InsertSet(db, 1, u"夏"_s, set));
    }
    void TearDown() override { G_Lock = 0; }

    // Walks a screen opened on its own (not by exec), with the name box holding a new name.
    template <class Screen>
    QStringList walk(const std::function<void(const QString&)>& check = [](const QString&) {})
    {
        Screen screen(nullptr);
        ShowActive(&screen);
        if (auto* name = screen.template findChild<QLineEdit*>(u"T_Add"_s)) {
            name->setText(u"鍵なし"_s);
        }
        OpenedScreens opened(&screen);
        InvokeEveryAction(&screen, check);
        screen.close();
        return opened.names;
    }
};

TEST_F(LockedWalk, NoScreenControlPassesTheLock)
{
    const QStringList before = SavedSetRows();
    ASSERT_EQ(before.size(), 1);
    // Checked after every action: a save undone by a later delete is still a save.
    const QStringList opened = walk<Form_Extract>([&before](const QString& action) {
        EXPECT_EQ(SavedSetRows(), before) << action.toStdString() << " saved, changed or deleted a set";
    });
    for (const QString& name : kGuardedScreens) {
        EXPECT_FALSE(opened.contains(name)) << name.toStdString();
    }
    // The other screens a locked album offers are walked as well: they guard nothing of their
    // own, but nothing they open may be a guarded screen, and the lock stays on.
    for (const QStringList& more : {walk<Form_PlayConditions>(), walk<Form_SaverConditions>(),
                                    walk<Form_Options>(), walk<Form_Version>(), walk<Form_Lock>()}) {
        for (const QString& name : kGuardedScreens) {
            EXPECT_FALSE(more.contains(name)) << name.toStdString();
        }
    }
    EXPECT_EQ(G_Lock, 1);
    EXPECT_EQ(ReadSettingsRow(3).x, 1);
}

TEST_F(LockedWalk, TheMenuOpensNothingItLocks)
{
    Form_Menu menu;
    menu.SetInstanceLockPath(album.file(u"tomorie.lock"_s));
    ASSERT_TRUE(menu.S_Load());
    ShowActive(&menu);
    OpenedScreens opened(&menu);
    // Every button but 終了, which would end the walk.
    for (QAbstractButton* b : menu.findChildren<QAbstractButton*>()) {
        if (b->objectName() == u"Command1(15)"_s) {
            continue;
        }
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(b);
        ASSERT_NE(iface->actionInterface(), nullptr);
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        SettleClick(b);
    }
    for (const QString& name : kGuardedScreens) {
        EXPECT_FALSE(opened.names.contains(name)) << name.toStdString();
    }
    EXPECT_TRUE(opened.names.contains(u"Form_アルバム抽出"_s)) << "the walk reached the viewing screens";
    for (const QString& text : messages.texts()) {
        EXPECT_FALSE(text.contains(kNoPrinter)) << "the printer set-up ran";
    }
    EXPECT_EQ(G_Lock, 1);
}

} // namespace
