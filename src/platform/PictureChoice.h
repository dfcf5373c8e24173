#pragma once

#include "platform/Pictures.h"

#include <QCheckBox>
#include <QPixmap>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>

// An option button or check box drawn on a picture face, its mark and caption on top.
template <class Base, QStyle::ControlElement Element> class PictureChoice : public Base {
public:
    explicit PictureChoice(const QString& text, QWidget* parent = nullptr) : Base(text, parent) {}

    // A missing picture leaves the face as it was.
    void setFace(const QString& path)
    {
        const QPixmap picture = Zel_LoadPicture(path);
        if (!picture.isNull()) {
            m_face = picture;
            this->update();
        }
    }

protected:
    // The whole face answers a click, not just the mark and caption.
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }

    void paintEvent(QPaintEvent* /*event*/) override
    {
        QStylePainter painter(this);
        if (!m_face.isNull()) {
            painter.drawPixmap(this->rect(), m_face);
        }
        QStyleOptionButton option;
        this->initStyleOption(&option);
        // Keep the mark off the face's edge.
        option.rect = this->rect().adjusted(kInset, 0, -kInset, 0);
        painter.drawControl(Element, option);
        Zel_DrawFocusMark(painter, this);
    }

private:
    static constexpr int kInset = 4;
    QPixmap m_face;
};

using PictureRadio = PictureChoice<QRadioButton, QStyle::CE_RadioButton>;
using PictureCheck = PictureChoice<QCheckBox, QStyle::CE_CheckBox>;
