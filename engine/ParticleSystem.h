/*
 * A scene node that keeps the emitter's settings apart from each live particle's own state.
 * Colours and gravity are read from the shared settings, so only motion, age, size and spin are
 * stored per particle.
 */
#pragma once
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace eng {

// Particles from a description file (see docs/particles.md).
class ParticleSystem : public Node {
public:
    // Null when the description or its picture cannot be read.
    static std::shared_ptr<ParticleSystem> create(const std::string& file);
    const char* kind() const override { return "particles"; }
    const std::string& file() const { return file_; }

    // Has no effect while emission is endless, as finished() then stays false.
    void setRemoveWhenDone(bool r) { removeWhenDone_ = r; }
    bool finished() const;
    size_t alive() const { return particles_.size(); }

    void onEnter() override;
    void draw(Canvas& canvas, const Affine& toWorld) override;
    void step(float dt);

private:
    struct Particle {
        Vec2 pos, vel;
        float life, age;
        float size0, size1;
        float spin0, spin1;
    };
    void emitOne();
    float spread(float base, float var);

    std::string file_;
    std::shared_ptr<Texture> texture_;
    float emitSeconds_ = -1, rate_ = 50, life_ = 1, lifeVar_ = 0;
    float angle_ = 90, angleVar_ = 0, speed_ = 100, speedVar_ = 0;
    Vec2 gravity_, spreadXY_;
    float size_ = 32, sizeVar_ = 0, sizeEnd_ = -1, spinStart_ = 0, spinEnd_ = 0;
    Color color0_, color1_;
    size_t max_ = 50;
    // Seconds simulated so far, and the fraction of a particle carried to the next step.
    float clock_ = 0, owed_ = 0;
    bool removeWhenDone_ = false;
    std::vector<Particle> particles_;
    // The fixed seed gives each system the same random sequence.
    std::minstd_rand random_{12345};
};

}  // namespace eng
