/*
 * Each guard pushes an override cursor only when m_on is set, and its destructor pops that one
 * cursor, so nested guards unwind in reverse order.
 */
#include "BusyPointer.h"

#include <QCursor>
#include <QGuiApplication>

Zel_BusyPointer::Zel_BusyPointer(bool on) : m_on(on)
{
    if (m_on) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

Zel_BusyPointer::~Zel_BusyPointer()
{
    if (m_on) {
        QGuiApplication::restoreOverrideCursor();
    }
}

// Acts only when the topmost override is the wait cursor: an arrow is stacked above it, and the
// destructor removes just that arrow.
Zel_ReadyPointer::Zel_ReadyPointer()
    : m_on(QGuiApplication::overrideCursor() != nullptr &&
           QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor)
{
    if (m_on) {
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
}

Zel_ReadyPointer::~Zel_ReadyPointer()
{
    if (m_on) {
        QGuiApplication::restoreOverrideCursor();
    }
}
