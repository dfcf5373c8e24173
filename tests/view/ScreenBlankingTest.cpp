/*
 * Checks that the slide show asks a screensaver service on the session bus to hold off blanking
 * while it shows, and releases it when it ends. The test starts its own dbus-daemon and serves a
 * recording FakeScreenSaver on it from a separate thread. It then points the session bus address
 * at that daemon. With no bus at all, ScreenBlankingHold reports nothing held.
 */
#include "view/ScreenBlanking.h"
#include "view/Form_Saver.h"

#include "ViewFixture.h"

#include "db/Zel_ConstDef.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMutex>
#include <QProcess>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {
// Only the bus a test starts itself is ever used here, never the desktop's.
const bool kNoDesktopBus = [] {
    // Both variables are unset at static initialisation, so no test reaches a desktop session bus
    // by default.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("XDG_RUNTIME_DIR");
    return true;
}();

// The desktop's screensaver service as this program sees it: it records the calls it gets.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Guards calls: the slots run on the service thread while the test reads them from the main
    // thread.
    QMutex lock;
    QStringList calls;

public Q_SLOTS:
    uint Inhibit(const QString& application, const QString& reason)
    {
        QMutexLocker hold(&lock);
        calls << u"Inhibit %1 %2"_s.arg(application, reason);
        // The cookie the fake hands out, which the later UnInhibit must echo as 42.
        return 42;
    }
    void UnInhibit(uint cookie)
    {
        QMutexLocker hold(&lock);
        calls << u"UnInhibit %1"_s.arg(cookie);
    }
};

// A private session bus, with the fake service answering from its own thread (the screen's calls
// wait for their answer on the UI thread).
class PrivateBus {
public:
    PrivateBus()
    {
        daemon.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address"_s});
        // Waits up to 10 seconds for the daemon to print its address. On failure serving stays
        // false and the test stops at its assertion.
        if (!daemon.waitForStarted() || !daemon.waitForReadyRead(10000)) {
            return;
        }
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        service.moveToThread(&thread);
        thread.start();
        bool ok = false;
        // The connection is opened and the object registered on the service thread, so that thread
        // answers while the UI thread blocks on a call. The blocking call lets ok be a local.
        QMetaObject::invokeMethod(
            &service,
            [this, &ok] {
                QDBusConnection bus = QDBusConnection::connectToBus(address, u"fake-screensaver"_s);
                ok = bus.registerObject(u"/org/freedesktop/ScreenSaver"_s, &service,
                                        QDBusConnection::ExportAllSlots) &&
                     bus.registerService(u"org.freedesktop.ScreenSaver"_s);
            },
            Qt::BlockingQueuedConnection);
        serving = ok;
    }
    ~PrivateBus()
    {
        // Disconnects on the owning thread before the thread stops and the daemon is killed.
        QMetaObject::invokeMethod(
            &service, [] { QDBusConnection::disconnectFromBus(u"fake-screensaver"_s); },
            Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
        daemon.kill();
        daemon.waitForFinished();
    }
    QStringList calls()
    {
        QMutexLocker hold(&service.lock);
        return service.calls;
    }

    QProcess daemon;
    QThread thread;
    FakeScreenSaver service;
    QString address;
    bool serving = false;
};

class ScreenBlankingTest : public ViewFixture {};
} // namespace

TEST_F(ScreenBlankingTest, WithoutASessionBusNothingHappens)
{
    ASSERT_TRUE(kNoDesktopBus);
    ScreenBlankingHold hold(u"test"_s);
    EXPECT_FALSE(hold.IsHeld());
}

TEST_F(ScreenBlankingTest, SaverHoldsOffBlankingWhileItShows)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.serving) << "no private session bus (dbus-daemon)";
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address.toUtf8());

    PlayItem p;
    p.what = 1;
    p.fileType = u"JPG"_s;
    G_PlayList = {p};
    G_PhotoCount = 1;
    {
        Form_Saver saver;
        saver.show();
        // The hold is asked for once by the time the saver shows; the second tick ends the
        // one-item show and releases it with the cookie.
        EXPECT_EQ(bus.calls(), QStringList{u"Inhibit トモリエ スクリーンセーバ表示中"_s});
        saver.Timer1_Timer();
        saver.Timer1_Timer();
        EXPECT_FALSE(saver.isVisible());
        EXPECT_EQ(bus.calls(),
                  QStringList({u"Inhibit トモリエ スクリーンセーバ表示中"_s, u"UnInhibit 42"_s}));
    }
    // Drops the connection Qt opened to the private daemon, which is about to die, and unsets the
    // address so later tests start without a bus.
    QDBusConnection::sessionBus().disconnectFromBus(QDBusConnection::sessionBus().name());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

#include "ScreenBlankingTest.moc"
