// What the camera asks of the effect service: it hands over the camera node that effects are placed
// against, takes the accumulated camera shake once per drawn frame, and reads and writes the switch that
// shows or hides effects. The effect framework installs its server here when it starts; until then the
// link in place keeps the values itself, so the camera works (and tests can offer shakes) without it.
// The link is not owned. Main thread only.
#pragma once

#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TCamera.h"

class ICameraEffectServer
{
public:
    virtual ~ICameraEffectServer();

    // The camera node, or none.
    virtual void SetCamera(const tRefPtr<cTCamera>& camera) = 0;
    // The shake angles (degrees) offered since the last call; taking them resets them to zero.
    virtual tVec3 TakeCameraShake() = 0;
    virtual bool GetEffectVisibility() const = 0;
    virtual void SetEffectVisibility(bool visible) = 0;
};

// The link that stands in until the effect framework installs its server.
class cCameraEffectHolder final : public ICameraEffectServer
{
public:
    void SetCamera(const tRefPtr<cTCamera>& camera) override { m_Camera = camera; }
    tVec3 TakeCameraShake() override;
    bool GetEffectVisibility() const override { return m_Visible; }
    void SetEffectVisibility(bool visible) override { m_Visible = visible; }

    // Each component keeps the offer of the larger magnitude, as the effect server does.
    void OfferCameraShake(const tVec3& angles);
    const tRefPtr<cTCamera>& GetCamera() const { return m_Camera; }

private:
    tRefPtr<cTCamera> m_Camera;
    tVec3 m_Shake;
    bool m_Visible = true;
};

// The installed server, or the stand-in (made on first use, destroyed by the exit list).
ICameraEffectServer* GetCameraEffectServer();
// Null puts the stand-in back. The caller keeps ownership and uninstalls before the server dies.
void SetCameraEffectServer(ICameraEffectServer* server);
// The stand-in itself, for tests and for code that runs before the effect framework.
cCameraEffectHolder* GetCameraEffectHolder();
