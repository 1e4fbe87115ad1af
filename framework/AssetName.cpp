/*
 * Fills a printf pattern with two numbers; names are cut at 255 characters.
 */
#include "framework/AssetName.h"

#include <cstdio>

std::string assetName(const char* pattern, int a, int b) {
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}
