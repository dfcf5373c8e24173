#include "Form_Menu.h"

#include "AlbumCheckRun.h"
#include "AppIcon.h"
#include "BackupJob.h"
#include "Form_Lock.h"

#include "db/Settings.h"
#include "db/Zel_ConstDef.h"
#include "facework/FaceAnalysisJob.h"
#include "master/Zel_Screen.h"
#include "platform/BusyPointer.h"
#include "platform/HelpViewer.h"
#include "platform/JapaneseText.h"
#include "platform/Pictures.h"
#include "platform/Printer.h"
#include "platform/SingleInstance.h"
#include "platform/Twips.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTimer>

using namespace Qt::StringLiterals;

Form_Menu::Form_Menu(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_screens(Zel_MenuScreens())
{
    setObjectName(u"Form_トモリエ"_s);
    // The main window, not a nameless pane inside one, to a screen reader.
    Zel_Screen::ExposeAsWindow(this);
    setWindowTitle(u"トモリエ"_s);
    setWindowIcon(Zel_AppIcon());
    setFixedSize(Zel_Twips(kMenuClientWidth), Zel_Twips(kMenuClientHeight));
    Zel_SetBackground(this, QString::fromUtf16(kMenuBackground));

    QFont captionFont(QString::fromUtf16(kScreenFontFamily), 12, QFont::Bold);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(false);
    QWidget* previous = nullptr;
    for (const MenuButtonSpec& spec : kMenuButtons) {
        auto* b = new PictureButton(QString::fromUtf16(spec.caption), this);
        b->setObjectName(u"Command1(%1)"_s.arg(spec.index));
        b->setFont(captionFont);
        b->setFace(QString::fromUtf16(kButtonFace));
        b->setAutoDefault(false);
        Zel_Place(b, spec.left, spec.top, kMenuButtonWidth, kMenuButtonHeight);
        m_group->addButton(b, spec.index);
        m_buttons[static_cast<std::size_t>(spec.index)] = b;
        if (previous) {
            setTabOrder(previous, b);
        }
        previous = b;
    }
    connect(m_group, &QButtonGroup::idClicked, this, &Form_Menu::Command1_Click);

    // Below the buttons while faces are being found: an old album's first analysis takes hours.
    m_facesProgress = new QProgressBar(this);
    m_facesProgress->setObjectName(u"顔の解析"_s);
    m_facesProgress->setAccessibleName(u"写真の顔を調べています"_s);
    m_facesProgress->setFormat(u"写真の顔を調べています　%v / %m 枚"_s);
    m_facesProgress->setFocusPolicy(Qt::NoFocus);
    Zel_Place(m_facesProgress, 360, kMenuButtonsBottom + 90, kMenuClientWidth - 720, 240);
    m_facesProgress->hide();
}

Form_Menu::~Form_Menu() = default;

void Form_Menu::SetScreen(int k, ScreenOpener opener)
{
    m_screens.at(static_cast<std::size_t>(k)) = std::move(opener);
}

void Form_Menu::SetInstanceLockPath(const QString& path)
{
    m_lockPath = path;
}

bool Form_Menu::S_Load()
{
    Zel_CentreOnScreen(this);
    m_instance = std::make_unique<Zel_InstanceLock>(m_lockPath.isEmpty() ? Zel_InstanceLock::DefaultPath()
                                                                         : m_lockPath);
    if (!m_instance->TryAcquire()) {
        return false;
    }
    {
        // Opening an album made by an older version adds its indexes first.
        const Zel_BusyPointer busy;
        S_DBOpen(m_db);
    }
    if (!S_IniLoad(m_db)) {
        S_DBClose(m_db);
        return false;
    }
    const bool locked = G_Lock == 1;
    if (locked) {
        for (int k : kLockSet) {
            button(k)->setEnabled(false);
        }
    }
    button(F_FirstFocusButton(locked))->setFocus();
    // Once the menu is up: the album check after an unclean end, told over the menu.
    QTimer::singleShot(0, this, [this] {
        S_AlbumOpened(this, m_db);
        S_AnalyseFaces();
    });
    return true;
}

void Form_Menu::keyPressEvent(QKeyEvent* event)
{
    // F1 opens the help at the menu's own section, as on every screen.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        Zel_ShowHelp(this, Zel_HelpFile(), Zel_HelpSection(objectName()));
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form_Menu::Command1_Click(int index)
{
    // A disabled button can still be pressed from outside (a screen reader's action): the lock
    // is checked here, where the action runs.
    if (G_Lock == 1 && F_InLockSet(index)) {
        return;
    }
    switch (index) {
    case kButtonPrinter:
        Zel_PrinterSetup(this);
        break;
    case kButtonHelp:
        Zel_ShowHelp(this);
        break;
    case kButtonLock:
        S_OpenLock();
        break;
    case kButtonExit:
        close();
        return;
    default:
        if (const ScreenOpener& open = m_screens.at(static_cast<std::size_t>(index))) {
            open(this);
            // Photos registered or changed there.
            S_AnalyseFaces();
        }
        break;
    }
    S_MenuLock();
}

void Form_Menu::S_OpenLock()
{
    Form_Lock form(this);
    form.exec();
    if (form.LockOK) {
        G_Lock = G_LockNew;
        S_LockSave(m_db);
    }
}

void Form_Menu::S_MenuLock()
{
    if (G_Lock == 1) {
        button(kButtonExtract)->setFocus();
        for (int k : kLockSet) {
            button(k)->setEnabled(false);
        }
        return;
    }
    for (const MenuButtonSpec& spec : kMenuButtons) {
        button(spec.index)->setEnabled(true);
    }
}

void Form_Menu::S_AnalyseFaces()
{
    if (!m_db.IsOpen()) {
        return;
    }
    if (!m_faces) {
        m_faces = std::make_unique<FaceAnalysisJob>();
        connect(m_faces.get(), &FaceAnalysisJob::progressed, this, [this](int done, int total) {
            m_facesProgress->setMaximum(std::max(1, total));
            m_facesProgress->setValue(done);
            m_facesProgress->setVisible(done < total);
        });
        connect(m_faces.get(), &FaceAnalysisJob::finished, this, [this](int, const QString& error) {
            m_facesProgress->hide();
            if (!error.isEmpty()) {
                qWarning("tomorie: faces are not analysed: %s", qPrintable(error));
            }
        });
    }
    m_faces->Start();
}

void Form_Menu::closeEvent(QCloseEvent* event)
{
    // The photo being analysed is finished first (a second at most); what is stored stays.
    if (m_faces) {
        const Zel_BusyPointer busy;
        m_faces.reset();
    }
    // A backup still running stops at its next file; the previous backup stays whole.
    if (BackupJob::Instance()->Running()) {
        BackupJob::Instance()->Stop();
    }
    S_DBClose(m_db);
    S_AlbumClosed();
    event->accept();
}
