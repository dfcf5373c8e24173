// Every screen as a screen reader meets it. A new screen adds one row to kScreens.

#include "AppFixture.h"

#include "Accessibility.h"

#include "app/Form_Lock.h"
#include "app/Form_Menu.h"
#include "app/Form_Options.h"
#include "app/Form_Version.h"
#include "conditions/Form_Extract.h"
#include "conditions/Form_PlayConditions.h"
#include "conditions/Form_SaverConditions.h"
#include "creation/Form_AlbumCreate.h"
#include "editing/Form_AlbumEdit.h"
#include "editing/Form_EditPreview.h"
#include "facenames/Form_FaceNames.h"
#include "facework/FaceTable.h"
#include "input/Form_CommonInput.h"
#include "input/Form_CreateInput.h"
#include "input/Form_EditInput.h"
#include "master/Form_EraRegister.h"
#include "master/Form_GroupRegister.h"
#include "master/Form_PeopleRegister.h"
#include "master/Form_WhatRegister.h"
#include "platform/Accessible.h"
#include "play/Form_Player.h"
#include "view/Form_SingleView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct ScreenCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> open;
};

template <class Screen> std::unique_ptr<QWidget> openScreen()
{
    return std::make_unique<Screen>(nullptr);
}

// The people register with a person chosen, so that 変更 and 削除 are enabled too.
std::unique_ptr<QWidget> openPeopleWithChoice()
{
    auto screen = std::make_unique<Form_PeopleRegister>(nullptr);
    auto* list = screen->findChild<QListWidget*>(u"L_List"_s);
    if (list && list->count() > 0) {
        list->setCurrentRow(0);
    }
    return screen;
}

// One photo in the batch, for the screens that work on photo p.
template <class Screen> std::unique_ptr<QWidget> openForPhoto()
{
    S_SizePhotoArrays(1);
    G_PhotoIndex = 0;
    G_PhotoName = u"missing.jpg"_s;
    return std::make_unique<Screen>(nullptr);
}

std::unique_ptr<QWidget> openEditPreview()
{
    S_SizePhotoArrays(1);
    return std::make_unique<Form_EditPreview>(nullptr, EditPreviewInput{});
}

// The player on a list of two photos.
std::unique_ptr<QWidget> openPlayer()
{
    G_PlayX = 3;
    G_PlayY = 2;
    G_PlaySpeed = 3000;
    PlayItem item;
    item.year = 2000;
    item.month = 5;
    item.day = 12;
    item.what = 1;
    item.serial = 1;
    item.fileType = u"JPG"_s;
    item.title = u"花火"_s;
    item.persons = u"00001000000"_s;
    G_PlayList = {item, item, PlayItem{}};
    G_PhotoCount = 2;
    return std::make_unique<Form_Player>(nullptr);
}

// The faces screen with one group of two faces shown.
std::unique_ptr<QWidget> openFaceNames()
{
    Zel_DBAccess db;
    S_DBOpen(db);
    FaceDescriptor near{};
    near[1] = 0.1f;
    for (int serial : {1, 2}) {
        db.F_MDBInsert(
            u"管理DB"_s, u"Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_ok,ka_taitol,ka_nameid,ka_keisiki"_s,
            u"?,?,?,?,?,?,?,?,?"_s, {2000, 5, 12, 1, serial, u"0"_s, u" "_s, u"00000"_s, u"JPG"_s});
        F_StorePhotoFaces(db, {2000, 5, 12, 1, serial, u"JPG"_s}, {{QRect(10, 10, 40, 40), near}});
    }
    auto screen = std::make_unique<Form_FaceNames>(nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->Ready(); }, 20000));
    return screen;
}

const ScreenCase kScreens[] = {
    {"Menu", [] { return std::unique_ptr<QWidget>(std::make_unique<Form_Menu>()); }},
    {"GroupRegister", openScreen<Form_GroupRegister>},
    {"WhatRegister", openScreen<Form_WhatRegister>},
    {"PeopleRegister", openScreen<Form_PeopleRegister>},
    {"PeopleRegisterChosen", openPeopleWithChoice},
    {"EraRegister", openScreen<Form_EraRegister>},
    {"Options", openScreen<Form_Options>},
    {"Lock", openScreen<Form_Lock>},
    {"Version", openScreen<Form_Version>},
    {"AlbumCreate", openScreen<Form_AlbumCreate>},
    {"CommonInput", openScreen<Form_CommonInput>},
    {"CreateInput", openForPhoto<Form_CreateInput>},
    {"EditInput", openForPhoto<Form_EditInput>},
    {"AlbumEdit", openScreen<Form_AlbumEdit>},
    {"EditPreview", openEditPreview},
    {"Extract", openScreen<Form_Extract>},
    {"PlayConditions", openScreen<Form_PlayConditions>},
    {"SaverConditions", openScreen<Form_SaverConditions>},
    {"Player", openPlayer},
    {"SingleView", openForPhoto<Form_SingleView>},
    {"FaceNames", openFaceNames},
};

class EveryScreen : public AppTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override
    {
        Zel_DBAccess db;
        S_DBOpen(db);
        ASSERT_TRUE(db.F_MDBInsert(u"グループDB"_s, u"gu_id,gu_name"_s, u"?,?"_s, {1, u"家族"_s}));
        ASSERT_TRUE(db.F_MDBInsert(u"名前DB"_s, u"na_id,na_name,na_yy,na_mm,na_dd,na_sex,na_guid"_s,
                                   u"?,?,?,?,?,?,?"_s, {1, u"花子"_s, u"1980"_s, u"1"_s, u"1"_s, u"1"_s, 1}));
    }
};

TEST_P(EveryScreen, NamesEveryControlAndHidesItsDecoration)
{
    const std::unique_ptr<QWidget> screen = GetParam().open();
    ShowActive(screen.get());
    ExpectAccessible(screen.get());
}

// What a screen shows, control by control: enough to tell two ways of changing it apart.
QStringList ScreenState(QWidget* screen)
{
    QStringList lines;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->isWindow()) {
            continue;
        }
        QString line = w->objectName() + (w->isEnabled() ? u" on"_s : u" off"_s) +
                       (w->isVisibleTo(screen) ? u" shown"_s : u" hidden"_s);
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            line += b->isChecked() ? u" checked"_s : u""_s;
            line += u' ' + b->text();
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            line += u' ' + e->text();
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            line += u' ' + l->text();
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            line += u' ' + QString::number(c->currentIndex()) + u'/' + QString::number(c->count());
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            line += u' ' + ListTexts(list).join(u',');
        }
        lines << line;
    }
    return lines;
}

// The toggle action of a screen reader does what a click does, for every check box and option
// button a screen shows: the same screen afterwards, control by control.
TEST_P(EveryScreen, ToggleActionActsAsAClick)
{
    QStringList toggles;
    {
        const std::unique_ptr<QWidget> screen = GetParam().open();
        ShowActive(screen.get());
        for (QAbstractButton* b : screen->findChildren<QAbstractButton*>()) {
            if (b->isCheckable() && b->isVisible() && b->isEnabled() && !b->objectName().isEmpty()) {
                toggles << b->objectName();
            }
        }
    }
    for (const QString& name : std::as_const(toggles)) {
        SCOPED_TRACE(name.toStdString());
        QStringList clicked;
        {
            const std::unique_ptr<QWidget> screen = GetParam().open();
            ShowActive(screen.get());
            Find<QAbstractButton>(screen.get(), name)->click();
            QApplication::processEvents();
            clicked = ScreenState(screen.get());
        }
        const std::unique_ptr<QWidget> screen = GetParam().open();
        ShowActive(screen.get());
        auto* button = Find<QAbstractButton>(screen.get(), name);
        const bool wasChecked = button->isChecked();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(iface->actionInterface(), nullptr);
        ASSERT_TRUE(
            iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QApplication::processEvents();
        if (!wasChecked) {
            EXPECT_TRUE(button->isChecked());
        }
        EXPECT_EQ(ScreenState(screen.get()), clicked);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryScreen, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase>& p) { return p.param.name; });

TEST_F(AppTest, TheMenuIsAWindowNamedByItsTitle)
{
    Form_Menu menu;
    ShowActive(&menu);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&menu);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), u"トモリエ"_s);
}

TEST_F(AppTest, PeopleRegisterBoxesAreNamedByTheirLabels)
{
    Form_PeopleRegister screen(nullptr);
    ShowActive(&screen);
    const std::pair<const char16_t*, const char16_t*> names[] = {
        {u"T_Name", u"名前"},
        {u"T_YYYY", u"西暦 年"},
        {u"T_MM", u"月"},
        {u"T_DD", u"日"},
        {u"T_Age", u"年齢"},
        {u"T_Wa_YY", u"和暦 年"},
        {u"C_Cyois", u"グループ絞り込み"},
        {u"C_Sort", u"並び順"},
        {u"C_Sex", u"性別"},
        {u"C_Group", u"グループ"},
    };
    for (const auto& [object, spoken] : names) {
        QWidget* control = Find(&screen, QString::fromUtf16(object));
        ASSERT_NE(control, nullptr);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf16(spoken));
    }
    // A choice box keeps its name whichever item it shows; the item is its value.
    auto* sort = Find<QComboBox>(&screen, u"C_Sort"_s);
    sort->setCurrentIndex(1);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(sort);
    EXPECT_EQ(iface->text(QAccessible::Name), u"並び順"_s);
    EXPECT_EQ(iface->text(QAccessible::Value), u"名前順"_s);
    // With nothing chosen, it says what it shows in the item's place.
    sort->setPlaceholderText(u"（選んでください）"_s);
    sort->setCurrentIndex(-1);
    EXPECT_EQ(iface->text(QAccessible::Value), u"（選んでください）"_s);
    // Labels beside a box lead to it.
    bool sexLabelled = false;
    for (const QLabel* label : screen.findChildren<QLabel*>()) {
        sexLabelled = sexLabelled || label->buddy() == Find(&screen, u"C_Sex"_s);
    }
    EXPECT_TRUE(sexLabelled);
}

// What reaches the bus below the password guard: each text event's removed and inserted text.
QStringList g_bus;

void recordBus(QAccessibleEvent* event)
{
    switch (event->type()) {
    case QAccessible::TextInserted:
        g_bus << u"+"_s + static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
        break;
    case QAccessible::TextRemoved:
        g_bus << u"-"_s + static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
        break;
    case QAccessible::TextUpdated: {
        const auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        g_bus << u"-"_s + e->textRemoved() + u" +"_s + e->textInserted();
        break;
    }
    default:
        g_bus << u"other"_s;
        break;
    }
}

// No character typed into a password box reaches a screen reader: not in what the box says, and
// not in the text events the line edit sends as it changes (one '*' per character instead).
TEST_F(AppTest, PasswordCharactersNeverReachTheBus)
{
    Form_Lock lock(nullptr);
    ShowActive(&lock);
    auto* box = Find<QLineEdit>(&lock, u"txtPassword"_s);
    QTest::keyClicks(box, u"abc"_s);
    ASSERT_EQ(box->text(), u"abc"_s);
    ExpectAccessible(&lock);

    // The bus is a recorder below the guard; the events are those the line edit sends.
    QAccessible::installUpdateHandler(recordBus);
    Zel_InstallBusHandler();
    const QAccessible::UpdateHandler guard = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(guard);
    QLineEdit plain;
    QAccessibleTextInsertEvent typed(box, 2, u"c"_s);
    QAccessibleTextRemoveEvent erased(box, 1, u"bc"_s);
    QAccessibleTextUpdateEvent replaced(box, 0, u"abc"_s, u"xy"_s);
    QAccessibleTextInsertEvent plainTyped(&plain, 0, u"c"_s);
    QAccessibleEvent focus(box, QAccessible::Focus);
    g_bus.clear();
    for (QAccessibleEvent* e :
         std::initializer_list<QAccessibleEvent*>{&typed, &erased, &replaced, &plainTyped, &focus}) {
        guard(e);
    }
    EXPECT_EQ(g_bus, (QStringList{u"+*"_s, u"-**"_s, u"-*** +**"_s, u"+c"_s, u"other"_s}));
    QAccessible::installUpdateHandler(nullptr);
    Zel_InstallBusHandler();
}

QStringList g_focused;

void recordFocus(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::Focus) {
        QAccessibleInterface* focused = event->accessibleInterface();
        g_focused << (focused ? focused->text(QAccessible::Name) : u"?"_s);
    }
}

// A list or tree taking the focus is told before the item the keys are on, so that a screen reader
// says the item last (the toolkit tells the item first, and Orca then says only the list). In a tree
// the item is counted as shown: below its open parent and that parent's earlier children.
TEST_F(AppTest, AListsFocusIsFollowedByItsCurrentItem)
{
    QDialog dialog;
    auto* list = new QListWidget(&dialog);
    list->setAccessibleName(u"一覧"_s);
    list->addItems({u"太郎"_s, u"花子"_s, u"次郎"_s});
    list->setCurrentRow(2);
    auto* tree = new QTreeWidget(&dialog);
    tree->setAccessibleName(u"木"_s);
    tree->setHeaderHidden(true);
    for (const QString& photo : {u"a.jpg"_s, u"b.jpg"_s}) {
        auto* top = new QTreeWidgetItem(tree, {photo});
        new QTreeWidgetItem(top, {photo + u" 太郎"_s});
        new QTreeWidgetItem(top, {photo + u" 花子"_s});
        top->setExpanded(true);
    }
    tree->setCurrentItem(tree->topLevelItem(1)->child(1));
    auto* empty = new QListWidget(&dialog);
    empty->setAccessibleName(u"空"_s);
    ShowActive(&dialog);

    QAccessible::installUpdateHandler(recordFocus);
    Zel_InstallBusHandler();
    const QAccessible::UpdateHandler guard = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(guard);
    const struct {
        QWidget* view;
        QStringList told;
    } cases[] = {
        {list, {u"一覧"_s, u"次郎"_s}},
        {tree, {u"木"_s, u"b.jpg 花子"_s}},
        {empty, {u"空"_s}},
    };
    for (const auto& c : cases) {
        g_focused.clear();
        QAccessibleEvent focus(c.view, QAccessible::Focus);
        guard(&focus);
        EXPECT_EQ(g_focused, c.told) << c.view->accessibleName().toStdString();
    }
    QAccessible::installUpdateHandler(nullptr);
    Zel_InstallBusHandler();
}

// A menu closing gives the keyboard back to its button without the toolkit telling it; a screen reader
// then stays silent on the closed menu, and never hears what the chosen item made of the button. The
// button is told again once the item has run, unless the item opened a window of its own.
TEST_F(AppTest, AButtonsMenuIsSaidWhenItOpensAndCloses)
{
    QDialog dialog;
    auto* button = new QToolButton(&dialog);
    button->setAccessibleName(u"顔 1: 太郎 の候補"_s);
    auto* menu = new QMenu(button);
    menu->addAction(u"「太郎」にする"_s);
    button->setMenu(menu);
    ShowActive(&dialog);
    button->setFocus();
    QDialog other;

    QAccessible::installUpdateHandler(recordFocus);
    Zel_InstallBusHandler();
    const QAccessible::UpdateHandler guard = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(guard);
    const struct {
        bool opensWindow;
        QStringList told;
    } cases[] = {
        {false, {u"顔 1: 太郎（登場人物）"_s}},
        {true, {}},
    };
    for (const auto& c : cases) {
        g_focused.clear();
        QAccessibleEvent closed(menu, QAccessible::PopupMenuEnd);
        guard(&closed);
        // What the item does runs before the closing is told.
        button->setAccessibleName(u"顔 1: 太郎（登場人物）"_s);
        if (c.opensWindow) {
            other.show();
            QApplication::setActiveWindow(&other);
        }
        QTest::qWait(50);
        EXPECT_EQ(g_focused, c.told) << c.opensWindow;
    }

    // Opened from the keyboard, the menu has its first usable item chosen, so that it is said and
    // Return takes it.
    other.hide();
    ShowActive(&dialog);
    auto* disabled = new QAction(u"候補を使う"_s, menu);
    disabled->setEnabled(false);
    menu->insertAction(menu->actions().constFirst(), disabled);
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000));
    menu->setActiveAction(nullptr);
    QAccessibleEvent opened(menu, QAccessible::PopupMenuStart);
    guard(&opened);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->activeAction() != nullptr; }, 5000));
    EXPECT_EQ(menu->activeAction(), menu->actions().value(1));
    menu->hide();
    QAccessible::installUpdateHandler(nullptr);
    Zel_InstallBusHandler();
}

// The checker itself finds what it is meant to find.
TEST(AccessibilityChecker, FindsUnnamedSharedDecorativeSpacedAndTellingControls)
{
    QDialog dialog;
    dialog.setWindowTitle(u"試験"_s);
    auto* unnamed = new QLineEdit(&dialog);
    unnamed->setObjectName(u"T_Unnamed"_s);
    auto* first = new QLineEdit(&dialog);
    first->setObjectName(u"T_First"_s);
    first->setAccessibleName(u"月"_s);
    auto* second = new QLineEdit(&dialog);
    second->setObjectName(u"T_Second"_s);
    second->setAccessibleName(u"月"_s);
    auto* hidden = new QLineEdit(&dialog);
    hidden->hide();
    auto* disabled = new QLineEdit(&dialog);
    disabled->setEnabled(false);
    auto* picture = new QLabel(&dialog);
    picture->setObjectName(u"Image1"_s);
    picture->setProperty(kDecorativeProperty, true);
    auto* spaced = new QLabel(u"性   別"_s, &dialog);
    spaced->setObjectName(u"Label_Spaced"_s);
    auto* secret = new QLineEdit(&dialog);
    secret->setObjectName(u"T_Secret"_s);
    secret->setEchoMode(QLineEdit::Password);
    secret->setText(u"fern"_s);
    secret->setAccessibleName(u"合言葉"_s);
    secret->setAccessibleDescription(u"fern"_s);
    dialog.show();

    const QStringList faults = AccessibilityFaults(&dialog);
    ASSERT_EQ(faults.size(), 5) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(faults[0].startsWith(u"T_Unnamed"_s)) << faults[0].toStdString();
    EXPECT_TRUE(faults[1].startsWith(u"T_Second"_s)) << faults[1].toStdString();
    EXPECT_TRUE(faults[2].startsWith(u"Image1"_s)) << faults[2].toStdString();
    EXPECT_TRUE(faults[3].startsWith(u"Label_Spaced"_s)) << faults[3].toStdString();
    EXPECT_TRUE(faults[4].startsWith(u"T_Secret"_s)) << faults[4].toStdString();
}

} // namespace
