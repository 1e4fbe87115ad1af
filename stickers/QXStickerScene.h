#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ButtonMenu.h"
#include "engine/Geometry.h"
#include "engine/ScrollView.h"
#include "engine/ScrollViewDelegate.h"
#include "engine/Sprite.h"
#include "engine/TouchListener.h"
#include "framework/SceneFactory.h"

// The sticker book: two pages that slide side by side and a scrolling shelf
// of the 19 sticker kinds with their stock. Owned stickers are dragged up
// onto a page, moved and deleted there; their places are kept in the store.
class QXStickerScene : public SceneFactory<QXStickerScene>, public eng::ScrollViewDelegate {
public:
    // Tags. The page 1 background and the shelf share tag 0.
    static constexpr int kPage1Tag = 0;
    static constexpr int kShelfTag = 0;
    static constexpr int kPage2Tag = 1;
    static constexpr int kShelfBackdropTag = 2;
    static constexpr int kRightArrowTag = 3;
    static constexpr int kLeftArrowTag = 4;
    static constexpr int kDeleteTag = 5;  // on the page background
    static constexpr int kHomeTag = 6;
    // Tag offsets per sticker kind n.
    static constexpr int kSignTag = 10;       // n + 10: the stock sign, on the shelf content
    static constexpr int kNotOwnedTag = 100;  // n + 100: shelf picture without stock
    static constexpr int kOwnedTag = 200;     // n + 200: shelf picture with stock
    static constexpr int kPlacedTag = 300;    // n + 300: on a page background
    static constexpr int kDraggedTag = 400;   // n + 400: being dragged, on the scene
    static constexpr int kDigitTag = 500;     // n + 500 + 100 j: digit j of the stock
    static constexpr int kDigitTagStep = 100;

    static constexpr int kKinds = 19;

    // Layout.
    static constexpr float kScreenWidth = 1024;
    static constexpr float kScreenHeight = 768;
    static constexpr float kPageY = 384;
    static constexpr float kPage1X = 512;
    static constexpr float kPage2X = 1536;
    static constexpr float kBackdropX = 514.5f;
    static constexpr float kBackdropY = 84;
    static constexpr float kRightArrowX = 971;
    static constexpr float kLeftArrowX = 1076;
    static constexpr float kArrowY = 429.5f;
    static constexpr int kArrowZ = 2;
    static constexpr int kDeleteZ = 1;
    static constexpr int kRestoredZ = 1;
    static constexpr int kNewPlacedZ = 0;
    static constexpr int kDraggedZ = 2;
    static constexpr float kShelfX = 161;  // lower-left corner of the visible area
    static constexpr float kShelfY = 14;
    static constexpr float kShelfWidth = 703;
    static constexpr float kShelfHeight = 146;
    static constexpr float kShelfContentWidth = 3610;
    static constexpr float kShelfPictureY = 68;  // in shelf content coordinates
    static constexpr float kShelfFirstGap = 60;
    static constexpr float kShelfGap = 80;
    static constexpr float kLabelY = 30;
    static constexpr float kSignDx = 5;    // from the picture's right edge
    static constexpr float kDigitDx = 20;  // first digit, from the picture's right edge
    static constexpr float kDigitStep = 12;
    static constexpr float kDeleteOffset = 20;  // beyond the sticker's upper right corner

    // Rules of the drag and the timers.
    static constexpr float kPickRise = 10;      // the finger must rise more than this to pick up
    static constexpr float kPlaceAboveY = 160;  // a sticker let go at or below this stays off the page
    static constexpr float kSlideSeconds = 1.0f;
    static constexpr float kDeleteDelay = 1.0f;

    static constexpr const char* kMusic = "music/zoo_stick_bgm.mp3";
    static constexpr const char* kPage1Picture = "stickRes/s_bg1.png";
    static constexpr const char* kPage2Picture = "stickRes/s_bg2.png";
    static constexpr const char* kBackdropPicture = "stickRes/s_bg3.png";
    static constexpr const char* kRightArrow = "stickRes/s_jt1.png";
    static constexpr const char* kRightArrowPressed = "stickRes/s_jt2.png";
    static constexpr const char* kLeftArrow = "stickRes/s_jt3.png";
    static constexpr const char* kLeftArrowPressed = "stickRes/s_jt4.png";
    static constexpr const char* kDeletePicture = "stickRes/s_sc1.png";
    static constexpr const char* kDeletePressed = "stickRes/s_sc2.png";
    static constexpr const char* kOwnedPicture = "stickRes/s_pic%d.png";
    static constexpr const char* kNotOwnedPicture = "stickRes/s_pic_y%d.png";
    static constexpr const char* kPlacedPicture = "stickRes/s_stick%d.png";
    static constexpr const char* kSignPicture = "stickRes/s_num10.png";
    static constexpr const char* kDigitPicture = "stickRes/s_num%c.png";

    using SpriteList = std::vector<std::shared_ptr<eng::Sprite>>;

    void createBg();
    void createScrollView();

    void scrolled(eng::ScrollView* view) override;
    void zoomed(eng::ScrollView* view) override;

    bool touchBegan(const eng::Touch& touch) override;
    void touchMoved(const eng::Touch& touch) override;
    void touchEnded(const eng::Touch& touch) override;

    void onBtn(eng::Node* sender) override;
    void moveEnd(eng::Node* sender);
    void deleteSp(float dt);
    // Shows the stock left of sticker tag - 400 on its shelf entry.
    void changeNum(int tag, int stock);

    // The placement records. Each change is one store change; what the store
    // refuses is undone on screen.
    void addStickSp();
    // Places: the stock one down and the record appended, or (false) neither.
    bool witeSp(const std::shared_ptr<eng::Sprite>& sprite, int page);
    // Deletes the active sticker's record; false when the store keeps it.
    bool findSql();
    bool deleSql(int index, int page);
    // Stores the active sticker's new place, or puts it back where it began.
    void changeSql();

    std::shared_ptr<eng::Sprite> bg1;
    std::shared_ptr<eng::Sprite> bg2;
    std::shared_ptr<eng::ScrollView> shelf;
    SpriteList shelfStickers;
    SpriteList placed1;
    SpriteList placed2;
    SpriteList pages;
    std::vector<std::shared_ptr<eng::ButtonMenu>> arrows;
    std::shared_ptr<eng::Sprite> dragged;
    std::shared_ptr<eng::Sprite> activeSticker;
    eng::Vec2 beginInShelf;
    eng::Vec2 beginLocation;
    bool mayPick = false;
    bool onPage1 = false;
    std::shared_ptr<eng::Sprite> dragSource;
    eng::Vec2 activeStart;
    // A slide runs; arrow presses wait until it has ended.
    bool sliding = false;

    // The page the last touch began on, whose sticker a delete button is for.
    int activePage = 1;
    // A touch has begun and not ended yet; where it was last seen.
    bool touchOpen = false;
    eng::Vec2 lastTouch;
    // Restored stickers shown clamped onto the page, with the place their
    // record holds; the record is rewritten only when the sticker is moved.
    std::unordered_map<const eng::Node*, eng::Vec2> storedPlace;

    // The record number (from 1) each placed sticker was restored or stored
    // as, so copies of one kind with the same x keep to their own records.
    std::unordered_map<const eng::Node*, int> recordOf;

private:
    int shownPage() const { return onPage1 ? 1 : 2; }
    eng::Sprite* pageBackground() const { return onPage1 ? bg1.get() : bg2.get(); }
    SpriteList& placedOnShownPage() { return onPage1 ? placed1 : placed2; }
    void removeDeleteButtons();
    // The nearest point whose sticker centre stays on the screen.
    static eng::Vec2 ontoPage(eng::Vec2 p);
    static bool onPage(eng::Vec2 p);
    // Where the sticker's record says it is.
    eng::Vec2 recordedPlace(const eng::Sprite& sticker) const;
    // A touch that never ended ends where it was last seen.
    void endOpenTouch();
    // Moves the delete button to a corner of the sticker where all of it is
    // on the screen and clear of the arrows, the home button and the shelf.
    void placeDeleteButton(eng::Node* button, const eng::Sprite& page);
    void place(int sticker);
    void slide(int tag);
    void showStock(int sticker, int stock);
    // The record number this visit knows a placed sticker by; 0 when none.
    int ownRecord(const eng::Sprite* sticker) const;

protected:
    void build() override;
    void release() override;
};
