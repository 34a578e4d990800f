#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Texture.h"

namespace fern {

// A point-particle emitter. While it plays and its emission is on, it emits `rateOverTime` particles per
// second from its object's position, moving along the object's forward axis at `startSpeed` (world units
// per second) and living `startLifetime` seconds; at most `maxParticles` live at once. It steps in the
// engine's update on the scaled clock times `playbackSpeed`.
//
// States: playing, paused (nothing moves) and stopped (no emission; live particles fade out by age).
// Play, stop, pause, clear and simulate act on the particle systems of the object's children too unless
// withChildren is false. A system that does not loop stops emitting after `duration` seconds and stops
// once its last particle died. With playOnAwake it starts playing whenever it is enabled; disabling it
// stops and clears it.
class ParticleSystem : public Component {
public:
    FERN_OBJECT(ParticleSystem, Component)

    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0.0f;
        float lifetime = 0.0f;
        float size = 1.0f;
    };

    void play(bool withChildren = true);
    // Stops emitting; with clear the live particles go too, else they live out their lifetime.
    void stop(bool withChildren = true, bool clear = false);
    void pause(bool withChildren = true);
    void clear(bool withChildren = true);
    // Moves the system `t` seconds on at once (after a rewind to time 0 without particles when restart),
    // then pauses it: simulate(0, true, true) rewinds. Play continues from there.
    void simulate(float t, bool withChildren = true, bool restart = true);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    // Stopped with no particle left.
    bool isStopped() const { return state_ == State::Stopped && particles_.empty(); }
    // Playing, emission on, and (looping or) within its duration.
    bool isEmitting() const;
    // Live particles or still playing.
    bool isAlive() const { return state_ == State::Playing || !particles_.empty(); }

    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current cycle.
    float time() const { return time_; }

    // Settings. Values out of range are clamped (durations to at least 0.05 s, rates, speeds, sizes and
    // lifetimes to 0 or more, maxParticles to 0 or more).
    bool emissionEnabled() const { return emission_; }
    void setEmissionEnabled(bool enabled) { emission_ = enabled; }
    float rateOverTime() const { return rate_; }
    void setRateOverTime(float rate);
    float playbackSpeed() const { return playbackSpeed_; }
    void setPlaybackSpeed(float speed);
    float duration() const { return duration_; }
    void setDuration(float seconds);
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool value) { playOnAwake_ = value; }
    float startLifetime() const { return startLifetime_; }
    void setStartLifetime(float seconds);
    float startSpeed() const { return startSpeed_; }
    void setStartSpeed(float speed);
    float startSize() const { return startSize_; }
    void setStartSize(float size);
    int maxParticles() const { return maxParticles_; }
    void setMaxParticles(int count);
    // How each particle looks: its picture (a white square without one) tinted by startColor; the alpha
    // fades with age.
    Texture* texture() const { return texture_.get(); }
    void setTexture(Texture* texture) { texture_ = texture; }
    Color startColor{1, 1, 1, 1};

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    enum class State { Stopped, Playing, Paused };

    // The systems a call acts on: this one, and those below it with withChildren.
    template <class F>
    void forEach(bool withChildren, F&& f);
    void advance(float dt);
    void emit(int count);

    State state_ = State::Stopped;
    std::vector<Particle> particles_;
    float time_ = 0.0f;
    float emitCarry_ = 0.0f;

    bool emission_ = true;
    float rate_ = 10.0f;
    float playbackSpeed_ = 1.0f;
    float duration_ = 5.0f;
    bool loop_ = true;
    bool playOnAwake_ = true;
    float startLifetime_ = 5.0f;
    float startSpeed_ = 5.0f;
    float startSize_ = 1.0f;
    int maxParticles_ = 1000;
    Ref<Texture> texture_;
};

}  // namespace fern
