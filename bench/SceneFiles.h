#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Scene.h"

class BenchWorld;

// The picture files a scene decodes, and the floor of any switch into it:
// the same files decoded on a few threads with nothing else done.
class SceneFiles {
public:
    // The files a scene's entry decodes, first frame and background alike,
    // entered after a cleared world; `restore` is the decoder set afterwards.
    static std::vector<std::string> of(BenchWorld& world, const std::function<std::shared_ptr<eng::Scene>()>& make,
                                       const std::shared_ptr<eng::PictureDecoder>& restore);
    // The files decoded from here on while `body` runs.
    static std::vector<std::string> during(const std::function<void()>& body,
                                           const std::shared_ptr<eng::PictureDecoder>& restore);
    // Waits until every cached picture has its pixels, as a scene's full preload did.
    static void complete();
    // The files decoded on `threads` threads at once.
    static void decode(eng::PictureDecoder& decoder, const std::vector<std::string>& files, int threads,
                       std::vector<std::shared_ptr<eng::Image>>& out);
};
