#include "PictureFiles.h"
#include "TestSupport.h"

#include "platform/PictureFit.h"
#include "platform/PictureLoader.h"
#include "platform/Pictures.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

PictureFit fitIn(const QSize& box)
{
    return [box](const QSize& natural) { return Zel_FitInBox(natural, box, false); };
}

// Every signal of a loader, in order, with the thread it came on.
struct Deliveries {
    struct Picture {
        quint64 page;
        PictureResult result;
        bool onUiThread;
    };
    std::vector<Picture> pictures;
    std::vector<quint64> done;

    explicit Deliveries(PictureLoader& loader)
    {
        QObject::connect(&loader, &PictureLoader::pictureReady, [this](quint64 page, const PictureResult& r) {
            pictures.push_back({page, r, QThread::currentThread() == qApp->thread()});
        });
        QObject::connect(&loader, &PictureLoader::pageDone, [this](quint64 page) { done.push_back(page); });
    }
    // Runs the event loop until `page` is done.
    void waitFor(PictureLoader& loader, quint64 page)
    {
        QEventLoop loop;
        const auto connection = QObject::connect(&loader, &PictureLoader::pageDone, &loop, [&](quint64 p) {
            if (p == page) {
                loop.quit();
            }
        });
        if (std::find(done.begin(), done.end(), page) == done.end()) {
            loop.exec();
        }
        QObject::disconnect(connection);
    }
    const PictureResult* slot(int n) const
    {
        for (const Picture& p : pictures) {
            if (p.result.slot == n) {
                return &p.result;
            }
        }
        return nullptr;
    }
};

struct Loading : ::testing::Test {
    QTemporaryDir dir;
    PictureLoader loader;
    Deliveries seen{loader};

    // `count` photos of `size`, each a different colour; returns their paths.
    QStringList makePhotos(const QString& stem, int count, const QSize& size)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 40 % 360, 255, 255));
            paths << dir.filePath(u"%1%2.JPG"_s.arg(stem).arg(i));
            EXPECT_TRUE(WriteFile(paths.last(), JpegOf(image)));
        }
        return paths;
    }
    static QVector<PictureRequest> requests(const QStringList& paths, const PictureFit& fit)
    {
        QVector<PictureRequest> page;
        for (int i = 0; i < paths.size(); ++i) {
            page.append({i, paths[i], fit});
        }
        return page;
    }
    // Lets every worker finish and every posted result reach (or miss) the signals.
    void settle()
    {
        loader.WaitForIdle();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

// While a page of 12-megapixel photos decodes at full size, the UI thread keeps turning: a zero
// timer fires before the first picture arrives, and every picture arrives on the UI thread.
TEST_F(Loading, EventLoopAnswersWhileAPageDecodes)
{
    const QStringList photos = makePhotos(u"BIG"_s, 3, QSize(4000, 3000));
    int ticks = 0;
    int ticksAtFirstPicture = -1;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    QObject::connect(&loader, &PictureLoader::pictureReady, [&] {
        if (ticksAtFirstPicture < 0) {
            ticksAtFirstPicture = ticks;
        }
    });
    const quint64 page = loader.LoadPage(requests(photos, {})); // natural size: the slowest decode
    tick.start();
    seen.waitFor(loader, page);
    tick.stop();
    EXPECT_GE(ticksAtFirstPicture, 1);
    ASSERT_EQ(seen.pictures.size(), 3u);
    for (int slot = 0; slot < 3; ++slot) {
        const PictureResult* result = seen.slot(slot);
        ASSERT_NE(result, nullptr) << slot;
        EXPECT_EQ(result->path, photos[slot]);
        EXPECT_EQ(result->image.size(), QSize(4000, 3000));
    }
    for (const auto& p : seen.pictures) {
        EXPECT_TRUE(p.onUiThread);
        EXPECT_EQ(p.page, page);
    }
    EXPECT_EQ(seen.done, std::vector<quint64>{page});
}

// Two pictures of a page are worked on at the same time: each fit waits for the other to begin
// (the deadline only keeps a broken loader from hanging the test).
TEST_F(Loading, APageUsesMoreThanOneThread)
{
    const QStringList photos = makePhotos(u"TWO"_s, 2, QSize(64, 48));
    QMutex mutex;
    QWaitCondition arrived;
    int inside = 0;
    int metTheOther = 0;
    const PictureFit rendezvous = [&](const QSize& natural) {
        QMutexLocker lock(&mutex);
        ++inside;
        arrived.wakeAll();
        const QDeadlineTimer deadline(30000);
        while (inside < 2 && arrived.wait(&mutex, deadline)) {
        }
        metTheOther += inside >= 2 ? 1 : 0;
        return Zel_FitInBox(natural, QSize(32, 32), false);
    };
    seen.waitFor(loader, loader.LoadPage(requests(photos, rendezvous)));
    EXPECT_EQ(metTheOther, 2);
    EXPECT_EQ(seen.pictures.size(), 2u);
}

// A page left behind never lands on the page shown after it, nor does a cancelled one.
TEST_F(Loading, ResultsOfAnOlderPageAreDropped)
{
    const QStringList slow = makePhotos(u"SLOW"_s, 3, QSize(4000, 3000));
    const QStringList quick = makePhotos(u"QUICK"_s, 3, QSize(64, 48));
    const quint64 first = loader.LoadPage(requests(slow, {}));
    const quint64 second = loader.LoadPage(requests(quick, fitIn(QSize(32, 32))));
    EXPECT_GT(second, first);
    seen.waitFor(loader, second);
    settle();
    EXPECT_EQ(seen.pictures.size(), 3u);
    for (const auto& p : seen.pictures) {
        EXPECT_EQ(p.page, second);
        EXPECT_EQ(p.result.image.size(), QSize(32, 24));
    }
    EXPECT_EQ(seen.done, std::vector<quint64>{second});

    seen.pictures.clear();
    seen.done.clear();
    loader.LoadPage(requests(slow, fitIn(QSize(100, 100))));
    loader.Cancel();
    settle();
    EXPECT_TRUE(seen.pictures.empty());
    EXPECT_TRUE(seen.done.empty());

    // An empty page is done at once, through the event loop all the same.
    const quint64 empty = loader.LoadPage({});
    EXPECT_TRUE(seen.done.empty());
    seen.waitFor(loader, empty);
    EXPECT_EQ(seen.done, std::vector<quint64>{empty});
}

// Going back to a page hands out the very pictures decoded before; a file replaced since, or a
// box of another size, is decoded anew.
TEST_F(Loading, GoingBackAPageComesFromTheCache)
{
    const QStringList photos = makePhotos(u"IMG_"_s, 3, QSize(120, 90));
    const auto page = requests(photos, fitIn(QSize(60, 60)));
    seen.waitFor(loader, loader.LoadPage(page));
    std::vector<qint64> decoded;
    for (int slot = 0; slot < 3; ++slot) {
        decoded.push_back(seen.slot(slot)->image.cacheKey());
    }

    QImage replacement(90, 120, QImage::Format_RGB32);
    replacement.fill(Qt::white);
    ASSERT_TRUE(WriteFile(photos[1], JpegOf(replacement)));
    seen.pictures.clear();
    seen.waitFor(loader, loader.LoadPage(page));
    ASSERT_EQ(seen.pictures.size(), 3u);
    EXPECT_EQ(seen.slot(0)->image.cacheKey(), decoded[0]);
    EXPECT_EQ(seen.slot(2)->image.cacheKey(), decoded[2]);
    const PictureResult* replaced = seen.slot(1);
    EXPECT_NE(replaced->image.cacheKey(), decoded[1]);
    EXPECT_EQ(replaced->natural, QSize(90, 120));
    EXPECT_EQ(replaced->image.size(), QSize(45, 60));
    EXPECT_TRUE(Near(replaced->image.pixel(20, 30), Qt::white));

    const PictureResult larger = loader.LoadNow({0, photos[0], fitIn(QSize(100, 100))});
    EXPECT_EQ(larger.image.size(), QSize(100, 75));
    EXPECT_NE(larger.image.cacheKey(), decoded[0]);
}

TEST_F(Loading, CacheStaysWithinItsLimitAndPrefetchFillsItQuietly)
{
    loader.SetCacheLimit(1024 * 1024);
    const QStringList photos = makePhotos(u"P"_s, 12, QSize(256, 256)); // 256 KiB each, decoded
    for (const QString& path : photos) {
        EXPECT_FALSE(loader.LoadNow({0, path, {}}).image.isNull());
        EXPECT_LE(loader.CacheBytes(), 1024 * 1024);
    }
    EXPECT_GT(loader.CacheBytes(), 0);

    PictureLoader player;
    Deliveries heard(player);
    const auto next = requests(photos.mid(0, 3), fitIn(QSize(128, 128)));
    player.Prefetch(next);
    player.WaitForIdle();
    QCoreApplication::processEvents();
    EXPECT_TRUE(heard.pictures.empty());
    EXPECT_TRUE(heard.done.empty());
    const qint64 prefetched = player.CacheBytes();
    EXPECT_GE(prefetched, 3 * 128 * 128 * 4);
    heard.waitFor(player, player.LoadPage(next));
    EXPECT_EQ(heard.pictures.size(), 3u);
    EXPECT_EQ(player.CacheBytes(), prefetched) << "the page came from what was prefetched";
}

// The background is a label of the name the form gives, the photo's label left alone.
TEST(Pictures, BackgroundLabelTakesTheNameGiven)
{
    QTemporaryDir dir;
    const QString wood = dir.filePath(u"Wood1.jpg"_s);
    ASSERT_TRUE(WriteFile(wood, JpegOf(Quadrants(QSize(40, 30)))));
    QWidget form;
    form.resize(300, 200);
    auto* photo = new QLabel(&form);
    photo->setObjectName(u"Image1"_s);
    QLabel* background = Zel_SetBackground(&form, wood, u"Image2"_s);
    EXPECT_EQ(background->objectName(), u"Image2"_s);
    EXPECT_EQ(form.findChild<QLabel*>(u"Image1"_s), photo);
    EXPECT_EQ(form.findChild<QLabel*>(u"Image2"_s), background);
    EXPECT_EQ(form.children().first(), background) << "behind every other control";
    EXPECT_EQ(background->pixmap().size(), QSize(40, 30));
    EXPECT_EQ(background->geometry(), form.rect());

    QWidget menu;
    EXPECT_EQ(Zel_SetBackground(&menu, wood)->objectName(), u"Image1"_s);
    EXPECT_TRUE(Zel_SetBackground(&menu, dir.filePath(u"none.jpg"_s), u"Image3"_s)->pixmap().isNull());
}

} // namespace
