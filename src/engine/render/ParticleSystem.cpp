/*
 * Runs particle emitters on the CPU. update() on each engine tick and simulate() in one burst both
 * feed a time step to advance(), which ages and moves live particles, removes expired ones and
 * then asks emit() for new ones. The public controls go through forEach(), which widens a call to
 * the child systems. State, cycle clock and the emission fraction carried between steps are shared
 * by these paths, so rewinding means resetting clock and fraction together.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace fern {
namespace {

constexpr float kMinDuration = 0.05f;
// simulate() moves on in steps no longer than this, so emission spreads over the time as in play.
constexpr float kSimulateStep = 0.1f;
// And in at most this many, so a huge time cannot stall the frame.
constexpr int kMaxSimulateSteps = 1000;

// NaN keeps the old value; anything else is clamped to at least `min`.
float atLeast(float value, float min, float old) {
    if (std::isnan(value)) return old;
    return std::max(value, min);
}

}  // namespace

template <class F>
void ParticleSystem::forEach(bool withChildren, F&& f) {
    if (!withChildren || !sceneObject()) {
        f(*this);
        return;
    }
    // Collected first: what a call does may change the hierarchy's components.
    std::vector<Ref<ParticleSystem>> systems;
    for (Component* c : sceneObject()->getComponentsInChildren(ParticleSystem::staticType()))
        systems.emplace_back(static_cast<ParticleSystem*>(c));
    // A call made earlier in this loop may have destroyed a later system, so each Ref is checked
    // just before use.
    for (const auto& system : systems)
        if (system.alive()) f(*system);
}

void ParticleSystem::play(bool withChildren) {
    forEach(withChildren, [](ParticleSystem& s) {
        // Only a stopped system rewinds. A paused one resumes at its old time and fraction, and
        // calling play() while playing changes nothing.
        if (s.state_ == State::Stopped) {
            s.time_ = 0.0f;
            s.emitCarry_ = 0.0f;
        }
        s.state_ = State::Playing;
    });
}

void ParticleSystem::stop(bool withChildren, bool clear) {
    forEach(withChildren, [clear](ParticleSystem& s) {
        s.state_ = State::Stopped;
        if (clear) s.particles_.clear();
    });
}

void ParticleSystem::pause(bool withChildren) {
    forEach(withChildren, [](ParticleSystem& s) { s.state_ = State::Paused; });
}

void ParticleSystem::clear(bool withChildren) {
    forEach(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

void ParticleSystem::simulate(float t, bool withChildren, bool restart) {
    forEach(withChildren, [t, restart](ParticleSystem& s) {
        if (restart) {
            s.particles_.clear();
            s.time_ = 0.0f;
            s.emitCarry_ = 0.0f;
        }
        if (std::isfinite(t) && t > 0.0f) {
            // Capped before the conversion: a time of 1e30 s does not fit an int.
            const double wanted = std::ceil(static_cast<double>(t) / kSimulateStep);
            // For t = 0.25 this gives 3 steps of about 0.083 s. Past 100 s the cap wins and the
            // steps grow instead: 200 s becomes 1000 steps of 0.2 s.
            const int steps = wanted >= kMaxSimulateSteps ? kMaxSimulateSteps : static_cast<int>(wanted);
            float step = t / static_cast<float>(steps);
            // advance() emits only in the Playing state. A system that does not loop may turn
            // Stopped during the steps; the assignment after them leaves it Paused either way.
            s.state_ = State::Playing;
            for (int i = 0; i < steps; ++i)
                s.advance(step);
        }
        s.state_ = State::Paused;
    });
}

bool ParticleSystem::isEmitting() const {
    return state_ == State::Playing && emission_ && (loop_ || time_ < duration_);
}

void ParticleSystem::setRateOverTime(float rate) {
    rate_ = atLeast(rate, 0.0f, rate_);
}
void ParticleSystem::setPlaybackSpeed(float speed) {
    playbackSpeed_ = atLeast(speed, 0.0f, playbackSpeed_);
}
void ParticleSystem::setDuration(float seconds) {
    duration_ = atLeast(seconds, kMinDuration, duration_);
}
void ParticleSystem::setStartLifetime(float seconds) {
    startLifetime_ = atLeast(seconds, 0.0f, startLifetime_);
}
void ParticleSystem::setStartSpeed(float speed) {
    startSpeed_ = atLeast(speed, 0.0f, startSpeed_);
}
void ParticleSystem::setStartSize(float size) {
    startSize_ = atLeast(size, 0.0f, startSize_);
}
void ParticleSystem::setMaxParticles(int count) {
    maxParticles_ = std::max(count, 0);
    // Particles are appended as they are emitted and removal keeps their order, so shrinking drops
    // the newest ones.
    if (particles_.size() > static_cast<size_t>(maxParticles_))
        particles_.resize(static_cast<size_t>(maxParticles_));
}

void ParticleSystem::onEnable() {
    if (playOnAwake_) play(false);
}

void ParticleSystem::onDisable() {
    stop(false, true);
}

void ParticleSystem::update() {
    // A stopped system is still advanced while it has particles, so that they can age out.
    if (state_ == State::Paused || (state_ == State::Stopped && particles_.empty())) return;
    advance(Engine::current()->time().deltaTime() * playbackSpeed_);
}

void ParticleSystem::advance(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before the room is counted below, so their places can be refilled in
    // the same step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (state_ != State::Playing) return;

    // Without looping, only the part of the step inside the duration emits: at 4.95 of 5 s, a 0.1
    // s step emits for 0.05 s.
    const float emitTime = loop_ ? dt : std::clamp(duration_ - time_, 0.0f, dt);
    if (emission_ && emitTime > 0.0f) {
        // The fraction is kept for later steps, or low rates would never emit. At 10 per second
        // and 0.016 s steps, the carry reaches 1.12 on the seventh step: one particle is emitted
        // and 0.12 stays.
        double carry = static_cast<double>(emitCarry_) + static_cast<double>(rate_) * emitTime;
        double whole = std::floor(carry);
        emitCarry_ = static_cast<float>(carry - whole);
        const double room = static_cast<double>(maxParticles_) - static_cast<double>(particles_.size());
        // Limited while still a double, so the conversion to int stays in range. Whole particles
        // beyond the room are dropped, not carried over.
        emit(static_cast<int>(std::max(0.0, std::min(whole, room))));
    }
    time_ += dt;
    if (loop_) {
        // Keeps the overshoot: 5.05 s in a 5 s cycle becomes 0.05 s.
        time_ = std::fmod(time_, duration_);
    } else if (time_ >= duration_) {
        // Held at the end, so nothing more is emitted while the last particles live out.
        time_ = duration_;
        if (particles_.empty()) state_ = State::Stopped;
    }
}

void ParticleSystem::emit(int count) {
    if (count <= 0) return;
    const Transform* t = transform();
    const Vector3 origin = t ? t->position() : Vector3{};
    // Fixed at emission: turning the object later does not bend the path of particles already in
    // flight.
    const Vector3 velocity = (t ? t->forward() : Vector3::forward()) * startSpeed_;
    particles_.reserve(particles_.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        particles_.push_back({origin, velocity, 0.0f, startLifetime_, startSize_});
}

}  // namespace fern
