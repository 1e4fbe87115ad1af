#include "platform/GameWindow.h"

#include "engine/Director.h"
#include "engine/Log.h"

namespace platform {

std::unique_ptr<GameWindow> GameWindow::open(const Settings& s, std::string& error) {
    // Asked for before the window exists; a renderer that does not use GL ignores them.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, s.surface.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, s.surface.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, s.surface.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, s.surface.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, s.surface.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, s.surface.stencil);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    std::unique_ptr<GameWindow> w(new GameWindow());
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ =
        SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
    if (!w->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED);
    if (!w->renderer_) {
        eng::Log::print("no accelerated renderer (%s); drawing in software", SDL_GetError());
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!w->renderer_) {
        error = SDL_GetError();
        return nullptr;
    }
    w->canvas_ = std::make_unique<SdlCanvas>(w->renderer_, s.releasePixels);
    return w;
}

GameWindow::~GameWindow() {
    canvas_.reset();  // its textures go before their renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void GameWindow::present() {
    auto& d = eng::Director::instance();
    canvas_->beginFrame(d.designSize());
    d.draw(*canvas_);
    canvas_->endFrame();
    SDL_RenderPresent(renderer_);
}

eng::Size GameWindow::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return eng::Size(static_cast<float>(w), static_cast<float>(h));
}

}  // namespace platform
