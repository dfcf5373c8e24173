#include "TestSupport.h"

#include "platform/ThumbnailCache.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Thumbnails the screens make go to a cache of this run, never the user's.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    InstallTestGuards();
    const int result = RUN_ALL_TESTS();
    ThumbnailCache::WaitForWrites(); // before their folder goes
    return result;
}
