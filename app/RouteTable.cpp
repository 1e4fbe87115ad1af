#include "app/RouteTable.h"

#include "framework/SceneRoutes.h"
#include "games/find_goods/QXFindGoodsScene.h"
#include "map/QXMainScene.h"

void RouteTable::install() {
    SceneRoutes::clear();
    SceneRoutes::set(Route::Map, &QXMainScene::scene);
    SceneRoutes::set(Route::FindGoods, &QXFindGoodsScene::scene);
}
