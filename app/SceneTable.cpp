/*
 * Holds the scene rows in one constant table and finds a row by walking it in order, so the first
 * match would win if a route stood twice.
 */
#include "app/SceneTable.h"

#include "games/bath/QXBathScene.h"
#include "games/clear_droppings/QXClearShitScene.h"
#include "games/dots/QXDigitalScene.h"
#include "games/find_food/QXFindFoodScene.h"
#include "games/find_goods/QXFindGoodsScene.h"
#include "map/QXMainScene.h"
#include "stickers/QXStickerScene.h"

const std::vector<SceneEntry>& SceneTable::entries() {
    // Built on the first call and unchanged afterwards, so the returned reference, and the
    // pointers find() takes into it, stay good until the program ends.
    static const std::vector<SceneEntry> table = {
        {Route::Map, &QXMainScene::scene, &QXMainScene::assetNames, "QXMainScene"},
        {Route::ClearShit, &QXClearShitScene::scene, &QXClearShitScene::assetNames, "QXClearShitScene"},
        {Route::Bath, &QXBathScene::scene, &QXBathScene::assetNames, "QXBathScene"},
        {Route::FindGoods, &QXFindGoodsScene::scene, &QXFindGoodsScene::assetNames, "QXFindGoodsScene"},
        {Route::FindFood, &QXFindFoodScene::scene, &QXFindFoodScene::assetNames, "QXFindFoodScene"},
        {Route::Digital, &QXDigitalScene::scene, &QXDigitalScene::assetNames, "QXDigitalScene"},
        {Route::Stickers, &QXStickerScene::scene, &QXStickerScene::assetNames, "QXStickerScene"},
    };
    return table;
}

const SceneEntry* SceneTable::find(Route route) {
    for (const auto& e : entries()) {
        // The loop variable must stay a reference: the address of a copy would dangle.
        if (e.route == route) return &e;
    }
    return nullptr;
}
