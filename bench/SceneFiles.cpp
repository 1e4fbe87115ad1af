/*
 * Finds out which picture files a scene decodes, and decodes a list of files with nothing else
 * done. For the finding, a decoder that notes each path is set in the Director's picture cache,
 * the scene runs, and the caller's decoder is put back. The plain decoding shares the list out
 * among threads and keeps the images in the order of the files.
 */
#include "SceneFiles.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "BenchWorld.h"
#include "engine/Director.h"
#include "platform/PngPictureDecoder.h"

namespace {

// Passes decoding on and notes every file it was asked for.
class NotingDecoder : public eng::PictureDecoder {
public:
    std::shared_ptr<eng::Image> decode(const std::string& path) override {
        {
            // Several threads may decode at once, so the list is guarded. The lock ends before the
            // decoding itself, which can then still run in parallel.
            std::lock_guard<std::mutex> lock(mutex_);
            paths.push_back(path);
        }
        return inner_.decode(path);
    }
    std::vector<std::string> paths;

private:
    std::mutex mutex_;
    platform::PngPictureDecoder inner_;
};

}  // namespace

std::vector<std::string> SceneFiles::during(const std::function<void()>& body,
                                            const std::shared_ptr<eng::PictureDecoder>& restore) {
    auto& pictures = eng::Director::instance().pictures();
    auto noting = std::make_shared<NotingDecoder>();
    pictures.setDecoder(noting);
    body();
    pictures.setDecoder(restore);
    return noting->paths;
}

std::vector<std::string> SceneFiles::of(BenchWorld& world, const std::function<std::shared_ptr<eng::Scene>()>& make,
                                        const std::shared_ptr<eng::PictureDecoder>& restore) {
    world.clear();
    auto files = during(
        [&] {
            world.run(make());
            BenchWorld::frame();
            // Waits inside the body, so that pictures decoded in the background are noted before
            // the list is copied.
            complete();
        },
        restore);
    world.clear();
    return files;
}

void SceneFiles::complete() {
    auto& pictures = eng::Director::instance().pictures();
    // Holds the textures until finish returns, as that is given raw pointers only.
    std::vector<std::shared_ptr<eng::Texture>> all;
    for (const auto& n : BenchWorld::picturesAskedFor()) {
        if (auto t = pictures.load(n)) all.push_back(t);
    }
    std::vector<eng::Texture*> raw;
    for (auto& t : all) raw.push_back(t.get());
    pictures.finish(raw);
}

void SceneFiles::decode(eng::PictureDecoder& decoder, const std::vector<std::string>& files, int threads,
                        std::vector<std::shared_ptr<eng::Image>>& out) {
    out.assign(files.size(), nullptr);
    std::atomic<size_t> next{0};
    auto work = [&] {
        // Each index goes to one thread, so no two write the same slot, and out keeps its size
        // meanwhile. An index past the end stops a thread.
        for (size_t i; (i = next.fetch_add(1)) < files.size();) out[i] = decoder.decode(files[i]);
    };
    std::vector<std::thread> helpers;
    // Counts from 1 because the calling thread works too: 4 threads means three helpers.
    for (int i = 1; i < threads; ++i) helpers.emplace_back(work);
    work();
    for (auto& t : helpers) t.join();
}
