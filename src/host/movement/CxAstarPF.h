#pragma once

#include "engine/core/Ref.h"
#include "engine/lua/LuaFunctionRef.h"
#include "engine/math/Vector3.h"
#include "host/bridge/LuaHandleNode.h"
#include "host/core/TBase.h"

namespace fern {
class CharacterController;
class RVOController;
}  // namespace fern

namespace fern::host {

class CxAIPath;

// The script's face of a unit: starts and stops path following on the CxAIPath of the same object, tunes it,
// and reports each finished path search to the handler registered with RegistPathHandle (true: a path was
// adopted; false: the search failed and the old path stays).
class CxAstarPF : public TBase {
public:
    FERN_OBJECT(CxAstarPF, TBase)

    bool m_aiRotate = true;
    Ref<CxAIPath> m_ai;
    Ref<CharacterController> m_controller;
    Ref<RVOController> m_rvo;
    LuaHandleNode m_pathHandle;

    bool RegistPathHandle(lua::LuaFunctionRef handle);
    void UnRegistPathHandle();
    bool PFStart(Vector3 target);
    void PFCleanUp();
    void PFSetData(float speed, float aSpeed);
    void Pause();
    void Resume();

    bool getCanMove() const;
    void setCanMove(bool v);
    bool getPFStopped() const;
    void setPFStopped(bool v);
    bool getPFEnable() const;
    void setPFEnable(bool v);
    bool getColliderEnable() const;
    void setColliderEnable(bool v);
    bool getRVOEnable() const;
    void setRVOEnable(bool v);
    bool getRVOLock() const;
    void setRVOLock(bool v);
    bool getInVO();
    int getRVOMaxNeighBours() const;
    void setRVOMaxNeighBours(int v);
    float getPFStopDistance() const;
    void setPFStopDistance(float v);
    bool getPFHavePath() const;
    bool getPFPathPending() const;
    float getPFReMainDistance() const;
    bool getUpdatePosition() const;
    void setUpdatePosition(bool v);
    bool getUpdateRotation() const;
    void setUpdateRotation(bool v);
    float PFEndDistance(Vector3 pos) const;
    Vector3 getPFEndPosition() const;
    float getRadius() const;
    void setRadius(float) {}  // accepted and ignored
    float getHeight() const;
    float getSpeed() const;
    void setSpeed(float v);
    void ForceMove(float x, float y, float z, bool cleanPath);
    bool PathMoveByDistance(float distance);
    Vector3 GetPositionOnPath() const;
    Vector3 NearPosition(float distance) const;

    void awake() override;
    void onDestroy() override;

private:
    Vector3 unitPosition() const;
};

}  // namespace fern::host
