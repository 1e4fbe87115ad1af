/*
 * Checks two helpers of the web build: the reader that turns page parameters into game options,
 * and the watcher that tells whether a folder's files have changed. The settings tests look at
 * both the options and the list of refused parameters; the watcher test is one sequence in which
 * each step builds on the last.
 */
#include <gtest/gtest.h>

#include "platform/web/FolderWatch.h"
#include "platform/web/PageSettings.h"

#include <filesystem>
#include <fstream>

namespace {

using platform::web::readPageSettings;

TEST(PageSettings, TakesTheParentsOptionsAndTheTestsSeedAndEpoch) {
    auto s = readPageSettings(
        {"--mute", "--no-music", "--volume=40", "--keep-aspect", "--child-lock", "--seed=7", "--epoch=1800000000"});
    EXPECT_TRUE(s.refused.empty());
    EXPECT_TRUE(s.options.mute);
    EXPECT_TRUE(s.options.noMusic);
    EXPECT_EQ(s.options.volume, 40);
    EXPECT_TRUE(s.options.keepAspect);
    EXPECT_TRUE(s.options.childLock);
    EXPECT_EQ(s.options.seed, 7u);
    EXPECT_EQ(s.options.epoch, 1800000000);
}

// One bad parameter costs only itself, and each gets its own line.
TEST(PageSettings, RefusesBadOrUnknownParametersOneByOne) {
    struct Case {
        std::vector<std::string> parameters;
        int volume;
        size_t refused;
    };
    // A volume of 100 is the default showing through after a refusal. In the third case the valid
    // 30 stays, because the bad value after it is dropped without resetting it.
    const Case cases[] = {
        {{"--volume=abc", "--mute"}, 100, 1},
        {{"--volume=101"}, 100, 1},
        {{"--volume=30", "--volume=x"}, 30, 1},
        {{"--colour=blue", "--volume=20"}, 20, 1},
        {{"--data=/etc", "--assets=/", "--script=-", "--headless"}, 100, 4},
        {{"--mute=yes"}, 100, 1},
        {{"--seed"}, 100, 1},
    };
    for (const auto& c : cases) {
        auto s = readPageSettings(c.parameters);
        EXPECT_EQ(s.options.volume, c.volume) << c.parameters[0];
        EXPECT_EQ(s.refused.size(), c.refused) << c.parameters[0];
        // Holds for every case: data folder, asset folder, script and headless mode cannot be set
        // from the page.
        EXPECT_TRUE(s.options.data.empty() && s.options.assets.empty() && !s.options.script && !s.options.headless);
    }
    // The table does not look at mute: a refused --mute=yes must leave it off, and a bad volume
    // must not stop the --mute after it.
    EXPECT_FALSE(readPageSettings({"--mute=yes"}).options.mute);
    EXPECT_TRUE(readPageSettings({"--volume=abc", "--mute"}).options.mute);
}

TEST(FolderWatch, SeesAStoreWrittenAddedOrRemoved) {
    auto dir = std::filesystem::path(testing::TempDir()) / "zoo-folder-watch";
    // A file left by an interrupted run would spoil the empty starting state.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    platform::web::FolderWatch watch(dir.string());
    EXPECT_FALSE(watch.changed());
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the next check.
    std::ofstream(dir / "dataset.dat") << "one";
    EXPECT_TRUE(watch.changed());
    // Asking again without a new write gives false: each report becomes the new baseline.
    EXPECT_FALSE(watch.changed());
    // Appending takes the file from 3 to 6 bytes, so its size differs even if its timestamp does
    // not.
    std::ofstream(dir / "dataset.dat", std::ios::app) << "two";
    EXPECT_TRUE(watch.changed());
    std::filesystem::remove(dir / "dataset.dat");
    EXPECT_TRUE(watch.changed());
    std::filesystem::remove_all(dir);
}

}  // namespace
