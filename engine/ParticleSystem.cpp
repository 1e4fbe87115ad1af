/*
 * Turns a numeric description into emitter settings, then simulates and draws the particles. Once
 * the node that create() filled enters the running scene, a per-frame timer calls step(), which
 * moves, retires and emits particles; draw() works out each one's look from its age and changes
 * nothing. Positions are kept in the node's own space, so living particles follow when the node
 * moves.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/Canvas.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/PropertyList.h"

namespace eng {

namespace {
// Bounds on what a description may ask for; larger values are taken as these.
constexpr double kMostParticles = 2000;
constexpr double kMostRate = 10000;     // particles per second
constexpr double kMostMagnitude = 1e6;  // any other number, of either sign

// Takes four numbers split by whitespace; if fewer can be read, the whole fallback is used rather
// than a mix.
Color parseColor(const std::string& s, Color fallback) {
    std::istringstream in(s);
    Color c;
    if (in >> c.r >> c.g >> c.b >> c.a) return c;
    return fallback;
}
}  // namespace

std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& file) {
    std::string path = Files::fullPath(file);
    if (path.empty()) return nullptr;
    std::string problem;
    auto desc = PropertyList::load(path, &problem);
    if (!desc) {
        Log::print("particle description %s %s", path.c_str(), problem.c_str());
        return nullptr;
    }
    auto tex = Director::instance().pictures().load(desc->text("texture"));
    if (!tex) return nullptr;
    // Every number is taken within bounds before it is narrowed, so no file can
    // ask for more memory or time than a frame has.
    auto real = [&](const char* key, double fallback, double lo = -kMostMagnitude, double hi = kMostMagnitude) {
        return static_cast<float>(desc->bounded(key, fallback, lo, hi));
    };
    auto p = std::make_shared<ParticleSystem>();
    p->file_ = file;
    p->texture_ = tex;
    p->emitSeconds_ = real("emitSeconds", -1, -1);
    p->max_ = static_cast<size_t>(desc->bounded("maxParticles", 50, 1, kMostParticles));
    p->life_ = real("life", 1, 0.01);
    p->lifeVar_ = real("lifeVar", 0);
    // Needs max_ and life_ already set: the default rate replaces the full set once per lifetime,
    // so 50 particles living 2 seconds give 25 per second.
    p->rate_ = real("rate", std::min(kMostRate, static_cast<double>(p->max_) / p->life_), 0, kMostRate);
    p->angle_ = real("angle", 90);
    p->angleVar_ = real("angleVar", 0);
    p->speed_ = real("speed", 100);
    p->speedVar_ = real("speedVar", 0);
    p->gravity_ = Vec2(real("gravityX", 0), real("gravityY", 0));
    p->spreadXY_ = Vec2(real("spreadX", 0), real("spreadY", 0));
    p->size_ = real("sizeStart", 32);
    p->sizeVar_ = real("sizeStartVar", 0);
    p->sizeEnd_ = real("sizeEnd", -1);
    p->spinStart_ = real("spinStart", 0);
    p->spinEnd_ = real("spinEnd", 0);
    p->color0_ = parseColor(desc->text("colorStart"), Color());
    p->color1_ = parseColor(desc->text("colorEnd"), p->color0_);
    return p;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // The fixed key replaces an earlier timer, so entering again does not step the particles twice
    // a frame.
    scheduleEveryFrame("particles", [this](float dt) { step(dt); });
}

float ParticleSystem::spread(float base, float var) {
    if (var == 0) return base;
    std::uniform_real_distribution<float> d(-var, var);
    return base + d(random_);
}

void ParticleSystem::emitOne() {
    Particle p;
    p.pos = Vec2(spread(0, spreadXY_.x), spread(0, spreadXY_.y));
    float a = spread(angle_, angleVar_) * 3.14159265f / 180.0f;
    float s = spread(speed_, speedVar_);
    p.vel = Vec2(std::cos(a) * s, std::sin(a) * s);
    // A spread wider than the base life could give zero or less; the floor keeps draw()'s division
    // by life valid.
    p.life = std::max(0.01f, spread(life_, lifeVar_));
    p.age = 0;
    p.size0 = std::max(0.0f, spread(size_, sizeVar_));
    // A negative end size means no change over life, so the particle keeps its own randomised
    // start size.
    p.size1 = sizeEnd_ < 0 ? p.size0 : sizeEnd_;
    p.spin0 = spinStart_;
    p.spin1 = spinEnd_;
    particles_.push_back(p);
}

bool ParticleSystem::finished() const { return emitSeconds_ >= 0 && clock_ >= emitSeconds_ && particles_.empty(); }

void ParticleSystem::step(float dt) {
    const bool had = !particles_.empty();
    clock_ += dt;
    for (auto& p : particles_) {
        p.age += dt;
        p.vel = p.vel + gravity_ * dt;
        p.pos = p.pos + p.vel * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    bool emitting = emitSeconds_ < 0 || clock_ <= emitSeconds_;
    if (emitting) {
        // Fractions carry over between steps: at 50 per second and 0.016 s, the first step owes
        // 0.8 and emits nothing, the second owes 1.6 and emits one, leaving 0.6.
        owed_ += rate_ * dt;
        while (owed_ >= 1 && particles_.size() < max_) {
            emitOne();
            owed_ -= 1;
        }
        // With no room left the debt is dropped; otherwise it would grow and burst out as
        // particles die.
        if (particles_.size() >= max_) owed_ = 0;
    }
    // Particles alive before or after this step moved, aged or went.
    if (had || !particles_.empty()) changed();
    // Kept last, since the parent may hold the final reference to this node.
    if (removeWhenDone_ && finished()) removeFromParent(true);
}

void ParticleSystem::draw(Canvas& canvas, const Affine& toWorld) {
    for (const auto& p : particles_) {
        // Stays below 1, because step() erases particles that reach their life. With sizes 32 to
        // 0, age 0.5 and life 2, k is 0.25 and the size 24.
        float k = p.age / p.life;
        float size = p.size0 + (p.size1 - p.size0) * k;
        Color c(color0_.r + (color1_.r - color0_.r) * k, color0_.g + (color1_.g - color0_.g) * k,
                color0_.b + (color1_.b - color0_.b) * k, color0_.a + (color1_.a - color0_.a) * k);
        Rect dst = toWorld.apply(Rect(p.pos.x - size / 2, p.pos.y - size / 2, size, size));
        if (!dst.intersects(canvas.visibleArea())) continue;
        Rect src(0, 0, static_cast<float>(texture_->width()), static_cast<float>(texture_->height()));
        canvas.drawPicture(*texture_, src, dst, false, c, p.spin0 + (p.spin1 - p.spin0) * k);
    }
}

}  // namespace eng
