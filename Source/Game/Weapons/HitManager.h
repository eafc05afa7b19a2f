// The hit manager: the one listener of a running world for the shots' hit announcements (the class id of
// cShot from any sender). It finds where and on what the shot hit (the target's model, the ground, the air,
// water), starts the effect the game's hit-effect table names for the weapon kind and material through the
// effect server, pushes blasted actors and leaves the shot's decal. It lives as the world's "HitManager"
// level service (InstallHitManager). Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/World/WorldSeams.h"

class cEffect;
class cEntity;
class cRoutedMessage;
class cShot;

enum eHitWeaponKind : int32_t
{
    kHitSmallBlast = 0,
    kHitBigBlast = 1,
    kHitBullet = 2,
    kHitFlame = 3,
    kHitAntiAircraft = 4,
};

enum eHitMaterial : int32_t
{
    kMaterialHuman = 0,
    kMaterialMetal = 1,
    kMaterialBuilding = 2,
    kMaterialPlant = 3,
    kMaterialAir = 4,
    kMaterialSand = 5,
    kMaterialStone = 6,
    kMaterialWater = 7,
    kMaterialWood = 8,
};

inline constexpr int32_t kWaterTerrainType = 7;
// Above the ground by more than this a hit without a target is in the air.
inline constexpr float kAirHeight = 2.0f;

// What one hit showed, kept for the tests and the debug view.
struct tHitRecord
{
    int32_t Kind = -1;
    int32_t Material = -1;
    tVec3 Point;
    tVec3 Normal{0.0f, 0.0f, 1.0f};
    bool EffectShown = false;
    bool DecalPlaced = false;
};

class cHitManager : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cHitManager)

    // Listens for the shots' hits.
    cHitManager();
    ~cHitManager() override;
    cHitManager(const cHitManager&) = delete;
    cHitManager& operator=(const cHitManager&) = delete;

    void OnShotHit(cRoutedMessage* message);
    // Where the ray along the direction meets the entity's model, with the surface normal there; false
    // (and the zero point, normal (0, 0, 1)) when it does not.
    static bool FindImpactPoint(cEntity* entity, const tVec3& point, const tVec3& direction, tVec3& impact,
                                tVec3& normal);
    const tHitRecord& GetLastHit() const { return m_LastHit; }
    int32_t GetHitCount() const { return m_HitCount; }
    int32_t GetLiveEffectCount() const { return m_Effects.GetCount(); }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void StartEffectAt(const cString& name, const tVec3& point, const tVec3& normal);
    // Effects that ran out are the manager's to delete.
    void ReleaseFinishedEffects();
    void PlaceDecal(cShot& shot, const tVec3& point);

    tPtrArray<cEffect*> m_Effects{1};
    tHitRecord m_LastHit;
    int32_t m_HitCount = 0;
};

// The world's "HitManager" service: owns the hit manager while the level lives.
class cHitManagerService : public cLevelService
{
public:
    cHitManagerService();
    ~cHitManagerService() override;
    cHitManagerService(const cHitManagerService&) = delete;
    cHitManagerService& operator=(const cHitManagerService&) = delete;
    void Update() override {}
    cHitManager* GetHitManager() const { return m_Manager; }

private:
    cHitManager* m_Manager;
};

// Makes every later world's "HitManager" service the hit manager.
void InstallHitManager();

// The unit AI's fright at a shot, until the AI answers it itself: each soldier within the shot's
// ScareRange of its point is handed the shot. The default frightens nobody.
class cShotScareSeam
{
public:
    virtual ~cShotScareSeam() = default;
    virtual void ReactToShot(cEntity* /*soldier*/, cShot* /*shot*/) {}
};
cShotScareSeam* GetShotScareSeam();
// Null restores the default; the caller keeps ownership.
void InstallShotScareSeam(cShotScareSeam* seam);
