#pragma once

#include <QObject>

class QComboBox;
class QWidget;

// Arrow keys and the wheel on a closed choice box only move through its items; the box acts (emits
// activated) when the user settles on one: Enter, the focus leaving the box by Tab or a click
// elsewhere, or the pointer leaving it after a wheel. A choice from the opened list acts at once, as before.
// Without this, every item passed would run the screen's handler, with its messages and focus moves.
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
