/*
 * Clears the scene routes, then sets one from each table entry.
 */
#include "app/RouteTable.h"

#include "app/SceneTable.h"
#include "framework/SceneRoutes.h"

void RouteTable::install() {
    SceneRoutes::clear();
    for (const auto& entry : SceneTable::entries()) SceneRoutes::set(entry.route, entry.scene);
}
