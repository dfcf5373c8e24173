#pragma once

#include "db/Zel_DBAccess.h"

#include <QDialog>

class QKeyEvent;
class QShowEvent;
class QLabel;

// What every screen shares: its own connection to the album, opened when the screen opens and
// released however it is closed, and one place where Esc is turned into the screen's own way out.
class Zel_Screen : public QDialog {
    Q_OBJECT
public:
    explicit Zel_Screen(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    bool IsDatabaseOpen() const { return m_db.IsOpen(); }

    // Every way of closing ends here.
    void done(int result) override;

    // Accessible names, as a person would say them. A control beside its label is named by the
    // label (which becomes its buddy); name replaces the label's text where the label alone would
    // be ambiguous ("アルバムプレイ 横画面数").
    static void NameByLabel(QLabel* label, QWidget* control, const QString& name = {});
    // What a screen reader reads of the labels not named yet: a control's label says the control's
    // name, a caption spaced for the eye ("性   別") the word ("性別", half-width kana made full-width).
    static void NameLabelsAsSaid(QWidget* screen);
    // A control without a label of its own.
    static void NameControl(QWidget* control, const QString& name);
    // A picture that only decorates: kept out of the accessibility tree.
    static void HideDecoration(QWidget* picture);
    // A top-level window that is no dialog (the menu): exposed as a window named by its title.
    // Call before the window gets its title.
    static void ExposeAsWindow(QWidget* window);

protected:
    // Opens the screen's connection (showing the fatal-error message when it cannot).
    bool OpenDatabase();
    // What Esc does; a plain dialog just closes.
    virtual void EscapePressed() { reject(); }
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

    Zel_DBAccess m_db;
};

// The text a label gives a control's accessible name: half-width kana made full-width and the
// spacing that lines captions up ("性   別") dropped.
QString F_SpokenName(const QString& caption);

// Register screens: Esc acts like 終了, asking first while a name is typed, instead of dropping
// the typed text.
class RegisterDialog : public Zel_Screen {
    Q_OBJECT
public:
    using Zel_Screen::Zel_Screen;

protected:
    virtual void S_End_Click() = 0;
    void EscapePressed() override { S_End_Click(); }
};

// Opens a screen modally over owner and waits until it closes.
template <class Form> void Zel_OpenModal(QWidget* owner)
{
    Form form(owner);
    form.exec();
}
