#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "FaultyFiles.h"
#include "GameFixture.h"
#include "engine/Sprite.h"
#include "stickers/QXStickerScene.h"
#include "stickers/StickerRecords.h"
#include "store/Store.h"
#include "store/StoreKeys.h"

namespace fs = std::filesystem;

namespace {

using Book = QXStickerScene;
using eng::Vec2;
using Rows = std::map<std::string, std::string>;

// Sticker 4 on page 1: stock 2 and three placed copies, five earned.
const Rows kBefore = {
    {"stick4", "2"},
    {"stick4_bg1", "3"},
    {"stick4_bg1_1_x", "200.000000"},
    {"stick4_bg1_1_y", "400.000000"},
    {"stick4_bg1_2_x", "400.000000"},
    {"stick4_bg1_2_y", "450.000000"},
    {"stick4_bg1_3_x", "600.000000"},
    {"stick4_bg1_3_y", "500.000000"},
};

Rows with(Rows rows, const Rows& changed) {
    for (const auto& [k, v] : changed) rows[k] = v;
    return rows;
}

enum class Change { Place, Move, Delete };

struct ChangeCase {
    const char* name;
    Change change;
    Rows after;
};

const ChangeCase kChanges[] = {
    {"place", Change::Place,
     with(kBefore,
          {{"stick4", "1"}, {"stick4_bg1", "4"}, {"stick4_bg1_4_x", "800.000000"}, {"stick4_bg1_4_y", "600.000000"}})},
    {"move", Change::Move, with(kBefore, {{"stick4_bg1_2_x", "450.000000"}, {"stick4_bg1_2_y", "620.000000"}})},
    {"delete", Change::Delete,
     with(kBefore, {{"stick4_bg1", "2"},
                    {"stick4_bg1_2_x", "600.000000"},
                    {"stick4_bg1_2_y", "500.000000"},
                    {"stick4_bg1_3_x", "0.000000"},
                    {"stick4_bg1_3_y", "0.000000"}})},
};

class BookChange : public GameFixture {
protected:
    static void SetUpTestSuite() { FaultyFiles::install(); }
    void TearDown() override {
        FaultyFiles::disarm();
        GameFixture::TearDown();
    }

    std::string path() const { return h->dataDir() + "/dataset.dat"; }

    // The sticker rows of the file, through a connection of its own, as the next start would find them.
    Rows file() {
        Rows rows;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path().c_str(), &db, SQLITE_OPEN_READWRITE, "unix") == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "select key, value from varb where key like 'stick%'", -1, &st, nullptr);
            while (st && sqlite3_step(st) == SQLITE_ROW) {
                rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return rows;
    }
    void fill(const Rows& rows) {
        for (const auto& [k, v] : rows) dm_write(k, v);
    }
    Book* open() {
        book = show<Book>(Route::Stickers);
        EXPECT_NE(book, nullptr);
        return book;
    }
    // The placed stickers of page 1 as the rows they stand for.
    Rows screen() {
        Rows rows;
        std::map<int, int> count;
        for (const auto& c : book->bg1->children()) {
            int n = c->tag() - Book::kPlacedTag;
            if (n < 1 || n > 19) continue;
            rows["stick" + std::to_string(n) + "_at_" + StickerRecords::format(c->position().x) + "," +
                 StickerRecords::format(c->position().y)] = "shown";
        }
        return rows;
    }
    static Rows shownFor(const Rows& rows) {
        Rows out;
        int n = std::stoi(rows.at("stick4_bg1"));
        for (int k = 1; k <= n; ++k) {
            out["stick4_at_" + rows.at(StoreKeys::placedX(4, 1, k)) + "," + rows.at(StoreKeys::placedY(4, 1, k))] =
                "shown";
        }
        return out;
    }

    void make(Change change) {
        switch (change) {
            case Change::Place: {
                auto* pic = book->shelf->content()->childByTag(4 + Book::kOwnedTag).get();
                ASSERT_NE(pic, nullptr);
                // Scrolled to the middle of the shelf window, where a finger can pick it.
                float middle = std::clamp(Book::kShelfWidth / 2 - pic->position().x, book->shelf->minOffset().x, 0.0f);
                book->shelf->setOffset(Vec2(middle, 0));
                Vec2 from = pic->position() + book->shelf->offset() + Vec2(Book::kShelfX, Book::kShelfY);
                h->drag({from, from + Vec2(0, 30), Vec2(800, 600)});

                break;
            }
            case Change::Move:
                h->drag({Vec2(400, 450), Vec2(430, 540), Vec2(450, 620)});
                break;
            case Change::Delete:
                deleteAt(Vec2(400, 450));
                break;
        }
        h->frame();
    }
    // Taps the sticker there and then the delete button that shows a second later.
    void deleteAt(Vec2 at) {
        h->tap(at.x, at.y);
        h->advance(Book::kDeleteDelay + 2 * kFrame);
        ASSERT_NE(h->find(Book::kDeleteTag, book->bg1.get()), nullptr);
        h->tap(at.x + 70 + 20, at.y + 70 + 20);
        h->frame();
    }

    Book* book = nullptr;
};

// A fault at any one read, write or sync of a change: the file holds the
// book before or after it, never a mix; the child sees the change, and it is
// in the file once the store can take it.
TEST_F(BookChange, EveryChangeLandsWholeThroughAFaultAtAnyOfItsFileCalls) {
    struct Fault {
        const char* name;
        FaultyFiles::Call call;
        FaultyFiles::Fault fault;
    };
    const Fault faults[] = {
        {"failed read", FaultyFiles::Call::Read, FaultyFiles::Fault::IoError},
        {"failed write", FaultyFiles::Call::Write, FaultyFiles::Fault::IoError},
        {"full disk", FaultyFiles::Call::Write, FaultyFiles::Fault::DiskFull},
        {"failed sync", FaultyFiles::Call::Sync, FaultyFiles::Fault::IoError},
    };
    int struckRuns = 0;
    for (const auto& c : kChanges) {
        for (const auto& f : faults) {
            for (int n = 1; n < 200; ++n) {
                SCOPED_TRACE(std::string(c.name) + ", " + f.name + " at call " + std::to_string(n));
                start();
                fill(kBefore);
                open();
                ASSERT_EQ(screen(), shownFor(kBefore));
                FaultyFiles::arm(f.call, n, f.fault);
                make(c.change);
                FaultyFiles::disarm();
                bool struck = FaultyFiles::struck();
                Rows now = file();
                EXPECT_TRUE(now == kBefore || now == c.after) << "the file holds a mix";
                EXPECT_EQ(screen(), shownFor(c.after));
                dm_flush();
                EXPECT_EQ(file(), c.after);
                EXPECT_EQ(dm_kept(), 0u);
                int lines = 0;
                for (const auto& l : h->logs()) lines += l.find("store") != std::string::npos || l.find("err:") == 0;
                EXPECT_LE(lines, 2) << "said once, and once more when the store took it";
                if (!struck) break;
                ++struckRuns;
            }
        }
    }
    EXPECT_GE(struckRuns, 40);
}

// A disk that stays full: every change is shown, kept in memory in order,
// shown again on the next visit, and written when the store can take it.
TEST_F(BookChange, ChangesTheDiskCannotTakeAreShownAndWrittenInOrderLater) {
    start();
    fill(kBefore);
    open();
    FaultyFiles::arm(FaultyFiles::Call::Write, 1, FaultyFiles::Fault::DiskFull, true);
    make(Change::Place);
    make(Change::Move);
    deleteAt(Vec2(450, 620));
    // All three: the placed copy becomes record 4, the moved record 2 is deleted.
    const Rows after = with(kBefore, {{"stick4", "1"},
                                      {"stick4_bg1", "3"},
                                      {"stick4_bg1_2_x", "600.000000"},
                                      {"stick4_bg1_2_y", "500.000000"},
                                      {"stick4_bg1_3_x", "800.000000"},
                                      {"stick4_bg1_3_y", "600.000000"},
                                      {"stick4_bg1_4_x", "0.000000"},
                                      {"stick4_bg1_4_y", "0.000000"}});
    EXPECT_EQ(screen(), shownFor(after));
    EXPECT_EQ(file(), kBefore);
    EXPECT_EQ(dm_kept(), 3u);
    open();
    EXPECT_EQ(screen(), shownFor(after)) << "a new visit shows what is kept";
    EXPECT_EQ(dm_readint(StoreKeys::stock(4)), 1);
    int said = 0;
    for (const auto& l : h->logs()) said += l.find("database or disk is full") != std::string::npos;
    EXPECT_EQ(said, 1);

    FaultyFiles::disarm();
    show(Route::Map);  // leaving the book
    EXPECT_EQ(dm_kept(), 0u);
    EXPECT_EQ(file(), after);
    EXPECT_TRUE(h->logged("store took the 3 change(s) kept in memory"));
}

// Counts no file of ours holds: the book reads only the records that exist,
// and the next placement lands right after them and comes back next time.
TEST_F(BookChange, HostileCountsOpenTheBookAndTheNextPlacementIsKept) {
    struct Case {
        const char* count;
        size_t shown;  // of the two records that exist
    };
    const Case cases[] = {{"1000000", 2}, {"2147483647", 2}, {"-1", 0}, {"-5", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        start();
        fill({{"stick4", "1"},
              {"stick4_bg1", c.count},
              {"stick4_bg1_1_x", "200.000000"},
              {"stick4_bg1_1_y", "400.000000"},
              {"stick4_bg1_2_x", "400.000000"},
              {"stick4_bg1_2_y", "450.000000"}});
        open();
        EXPECT_EQ(screen().size(), c.shown);
        make(Change::Place);
        int record = static_cast<int>(c.shown) + 1;
        Rows now = file();
        EXPECT_EQ(now["stick4_bg1"], std::to_string(record));
        EXPECT_EQ(now[StoreKeys::placedX(4, 1, record)], "800.000000");
        EXPECT_EQ(now["stick4"], "0");
        open();
        EXPECT_EQ(screen().size(), c.shown + 1);
        EXPECT_EQ(screen().count("stick4_at_800.000000,600.000000"), 1u);
    }
}

bool anyBroken(const std::string& dir) {
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string().find(".broken-") != std::string::npos) return true;
    }
    return false;
}

std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One failed read at any read of the start-up check never moves a sound
// store aside; a read that keeps failing leaves the file as it is.
TEST_F(BookChange, AFailedReadAtStartUpNeverMovesASoundStoreAside) {
    int struckRuns = 0;
    for (int n = 1; n < 100; ++n) {
        SCOPED_TRACE("read " + std::to_string(n));
        start();
        fill(kBefore);
        dm_exit();
        FaultyFiles::arm(FaultyFiles::Call::Read, n);
        dm_init();
        FaultyFiles::disarm();
        EXPECT_FALSE(anyBroken(h->dataDir()));
        EXPECT_FALSE(h->logged("not usable"));
        EXPECT_EQ(file(), kBefore);
        if (!FaultyFiles::struck()) break;
        ++struckRuns;
    }
    EXPECT_GE(struckRuns, 3);

    start();
    fill(kBefore);
    dm_exit();
    std::string was = bytes(path());
    FaultyFiles::arm(FaultyFiles::Call::Read, 1, FaultyFiles::Fault::IoError, true);
    dm_init();
    EXPECT_TRUE(h->logged("cannot be read: disk I/O error"));
    EXPECT_FALSE(h->logged("not usable"));
    // From memory for the rest of the run.
    dm_write("chOren", 1);
    EXPECT_EQ(dm_readint("chOren"), 1);
    FaultyFiles::disarm();
    dm_exit();
    EXPECT_EQ(bytes(path()), was);
    EXPECT_FALSE(anyBroken(h->dataDir()));
}

}  // namespace
