// cTick: a small blinking mark on the minimap, held in the level's "TickArray" (saved with the level).
// Scripts place fixed ticks at a level point for a time; heroes carry one that follows them. Ids come
// from one process-wide counter starting at 1; a loaded Id raises the counter past it, so Ids stay unique
// across loading. Its sprite is made again when the minimap is shown. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TObject.h"

class cEntity;
class cTSprite;

class cTick : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTick)

    // The largest Id a tick takes: the counter stays below 2^31 - 1.
    static constexpr int32_t kMaxId = 0x7FFFFFFE;

    // Takes the counter's value as its Id (none once the counter has run out).
    cTick();
    ~cTick() override;
    cTick(const cTick&) = delete;
    cTick& operator=(const cTick&) = delete;

    virtual void SetOwner(cReferencedObject* owner) { m_Owner = owner; }
    virtual void SetPos(tVec2 pos) { m_Pos = pos; }
    virtual void SetWPos(tVec3 pos) { m_WPos = pos; }
    // A time that is not a number counts as run out.
    virtual void SetRemainingTime(float seconds);
    virtual void SetSpriteName(cString name) { m_SpriteName = name; }
    virtual void SetSpriteColor(uint32_t argb) { m_SpriteColor = argb; }
    // Raises the counter to Id + 1; an Id outside 1..kMaxId is refused (reported once) and the tick keeps 0.
    virtual void SetId(int32_t id);

    tObjectRef<>& GetOwner() { return m_Owner; }
    cEntity* GetOwnerEntity() const;
    tVec2 GetPos() const { return m_Pos; }
    tVec3 GetWPos() const { return m_WPos; }
    float GetRemainingTime() const { return m_RemainingTime; }
    cString GetSpriteName() const { return m_SpriteName; }
    uint32_t GetSpriteColor() const { return m_SpriteColor; }
    int32_t GetId() const { return m_Id; }

    const tRefPtr<cTSprite>& GetSprite() const { return m_Sprite; }
    void SetSprite(const tRefPtr<cTSprite>& sprite);

    // The counter: the Id the next tick takes.
    static int32_t GetNextId();
    // For tests: the counter as at start.
    static void ResetCounter();

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    tObjectRef<> m_Owner;
    tVec2 m_Pos = tVec2::Zero;
    tVec3 m_WPos = tVec3(0.0f, 0.0f, 0.0f);
    float m_RemainingTime = 0.0f;
    cString m_SpriteName{"Gfx/GUI/map_tick."};
    uint32_t m_SpriteColor = 0xFFFFFFFFu;
    int32_t m_Id = 0;
    tRefPtr<cTSprite> m_Sprite;
};
