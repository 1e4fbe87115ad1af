#include "StickerBookBench.h"

#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchRegistry.h"
#include "BenchWorld.h"
#include "ResultTable.h"
#include "SideBySide.h"
#include "WindowScene.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "framework/SceneDescriptor.h"
#include "map/QXMainScene.h"
#include "platform/PngPictureDecoder.h"
#include "platform/SdlPictureDecoder.h"
#include "stickers/QXStickerScene.h"
#include "stickers/StickerRecords.h"
#include "store/Store.h"
#include "store/StoreKeys.h"

using eng::Director;

namespace {

static BenchRegistry::Add registered("stickers", &StickerBookBench::run);

// Reached from the map's own button.
const WindowScene::Add window({.className = QXStickerScene::typeName(),
                               .figure = "the sticker book",
                               .mapButton = QXMainScene::kStickerButton});

constexpr int kPlaced = 100;

// Every key the book reads on entry, in its order: the shelf's stock, then
// each page's counts and records.
std::vector<std::string> keysRead() {
    std::vector<std::string> keys;
    for (int n = 1; n <= StickerRecords::kKinds; ++n) keys.push_back(StoreKeys::stock(n));
    for (int m = 1; m <= StickerRecords::kPages; ++m) {
        for (int n = 1; n <= StickerRecords::kKinds; ++n) {
            keys.push_back(StoreKeys::placedCount(n, m));
            for (int k = 1; k <= StickerRecords::count(n, m); ++k) {
                keys.push_back(StoreKeys::placedX(n, m, k));
                keys.push_back(StoreKeys::placedY(n, m, k));
            }
        }
    }
    return keys;
}

// 100 stickers over both pages and every kind, each with its own place.
void fillBook() {
    std::vector<int> counts(StickerRecords::kPages * StickerRecords::kKinds, 0);
    for (int i = 0; i < kPlaced; ++i) {
        int page = 1 + i % 2, n = 1 + (i / 2) % StickerRecords::kKinds;
        int k = ++counts[static_cast<size_t>((page - 1) * StickerRecords::kKinds + n - 1)];
        StickerRecords::setCount(n, page, k);
        StickerRecords::write(
            n, page, k, eng::Vec2(100 + static_cast<float>(i % 10) * 82.5f, 200 + static_cast<float>(i / 10) * 50));
    }
    for (int n = 1; n <= StickerRecords::kKinds; ++n) dm_write(StoreKeys::stock(n), n % 3);
}

void emptyBook() {
    for (int m = 1; m <= StickerRecords::kPages; ++m) {
        for (int n = 1; n <= StickerRecords::kKinds; ++n) StickerRecords::setCount(n, m, 0);
    }
    for (int n = 1; n <= StickerRecords::kKinds; ++n) dm_write(StoreKeys::stock(n), 0);
}

// The limit: the same reads through one statement prepared once.
class PreparedReads {
public:
    PreparedReads() { sqlite3_prepare_v2(_db_main, "select value from varb where key=?", -1, &select_, nullptr); }
    ~PreparedReads() { sqlite3_finalize(select_); }
    PreparedReads(const PreparedReads&) = delete;
    PreparedReads& operator=(const PreparedReads&) = delete;

    double readAll(const std::vector<std::string>& keys) {
        double sum = 0;
        for (const auto& k : keys) {
            sqlite3_bind_text64(select_, 1, k.data(), k.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            if (sqlite3_step(select_) == SQLITE_ROW) {
                auto* t = sqlite3_column_text(select_, 0);
                if (t) sum += std::strtod(reinterpret_cast<const char*>(t), nullptr);
            }
            sqlite3_reset(select_);
        }
        return sum;
    }

private:
    sqlite3_stmt* select_ = nullptr;
};

QXStickerScene* runningBook() {
    auto* scene = Director::instance().runningScene();
    if (!scene || scene->children().empty()) return nullptr;
    return dynamic_cast<QXStickerScene*>(scene->children().front().get());
}

// Takes the restored stickers off the pages, so the next restore starts from an empty book.
void clearPages(QXStickerScene& book) {
    for (auto* list : {&book.placed1, &book.placed2}) {
        for (const auto& s : *list) s->removeFromParent(true);
        list->clear();
    }
    book.recordOf.clear();
}

}  // namespace

void StickerBookBench::run(BenchWorld& world, ResultTable& table, int rounds) {
    fillBook();
    const std::vector<std::string> keys = keysRead();
    std::vector<std::string> files;
    for (const auto& n : SceneDescriptor::forClass(QXStickerScene::typeName())->assetNames()) {
        if (n.ends_with(".png")) files.push_back(n);
    }
    auto decoder = std::make_shared<platform::SdlPictureDecoder>();
    PreparedReads prepared;
    double sink = 0;

    // The entry decodes with the floor's decoder, as the games' entry rows do:
    // one that cannot tell sizes ahead makes the entry decode its pictures
    // before it returns, whatever rows ran before this one.
    auto& pictures = Director::instance().pictures();
    pictures.setDecoder(decoder);

    std::vector<std::shared_ptr<eng::Image>> held;
    auto entry = [&] { world.run(QXStickerScene::scene()); };
    auto byHand = [&] {
        for (const auto& f : files) held.push_back(decoder->decode(eng::Files::fullPath(f)));
        sink += prepared.readAll(keys);
    };
    auto fresh = [&] {
        world.clear();
        held.clear();
    };
    auto e = SideBySide::compare(entry, byHand, rounds, 1, fresh);
    table.note("stickers: the book's entry decodes " + std::to_string(files.size()) + " pictures on " +
               std::to_string(Director::instance().pictures().workers()) + " workers and reads " +
               std::to_string(keys.size()) + " keys for " + std::to_string(kPlaced) + " placed stickers");
    table.atMost("scene entry: sticker book, 100 placed, vs decoding and reading by hand", e.subject, e.limit, 1.10);

    fresh();
    world.run(QXStickerScene::scene());
    QXStickerScene* book = runningBook();
    if (!book || book->placed1.size() + book->placed2.size() != kPlaced) {
        table.note("stickers: the book did not restore its 100 stickers");
    } else {
        auto restore = [&] { book->addStickSp(); };
        // The restore reads the records only; the shelf read the stock before it.
        const std::vector<std::string> records(keys.begin() + StickerRecords::kKinds, keys.end());
        auto reads = [&] { sink += prepared.readAll(records); };
        auto r = SideBySide::compare(restore, reads, rounds, 1, [&] { clearPages(*book); });
        table.atMost("stickers: restoring 100 placed vs the same reads prepared once", r.subject, r.limit, 1.25);

        // Counts no file of ours holds: the restore stops at the first record
        // that is not there, so it costs the true records and one look past each list.
        std::vector<std::string> past = records;
        for (int m = 1; m <= StickerRecords::kPages; ++m) {
            for (int n = 1; n <= StickerRecords::kKinds; ++n) {
                int real = StickerRecords::count(n, m);
                past.push_back(StoreKeys::placedX(n, m, real + 1));
                past.push_back(StoreKeys::placedY(n, m, real + 1));
                dm_write(StoreKeys::placedCount(n, m), "2147483647");
            }
        }
        auto pastReads = [&] { sink += prepared.readAll(past); };
        auto hostile = SideBySide::compare(restore, pastReads, rounds, 1, [&] { clearPages(*book); });
        table.atMost("stickers: restoring 100 placed under counts of 2147483647 vs the reads of the records there",
                     hostile.subject, hostile.limit, 1.25);
    }
    if (sink == 0) table.note("stickers: the reads found nothing");
    world.clear();
    pictures.setDecoder(std::make_shared<platform::PngPictureDecoder>());
    emptyBook();
}
