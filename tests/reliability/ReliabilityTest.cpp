/*
 * Runs the game on damaged or extreme input and checks that it stays usable: packs without
 * pictures, sticker counts at the top of the int range, and particle files with absurd numbers.
 * Each test starts the game through the fixture, drives it with frames and taps, and then reads
 * the scene name, the log, the stored counts or the live particles. The log checks matter as much
 * as the others, since they prove that the damage was really met.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "GameFixture.h"
#include "ProbeLayer.h"
#include "framework/SceneDescriptor.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "store/Store.h"
#include "store/StoreKeys.h"

namespace fs = std::filesystem;

namespace {

// A copy of the generated pack without the pictures that `drop` picks; removed with the fixture.
class PackCopy {
public:
    // The predicate gets each file's path relative to the pack with forward slashes, such as
    // "wonderful/w_bg1.png".
    template <class Drop>
    explicit PackCopy(Drop drop) {
        // mkdtemp overwrites the X's in place, so it needs a writable string, which afterwards
        // holds the real name.
        std::string pattern = (fs::temp_directory_path() / "zoo_pack_XXXXXX").string();
        // On failure the root stays empty and nothing counts as dropped, so a test's check on
        // dropped() stops it before the game starts.
        if (!mkdtemp(pattern.data())) return;
        root_ = pattern;
        fs::path from = Harness::packDir();
        for (const auto& entry : fs::recursive_directory_iterator(from)) {
            if (!entry.is_regular_file()) continue;
            fs::path relative = fs::relative(entry.path(), from);
            if (drop(relative.generic_string())) {
                ++dropped_;
                continue;
            }
            // Folders are made only for files that are kept; one whose files are all dropped does
            // not exist in the copy.
            fs::create_directories(fs::path(root_) / relative.parent_path());
            fs::copy_file(entry.path(), fs::path(root_) / relative);
        }
    }
    ~PackCopy() {
        if (!root_.empty()) fs::remove_all(root_);
    }
    // Two objects with the same root would both delete it.
    PackCopy(const PackCopy&) = delete;
    PackCopy& operator=(const PackCopy&) = delete;

    const std::string& root() const { return root_; }
    int dropped() const { return dropped_; }

private:
    std::string root_;
    int dropped_ = 0;
};

// The size check keeps the unsigned subtraction from wrapping on short names.
bool isPicture(const std::string& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0; }

class Reliability : public GameFixture {};

TEST_F(Reliability, EveryGameWithItsPicturesRemovedCanBeLeftByItsHomeButton) {
    PackCopy pack(isPicture);
    // A failed or nearly empty copy would let the test pass without testing much.
    ASSERT_GT(pack.dropped(), 100);
    int games = 0;
    for (const SceneDescriptor* entry : SceneDescriptor::all()) {
        // The map is where the home button leads, so it is not a game to leave.
        if (entry->route == Route::Map) continue;
        SCOPED_TRACE(entry->className);
        ++games;
        start({pack.root()});
        show(entry->route);
        ASSERT_EQ(h->sceneName(), entry->className);
        h->advance(3.0);  // any entry slide or guided start
        EXPECT_TRUE(h->logged("image not found :")) << "the pictures should really be missing";
        h->tap(72.5f, 715.5f);
        h->advance(3 * kFrame);
        EXPECT_EQ(h->sceneName(), "QXMainScene");
    }
    EXPECT_GE(games, 1);
}

TEST_F(Reliability, RewardWithoutItsBackgroundPictureStillLeadsToTheMap) {
    PackCopy pack([](const std::string& name) { return name == "wonderful/w_bg1.png"; });
    ASSERT_EQ(pack.dropped(), 1);
    start({pack.root()});
    h->run(ProbeLayer::scene());
    auto* game = h->layerAs<ProbeLayer>();
    ASSERT_NE(game, nullptr);
    game->wonderful(3);
    EXPECT_TRUE(h->logged("image not found :wonderful/w_bg1.png"));

    eng::Node* background = h->find(BasicLayer::kRewardButtonTag);
    ASSERT_NE(background, nullptr);
    // The button has to keep the full screen size without its picture, or the taps below would
    // miss it.
    EXPECT_EQ(background->contentSize(), eng::Size(1024, 768));
    // Before the stars are done it does nothing, and it keeps the touch from the game.
    h->tap(900, 100);
    h->advance(kFrame);
    EXPECT_EQ(h->sceneName(), "ProbeLayer");
    EXPECT_EQ(game->began, 0);

    // Three stars take 2.7 seconds, so after 3.0 the background accepts the tap.
    h->advance(3.0);
    h->tap(900, 100);
    h->advance(2 * kFrame);
    EXPECT_EQ(h->sceneName(), "QXMainScene");
}

TEST_F(Reliability, AwardOnACountAtTheTopStaysWithinRange) {
    // One below INT_MAX, INT_MAX itself, and a number too large even for long long.
    const char* counts[] = {"2147483646", "2147483647", "99999999999999999999"};
    for (const char* old : counts) {
        SCOPED_TRACE(old);
        start();
        // Three stars draw from stickers 12 … 19: every one of them starts at the count.
        for (int s = 12; s <= 19; ++s) dm_write(StoreKeys::stock(s), old);
        h->run(ProbeLayer::scene());
        auto* game = h->layerAs<ProbeLayer>();
        ASSERT_NE(game, nullptr);
        game->wonderful(3);
        // strtoll stops at the largest long long on overflow, and min then lowers that to INT_MAX,
        // so the last case gets the floor 2147483647.
        long long floor = std::min(std::strtoll(old, nullptr, 10), static_cast<long long>(INT_MAX));
        int changed = 0;
        for (int s = 12; s <= 19; ++s) {
            std::string now = dm_read(StoreKeys::stock(s));
            // Compared as text, so an oversized count rewritten as 2147483647 counts as changed.
            if (now == old) continue;
            ++changed;
            long long n = std::strtoll(now.c_str(), nullptr, 10);
            EXPECT_GE(n, floor) << "sticker " << s << " holds " << now;
            EXPECT_LE(n, INT_MAX) << "sticker " << s << " holds " << now;
        }
        // An award touches one sticker; at 2147483647 the new text may equal the old, which leaves
        // zero changes.
        EXPECT_LE(changed, 1);
        // Only a count already at the top may stay as it was.
        if (std::string(old) != "2147483647") {
            EXPECT_EQ(changed, 1);
        }
        EXPECT_FALSE(h->logged("err:"));
    }
}

// Particle descriptions written next to a real particle picture of the pack.
class HostileParticles : public Reliability {
protected:
    std::string write(const std::string& name, const std::string& body) {
        std::string path = h->dataDir() + "/" + name;
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its path is returned.
        std::ofstream(path) << body;
        return path;
    }
    std::string description(const std::string& keys) {
        // The texture is a picture of the pack, so a case turns on its numbers and not on a
        // missing picture.
        return "<plist><dict><key>texture</key><string>" + Harness::packDir() + "/" + picture_ + "</string>" + keys +
               "</dict></plist>";
    }
    std::string picture_ = "wonderful/w_bg2.png";
};

TEST_F(HostileParticles, HugeOrNonFiniteNumbersAreBoundedAndMalformedFilesSaySo) {
    start();
    h->run(ProbeLayer::scene());
    struct Case {
        const char* keys;
        size_t most;  // most particles alive at once
    };
    // Together with the check that the peak is above zero, a limit of 1 means exactly one particle
    // for a negative maximum.
    const Case cases[] = {
        {"<key>maxParticles</key><real>1e12</real>", 2000},
        {"<key>maxParticles</key><real>1e30</real><key>rate</key><real>1e30</real>", 2000},
        {"<key>maxParticles</key><real>-1e30</real><key>life</key><real>1e300</real><key>rate</key><real>1e30</real>",
         1},
        {"<key>maxParticles</key><real>nan</real><key>rate</key><real>inf</real><key>life</key><real>-inf</real>"
         "<key>speed</key><real>1e300</real><key>sizeStart</key><real>-1e300</real>",
         50},
        {"<key>maxParticles</key><real>30</real><key>life</key><real>1e-300</real>", 30},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // The counter gives each case its own file, so none reads the description of another.
        auto system = eng::ParticleSystem::create(write("p" + std::to_string(n++) + ".plist", description(c.keys)));
        ASSERT_NE(system, nullptr);
        h->layer()->addChild(system, 1, 77);
        size_t peak = 0;
        for (int f = 0; f < 30; ++f) {
            h->frame();
            // The highest count is kept because particles may already be gone by the last frame.
            peak = std::max(peak, system->alive());
        }
        EXPECT_GT(peak, 0u);
        EXPECT_LE(peak, c.most);
        system->removeFromParent(true);
    }

    // The keys are sound but the closing tags are missing. The file exists, so the log has to call
    // it malformed and not missing.
    std::string broken = write("broken.plist", "<plist><dict><key>maxParticles</key><real>5</real>");
    EXPECT_EQ(eng::ParticleSystem::create(broken), nullptr);
    EXPECT_TRUE(h->logged("particle description " + broken + " is malformed"));
    EXPECT_FALSE(h->logged("not found"));
}

}  // namespace
