#include "stickers/QXStickerScene.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/CallBack.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/MoveTo.h"
#include "engine/Sequence.h"
#include "framework/AssetName.h"
#include "framework/SharedAssets.h"
#include "stickers/StickerRecords.h"
#include "store/Store.h"
#include "store/StoreKeys.h"

using eng::Director;

namespace {

std::string digitPicture(char digit) { return assetName(QXStickerScene::kDigitPicture, digit); }

int digitTag(int sticker, int j) { return sticker + QXStickerScene::kDigitTag + QXStickerScene::kDigitTagStep * j; }

// Enough digit places for any stock an int can hold.
constexpr int kMostDigits = 10;

}  // namespace

void QXStickerScene::build() {
    onPage1 = true;
    createBg();
    createScrollView();
    addStickSp();
}

void QXStickerScene::release() {
    shelfStickers.clear();
    placed1.clear();
    placed2.clear();
    pages.clear();
    arrows.clear();
    recordOf.clear();
    storedPlace.clear();
    touchOpen = false;
    dragged = activeSticker = dragSource = nullptr;
}

void QXStickerScene::createBg() {
    bg1 = addPicAtCenter(kPage1X, kPageY, 0, kPage1Tag, kPage1Picture, this, COORD_GL);
    bg2 = addPicAtCenter(kPage2X, kPageY, 0, kPage2Tag, kPage2Picture, this, COORD_GL);
    addPicAtCenter(kBackdropX, kBackdropY, 0, kShelfBackdropTag, kBackdropPicture, this, COORD_GL);
    auto right = addBtnAtCenterByTag(kRightArrowX, kArrowY, kArrowZ, kRightArrowTag, kRightArrow, kRightArrowPressed,
                                     this, COORD_GL);
    auto left = addBtnAtCenterByTag(kLeftArrowX, kArrowY, kArrowZ, kLeftArrowTag, kLeftArrow, kLeftArrowPressed, this,
                                    COORD_GL);
    // No reward screen here, so home works at any moment.
    addHomeButton(kHomeTag, true);
    for (const auto& bg : {bg1, bg2}) {
        if (!bg) continue;
        // A sticker over a page's edge shows on its own page only.
        bg->setClipsChildren(true);
        pages.push_back(bg);
    }
    for (const auto& arrow : {right, left}) {
        if (arrow) arrows.push_back(arrow);
    }
}

void QXStickerScene::createScrollView() {
    auto content = eng::Layer::create();
    content->setContentSize(eng::Size(kShelfContentWidth, kShelfHeight));
    shelf = eng::ScrollView::create(eng::Size(kShelfWidth, kShelfHeight), content);
    shelf->setDirection(eng::ScrollView::Direction::Horizontal);
    shelf->setTouchEnabled(true);
    shelf->setDelegate(this);
    shelf->setInnerSize(eng::Size(kShelfContentWidth, kShelfHeight));
    shelf->setPosition(kShelfX, kShelfY);
    addChild(shelf, 0, kShelfTag);

    // Every kind's stock at one moment: one read of the store, not one per kind.
    std::array<int, kKinds + 1> stocks{};
    dm_look([&](StoreChange& keys) {
        for (int n = 1; n <= kKinds; ++n) stocks[n] = keys.readInt(StoreKeys::stock(n));
    });
    float x = 0, lastHalf = 0;
    for (int n = 1; n <= kKinds; ++n) {
        int stock = stocks[n];
        bool owned = stock >= 1;
        std::string file = assetName(owned ? kOwnedPicture : kNotOwnedPicture, n);
        // A missing picture takes no room; the rest of the shelf still lines up.
        float w = 0;
        if (auto texture = Director::instance().pictures().load(file)) w = static_cast<float>(texture->width());
        x = n == 1 ? w / 2 + kShelfFirstGap : x + lastHalf + kShelfGap + w / 2;
        lastHalf = w / 2;
        auto pic =
            addPicAtCenter(x, kShelfPictureY, 0, n + (owned ? kOwnedTag : kNotOwnedTag), file, content.get(), COORD_GL);
        if (!pic) continue;
        shelfStickers.push_back(pic);
        if (owned) showStock(n, stock);
    }
}

// The stock label of an owned kind: the sign, then one picture per digit.
// Old digits go only after the new ones are in, as the count changes in place.
void QXStickerScene::showStock(int sticker, int stock) {
    eng::Node* content = shelf ? shelf->content() : nullptr;
    if (!content) return;
    auto picture = std::dynamic_pointer_cast<eng::Sprite>(content->childByTag(sticker + kOwnedTag));
    if (!picture) return;
    std::vector<std::shared_ptr<eng::Node>> oldDigits;
    for (int j = 0; j < kMostDigits; ++j) {
        if (auto d = content->childByTag(digitTag(sticker, j))) oldDigits.push_back(d);
    }
    eng::Vec2 at = picture->position();
    float edge = at.x + picture->contentSize().width / 2;
    if (stock >= 1) {
        if (!content->childByTag(sticker + kSignTag)) {
            addPicAtCenter(edge + kSignDx, kLabelY, 0, sticker + kSignTag, kSignPicture, content, COORD_GL);
        }
        std::string text = std::to_string(stock);
        for (size_t j = 0; j < text.size(); ++j) {
            addPicAtCenter(edge + kDigitDx + kDigitStep * static_cast<float>(j), kLabelY, 0,
                           digitTag(sticker, static_cast<int>(j)), digitPicture(text[j]), content, COORD_GL);
        }
    } else {
        content->removeChildByTag(sticker + kSignTag);
        addPicAtCenter(at.x, at.y, 0, sticker + kNotOwnedTag, assetName(kNotOwnedPicture, sticker), content, COORD_GL);
        std::erase(shelfStickers, picture);
        content->removeChild(picture, true);
    }
    for (const auto& d : oldDigits) content->removeChild(d, true);
}

void QXStickerScene::scrolled(eng::ScrollView*) {}
void QXStickerScene::zoomed(eng::ScrollView*) {}

void QXStickerScene::removeDeleteButtons() {
    for (const auto& bg : {bg1, bg2}) {
        if (bg) bg->removeChildByTag(kDeleteTag);
    }
}

eng::Vec2 QXStickerScene::ontoPage(eng::Vec2 p) {
    return eng::Vec2(std::clamp(p.x, 0.0f, kScreenWidth), std::clamp(p.y, 0.0f, kScreenHeight));
}

bool QXStickerScene::onPage(eng::Vec2 p) { return ontoPage(p) == p; }

eng::Vec2 QXStickerScene::recordedPlace(const eng::Sprite& sticker) const {
    auto kept = storedPlace.find(&sticker);
    return kept != storedPlace.end() ? kept->second : sticker.position();
}

void QXStickerScene::endOpenTouch() {
    if (touchOpen) touchEnded(eng::Touch{lastTouch, lastTouch, lastTouch});
}

bool QXStickerScene::touchBegan(const eng::Touch& touch) {
    // A new touch without the old one's end: the old one ends first, so no
    // copy is left hanging on the page and the stock stays as the shelf shows.
    endOpenTouch();
    touchOpen = true;
    lastTouch = touch.location;
    dragged = nullptr;
    activeSticker = nullptr;
    float offset = shelf ? shelf->offset().x : 0;
    // Into the shelf content's own space, both ways, so the pick-up hits the picture under the finger.
    beginInShelf = eng::Vec2(touch.location.x - offset - kShelfX, touch.location.y - kShelfY);
    beginLocation = touch.location;
    mayPick = true;
    removeDeleteButtons();
    activePage = shownPage();
    for (const auto& sticker : placedOnShownPage()) {
        if (!sticker->boundingBox().contains(beginLocation)) continue;
        activeSticker = sticker;
        activeStart = recordedPlace(*sticker);
        unschedule("deleteSp");
        scheduleOnce(
            "deleteSp", [this](float dt) { deleteSp(dt); }, kDeleteDelay);
    }
    return true;
}

void QXStickerScene::touchMoved(const eng::Touch& touch) {
    lastTouch = touch.location;
    // Only what the shelf shows can be picked: a touch beside the visible strip finds nothing.
    eng::Rect strip(kShelfX, kShelfY, kShelfWidth, kShelfHeight);
    if (mayPick && touch.location.y - beginLocation.y > kPickRise && strip.contains(beginLocation)) {
        for (const auto& pic : shelfStickers) {
            int t = pic->tag();
            if (t <= kOwnedTag || t > kOwnedTag + kKinds || !pic->boundingBox().contains(beginInShelf)) continue;
            mayPick = false;
            dragged = addPicAtCenter(touch.location.x, touch.location.y, kDraggedZ, t - kOwnedTag + kDraggedTag,
                                     assetName(kOwnedPicture, t - kOwnedTag), this, COORD_GL);
            dragSource = pic;
            // The pick-up takes the touch over: a placed sticker it began on
            // goes back to its place and is not stored.
            if (activeSticker) {
                unschedule("deleteSp");
                activeSticker->setPosition(ontoPage(activeStart));
                activeSticker = nullptr;
            }
            break;
        }
    }
    if (!mayPick && dragged) {
        if (shelf && shelf->touchEnabled()) shelf->setTouchEnabled(false);
        dragged->setPosition(touch.location);
    } else if (activeSticker) {
        unschedule("deleteSp");
        // Never off the screen, where the child could not get it back.
        activeSticker->setPosition(ontoPage(touch.location));
    }
}

void QXStickerScene::touchEnded(const eng::Touch& touch) {
    touchOpen = false;
    if (dragged) {
        // A sticker let go off the page would be lost from sight: refused like one over the shelf.
        if (dragged->boundingBox().contains(touch.location) && dragged->position().y > kPlaceAboveY &&
            onPage(dragged->position())) {
            place(dragged->tag() - kDraggedTag);
        }
        // The copy under the finger is done with either way.
        dragged->setVisible(false);
        dragged->removeFromParent(true);
        if (shelf && !shelf->touchEnabled()) shelf->setTouchEnabled(true);
    }
    // Wherever the finger ends, a placed sticker stays where the child sees
    // it, so that place is stored; one shown clamped keeps its record until moved.
    if (activeSticker) {
        auto kept = storedPlace.find(activeSticker.get());
        if (kept == storedPlace.end() || !(activeSticker->position() == ontoPage(kept->second))) {
            changeSql();
            storedPlace.erase(activeSticker.get());
        }
    }
}

void QXStickerScene::place(int sticker) {
    eng::Sprite* page = pageBackground();
    if (!page || !dragged) return;
    auto pic = addPicAtCenter(dragged->position().x, dragged->position().y, kNewPlacedZ, sticker + kPlacedTag,
                              assetName(kPlacedPicture, sticker), nullptr, COORD_GL);
    // Stock is taken only for a sticker that can really be shown.
    if (!pic) return;
    page->addChild(pic, kNewPlacedZ, sticker + kPlacedTag);
    placedOnShownPage().push_back(pic);
    // Shown only when the stock and the record change with it.
    if (!witeSp(pic, shownPage())) {
        std::erase(placedOnShownPage(), pic);
        pic->removeFromParent(true);
    }
}

void QXStickerScene::changeNum(int tag, int stock) { showStock(tag - kDraggedTag, stock); }

void QXStickerScene::deleteSp(float) {
    unschedule("deleteSp");
    removeDeleteButtons();
    eng::Sprite* page = pageBackground();
    // Only for the sticker of the page the hold began on, while that page shows.
    if (!activeSticker || !page || activePage != shownPage()) return;
    eng::Vec2 at = activeSticker->position();
    eng::Size size = activeSticker->contentSize();
    auto menu = addBtnAtSpriteByTag(at.x + size.width / 2 + kDeleteOffset, at.y + size.height / 2 + kDeleteOffset,
                                    kDeleteZ, kDeleteTag, kDeletePicture, kDeletePressed, page, this, COORD_GL);
    if (menu) placeDeleteButton(menu->childByTag(kDeleteTag).get(), *page);
}

void QXStickerScene::placeDeleteButton(eng::Node* button, const eng::Sprite& page) {
    if (!button || !activeSticker) return;
    // What the button must keep clear of, on the screen.
    std::vector<eng::Rect> taken;
    for (int tag : {kRightArrowTag, kLeftArrowTag, kHomeTag, kShelfBackdropTag}) {
        auto node = childByTag(tag);
        if (!node) continue;
        auto inner = node->childByTag(tag);
        eng::Node* shown = inner ? inner.get() : node.get();
        taken.push_back(
            shown->toWorld().apply(eng::Rect(0, 0, shown->contentSize().width, shown->contentSize().height)));
    }
    const eng::Rect screen(0, 0, kScreenWidth, kScreenHeight);
    const eng::Size size = button->contentSize();
    auto boxAt = [&](eng::Vec2 centre) {
        return eng::Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
    };
    auto fits = [&](eng::Vec2 centre) {
        eng::Rect box = boxAt(centre);
        if (!screen.contains(box.origin) || !screen.contains(eng::Vec2(box.maxX(), box.maxY()))) return false;
        return std::none_of(taken.begin(), taken.end(), [&](const eng::Rect& r) { return r.overlaps(box); });
    };
    // Into the screen, and up above the shelf when it would lie on it.
    auto inside = [&](eng::Vec2 c, bool aboveShelf) {
        c.x = std::clamp(c.x, size.width / 2, kScreenWidth - size.width / 2);
        c.y = std::clamp(c.y, size.height / 2, kScreenHeight - size.height / 2);
        if (aboveShelf) {
            if (auto shelfBack = childByTag(kShelfBackdropTag)) {
                float top = shelfBack->toWorld()
                                .apply(eng::Rect(0, 0, shelfBack->contentSize().width, shelfBack->contentSize().height))
                                .maxY();
                c.y = std::max(c.y, top + size.height / 2 + 1);
            }
        }
        return c;
    };
    eng::Vec2 at = page.toWorld().apply(activeSticker->position());
    eng::Size sticker = activeSticker->contentSize();
    float dx = sticker.width / 2 + kDeleteOffset, dy = sticker.height / 2 + kDeleteOffset;
    // Beyond the upper right corner first, then the other corners.
    const eng::Vec2 corners[] = {at + eng::Vec2(dx, dy), at + eng::Vec2(-dx, dy), at + eng::Vec2(dx, -dy),
                                 at + eng::Vec2(-dx, -dy)};
    std::vector<eng::Vec2> tries(std::begin(corners), std::end(corners));
    for (eng::Vec2 c : corners) tries.push_back(inside(c, false));
    for (eng::Vec2 c : corners) tries.push_back(inside(c, true));
    // Still on a button: pushed just past its nearest side.
    for (eng::Vec2 c : corners) {
        c = inside(c, true);
        eng::Rect box = boxAt(c);
        for (const eng::Rect& r : taken) {
            if (!r.overlaps(box)) continue;
            const float left = r.minX() - box.maxX() - 1, right = r.maxX() - box.minX() + 1;
            const float down = r.minY() - box.maxY() - 1, up = r.maxY() - box.minY() + 1;
            std::vector<eng::Vec2> pushes{{left, 0}, {right, 0}, {0, down}, {0, up}};
            std::sort(pushes.begin(), pushes.end(), [](eng::Vec2 a, eng::Vec2 b) { return a.length() < b.length(); });
            for (eng::Vec2 push : pushes) tries.push_back(c + push);
        }
    }
    for (eng::Vec2 c : tries) {
        if (!fits(c)) continue;
        button->setPosition(page.toLocal(c));
        return;
    }
    button->setPosition(page.toLocal(inside(corners[0], true)));
}

void QXStickerScene::onBtn(eng::Node* sender) {
    BasicLayer::onBtn(sender);
    if (!sender) return;
    // A button took a touch that began while another never ended: that one ends first.
    endOpenTouch();
    switch (sender->tag()) {
        case kDeleteTag:
            if (activeSticker && activePage == shownPage() && findSql()) {
                std::erase(placedOnShownPage(), activeSticker);
                recordOf.erase(activeSticker.get());
                storedPlace.erase(activeSticker.get());
                activeSticker->removeFromParent(true);
            }
            removeDeleteButtons();
            activeSticker = nullptr;
            break;
        case kRightArrowTag:
        case kLeftArrowTag:
            slide(sender->tag());
            break;
        default:
            break;
    }
}

void QXStickerScene::slide(int tag) {
    // One slide at a time, and each arrow only from its own page, so the
    // pages always come to rest a whole screen apart.
    if (sliding || (tag == kRightArrowTag) != onPage1) return;
    sliding = true;
    // A hold that began on this page shows no delete button on the next.
    unschedule("deleteSp");
    if (touchListener && touchListener->enabled()) touchListener->setEnabled(false);
    eng::Vec2 by(tag == kRightArrowTag ? -kScreenWidth : kScreenWidth, 0);
    for (const auto& page : pages) page->runAction(eng::MoveTo::create(kSlideSeconds, page->position() + by));
    for (const auto& arrow : arrows) {
        arrow->runAction(eng::Sequence::create({eng::MoveTo::create(kSlideSeconds, arrow->position() + by),
                                                eng::CallBack::create([this](eng::Node* n) { moveEnd(n); })}));
    }
    if (arrows.empty()) moveEnd(nullptr);
}

void QXStickerScene::moveEnd(eng::Node*) {
    if (touchListener && !touchListener->enabled()) {
        touchListener->setEnabled(true);
        onPage1 = !onPage1;
    }
    sliding = false;
}

// Restores the placed stickers, page by page, kind by kind, record by record.
void QXStickerScene::addStickSp() {
    for (int m = 1; m <= StickerRecords::kPages; ++m) {
        eng::Sprite* page = m == 1 ? bg1.get() : bg2.get();
        SpriteList& placed = m == 1 ? placed1 : placed2;
        if (!page) continue;
        for (const auto& r : StickerRecords::restore(m)) {
            auto pic = addPicAtCenter(r.at.x, r.at.y, kRestoredZ, r.sticker + kPlacedTag,
                                      assetName(kPlacedPicture, r.sticker), page, COORD_GL);
            if (!pic) continue;
            // An older record off the page shows on it, and keeps its place until moved.
            if (!onPage(r.at)) {
                pic->setPosition(ontoPage(r.at));
                storedPlace[pic.get()] = r.at;
            }
            placed.push_back(pic);
            recordOf[pic.get()] = r.record;
        }
    }
}

// The stock, the count and the record change in one store change: a
// sticker is on the page only when all three say so.
bool QXStickerScene::witeSp(const std::shared_ptr<eng::Sprite>& sprite, int page) {
    if (!sprite) return false;
    int n = sprite->tag() - kPlacedTag;
    if (n < 1 || n > kKinds) return false;
    int record = 0, stock = 0;
    switch (StickerRecords::place(n, page, sprite->position(), record, stock)) {
        case StoreOutcome::Written:
        case StoreOutcome::Kept:
            recordOf[sprite.get()] = record;
            changeNum(n + kDraggedTag, stock);
            return true;
        case StoreOutcome::Refused:
            // Spent elsewhere since the shelf was built: the kind shows as not owned.
            eng::Log::print("sticker %d has no stock left to place", n);
            changeNum(n + kDraggedTag, 0);
            return false;
        case StoreOutcome::Failed:
            break;
    }
    return false;
}

int QXStickerScene::ownRecord(const eng::Sprite* sticker) const {
    auto own = recordOf.find(sticker);
    return own == recordOf.end() ? 0 : own->second;
}

bool QXStickerScene::findSql() {
    if (!activeSticker) return false;
    int own = ownRecord(activeSticker.get());
    return deleSql(own - 1, shownPage());
}

bool QXStickerScene::deleSql(int index, int page) {
    if (!activeSticker) return false;
    int n = activeSticker->tag() - kPlacedTag;
    int deleted = 0;
    // Found and deleted in one change, against the records as they are now.
    switch (StickerRecords::remove(n, page, index + 1, recordedPlace(*activeSticker).x, deleted)) {
        case StoreOutcome::Written:
        case StoreOutcome::Kept:
            break;
        case StoreOutcome::Refused:
            return true;  // no record of it: it goes from the screen as from the store
        case StoreOutcome::Failed:
            return false;  // the store keeps it, so the page does too
    }
    // The copies stored after the deleted one moved down by one number.
    for (const auto& other : page == 1 ? placed1 : placed2) {
        if (other->tag() != activeSticker->tag()) continue;
        auto it = recordOf.find(other.get());
        if (it != recordOf.end() && it->second > deleted) --it->second;
    }
    return true;
}

void QXStickerScene::changeSql() {
    if (!activeSticker) return;
    int page = shownPage();
    int n = activeSticker->tag() - kPlacedTag;
    eng::Vec2 to = activeSticker->position();
    if (to == activeStart) return;  // not moved: the record already says so
    int record = 0;
    switch (StickerRecords::move(n, page, ownRecord(activeSticker.get()), activeStart.x, to, record)) {
        case StoreOutcome::Written:
        case StoreOutcome::Kept:
            recordOf[activeSticker.get()] = record;
            return;
        case StoreOutcome::Refused:
        case StoreOutcome::Failed:
            // The store still has it at its old place, so that is where it shows.
            activeSticker->setPosition(ontoPage(activeStart));
            return;
    }
}
