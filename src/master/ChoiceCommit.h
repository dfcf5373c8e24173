#pragma once

#include <QObject>

class QComboBox;
class QWidget;

// Arrow keys on a closed choice box only move through its items; the box acts (emits
// activated) when the user settles on one: Enter, or the focus leaving the box by Tab or a
// click elsewhere. A choice from the opened list acts at once, as before. Without this, every
// item passed would run the screen's handler, with its messages and focus moves.
class ChoiceCommit : public QObject {
    Q_OBJECT
public:
    // Watches every choice box under screen that is not watched yet.
    static void Watch(QWidget* screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ChoiceCommit(QObject* parent) : QObject(parent) {}
    static ChoiceCommit* instance();
    static void settle(QComboBox* box);
};
