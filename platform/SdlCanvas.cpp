#include "platform/SdlCanvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Director.h"
#include "engine/Log.h"

namespace platform {

namespace {

// What a texture's backend handle points at: one SDL texture per canvas
// that has drawn it (the window and a screenshot canvas may both do so).
struct Binding {
    std::weak_ptr<SdlCanvas::Owner> owner;
    SDL_Texture* texture;
    bool filled;  // false while made ahead of the picture's pixels
};
struct Bindings {
    std::vector<Binding> entries;
};

void destroyBindings(void* handle) {
    auto* b = static_cast<Bindings*>(handle);
    for (auto& e : b->entries) {
        // A canvas that is gone has already destroyed its textures.
        if (auto owner = e.owner.lock()) {
            owner->textures.erase(e.texture);
            SDL_DestroyTexture(e.texture);
        }
    }
    delete b;
}

Uint8 channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, bool releasePixels)
    : renderer_(renderer), releasePixels_(releasePixels), owner_(std::make_shared<Owner>()) {
    owner_->renderer = renderer;
    // Textures are made with the scale quality asked for when they are made.
    const char* quality = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    std::string q = quality ? quality : "";
    smooth_ = q == "linear" || q == "1" || q == "best" || q == "2" ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
}

SdlCanvas::~SdlCanvas() {
    for (SDL_Texture* t : owner_->textures) SDL_DestroyTexture(t);
    owner_->textures.clear();
}

void SdlCanvas::beginFrame(eng::Size design, SDL_Color background) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    design_ = design.width > 0 && design.height > 0 ? design : eng::Size(1024, 768);
    scaleX_ = static_cast<float>(w) / design_.width;
    scaleY_ = static_cast<float>(h) / design_.height;
    clips_.clear();
    clipped_ = false;
    limited_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    background_ = background;
    clearPending_ = true;
    covered_.clear();
    cleared_ = 0;
}

void SdlCanvas::limitTo(const eng::Rect& area) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_FPoint a = toPixels(eng::Vec2(area.minX(), area.maxY()));
    SDL_FPoint b = toPixels(eng::Vec2(area.maxX(), area.minY()));
    // Rounded outwards, and a pixel more for a smoothed edge's last row.
    int x0 = std::clamp(static_cast<int>(std::floor(a.x)) - 1, 0, w);
    int y0 = std::clamp(static_cast<int>(std::floor(a.y)) - 1, 0, h);
    int x1 = std::clamp(static_cast<int>(std::ceil(b.x)) + 1, 0, w);
    int y1 = std::clamp(static_cast<int>(std::ceil(b.y)) + 1, 0, h);
    limit_ = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    limited_ = true;
    applyClip();
}

void SdlCanvas::endFrame() {
    clearRest();
    SDL_RenderFlush(renderer_);
}

void SdlCanvas::clearRest() {
    if (!clearPending_) return;
    clearPending_ = false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // A clear ignores the clip: within a limit the clear is a fill.
    SDL_Rect output = limited_ ? limit_ : SDL_Rect{0, 0, w, h};
    SDL_RenderSetClipRect(renderer_, limited_ ? &limit_ : nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, background_.r, background_.g, background_.b, background_.a);
    if (covered_.empty() && !limited_) {
        SDL_RenderClear(renderer_);
        cleared_ = static_cast<long>(w) * h;
    } else if (covered_.empty()) {
        if (output.w > 0 && output.h > 0) SDL_RenderFillRect(renderer_, &output);
        cleared_ = static_cast<long>(output.w) * output.h;
    } else {
        // The edges of the covered rectangles cut the output into cells;
        // a cell inside none of them is cleared.
        std::erase_if(covered_, [&](SDL_Rect& r) { return SDL_IntersectRect(&r, &output, &r) != SDL_TRUE; });
        std::vector<int> xs{output.x, output.x + output.w}, ys{output.y, output.y + output.h};
        for (const SDL_Rect& r : covered_) {
            xs.insert(xs.end(), {r.x, r.x + r.w});
            ys.insert(ys.end(), {r.y, r.y + r.h});
        }
        for (auto* v : {&xs, &ys}) {
            std::sort(v->begin(), v->end());
            v->erase(std::unique(v->begin(), v->end()), v->end());
        }
        std::vector<SDL_Rect> fills;
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                SDL_Point mid{xs[i], ys[j]};
                bool inside = std::any_of(covered_.begin(), covered_.end(),
                                          [&](const SDL_Rect& r) { return SDL_PointInRect(&mid, &r) == SDL_TRUE; });
                if (inside) continue;
                SDL_Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                // Runs of cells in a row become one rectangle.
                if (!fills.empty() && fills.back().y == cell.y && fills.back().x + fills.back().w == cell.x &&
                    fills.back().h == cell.h) {
                    fills.back().w += cell.w;
                } else {
                    fills.push_back(cell);
                }
            }
        }
        for (const SDL_Rect& f : fills) cleared_ += static_cast<long>(f.w) * f.h;
        if (!fills.empty()) SDL_RenderFillRects(renderer_, fills.data(), static_cast<int>(fills.size()));
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    applyClip();
}

bool SdlCanvas::wholePixels(const SDL_FRect& dst, SDL_Rect& whole) {
    // Renderers round a fractional edge their own ways; a whole-pixel one they all fill the same.
    float v[4] = {dst.x, dst.y, dst.x + dst.w, dst.y + dst.h};
    int px[4];
    for (int i = 0; i < 4; ++i) {
        float r = std::round(v[i]);
        if (std::fabs(v[i] - r) > 1e-3f || std::fabs(r) > 1e6f) return false;
        px[i] = static_cast<int>(r);
    }
    whole = SDL_Rect{px[0], px[1], px[2] - px[0], px[3] - px[1]};
    return whole.w > 0 && whole.h > 0;
}

bool SdlCanvas::exactPixels(const SDL_FRect& dst, SDL_Rect& out) const {
    SDL_Rect whole;
    if (!wholePixels(dst, whole)) return false;
    if (!clipped_) {
        out = whole;
        return true;
    }
    return SDL_IntersectRect(&whole, &clipPixels_, &out) == SDL_TRUE;
}

SDL_FPoint SdlCanvas::toPixels(eng::Vec2 p) const {
    return SDL_FPoint{p.x * scaleX_, (design_.height - p.y) * scaleY_};
}

SDL_Texture* SdlCanvas::newTexture(eng::Texture& texture, int width, int height, bool filled) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    owner_->textures.insert(t);
    auto* b = static_cast<Bindings*>(texture.backendHandle());
    if (!b) {
        b = new Bindings;
        texture.setBackendHandle(b, destroyBindings);
    }
    b->entries.push_back(Binding{owner_, t, filled});
    return t;
}

void SdlCanvas::makeRoomFor(eng::Texture& texture) {
    auto* b = static_cast<Bindings*>(texture.backendHandle());
    if (b &&
        std::any_of(b->entries.begin(), b->entries.end(), [&](const Binding& e) { return e.owner.lock() == owner_; }))
        return;
    // Making a texture clears its memory, for a full-screen picture a good
    // share of its decode time: done now, that is off the frame's wait.
    if (texture.width() > 0 && texture.height() > 0) newTexture(texture, texture.width(), texture.height(), false);
}

SDL_Texture* SdlCanvas::textureFor(eng::Texture& texture) {
    // Still decoding: its pixels are needed now.
    if (texture.pending()) eng::Director::instance().pictures().finish(texture);
    Binding* mine = nullptr;
    if (auto* b = static_cast<Bindings*>(texture.backendHandle())) {
        std::erase_if(b->entries, [](const Binding& e) { return e.owner.expired(); });
        for (auto& e : b->entries) {
            if (e.owner.lock() == owner_) mine = &e;
        }
    }
    if (mine && mine->filled) return mine->texture;
    const eng::Image* img = texture.image();
    if (!img) {
        // A picture whose decoding failed has been named already.
        if (!texture.failed() && reported_.insert(texture.file()).second)
            eng::Log::print("picture has no pixels to draw :%s", texture.file().c_str());
        return nullptr;
    }
    if (mine) {
        int w = 0, h = 0;
        SDL_QueryTexture(mine->texture, nullptr, nullptr, &w, &h);
        // Made at a size the pixels do not have: made again.
        if (w != img->width() || h != img->height()) {
            SDL_Texture* wrong = mine->texture;
            std::erase_if(static_cast<Bindings*>(texture.backendHandle())->entries,
                          [&](const Binding& e) { return e.texture == wrong; });
            owner_->textures.erase(wrong);
            SDL_DestroyTexture(wrong);
            mine = nullptr;
        }
    }
    SDL_Texture* t = mine ? mine->texture : newTexture(texture, img->width(), img->height(), true);
    if (mine) mine->filled = true;
    if (!t) {
        if (reported_.insert(texture.file()).second)
            eng::Log::print("picture cannot be drawn :%s (%s)", texture.file().c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, img->pixels(), img->pitch());
    if (releasePixels_) texture.releaseImage();
    return t;
}

void SdlCanvas::drawPicture(eng::Texture& texture, const eng::Rect& src, const eng::Rect& dst, bool flipX,
                            const eng::Color& tint, float rotationDegrees) {
    if (nothingShows()) return;
    SDL_Texture* t = textureFor(texture);
    if (!t) return;
    SDL_Rect s{static_cast<int>(std::lround(src.origin.x)), static_cast<int>(std::lround(src.origin.y)),
               static_cast<int>(std::lround(src.size.width)), static_cast<int>(std::lround(src.size.height))};
    if (s.w <= 0 || s.h <= 0) return;
    SDL_FPoint topLeft = toPixels(eng::Vec2(dst.minX(), dst.maxY()));
    SDL_FRect d{topLeft.x, topLeft.y, dst.size.width * scaleX_, dst.size.height * scaleY_};
    // An opaque picture at full opacity hides what is under it: no blending,
    // and while the frame is still uncleared, no clear under it either.
    bool hides = texture.opaque() && channel(tint.a) == 255;
    SDL_Rect fills;
    if (clearPending_ && !(hides && rotationDegrees == 0 && exactPixels(d, fills))) clearRest();
    if (clearPending_) covered_.push_back(fills);
    // A picture of whole pixels lands on whole pixels, where the software
    // renderer puts it; a GL renderer would blur it over half pixels. (One
    // judged above to cover whole pixels already sits on them.)
    if (rotationDegrees == 0 && d.w == std::trunc(d.w) && d.h == std::trunc(d.h)) {
        d.x = std::trunc(d.x);
        d.y = std::trunc(d.y);
    }
    // At its own size on whole pixels a picture shows its own pixels however it
    // is sampled, and smoothing costs a software renderer 40 % more.
    SDL_Rect whole;
    bool ownSize = std::fabs(d.w - static_cast<float>(s.w)) < 1e-3f && std::fabs(d.h - static_cast<float>(s.h)) < 1e-3f;
    SDL_ScaleMode mode = ownSize && rotationDegrees == 0 && wholePixels(d, whole) ? SDL_ScaleModeNearest : smooth_;
    SDL_ScaleMode was = mode;
    SDL_GetTextureScaleMode(t, &was);
    if (was != mode) {
        // Drawing already queued must keep the sampling it was asked with.
        SDL_RenderFlush(renderer_);
        SDL_SetTextureScaleMode(t, mode);
    }
    SDL_SetTextureBlendMode(t, hides ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t, channel(tint.r), channel(tint.g), channel(tint.b));
    SDL_SetTextureAlphaMod(t, channel(tint.a));
    SDL_RenderCopyExF(renderer_, t, &s, &d, rotationDegrees, nullptr, flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

void SdlCanvas::drawSegment(eng::Vec2 from, eng::Vec2 to, float radius, const eng::Color& color) {
    if (radius <= 0 || nothingShows()) return;
    clearRest();
    // A stadium: half circles round both ends joined by straight sides. It is
    // convex, so one fan from its middle covers it with no overlap, which keeps
    // translucent colours even.
    eng::Vec2 d = to - from;
    float len = d.length();
    eng::Vec2 u = len > 1e-6f ? d * (1 / len) : eng::Vec2(1, 0);
    eng::Vec2 n(-u.y, u.x);
    int steps = std::clamp(static_cast<int>(radius * std::max(scaleX_, scaleY_)), 6, 32);
    SDL_Color c{channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
    std::vector<SDL_Vertex> verts;
    verts.reserve(2 * (steps + 1) + 1);
    verts.push_back(SDL_Vertex{toPixels((from + to) * 0.5f), c, SDL_FPoint{0, 0}});
    const float pi = 3.14159265f;
    for (int end = 0; end < 2; ++end) {
        eng::Vec2 centre = end == 0 ? to : from;
        float sign = end == 0 ? 1.0f : -1.0f;
        for (int i = 0; i <= steps; ++i) {
            float a = pi * static_cast<float>(i) / static_cast<float>(steps);
            eng::Vec2 dir = (n * std::cos(a) + u * std::sin(a)) * sign;
            verts.push_back(SDL_Vertex{toPixels(centre + dir * radius), c, SDL_FPoint{0, 0}});
        }
    }
    std::vector<int> indices;
    int last = static_cast<int>(verts.size()) - 1;
    for (int i = 1; i <= last; ++i) {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i == last ? 1 : i + 1);
    }
    SDL_RenderGeometry(renderer_, nullptr, verts.data(), static_cast<int>(verts.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void SdlCanvas::pushClip(const eng::Rect& area) {
    clips_.push_back(area.intersection(visibleArea()));
    applyClip();
}

void SdlCanvas::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

bool SdlCanvas::nothingShows() const {
    eng::Rect seen = visibleArea();
    if (seen.size.width <= 0 || seen.size.height <= 0) return true;
    // SDL takes an empty clip rectangle for none at all.
    return clipped_ && (clipPixels_.w <= 0 || clipPixels_.h <= 0);
}

eng::Rect SdlCanvas::visibleArea() const {
    return clips_.empty() ? eng::Rect(0, 0, design_.width, design_.height) : clips_.back();
}

void SdlCanvas::applyClip() {
    clipped_ = !clips_.empty() || limited_;
    if (clips_.empty()) {
        clipPixels_ = limit_;
        SDL_RenderSetClipRect(renderer_, limited_ && limit_.w > 0 && limit_.h > 0 ? &limit_ : nullptr);
        return;
    }
    const eng::Rect& r = clips_.back();
    SDL_FPoint a = toPixels(eng::Vec2(r.minX(), r.maxY()));
    SDL_FPoint b = toPixels(eng::Vec2(r.maxX(), r.minY()));
    SDL_Rect px{static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)), 0, 0};
    px.w = static_cast<int>(std::lround(b.x)) - px.x;
    px.h = static_cast<int>(std::lround(b.y)) - px.y;
    if (limited_ && SDL_IntersectRect(&px, &limit_, &px) != SDL_TRUE) px.w = px.h = 0;
    // An empty clip draws nothing; drawPicture and drawSegment check for it.
    clipPixels_ = px;
    if (px.w > 0 && px.h > 0) SDL_RenderSetClipRect(renderer_, &px);
}

}  // namespace platform
