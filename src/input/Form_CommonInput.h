#pragma once

// The common input (アルバム共通入力): the persons and the title every photo of the batch shares,
// and a date computed from a person's birth date by the date help.

#include "master/Zel_Screen.h"

class QLineEdit;
class PersonPicker;
class PictureButton;

class Form_CommonInput : public Zel_Screen {
    Q_OBJECT
public:
    explicit Form_CommonInput(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void S_End_Click();

private:
    void buildControls();

    PersonPicker* m_picker = nullptr;
    QLineEdit* m_coment = nullptr;
    PictureButton* m_end = nullptr;
};

using Form_アルバム作成共通入力 = Form_CommonInput;
