// cRecordSet: the one pool of short battle effects by name (impacts, mine explosions, run-over dust, flying
// parts, fire and smoke on model nodes). Per name it keeps one simple effect-controller template and the
// controllers made from it; a caller names the effect and gets a controller that is not playing, a new one only
// when all of them are busy. Controllers are reused until the level is torn down, when the world's destructor
// empties the pool (Clear). Effects out of view are not started at all, except looping ones. The pool reaches the
// running level's view test and lighting through cEffectPoolWorld, which the game's world installs. Made on first
// use (GetRecordSet), destroyed through the exit list. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Effects/EffectController.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TNode.h"

// The world's light as the pool tints effects with it.
struct sEffectLighting
{
    uint32_t ambientColor = 0xFF505050u;
    float ambientIntensity = 1.0f;
    uint32_t dirLightColor = 0xFFFFFFFFu;
    float dirLightIntensity = 1.0f;
};

// What the pool asks of the current level.
class cEffectPoolWorld
{
public:
    virtual ~cEffectPoolWorld() = default;
    // Whether the point projects inside the screen widened by the margin.
    virtual bool IsInView(float x, float y, float z, bool exact, float margin) = 0;
    virtual sEffectLighting GetLighting() = 0;
};

// Not owned; null: no level, every point in view and the world's default light.
void SetEffectPoolWorld(cEffectPoolWorld* world);
cEffectPoolWorld* GetEffectPoolWorld();

class cRecordSet
{
public:
    // The buckets are made at the first insertion.
    cRecordSet() = default;
    cRecordSet(const cRecordSet&) = delete;
    cRecordSet& operator=(const cRecordSet&) = delete;
    ~cRecordSet();

    // A controller of the named effect that is not playing; never null.
    cECSimple* AcquireEffect(const cString& name);
    // The shared template of the name, for callers that make and own their own controller; never null.
    cECSimpleBase* GetEffectTemplate(const cString& name);
    // At a point, oriented to the surface normal.
    void PlayEffectAt(const cString& name, const tVec3& position, const tVec3& normal, bool lit);
    // Attached to a scene node, which it then follows.
    void PlayEffectOnNode(const cString& name, const tRefPtr<cTNode>& node, bool lit);
    // Tints the controller with the world's current light: per channel ambient x intensity + 0.7 x the sun's,
    // at most 255 and never below 0 (a negative light would spill into the neighbouring channel's bits).
    void LightEffect(cECSimple& instance);
    // Destroys every controller and template and empties the map, buckets included.
    void Clear();

    int32_t GetNameCount() const { return m_Records.GetCount(); }
    // The controllers made for the name so far (0 for a name not in the pool).
    int32_t GetInstanceCount(const cString& name) const;
    cECSimple* GetInstance(const cString& name, int32_t index) const;

private:
    struct sRecord
    {
        cECSimpleBase* effectTemplate = nullptr;
        tPtrArray<cECSimple*> instances{1};
    };

    sRecord* FindOrAddRecord(const cString& name);
    static cECSimple* MakeInstance(sRecord& record);

    tStringHashMap<sRecord*> m_Records{31};
};

// The one pool, made on first use; its destruction is in the exit list.
cRecordSet* GetRecordSet();
// The orientation of an effect on a surface: the normal as the third row, two axes across it; a normal of exactly
// (0, 0, 1) leaves the rotation unrotated. Row 3 is the position.
tMatrix4 MakeSurfaceMatrix(const tVec3& position, const tVec3& normal);
// Ambient times its intensity plus 0.7 of the directional light times its intensity, per channel; above 255 is
// 255, then truncated; alpha 255.
uint32_t MakeLitColor(const sEffectLighting& lighting);
