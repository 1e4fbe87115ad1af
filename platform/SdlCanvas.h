#pragma once
#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Canvas.h"

namespace platform {

// Draws the design space onto an SDL renderer, stretched to the renderer's
// output with the x and y scales chosen independently.
class SdlCanvas : public eng::Canvas {
public:
    // releasePixels: drop a texture's decoded pixels once this canvas holds a copy;
    // only safe when no other canvas will ever draw the same textures.
    explicit SdlCanvas(SDL_Renderer* renderer, bool releasePixels = false);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // Starts a frame on a cleared output, with the scale for a design area of
    // this size. The clear itself waits: what opaque pictures cover first is
    // never cleared.
    void beginFrame(eng::Size design, SDL_Color background = SDL_Color{0, 0, 0, 255});
    // Hands queued drawing to the target (a surface or the window's back buffer).
    void endFrame();
    // Draws the frame begun only within area (design points), on an output
    // that still shows the last frame everywhere else.
    void limitTo(const eng::Rect& area);
    // The output pixels this frame may touch, when limited.
    const SDL_Rect* limit() const { return limited_ ? &limit_ : nullptr; }

    void drawPicture(eng::Texture& texture, const eng::Rect& src, const eng::Rect& dst, bool flipX,
                     const eng::Color& tint, float rotationDegrees) override;
    void drawSegment(eng::Vec2 from, eng::Vec2 to, float radius, const eng::Color& color) override;
    void pushClip(const eng::Rect& area) override;
    void popClip() override;
    eng::Rect visibleArea() const override;
    // Makes the picture's texture at its size, to be filled once its pixels are in.
    void makeRoomFor(eng::Texture& texture) override;

    SDL_Renderer* renderer() const { return renderer_; }
    // Makes this canvas's copy of the picture now rather than at its first draw.
    void prepare(eng::Texture& texture) { textureFor(texture); }
    // Output pixels cleared in the last frame; 0 when opaque pictures covered it all.
    long clearedPixels() const { return cleared_; }

    // Shared with the textures' handles, so that a texture outliving the
    // canvas does not touch a renderer that is gone.
    struct Owner {
        SDL_Renderer* renderer = nullptr;
        std::unordered_set<SDL_Texture*> textures;
    };

private:
    SDL_Texture* textureFor(eng::Texture& texture);
    // Bound to the picture for this canvas; `filled` once its pixels are copied in.
    SDL_Texture* newTexture(eng::Texture& texture, int width, int height, bool filled);
    SDL_FPoint toPixels(eng::Vec2 p) const;
    void applyClip();
    // The current clip leaves no pixel to draw on.
    bool nothingShows() const;
    // Clears what no opaque picture has covered yet, once per frame.
    void clearRest();
    // dst in whole pixels, if its edges lie on them.
    static bool wholePixels(const SDL_FRect& dst, SDL_Rect& whole);
    // The output pixels an opaque picture drawn to dst fills exactly, if it is a whole-pixel rectangle.
    bool exactPixels(const SDL_FRect& dst, SDL_Rect& out) const;

    SDL_Renderer* renderer_;
    bool releasePixels_;
    std::shared_ptr<Owner> owner_;
    eng::Size design_{1024, 768};
    float scaleX_ = 1, scaleY_ = 1;
    std::vector<eng::Rect> clips_;
    SDL_Rect clipPixels_{0, 0, 0, 0};
    bool clipped_ = false;
    // With limitTo: the output pixels this frame may touch, under every clip.
    SDL_Rect limit_{0, 0, 0, 0};
    bool limited_ = false;
    SDL_Color background_{0, 0, 0, 255};
    bool clearPending_ = false;
    std::vector<SDL_Rect> covered_;
    long cleared_ = 0;
    std::unordered_set<std::string> reported_;
    // How the textures this canvas makes are sampled when drawn scaled.
    SDL_ScaleMode smooth_ = SDL_ScaleModeNearest;
};

}  // namespace platform
