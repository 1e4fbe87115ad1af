/*
 * Measures what a frame of the hub map costs by replaying the pictures it drew straight through
 * SDL, on the same renderer, and comparing the times. A recording canvas notes the pictures of a
 * frame, StraightDraw turns them into SDL copies, and the same recording shows whether off-screen
 * sprites were skipped. One running scene serves the whole run, first at rest and then under a
 * moving finger, so the order of the parts matters. Without a renderer or a hub scene it leaves a
 * note and ends.
 */
#include "FrameBench.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "RecordingCanvas.h"
#include "ResultTable.h"
#include "SideBySide.h"
#include "WindowScene.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "platform/OffscreenFrame.h"

using eng::Director;

namespace {

constexpr int kWidth = 1024, kHeight = 768;

// The same pictures drawn with nothing of ours in between. As the engine drew
// them before (the screen cleared, every picture blended), or in the cheapest
// way: opaque pictures copied without blending, and no clear where opaque
// pictures drawn first cover the whole screen.
class StraightDraw {
public:
    enum class Way { Before, Cheapest };
    using Pictures = std::vector<RecordingCanvas::Picture>;
    StraightDraw(SDL_Renderer* renderer, const Pictures& pictures, Way way)
        : StraightDraw(renderer, std::vector<Pictures>{pictures}, way) {}
    // Several frames, drawn in turn, one each call.
    StraightDraw(SDL_Renderer* renderer, const std::vector<Pictures>& frames, Way way) : renderer_(renderer) {
        for (const auto& pictures : frames) {
            // One flag per screen pixel, row by row, set where an opaque picture is known to cover
            // it.
            std::vector<bool> covered(static_cast<size_t>(kWidth) * kHeight, false);
            bool under = way == Way::Cheapest;  // still drawing opaque pictures onto nothing
            Frame f;
            for (const auto& p : pictures) {
                // A reference into the map, so the texture made below is stored at once and shared
                // by later pictures and frames that use the same source.
                SDL_Texture*& t = textures_[p.texture];
                const eng::Image* img = p.texture->image();
                if (!t && img) {
                    t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img->width(),
                                          img->height());
                    SDL_UpdateTexture(t, nullptr, img->pixels(), img->pitch());
                    bool opaque = way == Way::Cheapest && p.texture->opaque();
                    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                }
                // A picture without pixels is left out, and does not end the run of opaque ones.
                if (!t) continue;
                SDL_Rect s{static_cast<int>(p.src.origin.x), static_cast<int>(p.src.origin.y),
                           static_cast<int>(p.src.size.width), static_cast<int>(p.src.size.height)};
                // The engine measures y upwards from the bottom, SDL downwards from the top: a
                // picture whose upper edge is at 700 starts at 768 - 700 = 68.
                SDL_FRect d{p.dst.minX(), kHeight - p.dst.maxY(), p.dst.size.width, p.dst.size.height};
                f.draws.push_back(Draw{t, s, d, p.flipX});
                // The first picture that is not opaque ends this for the rest of the frame. In the
                // Before way it is false from the start, so nothing is marked and the frame is
                // cleared.
                under = under && p.texture->opaque();
                if (under) {
                    // Rounded inwards, so that a partly covered edge pixel does not count as
                    // covered: x 10.4 and width 20 mark columns 11 to 29.
                    int x0 = std::max(0, static_cast<int>(std::ceil(d.x))),
                        y0 = std::max(0, static_cast<int>(std::ceil(d.y)));
                    int x1 = std::min(kWidth, static_cast<int>(d.x + d.w)),
                        y1 = std::min(kHeight, static_cast<int>(d.y + d.h));
                    for (int y = y0; y < y1; ++y)
                        std::fill_n(covered.begin() + static_cast<long>(y) * kWidth + x0, std::max(0, x1 - x0), true);
                }
            }
            // One uncovered pixel is enough to need the clear, else the previous frame would show
            // through there. A frame with no pictures is cleared too.
            f.clear = std::find(covered.begin(), covered.end(), false) != covered.end();
            frames_.push_back(std::move(f));
        }
    }
    ~StraightDraw() {
        for (auto& [k, t] : textures_) SDL_DestroyTexture(t);
    }
    // The destructor frees the textures, so a copy would free them twice.
    StraightDraw(const StraightDraw&) = delete;
    StraightDraw& operator=(const StraightDraw&) = delete;

    void frame() {
        if (frames_.empty()) return;
        const Frame& f = frames_[next_];
        // Wraps round, so a recorded cycle can be replayed for any number of calls.
        next_ = (next_ + 1) % frames_.size();
        if (f.clear) {
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
        }
        for (const auto& d : f.draws)
            SDL_RenderCopyExF(renderer_, d.texture, &d.src, &d.dst, 0, nullptr,
                              d.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        // SDL may queue draw calls; the flush makes the work happen inside the timed call.
        SDL_RenderFlush(renderer_);
    }

private:
    struct Draw {
        SDL_Texture* texture;
        SDL_Rect src;
        SDL_FRect dst;
        bool flipX;
    };
    struct Frame {
        std::vector<Draw> draws;
        bool clear = true;
    };
    SDL_Renderer* renderer_;
    std::map<eng::Texture*, SDL_Texture*> textures_;
    std::vector<Frame> frames_;
    size_t next_ = 0;
};

// A hidden ancestor hides the node, so the whole chain up to the root is checked.
bool shown(const eng::Node* n) {
    for (; n; n = n->parent()) {
        if (!n->visible()) return false;
    }
    return true;
}

// Sprites with a picture that lie wholly outside the screen, and how many there are in all.
void countSprites(eng::Node* n, int& all, int& outside) {
    for (const auto& c : n->children()) {
        // A sprite that is hidden or has no picture is not counted, but the walk still goes into
        // its children.
        if (auto* s = dynamic_cast<eng::Sprite*>(c.get()); s && s->frame() && s->frame()->texture && shown(s)) {
            ++all;
            eng::Size size = s->contentSize();
            eng::Rect world = s->toWorld().apply(eng::Rect(0, 0, size.width, size.height));
            if (!world.intersects(eng::Rect(0, 0, kWidth, kHeight))) ++outside;
        }
        countSprites(c.get(), all, outside);
    }
}

// The sprite counts come from walking the scene tree, drawnOutside from what reached the canvas;
// comparing the two shows whether skipping works.
struct DrawCount {
    std::vector<RecordingCanvas::Picture> pictures;
    int sprites = 0, outside = 0, drawnOutside = 0;
};

// Draws one frame through a recording canvas and checks what was skipped.
DrawCount record(platform::OffscreenFrame& frame) {
    auto& d = Director::instance();
    DrawCount c;
    // Wraps the frame's own canvas, which is why the begin and end calls go to that canvas and the
    // draw to the recorder. The game is not ticked here.
    RecordingCanvas rec(frame.canvas());
    frame.canvas().beginFrame(d.designSize());
    d.draw(rec);
    frame.canvas().endFrame();
    c.pictures = rec.pictures();
    countSprites(d.runningScene(), c.sprites, c.outside);
    for (const auto& p : c.pictures) {
        if (!p.dst.intersects(eng::Rect(0, 0, kWidth, kHeight))) ++c.drawnOutside;
    }
    return c;
}

void skipRow(ResultTable& table, const std::string& what, const DrawCount& c) {
    table.add(ResultTable::Row{"frame: " + what + ", off-screen pictures drawn",
                               std::to_string(c.drawnOutside) + " drawn", std::to_string(c.outside) + " off",
                               static_cast<double>(c.drawnOutside), "== 0", c.drawnOutside == 0 && c.outside > 0});
    table.note("frame: " + what + ": " + std::to_string(c.pictures.size()) + " pictures drawn of " +
               std::to_string(c.sprites) + " sprites, " + std::to_string(c.outside) + " wholly off screen");
}

}  // namespace

void FrameBench::run(BenchWorld& world, ResultTable& table, int rounds) {
    auto& d = Director::instance();
    auto frame = platform::OffscreenFrame::create(kWidth, kHeight);
    if (!frame) {
        table.note("frame: no software renderer");
        return;
    }
    const auto home = WindowScene::home();
    if (!home) {
        table.note("frame: no hub scene declared");
        return;
    }
    world.clear();
    world.run(home->make(WindowScene::kPicksAt));
    // A second and a half of game time, at 1/60 second a tick, before anything is measured.
    BenchWorld::frames(90);
    // The map's other pictures decode on the workers meanwhile: not while timing.
    BenchWorld::finishDecoding();
    frame->render();
    // A frame is a few milliseconds: on a busy machine the medians of more rounds.
    rounds *= 3;

    auto gameFrame = [&] {
        BenchWorld::frame();
        frame->render();
    };

    {
        // Recorded once and replayed for both floors below, which suits a map at rest; the drag
        // needs a recording for each step.
        DrawCount c = record(*frame);
        StraightDraw cheapest(frame->canvas().renderer(), c.pictures, StraightDraw::Way::Cheapest);
        auto r = SideBySide::compare(
            gameFrame, [&] { cheapest.frame(); }, rounds, 10);
        table.atMost("frame: map at rest vs cheapest draw", r.subject, r.limit, 1.2);
        StraightDraw before(frame->canvas().renderer(), c.pictures, StraightDraw::Way::Before);
        r = SideBySide::compare(
            gameFrame, [&] { before.frame(); }, rounds, 10);
        // The game's frame must take at most half the time of the old way of drawing.
        table.atMost("frame: map at rest vs the frame before (clear, all blended)", r.subject, r.limit, 0.5);
        skipRow(table, "at rest", c);
        table.note("frame: at rest the engine cleared " + std::to_string(frame->canvas().clearedPixels()) +
                   " pixels of " + std::to_string(kWidth * kHeight));
    }

    // How often the map at rest has anything new to show: a window presents only then.
    {
        int changed = 0;
        const int ticks = 600;
        // Asked once before the loop with the answer dropped, so the count covers the 600 ticks
        // alone.
        d.frameDiffers(true);
        for (int i = 0; i < ticks; ++i) {
            BenchWorld::frame();
            if (d.frameDiffers(false)) ++changed;
        }
        table.add(ResultTable::Row{"frame: map at rest, frames with a change", std::to_string(changed) + " of 600",
                                   "600 ticks", changed / 600.0, "<= 0.25", changed * 4 <= ticks});
    }

    // A finger going to and fro across the map, diagonally, once every 60 frames.
    int step = 0;
    auto fingerAt = [](int s) {
        // Runs from 1 down to 0 and back: step 0 gives (512, 384), step 30 gives (212, 684), step
        // 45 is half way back at (362, 534). Each step moves 10 units on both axes.
        float k = static_cast<float>(std::abs(30 - s % 60)) / 30.0f;
        return eng::Vec2(212 + 300 * k, 684 - 300 * k);
    };
    d.touchDown(fingerAt(step));
    auto dragFrame = [&] {
        d.touchMove(fingerAt(++step));
        gameFrame();
    };
    // Leaves the finger at step 45, well into the drag, before anything is recorded.
    for (int i = 0; i < 45; ++i) dragFrame();
    {
        // The finger's whole to and fro, frame by frame: the floor draws what each step drew.
        std::vector<StraightDraw::Pictures> cycle;
        DrawCount c;
        // Records steps 46 to 105, a full cycle ending in the phase where it began. The timed drag
        // goes on at step 106, the same finger position as the first recorded frame, so game and
        // floor start in step.
        for (int i = 0; i < 60; ++i) {
            d.touchMove(fingerAt(++step));
            BenchWorld::frame();
            c = record(*frame);
            cycle.push_back(c.pictures);
        }
        StraightDraw straight(frame->canvas().renderer(), cycle, StraightDraw::Way::Cheapest);
        auto r = SideBySide::compare(
            dragFrame, [&] { straight.frame(); }, rounds, 60);
        table.atMost("frame: map while dragging vs cheapest draw", r.subject, r.limit, 1.2);
        // Holds the last recorded step, so this row judges that single frame of the drag.
        skipRow(table, "dragging", c);
    }
    // Released where the last move left the finger, so lifting it adds no movement.
    d.touchUp(fingerAt(step));
    BenchWorld::frame();
    world.clear();
}
