/*
 * Checks when a SoundQueue passes calls on to the mixer behind it. The fixture puts a recording
 * Mixer behind the queue, and the tests compare its list of calls after each step. The first play
 * of an effect file is held until play() is called, and later ones go through at once until the
 * file is unloaded. Music skips the wait.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/SoundQueue.h"

namespace {

using platform::SoundQueue;

// What reaches the mixer, one line per call.
class Mixer : public eng::AudioOutput {
public:
    void playMusic(const std::string& file, bool loop) override {
        calls.push_back("music " + file + (loop ? " loop" : ""));
    }
    void stopMusic(bool release) override { calls.push_back(release ? "stop release" : "stop"); }
    // The gain is logged as whole tenths, so 0.5 reads "gain 5" and 1 reads "gain 10". The fixed
    // result 1 lets a test tell a play that reached the mixer from a held one, which returns 0.
    int playEffect(const std::string& file, bool loop, float, float, float gain) override {
        calls.push_back("effect " + file + (loop ? " loop" : "") + " gain " +
                        std::to_string(static_cast<int>(gain * 10)));
        return 1;
    }
    void unloadEffect(const std::string& file) override { calls.push_back("unload " + file); }

    std::vector<std::string> calls;
};

struct SoundQueueTest : ::testing::Test {
    // Declared before queue because members are built in that order and queue takes the mixer.
    std::shared_ptr<Mixer> mixer = std::make_shared<Mixer>();
    SoundQueue queue{mixer};
};

using Calls = std::vector<std::string>;

TEST_F(SoundQueueTest, AFirstPlayWaitsForTheNextShownFrameAndLaterPlaysGoAtOnce) {
    EXPECT_EQ(queue.playEffect("music/zoo_button.mp3", false, 1, 0, 1), 0);
    queue.playEffect("music/zoo_pass.mp3", true, 1, 0, 0.5f);
    EXPECT_EQ(mixer->calls, Calls{});
    EXPECT_TRUE(queue.waiting());

    queue.play();
    EXPECT_EQ(mixer->calls, (Calls{"effect music/zoo_button.mp3 gain 10", "effect music/zoo_pass.mp3 loop gain 5"}));
    EXPECT_FALSE(queue.waiting());

    // Kept loaded across a switch (no scene unloads it): the next click plays with its tap.
    EXPECT_EQ(queue.playEffect("music/zoo_button.mp3", false, 1, 0, 1), 1);
    EXPECT_EQ(mixer->calls.back(), "effect music/zoo_button.mp3 gain 10");
    queue.play();
    // Two held plays and one direct play make three; this second play() must repeat none of them.
    EXPECT_EQ(mixer->calls.size(), 3u);
}

TEST_F(SoundQueueTest, AnUnloadDropsItsWaitingPlayAndTheNextPlayWaitsAgain) {
    queue.playEffect("music/zoo_bath.mp3", false, 1, 0, 1);
    queue.playEffect("music/zoo_button.mp3", false, 1, 0, 1);
    queue.unloadEffect("music/zoo_bath.mp3");
    queue.play();
    // The unload comes first, as it reaches the mixer at once while the button's play is still
    // held.
    EXPECT_EQ(mixer->calls, (Calls{"unload music/zoo_bath.mp3", "effect music/zoo_button.mp3 gain 10"}));

    queue.unloadEffect("music/zoo_button.mp3");
    mixer->calls.clear();
    queue.playEffect("music/zoo_button.mp3", false, 1, 0, 1);
    EXPECT_EQ(mixer->calls, Calls{});
    queue.play();
    EXPECT_EQ(mixer->calls, Calls{"effect music/zoo_button.mp3 gain 10"});
}

TEST_F(SoundQueueTest, MusicGoesStraightToTheMixer) {
    queue.playMusic("music/zoo_bgm.mp3", true);
    queue.stopMusic(false);
    EXPECT_EQ(mixer->calls, (Calls{"music music/zoo_bgm.mp3 loop", "stop"}));
}

}  // namespace
