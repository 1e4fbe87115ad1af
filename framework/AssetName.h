#pragma once
#include <string>

// An asset's name from its printf pattern, such as "mainRes/m_bg%d.png" with 3.
std::string assetName(const char* pattern, int a, int b = 0);
