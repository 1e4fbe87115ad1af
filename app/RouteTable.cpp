#include "app/RouteTable.h"

#include "framework/SceneRoutes.h"
#include "map/QXMainScene.h"

void RouteTable::install() {
    SceneRoutes::clear();
    SceneRoutes::set(Route::Map, &QXMainScene::scene);
}
