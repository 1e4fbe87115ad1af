// Lists, for the browser's packer, every file each scene can ask for, as JSON:
//     {"reward": [...], "scenes": [{"route": "Map", "popUp": 0, "firstFrame": [...],
//       "pictures": [...], "names": [...]}, ...]}
// (firstFrame: the pictures of its first frame and its music; pictures: every picture it shows)
// The names come from the scene descriptors, so the page fetches what the
// scenes declare and nothing is listed twice by hand. Run with the asset
// folder, whose particle files name the pictures they draw with.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "framework/BasicLayer.h"
#include "framework/SceneDescriptor.h"

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}

std::string list(const std::vector<std::string>& names) {
    std::string out = "[";
    for (const auto& n : names) out += (out.size() > 1 ? "," : "") + quoted(n);
    return out + "]";
}

std::vector<std::string> pictures(const SceneDescriptor& d) {
    std::vector<std::string> out = d.preloadList();
    if (d.assets) {
        auto a = d.assets();
        out.insert(out.end(), a.onDemand.begin(), a.onDemand.end());
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ASSET_FOLDER\n", argv[0]);
        return 2;
    }
    eng::Files::setAssetRoots({argv[1]});
    std::string out = "{\"reward\":" + list(BasicLayer::rewardAssetNames()) + ",\"scenes\":[";
    bool first = true;
    for (const SceneDescriptor* d : SceneDescriptor::all()) {
        std::vector<std::string> firstFrame = d->assets ? d->assets().firstFrame : std::vector<std::string>{};
        // Its music starts with its first frame.
        if (!d->music.empty()) firstFrame.push_back(d->music);
        out += std::string(first ? "" : ",") + "{\"route\":" + quoted(d->route) +
               ",\"popUp\":" + std::to_string(d->popUp) + ",\"firstFrame\":" + list(firstFrame) +
               ",\"pictures\":" + list(pictures(*d)) + ",\"names\":" + list(d->assetNames()) + "}";
        first = false;
    }
    std::printf("%s]}\n", out.c_str());
    return 0;
}
