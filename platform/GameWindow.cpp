#include "platform/GameWindow.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/Director.h"
#include "engine/Heap.h"
#include "engine/Log.h"
#include "engine/ScreenChanges.h"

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
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, width = s.width, height = s.height;
    SDL_DisplayMode desktop;
    if (s.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made at the screen's size from the start: without a window manager nobody would
        // resize it, and SDL would draw for a screen-sized window the user never sees.
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            x = y = 0;
            width = desktop.w;
            height = desktop.h;
            flags |= SDL_WINDOW_BORDERLESS;
        }
    }
    w->window_ = SDL_CreateWindow(s.title.c_str(), x, y, width, height, flags);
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
    w->releasePixels_ = s.releasePixels;
    if (s.releasePixels) {
        // Pictures are large blocks; keep them in blocks of their own, so that
        // the memory goes back to the system when their pixels are let go.
        eng::Heap::keepLargeBlocksOut();
        // The texture is made as soon as the picture is decoded, so that no
        // decoded pixels stay behind for pictures that are not drawn yet.
        SdlCanvas* canvas = w->canvas_.get();
        eng::Director::instance().pictures().setTextureObserver([canvas](eng::Texture& t) { canvas->prepare(t); });
    }
    w->keepAspect_ = s.keepAspect;
    if (!s.keepAspect) w->findPartCopy();
    if (!s.icon.empty()) w->setIcon(s.icon);
    SDL_AddEventWatch(&GameWindow::watch, w.get());
    eng::ScreenChanges::mark();
    return w;
}

int GameWindow::watch(void* self, SDL_Event* e) {
    auto* w = static_cast<GameWindow*>(self);
    if (e->type != SDL_WINDOWEVENT || e->window.windowID != SDL_GetWindowID(w->window_)) return 0;
    switch (e->window.event) {
        // The window system may have lost what was shown, or shows it at a new size.
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            w->redraw_ = true;
            eng::ScreenChanges::mark();
            break;
        default:
            break;
    }
    return 0;
}

void GameWindow::setIcon(const std::string& path) {
    SDL_Surface* icon = IMG_Load(path.c_str());
    if (!icon) {
        eng::Log::print("window icon %s cannot be read (%s); the window keeps the system's icon", path.c_str(),
                        IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void GameWindow::showHold(float fraction) {
    if (fraction == hold_) return;
    hold_ = fraction;
    redraw_ = true;
    eng::ScreenChanges::mark();
}

// Quiet on purpose: a thin bar, a soft track and a white fill, small at the bottom centre,
// which a parent sees working and a child takes for nothing in particular.
void GameWindow::drawHold() {
    if (hold_ <= 0) return;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    int width = std::max(40, ow / 5), height = std::max(6, oh / 64);
    SDL_Rect track{(ow - width) / 2, oh - height * 3, width, height};
    SDL_Rect fill{track.x, track.y, static_cast<int>(std::lround(static_cast<float>(width) * hold_)), height};
    SDL_BlendMode before = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer_, &before);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 110);
    SDL_RenderFillRect(renderer_, &track);
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 220);
    SDL_RenderFillRect(renderer_, &fill);
    SDL_SetRenderDrawBlendMode(renderer_, before);
}

GameWindow::~GameWindow() {
    SDL_DelEventWatch(&GameWindow::watch, this);
    if (releasePixels_) eng::Director::instance().pictures().setTextureObserver(nullptr);
    canvas_.reset();  // its textures go before their renderer
    if (letterbox_) SDL_DestroyTexture(letterbox_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void GameWindow::present(const eng::Rect* area) {
    auto& d = eng::Director::instance();
    SDL_Rect shown{0, 0, 0, 0};
    if (keepAspect_) {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        eng::Size design = d.designSize();
        float s = std::min(static_cast<float>(ow) / design.width, static_cast<float>(oh) / design.height);
        shown.w = std::max(1, static_cast<int>(std::lround(design.width * s)));
        shown.h = std::max(1, static_cast<int>(std::lround(design.height * s)));
        shown.x = (ow - shown.w) / 2;
        shown.y = (oh - shown.h) / 2;
        if (!letterbox_ || letterboxW_ != shown.w || letterboxH_ != shown.h) {
            if (letterbox_) SDL_DestroyTexture(letterbox_);
            letterbox_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, shown.w, shown.h);
            letterboxW_ = shown.w;
            letterboxH_ = shown.h;
            if (!letterbox_) eng::Log::print("cannot keep the picture's shape (%s); stretching it", SDL_GetError());
        }
        // The canvas sizes itself to the render target, so it draws the frame at its shown size.
        if (letterbox_) SDL_SetRenderTarget(renderer_, letterbox_);
    }
    canvas_->beginFrame(d.designSize());
    if (area) canvas_->limitTo(*area);
    d.draw(*canvas_);
    canvas_->endFrame();
    if (keepAspect_ && letterbox_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, letterbox_, nullptr, &shown);
    }
    drawHold();
    show();
    eng::ScreenChanges::shown();
}

void GameWindow::findPartCopy() {
    SDL_RendererInfo info;
    const char* video = SDL_GetCurrentVideoDriver();
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || std::strcmp(info.name, "opengl") != 0 || !video ||
        std::strcmp(video, "x11") != 0)
        return;
    // A way out, should a driver show parts wrongly.
    if (const char* whole = std::getenv("ZOO_WHOLE_FRAMES"); whole && *whole && std::strcmp(whole, "0") != 0) return;
    // The renderer's context is current once it exists.
    auto display = reinterpret_cast<void* (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    auto drawable = reinterpret_cast<unsigned long (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    auto extensions = reinterpret_cast<const char* (*)(void*, int)>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    if (!display || !drawable || !extensions || !display() || !drawable()) return;
    // Looked up by name, a function is found whether or not the driver has it: the list says.
    const char* list = extensions(display(), 0);
    if (!list || !std::strstr(list, "GLX_MESA_copy_sub_buffer")) return;
    copySubBuffer_ = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    currentDisplay_ = display;
    currentDrawable_ = drawable;
    keepsPicture_ = copySubBuffer_ != nullptr;
}

void GameWindow::show() {
    if (!copySubBuffer_) {
        SDL_RenderPresent(renderer_);
        return;
    }
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_RenderFlush(renderer_);
    SDL_Rect r = canvas_->limit() ? *canvas_->limit() : SDL_Rect{0, 0, ow, oh};
    // Counted from the bottom left.
    if (r.w > 0 && r.h > 0) copySubBuffer_(currentDisplay_(), currentDrawable_(), r.x, oh - r.y - r.h, r.w, r.h);
}

bool GameWindow::presentIfChanged() {
    auto& d = eng::Director::instance();
    bool lost = std::exchange(redraw_, false);
    if (!d.frameDiffers(lost)) return false;
    // The letterbox and the hold bar are drawn over the frame whole.
    eng::Rect area;
    bool part = keepsPicture_ && !lost && !keepAspect_ && hold_ <= 0 && d.changedArea(area);
    present(part ? &area : nullptr);
    return true;
}

eng::Size GameWindow::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return eng::Size(static_cast<float>(w), static_cast<float>(h));
}

}  // namespace platform
