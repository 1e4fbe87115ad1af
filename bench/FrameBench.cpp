#include "FrameBench.h"

#include <SDL.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "BenchWorld.h"
#include "RecordingCanvas.h"
#include "ResultTable.h"
#include "SideBySide.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "map/QXMainScene.h"
#include "platform/OffscreenFrame.h"

using eng::Director;

namespace {

constexpr int kWidth = 1024, kHeight = 768;

// The same pictures drawn with nothing of ours in between.
class StraightDraw {
public:
    StraightDraw(SDL_Renderer* renderer, const std::vector<RecordingCanvas::Picture>& pictures) : renderer_(renderer) {
        for (const auto& p : pictures) {
            SDL_Texture*& t = textures_[p.texture];
            const eng::Image* img = p.texture->image();
            if (!t && img) {
                t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img->width(),
                                      img->height());
                SDL_UpdateTexture(t, nullptr, img->pixels(), img->pitch());
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            }
            if (!t) continue;
            SDL_Rect s{static_cast<int>(p.src.origin.x), static_cast<int>(p.src.origin.y),
                       static_cast<int>(p.src.size.width), static_cast<int>(p.src.size.height)};
            SDL_FRect d{p.dst.minX(), kHeight - p.dst.maxY(), p.dst.size.width, p.dst.size.height};
            draws_.push_back(Draw{t, s, d, p.flipX});
        }
    }
    ~StraightDraw() {
        for (auto& [k, t] : textures_) SDL_DestroyTexture(t);
    }
    StraightDraw(const StraightDraw&) = delete;
    StraightDraw& operator=(const StraightDraw&) = delete;

    void frame() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const auto& d : draws_)
            SDL_RenderCopyExF(renderer_, d.texture, &d.src, &d.dst, 0, nullptr,
                              d.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        SDL_RenderFlush(renderer_);
    }

private:
    struct Draw {
        SDL_Texture* texture;
        SDL_Rect src;
        SDL_FRect dst;
        bool flipX;
    };
    SDL_Renderer* renderer_;
    std::map<eng::Texture*, SDL_Texture*> textures_;
    std::vector<Draw> draws_;
};

bool shown(const eng::Node* n) {
    for (; n; n = n->parent()) {
        if (!n->visible()) return false;
    }
    return true;
}

// Sprites with a picture that lie wholly outside the screen, and how many there are in all.
void countSprites(eng::Node* n, int& all, int& outside) {
    for (const auto& c : n->children()) {
        if (auto* s = dynamic_cast<eng::Sprite*>(c.get()); s && s->frame() && s->frame()->texture && shown(s)) {
            ++all;
            eng::Size size = s->contentSize();
            eng::Rect world = s->toWorld().apply(eng::Rect(0, 0, size.width, size.height));
            if (!world.intersects(eng::Rect(0, 0, kWidth, kHeight))) ++outside;
        }
        countSprites(c.get(), all, outside);
    }
}

struct DrawCount {
    std::vector<RecordingCanvas::Picture> pictures;
    int sprites = 0, outside = 0, drawnOutside = 0;
};

// Draws one frame through a recording canvas and checks what was skipped.
DrawCount record(platform::OffscreenFrame& frame) {
    auto& d = Director::instance();
    DrawCount c;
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
    world.clear();
    world.run(QXMainScene::scene());
    BenchWorld::frames(90);
    frame->render();

    auto gameFrame = [&] {
        BenchWorld::frame();
        frame->render();
    };

    {
        DrawCount c = record(*frame);
        StraightDraw straight(frame->canvas().renderer(), c.pictures);
        auto r = SideBySide::compare(
            gameFrame, [&] { straight.frame(); }, rounds, 10);
        table.atMost("frame: map at rest vs straight draw", r.subject, r.limit, 1.2);
        skipRow(table, "at rest", c);
    }

    // A finger going to and fro across the map, diagonally, once every 60 frames.
    int step = 0;
    auto fingerAt = [](int s) {
        float k = static_cast<float>(std::abs(30 - s % 60)) / 30.0f;
        return eng::Vec2(212 + 300 * k, 684 - 300 * k);
    };
    d.touchDown(fingerAt(step));
    auto dragFrame = [&] {
        d.touchMove(fingerAt(++step));
        gameFrame();
    };
    for (int i = 0; i < 45; ++i) dragFrame();
    {
        DrawCount c = record(*frame);
        StraightDraw straight(frame->canvas().renderer(), c.pictures);
        auto r = SideBySide::compare(
            dragFrame, [&] { straight.frame(); }, rounds, 10);
        table.atMost("frame: map while dragging vs straight draw", r.subject, r.limit, 1.2);
        skipRow(table, "dragging", c);
    }
    d.touchUp(fingerAt(step));
    BenchWorld::frame();
    world.clear();
}
