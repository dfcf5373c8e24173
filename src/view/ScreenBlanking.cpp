/*
 * Asks the desktop's freedesktop ScreenSaver service over D-Bus to inhibit blanking, and releases
 * the hold in the destructor with the cookie it returned. Each call blocks for at most kTimeoutMs.
 * If any step fails, the hold stays unheld, and the destructor then sends nothing.
 */
#include "ScreenBlanking.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
const QString kService = u"org.freedesktop.ScreenSaver"_s;
const QString kPath = u"/org/freedesktop/ScreenSaver"_s;
constexpr int kTimeoutMs = 2000;

// Only a bus that is already there: asking for the session bus without one may start a bus daemon.
bool sessionBusAround()
{
    // A set address means a session bus is known to exist.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return true;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Otherwise the per-user socket at $XDG_RUNTIME_DIR/bus is looked for.
    return !runtime.isEmpty() && QFileInfo::exists(runtime + u"/bus"_s);
}
} // namespace

ScreenBlankingHold::ScreenBlankingHold(const QString& reason)
{
    if (!sessionBusAround()) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kService)) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, u"Inhibit"_s);
    // Inhibit takes the application name and the reason, and replies with a uint cookie.
    call << u"トモリエ"_s << reason;
    const QDBusReply<uint> reply = bus.call(call, QDBus::Block, kTimeoutMs);
    if (reply.isValid()) {
        m_cookie = reply.value();
        m_held = true;
    }
}

ScreenBlankingHold::~ScreenBlankingHold()
{
    if (!m_held) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, u"UnInhibit"_s);
    call << m_cookie;
    // The reply is not checked; there is nothing more to do when UnInhibit fails.
    QDBusConnection::sessionBus().call(call, QDBus::Block, kTimeoutMs);
}
