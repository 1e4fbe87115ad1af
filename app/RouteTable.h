#pragma once

// Which scene class each route starts; one line per scene.
class RouteTable {
public:
    static void install();
};
