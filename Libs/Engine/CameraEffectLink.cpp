/*
 * Decides which effect link the camera talks to: an installed server comes first, otherwise a
 * single holder made on demand answers.
 */
#include "Libs/Engine/CameraEffectLink.h"

#include <cmath>

#include "Libs/Runtime/ExitList.h"

namespace
{
cCameraEffectHolder* g_Holder = nullptr;
ICameraEffectServer* g_Server = nullptr;

void DestroyHolder()
{
    delete g_Holder;
    g_Holder = nullptr;
    // The server is not owned, so its pointer is only cleared.
    g_Server = nullptr;
}

// The sign survives: 2 kept and -3 offered give -3. On a tie, such as 2 and -2, the kept value
// stays.
float LargerMagnitude(float kept, float offered)
{
    return std::fabs(offered) > std::fabs(kept) ? offered : kept;
}
} // namespace

ICameraEffectServer::~ICameraEffectServer() = default;

tVec3 cCameraEffectHolder::TakeCameraShake()
{
    const tVec3 shake = m_Shake;
    m_Shake = tVec3::Zero;
    return shake;
}

void cCameraEffectHolder::OfferCameraShake(const tVec3& angles)
{
    m_Shake = {LargerMagnitude(m_Shake.x, angles.x), LargerMagnitude(m_Shake.y, angles.y),
               LargerMagnitude(m_Shake.z, angles.z)};
}

cCameraEffectHolder* GetCameraEffectHolder()
{
    if (g_Holder == nullptr)
    {
        g_Holder = new cCameraEffectHolder;
        RegisterAtExit(&DestroyHolder);
    }
    return g_Holder;
}

ICameraEffectServer* GetCameraEffectServer()
{
    return g_Server != nullptr ? g_Server : GetCameraEffectHolder();
}

void SetCameraEffectServer(ICameraEffectServer* server)
{
    g_Server = server;
}
