// The test program, run as a user or another program would run the game.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ChildProcess.h"
#include "Fixtures.h"
#include "Json.h"

namespace {

const std::string kGame = PLATFORM_TEST_GAME;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class RunnerTest : public ::testing::Test {
protected:
    // Runs before each test, so the pictures are in the asset folder by the time a test starts the
    // game.
    void SetUp() override { writeTestGameAssets(assets_.path()); }

    // The data path is a subfolder, "saved", that nothing here creates. The game has to make it
    // itself, and the script test checks at its end that it did. The extra options go after the
    // common ones.
    std::vector<std::string> headless(const std::vector<std::string>& extra) {
        std::vector<std::string> args{kGame, "--headless", "--assets", assets_.path(), "--data", data_.file("saved")};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    // The box the button hides, and the button, from a tree line.
    static void expectState(const std::string& line, bool boxVisible) {
        // The failed ASSERTs below leave this helper only; the calling test carries on after it.
        auto tree = Json::parse(line);
        ASSERT_TRUE(tree) << "not JSON: " << line;
        EXPECT_EQ((*tree)["scene"].text, "TestLayer");
        const Json& root = (*tree)["root"];
        EXPECT_EQ(root["kind"].text, "scene");
        // The count is checked before items[0] is read; an empty list would make that access
        // undefined.
        ASSERT_EQ(root["children"].items.size(), 1u);
        EXPECT_EQ(root["children"].items[0]["kind"].text, "layer");
        const Json* box = findByTag(root, 7);
        const Json* button = findByTag(root, 5);
        // Both lookups are dereferenced below, so a missing tag has to stop the helper here.
        ASSERT_TRUE(box && button);
        EXPECT_EQ((*box)["kind"].text, "sprite");
        EXPECT_EQ((*box)["file"].text, "red.png");
        EXPECT_EQ((*box)["x"].number, 100);
        EXPECT_EQ((*box)["w"].number, 64);
        EXPECT_EQ((*box)["visible"].boolean, boxVisible);
        EXPECT_EQ((*button)["kind"].text, "button");
        EXPECT_EQ((*button)["file"].text, "btn.png");
        // One flag serves both checks because TestLayer::pressed hides the box and disables the
        // button together. Before the tap both are true, after it both are false.
        EXPECT_EQ((*button)["enabled"].boolean, boxVisible);
    }

    TempDir assets_, data_;
};

TEST_F(RunnerTest, ScriptFileTapsWaitsPrintsTheTreeAndTakesAShot) {
    std::string shot = data_.file("after.png");
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before the game starts. The unknown command in it must be reported without stopping the
    // commands after it, and the tree after quit must not be answered.
    std::ofstream(data_.file("script.txt")) << "# a comment, then a blank line\n\n"
                                            << "tree\n"
                                            << "frobnicate 1 2\n"
                                            << "tap 512 384\n"
                                            << "wait 0.5\n"
                                            << "tree\n"
                                            << "shot " << shot << "\n"
                                            << "quit\n"
                                            << "tree\n";
    RunResult r =
        runToEnd(headless({"--trace", "--seed", "7", "--epoch", "1000", "--script", data_.file("script.txt")}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("unknown command 'frobnicate'"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("test button pressed"), std::string::npos) << r.err;

    std::vector<std::string> trees, traces;
    // Trace lines and tree answers share stdout, so they are told apart by prefix. With position
    // 0, rfind matches only at the very start of a line.
    for (const auto& l : lines(r.out)) (l.rfind("trace ", 0) == 0 ? traces : trees).push_back(l);
    // Fatal because trees[0] and trees[1] are read next.
    ASSERT_EQ(trees.size(), 2u) << r.out;  // nothing after quit
    expectState(trees[0], true);
    expectState(trees[1], false);
    // The order follows the layer: music starts in onEntryDone, the effect plays in pressed, and
    // the stop comes from onExit when quit takes the scene down.
    std::vector<std::string> want{"trace scene TestLayer", "trace music music.wav", "trace effect tap.wav",
                                  "trace music-stop"};
    EXPECT_EQ(traces, want) << r.out;

    SDL_Surface* img = IMG_Load(shot.c_str());
    ASSERT_TRUE(img) << IMG_GetError();
    EXPECT_EQ(img->w, 1024);
    EXPECT_EQ(img->h, 768);
    // Scene y counts up from the bottom and image rows count down from the top, so scene point
    // (130, 130) is row 768 - 130 = 638. The box starts at (100, 100) and is 64 wide, which puts
    // the point inside it, and the blue background shows there once it is hidden.
    EXPECT_TRUE(near(pixelAt(img, 130, 768 - 130), kBlue)) << "the box is hidden after the tap";
    EXPECT_TRUE(near(pixelAt(img, 512, 384), kGreen)) << "the button shows its normal picture";
    SDL_FreeSurface(img);
    EXPECT_TRUE(std::filesystem::is_directory(data_.file("saved"))) << "the data folder is made";
}

TEST_F(RunnerTest, PipeGetsEachAnswerBeforeTheNextCommandAndAKeyEndsTheGame) {
    // With "-" the commands come through the pipe, so the test can read one answer before it sends
    // the next command.
    ChildProcess game(headless({"--script", "-"}));
    ASSERT_TRUE(game.started());
    game.writeLine("tree");
    auto first = game.readLine();
    ASSERT_TRUE(first) << game.errors();
    expectState(*first, true);
    // A tap in two halves with time between them; the button acts as it does for the tap command
    // of the script test.
    game.writeLine("down 512 384");
    game.writeLine("wait 0.1");
    game.writeLine("up 512 384");
    game.writeLine("tree");
    auto second = game.readLine();
    ASSERT_TRUE(second) << game.errors();
    expectState(*second, false);
    // The game ends itself on a key release, with the pipe still open.
    game.writeLine("key");
    EXPECT_EQ(game.wait(), 0) << game.errors();
}

// One run of the program with the exit status and the text it must give. args needs at least one
// entry, since args[0] labels the failures.
struct CommandLine {
    std::vector<std::string> args;
    int status;
    const char* says;  // on stdout for status 0, else on stderr
};

TEST(RunnerCommandLine, HelpAndBadOptions) {
    const CommandLine cases[] = {
        {{"--help"}, 0, "--headless"},
        {{"--bogus"}, 2, "unknown option '--bogus'"},
        {{"--window", "800"}, 2, "--window wants WIDTHxHEIGHT"},
        {{"--seed", "-3"}, 2, "--seed wants a whole number"},
        {{"--epoch"}, 2, "--epoch needs"},
        {{"--headless"}, 2, "--headless needs --script"},
        {{"--assets", "/nonexistent/zoo"}, 2, "no such folder"},
        {{"extra"}, 2, "unknown option 'extra'"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv{kGame};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        RunResult r = runToEnd(argv);
        EXPECT_EQ(r.status, c.status) << c.args[0] << "\n" << r.err;
        const std::string& text = c.status == 0 ? r.out : r.err;
        EXPECT_NE(text.find(c.says), std::string::npos) << c.args[0] << " printed:\n" << text;
    }
}

TEST(RunnerCommandLine, NoDisplayNamesHeadless) {
    TempDir data;
    RunResult r =
        runToEnd({kGame, "--data", data.path()},
                 {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}});
    // Just a nonzero status is asked for here, while the table above pins its exact value to 2.
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

}  // namespace

namespace {

// Scripts that are not scripts: an endless line, a line far too long, a folder.
TEST_F(RunnerTest, AScriptLineLongerThanTheLimitOrAFolderIsRefusedWithALine) {
    std::ofstream(data_.file("long.txt")) << "tree\n" << std::string(5000, 'x') << "\ntree\nquit\n";
    // The "#" and 4095 spaces make exactly 4096 characters, the longest line still accepted, so
    // the tree after it is answered.
    std::ofstream(data_.file("limit.txt")) << "#" << std::string(4095, ' ') << "\ntree\nquit\n";
    std::filesystem::create_directories(data_.file("folder"));
    struct Row {
        std::string script;
        int status;
        int trees;  // answers before it stops
        std::string message;
    };
    // /dev/zero never sends a line end, so that run finishes only if the length is checked while
    // reading. Lines that are too long still end with status 0; the folder gives 1.
    const Row rows[] = {
        {data_.file("long.txt"), 0, 1, "script line 2: longer than 4096 characters; the script stops here"},
        {"/dev/zero", 0, 0, "script line 1: longer than 4096 characters; the script stops here"},
        {data_.file("limit.txt"), 0, 1, ""},
        {data_.file("folder"), 1, 0, "cannot read the script " + data_.file("folder") + ": it is a folder"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        RunResult r = runToEnd(headless({"--script", row.script}));
        EXPECT_EQ(r.status, row.status) << r.err;
        int trees = 0;
        // The comparison adds 1 for each line that starts as a tree answer and 0 for others.
        for (const auto& l : lines(r.out)) trees += l.rfind("{\"scene\"", 0) == 0;
        EXPECT_EQ(trees, row.trees) << r.out;
        if (row.message.empty()) {
            // An empty message means that no complaint about a script line may appear.
            EXPECT_EQ(r.err.find("script line"), std::string::npos) << r.err;
        } else {
            EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
        }
    }
}

}  // namespace
