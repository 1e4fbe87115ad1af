#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ButtonMenu.h"
#include "engine/Geometry.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "framework/SceneFactory.h"

// Find the goods: one of three pictures hides three or four items; a tray of
// panels slides up showing each item unfound, and every tap on an item swaps
// its panel to the found look. The reward opens a second after the last find.
class QXFindGoodsScene : public SceneFactory<QXFindGoodsScene> {
public:
    static constexpr int kTrayTag = 3;
    static constexpr int kPanelTag = 4;
    static constexpr int kHomeTag = 6;
    static constexpr int kFirstItemTag = 41;  // item k's button and menu: 40 + k
    static constexpr int kLastItemTag = 49;
    static constexpr int kHintTagOffset = 10;  // the pulsing copy of item button t: t + 10

    static constexpr const char* kMusic = "music/zoo_game1_bgm.mp3";
    static constexpr int kLevels = 3;
    // Every picture level 0 … 2 shows, its background first.
    static std::vector<std::string> levelPictures(int level);

    void createBg();
    void addPointArr(int level);
    void moveEnd(eng::Node* node);
    void tiShi(float dt);
    void scaleEnd(eng::Node* node);
    void onBtn(eng::Node* sender) override;
    void gameOver(float dt);

    // Panels' pictures still unfound, and the item buttons still to find, in item order.
    std::vector<std::shared_ptr<eng::Sprite>> targetVec;
    std::vector<std::shared_ptr<eng::ButtonMenu>> menuVec;
    std::vector<eng::Vec2> pointArr;  // item centres of the chosen picture
    int level = 0;                    // which picture, 0..2

protected:
    void build() override;
};
