#pragma once

#include "MenuScreens.h"

#include "db/Zel_DBAccess.h"

#include <QWidget>

#include <array>
#include <memory>

class FaceAnalysisJob;
class PictureButton;
class QProgressBar;
class QButtonGroup;
class Zel_InstanceLock;

// The main menu: fifteen buttons opening the program's screens; closing it ends the program.
class Form_Menu : public QWidget {
    Q_OBJECT
public:
    explicit Form_Menu(QWidget* parent = nullptr);
    ~Form_Menu() override;

    // The start-up steps: centre, instance check, database, settings, lock, focus. False when the
    // program must end without showing the menu (another instance runs, or a settings row is unknown).
    bool S_Load();

    // Replaces the screen button k opens (the table of Zel_MenuScreens() otherwise).
    void SetScreen(int k, ScreenOpener opener);
    // Where the single-instance lock is kept; the user's runtime folder unless set before S_Load.
    void SetInstanceLockPath(const QString& path);

    bool DatabaseOpen() const { return m_db.IsOpen(); }

public Q_SLOTS:
    void Command1_Click(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void S_MenuLock();
    void S_OpenLock();
    // Finds the faces of photos not analysed yet, in the background; again after every screen.
    void S_AnalyseFaces();
    PictureButton* button(int k) const { return m_buttons[static_cast<std::size_t>(k)]; }

    Zel_DBAccess m_db;
    MenuScreenTable m_screens;
    std::array<PictureButton*, kMenuButtonSlots> m_buttons{};
    QButtonGroup* m_group = nullptr;
    QString m_lockPath;
    std::unique_ptr<FaceAnalysisJob> m_faces;
    QProgressBar* m_facesProgress = nullptr;
    std::unique_ptr<Zel_InstanceLock> m_instance;
};

using Form_トモリエ = Form_Menu;
