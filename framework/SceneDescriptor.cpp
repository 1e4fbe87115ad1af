/*
 * Keeps the scene descriptors in one map keyed by route and answers lookups from it. Add fills the
 * map, normally while static objects are being initialised, and the lookups hand out pointers into
 * it. The two list methods call the descriptor's assets function afresh and flatten its result
 * into plain names.
 */
#include "framework/SceneDescriptor.h"

#include <algorithm>
#include <map>

#include "engine/Files.h"
#include "engine/PropertyList.h"

namespace {

// Being local to the function, the map is built on first use, so an Add in another source file can
// run before this file's own statics exist.
std::map<std::string, SceneDescriptor>& registry() {
    static std::map<std::string, SceneDescriptor> all;
    return all;
}

// The picture a particle file draws its particles with, or empty.
std::string particlePicture(const std::string& file) {
    std::string path = eng::Files::fullPath(file);
    if (path.empty()) return {};
    auto desc = eng::PropertyList::load(path);
    return desc ? desc->text("texture") : std::string();
}

}  // namespace

SceneDescriptor::Add::Add(SceneDescriptor descriptor) {
    std::string key = descriptor.route;
    registry()[key] = std::move(descriptor);
}

// Map nodes do not move, so these pointers survive later registrations; replacing a route's
// descriptor changes what they point to in place.
std::vector<const SceneDescriptor*> SceneDescriptor::all() {
    std::vector<const SceneDescriptor*> out;
    for (const auto& entry : registry()) out.push_back(&entry.second);
    return out;
}

const SceneDescriptor* SceneDescriptor::find(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}

// Scans in route order, so a class registered under two routes yields the one whose route sorts
// first.
const SceneDescriptor* SceneDescriptor::forClass(const std::string& name) {
    for (const auto& entry : registry()) {
        if (entry.second.className == name) return &entry.second;
    }
    return nullptr;
}

std::vector<const SceneDescriptor*> SceneDescriptor::games() {
    std::vector<const SceneDescriptor*> out;
    for (const auto& entry : registry()) {
        if (entry.second.popUp > 0) out.push_back(&entry.second);
    }
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->popUp < b->popUp; });
    return out;
}

// Pictures marked onDemand or opensOnOneOf are left out. A particle file that is not found, cannot
// be loaded or names no texture adds nothing.
std::vector<std::string> SceneDescriptor::preloadList() const {
    if (!assets) return {};
    SceneAssets a = assets();
    std::vector<std::string> out = std::move(a.firstFrame);
    out.insert(out.end(), a.rest.begin(), a.rest.end());
    for (const auto& p : a.particles) {
        if (auto picture = particlePicture(p); !picture.empty()) out.push_back(picture);
    }
    return out;
}

// Music and effects are added even when no assets function is set. Names are not merged, so one
// listed twice appears twice.
std::vector<std::string> SceneDescriptor::assetNames() const {
    std::vector<std::string> out = preloadList();
    if (assets) {
        SceneAssets a = assets();
        out.insert(out.end(), a.onDemand.begin(), a.onDemand.end());
        out.insert(out.end(), a.particles.begin(), a.particles.end());
        out.insert(out.end(), a.sounds.begin(), a.sounds.end());
    }
    if (!music.empty()) out.push_back(music);
    out.insert(out.end(), effects.begin(), effects.end());
    return out;
}
