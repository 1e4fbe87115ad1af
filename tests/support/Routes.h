#pragma once
#include <string>

// The routes the tests ask for by name, as the scenes' descriptors register them.
namespace Route {
inline const std::string Map = "Map";
inline const std::string FindGoods = "FindGoods";
inline const std::string FindFood = "FindFood";
inline const std::string ClearShit = "ClearShit";
inline const std::string Bath = "Bath";
inline const std::string Digital = "Digital";
inline const std::string Stickers = "Stickers";
}  // namespace Route
