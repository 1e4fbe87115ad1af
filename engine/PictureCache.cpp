#include "engine/PictureCache.h"

#include <atomic>
#include <thread>

#include "engine/Files.h"

namespace eng {

std::shared_ptr<Texture> PictureCache::make(const std::string& file, std::shared_ptr<Image> image) {
    if (!image) return nullptr;
    auto tex = std::make_shared<Texture>(file, std::move(image));
    textures_[file] = tex;
    return tex;
}

std::shared_ptr<Texture> PictureCache::load(const std::string& file) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second;
    if (!decoder_) return nullptr;
    std::string path = Files::fullPath(file);
    if (path.empty()) return nullptr;
    return make(file, decoder_->decode(path));
}

size_t PictureCache::preload(const std::vector<std::string>& files) {
    std::vector<std::string> todo;
    std::vector<std::string> paths;
    for (const auto& f : files) {
        if (textures_.count(f)) continue;
        std::string p = Files::fullPath(f);
        if (p.empty()) continue;
        todo.push_back(f);
        paths.push_back(p);
    }
    std::vector<std::shared_ptr<Image>> images(todo.size());
    if (decoder_) {
        int n = std::min<int>(workers_, static_cast<int>(todo.size()));
        if (n <= 1) {
            for (size_t i = 0; i < todo.size(); ++i) images[i] = decoder_->decode(paths[i]);
        } else {
            // Workers only decode; the cache itself is touched on this thread.
            std::atomic<size_t> next{0};
            std::vector<std::thread> pool;
            for (int w = 0; w < n; ++w) {
                pool.emplace_back([&] {
                    for (size_t i; (i = next.fetch_add(1)) < paths.size();) images[i] = decoder_->decode(paths[i]);
                });
            }
            for (auto& t : pool) t.join();
        }
    }
    for (size_t i = 0; i < todo.size(); ++i) make(todo[i], std::move(images[i]));
    size_t cached = 0;
    for (const auto& f : files) cached += textures_.count(f);
    return cached;
}

std::vector<std::string> PictureCache::names() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : textures_) out.push_back(k);
    return out;
}

void PictureCache::removeUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.use_count() == 1) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void PictureCache::removeAll() { textures_.clear(); }

}  // namespace eng
