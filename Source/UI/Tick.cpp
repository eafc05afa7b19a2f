#include "Source/UI/Tick.h"

#include <cmath>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Scene/TSprite.h"
#include "Platform/System/DebugOutput.h"

namespace
{
int32_t g_NextTickId = 1;
bool g_TickIdReported = false;
} // namespace

void cTick::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cTick;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetOwner, &T::SetOwner>("Owner"));
    descriptor.AddProperty(cProperty::InitVec2<&T::GetPos, &T::SetPos>("Pos"));
    descriptor.AddProperty(cProperty::InitVec3<&T::GetWPos, &T::SetWPos>("WPos"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetRemainingTime, &T::SetRemainingTime>("RemainingTime"));
    descriptor.AddProperty(cProperty::InitString<&T::GetSpriteName, &T::SetSpriteName>("SpriteName"));
    descriptor.AddProperty(cProperty::InitColor<&T::GetSpriteColor, &T::SetSpriteColor>("SpriteColor"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetId, &T::SetId>("Id"));
}

QV_DEFINE_DESCRIPTOR(cTick, cObject, Creatable, &cTick::DescribeClass)

cTick::cTick()
{
    if (g_NextTickId <= kMaxId)
        m_Id = g_NextTickId++;
}

cTick::~cTick() = default;

void cTick::SetSprite(const tRefPtr<cTSprite>& sprite)
{
    m_Sprite = sprite;
}

cEntity* cTick::GetOwnerEntity() const
{
    return dynamic_cast<cEntity*>(m_Owner.Get());
}

void cTick::SetRemainingTime(float seconds)
{
    m_RemainingTime = std::isnan(seconds) ? -1.0f : seconds;
}

void cTick::SetId(int32_t id)
{
    // Raising the counter past 2^31 - 1 would overflow it: such an Id is dropped.
    if (id < 1 || id > kMaxId)
    {
        if (!g_TickIdReported)
            Platform::DebugOutput("Qv: a minimap tick's Id outside 1..2147483646 is dropped\n");
        g_TickIdReported = true;
        m_Id = 0;
        return;
    }
    m_Id = id;
    if (g_NextTickId <= id)
        g_NextTickId = id + 1;
}

int32_t cTick::GetNextId()
{
    return g_NextTickId;
}

void cTick::ResetCounter()
{
    g_NextTickId = 1;
    g_TickIdReported = false;
}
