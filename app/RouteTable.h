#pragma once

// Fills the scene routes from the scene table.
class RouteTable {
public:
    static void install();
};
