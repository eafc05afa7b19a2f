/*
 * Thins out groups of dead entities on a game-time timer. Each tick handles the three kinds in
 * turn, and every pass reads its limit from the settings again, so a changed limit counts from the
 * next tick.
 */
#include "Source/Game/Game/Recycler.h"

#include <cmath>

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Setting.h"
#include "Source/Game/Game/GameSettings.h"

namespace
{
// Time of death, or 0 for an object without a float "DiedAt".
float GetDiedAt(cReferencedObject& object)
{
    const cProperty* property = object.GetDescriptor()->FindProperty("DiedAt");
    if (property == nullptr || property->GetKind() != kPropertyFloat)
        return 0.0f;
    return property->GetFloat(&object);
}

const cNumberSettingHandle& LimitSetting(const cString& kind)
{
    if (kind == kRecycleCorpses)
        return kMaxCorpsesSetting;
    if (kind == kRecycleWrecks)
        return kMaxWrecksSetting;
    // Every kind other than corpses and wrecks falls under the decal limit.
    return kMaxDecalsSetting;
}

// The negated comparison also catches NaN: 12.9 gives 12, while -3 and NaN give 0, a limit at
// which no group counts as small enough.
int32_t ReadLimit(const cString& kind)
{
    // The stored value as it is: the rule below, not the handle's, decides what a broken one means.
    const float value = std::trunc(LimitSetting(kind).Register().GetValue());
    // A limit no integer holds keeps nothing from being recycled, nor destroys everything.
    if (!(value >= 0.0f))
        return 0;
    // float(INT32_MAX) rounds up to 2147483648, so the strict comparison keeps the cast within
    // range.
    return value < float(INT32_MAX) ? int32_t(value) : INT32_MAX;
}
} // namespace

QV_DEFINE_DESCRIPTOR(cRecycler, cReferencedObject, Creatable)

cRecycler::~cRecycler()
{
    // The timer holds this object's address and must not outlive it, even when Stop was not
    // called.
    GetTimeManager()->RemoveTimers(this);
}

void cRecycler::Start()
{
    GetTimeManager()->AddTimer(kGameLogicDomain, kRecyclerFrequency, 2, this, &cRecycler::Tick);
}

void cRecycler::Stop()
{
    GetTimeManager()->RemoveTimer(this, &cRecycler::Tick);
}

void cRecycler::Tick(float)
{
    Recycle(kRecycleCorpses);
    Recycle(kRecycleWrecks);
    Recycle(kRecycleDecals);
}

void cRecycler::Recycle(const cString& kind)
{
    cSelectorItem* group = cObjectGroups::GetInstance()->GetGroup(kRecyclerGroupPrefix + kind);
    const int32_t limit = ReadLimit(kind);
    const float now = GetTimeManager()->GetTime(kGameLogicDomain);
    for (int32_t attempt = 0; attempt < kRecyclerAttempts; ++attempt)
    {
        // The count is read anew on each attempt. With a limit of 20 and 22 members, three must
        // leave before this ends the pass, at 19.
        if (group->GetCount() < limit)
            return;
        cEntity* candidate = nullptr;
        // Starting from the present leaves out entities whose time of death is now or later; of
        // equal times the first one met wins.
        float oldest = now;
        tClassSetIterator<cReferencedObject> members(group->GetMembers(), cReferencedObject::GetClassDescriptor());
        while (cReferencedObject* member = members.Next())
        {
            auto* entity = dynamic_cast<cEntity*>(member);
            if (entity == nullptr)
                continue;
            const float diedAt = GetDiedAt(*entity);
            if (diedAt != 0.0f && diedAt < oldest)
            {
                candidate = entity;
                oldest = diedAt;
            }
        }
        if (candidate != nullptr)
        {
            // Done after the walk over the members has ended, so the group does not change under a
            // moving iterator.
            candidate->Deactivate();
            candidate->Release();
        }
    }
}
