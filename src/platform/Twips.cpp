/*
 * Converts between twips and pixels using the primary screen's logical horizontal DPI, or 96 when
 * there is no screen; the rectangle, placement and centring helpers build on these conversions.
 */
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

int Zel_Twips(int twips)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // At 96 DPI, 1440 twips gives 96 pixels and 15 twips gives 1; lround rounds halves away from
    // zero.
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

int Zel_PixelsToTwips(int pixels)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return static_cast<int>(std::lround(pixels * 1440.0 / dpi));
}

QRect Zel_TwipsRect(int left, int top, int width, int height)
{
    // Each value is rounded on its own, so the right edge can be a pixel off from converting left
    // plus width.
    return {Zel_Twips(left), Zel_Twips(top), Zel_Twips(width), Zel_Twips(height)};
}

void Zel_Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(Zel_TwipsRect(left, top, width, height));
}

void Zel_CentreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    // Centres on the whole screen area, panels included; a window larger than the screen gets a
    // negative offset.
    const QRect area = screen->geometry();
    window->move(area.x() + (area.width() - window->width()) / 2,
                 area.y() + (area.height() - window->height()) / 2);
}
