/*
 * Gives scripts one object through which to drive a unit's follower, character controller and
 * avoidance controller, which awake looks up once. Each of the three may be absent: setters then
 * do nothing and getters return a fallback. PFStart lifts the stop, sets the destination and
 * requests a search, whose outcome comes back later through pathCompleted to the registered script
 * handle. Stopping and pausing are separate states, held in the follower's stop flag and in
 * canMove.
 */
#include "host/movement/CxAstarPF.h"

#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/RVOController.h"
#include "engine/nav/RVOSimulator.h"
#include "engine/physics/CharacterController.h"
#include "host/movement/CxAIPath.h"

namespace fern::host {

void CxAstarPF::awake() {
    m_ai = getComponent<CxAIPath>();
    m_controller = getComponent<CharacterController>();
    m_rvo = getComponent<RVOController>();
    // These presets replace whatever radius and neighbour limit the components had before this
    // wake.
    if (m_controller) m_controller->setRadius(0.5f);
    if (m_rvo) m_rvo->maxNeighbours = 5;
    if (m_ai) {
        // Through a weak reference: the follower may outlive this component.
        Ref<CxAstarPF> self(this);
        m_ai->pathCompleted = [self](bool ok) {
            if (self.alive()) self->m_pathHandle.CallHandle(ok);
        };
    }
}

void CxAstarPF::onDestroy() {
    m_pathHandle.UnRegistHandle();
}

bool CxAstarPF::RegistPathHandle(lua::LuaFunctionRef handle) {
    return m_pathHandle.RegistHandle(std::move(handle));
}

void CxAstarPF::UnRegistPathHandle() {
    m_pathHandle.UnRegistHandle();
}

// The result is true even without a follower, so it says nothing about a path being found; that
// news comes through the path handle. canMove is left as it is, so a paused unit stays paused.
bool CxAstarPF::PFStart(Vector3 target) {
    if (!m_ai) return true;
    setPFStopped(false);
    if (!m_ai) return true;  // a script answering the stop may have destroyed the follower
    m_ai->setDestination(target);
    m_ai->SearchPath();
    return true;
}

// Stops the follower and drops its path, but sets canMove so that an earlier Pause does not hold
// back the next PFStart. Unlike setPFStopped(true), it neither teleports nor changes
// updateRotation.
void CxAstarPF::PFCleanUp() {
    if (!m_ai) return;
    m_ai->setIsStopped(true);
    m_ai->canMove = true;
    m_ai->CleanPath();
}

void CxAstarPF::PFSetData(float speed, float aSpeed) {
    if (!m_ai) return;
    m_ai->maxSpeed = speed;
    m_ai->rotationSpeed = aSpeed;
    if (m_rvo) {
        RVOSimulator* sim = RVOSimulator::active();
        // The horizon spans two simulation steps; without a simulator the assumed step of 0.05
        // gives 0.1.
        m_rvo->agentTimeHorizon = 2.0f * (sim ? sim->deltaTime() : 0.05f);
    }
}

void CxAstarPF::Pause() {
    setCanMove(false);
}

void CxAstarPF::Resume() {
    setCanMove(true);
}

bool CxAstarPF::getCanMove() const {
    return m_ai && m_ai->canMove;
}

void CxAstarPF::setCanMove(bool v) {
    if (m_ai) m_ai->canMove = v;
}

bool CxAstarPF::getPFStopped() const {
    return m_ai && m_ai->getIsStopped();
}

void CxAstarPF::setPFStopped(bool v) {
    if (!m_ai) return;
    m_ai->setIsStopped(v);
    // Lifting the stop turns rotation back on only if m_aiRotate allows it, overriding an earlier
    // setUpdateRotation.
    m_ai->updateRotation = !v && m_aiRotate;
    // Teleporting to the current spot empties the path cursor and resets the end-reached flag
    // without moving the unit elsewhere.
    if (v) m_ai->Teleport(T()->position(), true);
}

bool CxAstarPF::getPFEnable() const {
    return m_ai && m_ai->enabled();
}

void CxAstarPF::setPFEnable(bool v) {
    // Switching the follower can end up destroying this component, so m_rvo is touched only after
    // the weak reference is checked.
    Ref<CxAstarPF> self(this);
    if (m_ai) m_ai->setEnabled(v);
    if (self.alive() && m_rvo) m_rvo->setEnabled(v);
}

bool CxAstarPF::getColliderEnable() const {
    return m_controller && m_controller->enabled();
}

void CxAstarPF::setColliderEnable(bool v) {
    if (m_controller) m_controller->setEnabled(v);
}

bool CxAstarPF::getRVOEnable() const {
    return m_rvo && m_rvo->enabled();
}

void CxAstarPF::setRVOEnable(bool v) {
    if (m_rvo) m_rvo->setEnabled(v);
}

bool CxAstarPF::getRVOLock() const {
    return m_rvo && m_rvo->locked;
}

void CxAstarPF::setRVOLock(bool v) {
    if (m_rvo) m_rvo->locked = v;
}

bool CxAstarPF::getInVO() {
    return m_rvo && m_rvo->consumeInVO();
}

int CxAstarPF::getRVOMaxNeighBours() const {
    return m_rvo ? m_rvo->maxNeighbours : 0;
}

void CxAstarPF::setRVOMaxNeighBours(int v) {
    if (m_rvo) m_rvo->maxNeighbours = v;
}

float CxAstarPF::getPFStopDistance() const {
    return m_ai ? m_ai->slowdownDistance : 0.0f;
}

void CxAstarPF::setPFStopDistance(float v) {
    if (m_ai) m_ai->slowdownDistance = v;
}

bool CxAstarPF::getPFHavePath() const {
    return m_ai && m_ai->hasPath();
}

bool CxAstarPF::getPFPathPending() const {
    return m_ai && m_ai->pathPending();
}

// Without a follower this matches the follower's own answer for having no path, so scripts see
// infinity in both cases.
float CxAstarPF::getPFReMainDistance() const {
    return m_ai ? m_ai->remainingDistance() : std::numeric_limits<float>::infinity();
}

bool CxAstarPF::getUpdatePosition() const {
    return m_ai && m_ai->updatePosition;
}

void CxAstarPF::setUpdatePosition(bool v) {
    if (m_ai) m_ai->updatePosition = v;
}

bool CxAstarPF::getUpdateRotation() const {
    return m_ai && m_ai->updateRotation;
}

void CxAstarPF::setUpdateRotation(bool v) {
    if (m_ai) m_ai->updateRotation = v;
}

// Straight-line distance from pos to the end of the path, not the length along it. The value -1
// marks a missing path, as a real distance is never negative.
float CxAstarPF::PFEndDistance(Vector3 pos) const {
    if (!m_ai || !m_ai->hasPath()) return -1.0f;
    return distance(m_ai->interpolator.endPoint(), pos);
}

// Negative infinity in all three coordinates means there is no path, which leaves the origin
// usable as a real end point.
Vector3 CxAstarPF::getPFEndPosition() const {
    constexpr float inf = std::numeric_limits<float>::infinity();
    if (!m_ai || !m_ai->hasPath()) return {-inf, -inf, -inf};
    return m_ai->interpolator.endPoint();
}

// The avoidance radius wins over the controller's, so the 0.5 set in awake shows here only on
// units without avoidance.
float CxAstarPF::getRadius() const {
    if (m_rvo) return m_rvo->radius;
    if (m_controller) return m_controller->radius();
    return 0.0f;
}

float CxAstarPF::getHeight() const {
    if (m_rvo) return m_rvo->height;
    if (m_controller) return m_controller->height();
    return 1.0f;
}

float CxAstarPF::getSpeed() const {
    return m_ai ? m_ai->maxSpeed : 0.0f;
}

void CxAstarPF::setSpeed(float v) {
    if (m_ai) m_ai->maxSpeed = v;
}

// With cleanPath false the follower keeps its cursor and goes on along the same path from the new
// place.
void CxAstarPF::ForceMove(float x, float y, float z, bool cleanPath) {
    if (m_ai) m_ai->Teleport({x, y, z}, cleanPath);
}

bool CxAstarPF::PathMoveByDistance(float distance) {
    return m_ai && m_ai->MoveByDistance(distance);
}

// Prefers the follower's position and falls back to the transform, giving path queries a usable
// point when there is no path.
Vector3 CxAstarPF::unitPosition() const {
    return m_ai ? m_ai->position() : const_cast<CxAstarPF*>(this)->T()->position();
}

Vector3 CxAstarPF::GetPositionOnPath() const {
    if (!m_ai || !m_ai->hasPath()) return unitPosition();
    return m_ai->interpolator.position();
}

Vector3 CxAstarPF::NearPosition(float distance) const {
    if (!m_ai || !m_ai->hasPath()) return unitPosition();
    return m_ai->NearPosition(distance);
}

}  // namespace fern::host
