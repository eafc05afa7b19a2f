/*
 * Turns the hit message of a shot into what is seen and felt at the point struck. OnShotHit finds
 * the surface material and moves the point onto the target, blackens or pushes the target of a
 * blast, and then starts an effect chosen by hit kind and material and may place a decal. The
 * manager owns the effects it starts and frees finished ones when the next hit arrives. m_LastHit
 * is reset for each hit and filled along the way, by StartEffectAt and PlaceDecal too. A level
 * service owns the manager and so sets how long it listens.
 */
#include "Source/Game/Weapons/HitManager.h"

#include <cmath>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Entities/RayTest.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Scene/TGroup.h"
#include "Source/Game/Controllers/EntityDynamics.h"
#include "Source/Game/Controllers/TurretController.h"
#include "Source/Game/Controllers/UnitDamageController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/RecordSet.h"
#include "Source/Game/Weapons/BallisticShot.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/World/QVWorld.h"

QV_DEFINE_DESCRIPTOR(cHitManager, cReferencedObject, Creatable)

void cHitManager::DescribeClass(cClassDescriptor&) {}

namespace
{
cShotScareSeam g_DefaultScareSeam;
// Never null: installing null puts the default back, so callers need no test. An installed seam is
// not owned here and must outlive its use.
cShotScareSeam* g_ScareSeam = &g_DefaultScareSeam;

constexpr float kDecalViewMargin = 0.1f;
constexpr float kDefaultPush = 0.1f;
constexpr float kBlastDirtRadius = 1.3f;
constexpr float kBlastDirtVariation = 0.3f;
constexpr float kBlastDirtStrength = 1.0f;


cLevelService* MakeHitManagerService(const char*) { return new cHitManagerService(); }

// The effect's frame: placed at the point with its third axis along the normal.
tMatrix4 FrameAt(const tVec3& point, const tVec3& normal)
{
    // A normal of no length falls back to straight up, which also avoids a division by zero.
    tVec3 z = normal.Length() > 0.0f ? normal * (1.0f / normal.Length()) : tVec3(0.0f, 0.0f, 1.0f);
    // The helper must not be near parallel to z, or the cross product shrinks towards zero and
    // cannot be normalised. For the normal (0, 0, 1) the helper is (1, 0, 0), which gives x = (0,
    // -1, 0) and y = (1, 0, 0).
    tVec3 helper = std::fabs(z.z) < 0.9f ? tVec3(0.0f, 0.0f, 1.0f) : tVec3(1.0f, 0.0f, 0.0f);
    tVec3 x = helper.Cross(z);
    x = x * (1.0f / x.Length());
    const tVec3 y = z.Cross(x);
    tMatrix4 frame = tMatrix4::Identity;
    const tVec3 rows[4] = {x, y, z, point};
    // Axes and point go in as rows; the fourth column keeps its values from the identity.
    for (int32_t r = 0; r < 4; ++r)
    {
        frame[r * 4 + 0] = rows[r].x;
        frame[r * 4 + 1] = rows[r].y;
        frame[r * 4 + 2] = rows[r].z;
    }
    return frame;
}
} // namespace

cShotScareSeam* GetShotScareSeam() { return g_ScareSeam; }
void InstallShotScareSeam(cShotScareSeam* seam) { g_ScareSeam = seam != nullptr ? seam : &g_DefaultScareSeam; }

// Only registers the maker; the manager starts listening when a service is made.
void InstallHitManager() { SetLevelServiceMaker("HitManager", MakeHitManagerService); }

cHitManagerService::cHitManagerService() : cLevelService("HitManager"), m_Manager(new cHitManager) {}

cHitManagerService::~cHitManagerService() { delete m_Manager; }

cHitManager::cHitManager()
{
    // Filtered by message type, cShot's class id, with no sender given, so the listener is not
    // tied to one shot.
    GetMessageManager()->AddListener(cMessageListener::Make<&cHitManager::OnShotHit>(
        this, cMessageListener::kFilterType, nullptr, static_cast<int32_t>(cShot::GetClassDescriptor()->GetClassId()),
        0));
}

cHitManager::~cHitManager()
{
    // Listening ends first, so that no hit can add an effect while the list is being emptied.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cHitManager::OnShotHit>());
    cEffectServer* server = cEffectServer::GetInstance();
    for (cEffect* effect : m_Effects)
    {
        // The server still refers to an active effect, so it is taken out there before it is
        // deleted.
        if (effect->IsActive())
            server->RemoveEffect(effect);
        delete effect;
    }
    m_Effects.SetCount(0);
}

void cHitManager::ReleaseFinishedEffects()
{
    // Walks backwards because RemoveAtSwap fills the gap with the last element, which has then
    // been looked at already: of three effects, freeing number 1 moves number 2 into its place.
    for (int32_t i = m_Effects.GetCount() - 1; i >= 0; --i)
        if (!m_Effects[i]->IsActive())
        {
            delete m_Effects[i];
            m_Effects.RemoveAtSwap(i);
        }
}

void cHitManager::StartEffectAt(const cString& name, const tVec3& point, const tVec3& normal)
{
    if (name.IsEmpty())
        return;
    cEffectServer* server = cEffectServer::GetInstance();
    cEffectBase* base = server->FindEffectBase(name);
    if (base == nullptr)
        return;
    cEffect* effect = base->CreateEffect();
    if (effect == nullptr)
        return;
    effect->SetWorldMatrix(FrameAt(point, normal));
    // Until the server accepts the effect it belongs to this method, which deletes it on refusal;
    // afterwards m_Effects owns it.
    if (!server->AddEffect(effect))
    {
        delete effect;
        return;
    }
    effect->Start(server->GetClock());
    m_Effects.Add(effect);
    m_LastHit.EffectShown = true;
}

bool cHitManager::FindImpactPoint(cEntity* entity, const tVec3& point, const tVec3& direction, tVec3& impact,
                                  tVec3& normal)
{
    // Set before the early returns, so a failed search leaves the origin and an upward normal; the
    // caller keeps its own point then.
    impact = tVec3();
    normal = tVec3(0.0f, 0.0f, 1.0f);
    cTGroup* model = entity != nullptr ? entity->GetModel().Get() : nullptr;
    if (model == nullptr || direction.Length() == 0.0f)
        return false;
    const tVec3 scale = entity->GetScale();
    const float s = std::fmax(scale.x, std::fmax(scale.y, scale.z));
    const tBoundingBox* box = model->GetLocalBoundingBox();
    // Half the box's diagonal times the largest scale: a box of 2 x 4 x 4 has a diagonal of 6, so
    // at scale 2 the radius is 6. The ray starts that far back along the direction, because the
    // reported point may already lie inside the model. The distance is right only for a direction
    // of length 1.
    const float radius = box != nullptr ? (box->max - box->min).Length() * 0.5f * s : 0.0f;
    tRayHit hit;
    const tRay ray{point - direction * radius, direction};
    if (!RayHitsNodeTree(hit, tRefPtr<cTNode>(model), ray, true, true) || !hit.hit)
        return false;
    impact = hit.point;
    normal = hit.normal;
    return true;
}

void cHitManager::PlaceDecal(cShot& shot, const tVec3& point)
{
    const cQVGame* game = cQVGame::FindInstance();
    const cShotBase* shotBase = shot.GetBase();
    if (game == nullptr || !game->GetDynamicDecals() || shotBase == nullptr || shotBase->GetHitDecal().IsEmpty())
        return;
    // The view is tested once, at the moment of the hit; a decal left out here is not placed
    // later. Without an effect pool world the test is skipped.
    if (cEffectPoolWorld* view = GetEffectPoolWorld())
        if (!view->IsInView(point.x, point.y, point.z, true, kDecalViewMargin))
            return;
    cBaseHolder* holder = game->GetBaseHolder();
    cEntityBase* base = holder != nullptr ? holder->GetBase(shotBase->GetHitDecal()) : nullptr;
    cEntity* entity = base != nullptr ? base->CreateEntity(true) : nullptr;
    auto* decal = dynamic_cast<cQVEntity*>(entity);
    // The cast also fails for an entity of another class, which was created here and therefore has
    // to be deleted here.
    if (decal == nullptr)
    {
        if (entity != nullptr)
            entity->Delete();
        return;
    }
    // The position is set first, so that the components are notified and activated at the final
    // place.
    decal->SetPosition(point);
    decal->NotifyComponents();
    decal->Activate();
    m_LastHit.DecalPlaced = true;
}

void cHitManager::OnShotHit(cRoutedMessage* message)
{
    auto* parameter = message != nullptr ? dynamic_cast<tMessageParameter<cShot*>*>(message->GetParameter()) : nullptr;
    cShot* shot = parameter != nullptr ? parameter->GetValue() : nullptr;
    if (shot == nullptr)
        return;
    ReleaseFinishedEffects();
    ++m_HitCount;
    // A fresh record keeps the previous hit's effect and decal flags from showing up in this one.
    m_LastHit = tHitRecord();
    cEntity* target = shot->GetTargetEntity();
    tVec3 point;
    shot->GetTargetPos(point);
    tVec3 normal(0.0f, 0.0f, 1.0f);
    cWeapon* weapon = *shot->GetWeapon();
    // Without a weapon or its template the kind is -1, and the effect table is still asked with
    // it.
    const int32_t kind = weapon != nullptr && weapon->GetTemplate() != nullptr ? weapon->GetTemplate()->GetEffectType() : -1;
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    int32_t material = kMaterialSand;
    // The distance counts both above and below the ground. This is a first guess, which a target's
    // own material replaces.
    if (world != nullptr && std::fabs(point.z - world->GetHeightAt(point.x, point.y, false)) > kAirHeight)
        material = kMaterialAir;
    if (target != nullptr)
    {
        if (shot->IsFixedFlight())
        {
            // A shot of fixed flight is put on the ground under its target point and keeps the
            // upward normal; other shots look for the model's surface.
            if (world != nullptr)
                point.z = world->GetHeightAt(point.x, point.y, false);
        }
        else
        {
            tVec3 direction;
            shot->GetDirection(direction);
            tVec3 impact;
            tVec3 surface;
            if (FindImpactPoint(target, point, direction, impact, surface))
            {
                point = impact;
                normal = surface;
            }
        }
        auto* qv = dynamic_cast<cQVEntity*>(target);
        const auto* targetBase = qv != nullptr ? dynamic_cast<const cQVEntityBase*>(qv->GetEntityBase()) : nullptr;
        // A target whose template is not a cQVEntityBase keeps the sand or air found above.
        material = targetBase != nullptr ? targetBase->GetTargetMaterialType() : material;
        const bool blast = kind == kHitSmallBlast || kind == kHitBigBlast;
        // A blast blackens what it strikes, a soldier excepted.
        if (blast && material != kMaterialHuman)
            if (auto* looks = FindComponentKind<cUnitDamageController>(target))
                looks->AddDirtSpot(point, kBlastDirtRadius, kBlastDirtVariation, kBlastDirtStrength);
        if (blast && dynamic_cast<cActorEntity*>(target) != nullptr)
            if (auto* dynamics = FindComponentKind<cEntityDynamics>(target))
            {
                // The push comes from the shooter's turret, its recoil force, and is halved when
                // applied; without a turret it is 0.1 * 0.5 = 0.05.
                float strength = kDefaultPush;
                if (cEntity* shooter = weapon != nullptr ? weapon->GetOwnerEntity() : nullptr)
                    if (const cTurretController* turret = FindComponentKind<cTurretController>(shooter))
                        if (const auto* turretBase = dynamic_cast<const cTurretControllerBase*>(turret->GetBase()))
                            strength = turretBase->GetRecoilForce();
                tVec3 from;
                if (weapon != nullptr)
                    weapon->GetFirePosition(from);
                dynamics->ApplyImpulse(from, strength * 0.5f);
            }
    }
    else if (world != nullptr && static_cast<int32_t>(world->GetTerrainType(static_cast<int32_t>(point.x),
                                                                            static_cast<int32_t>(point.y))) ==
                                     kWaterTerrainType)
        material = kMaterialWater;
    // Recorded before the blood test, so a hit on a human is on record even when it shows nothing.
    m_LastHit.Kind = kind;
    m_LastHit.Material = material;
    m_LastHit.Point = point;
    m_LastHit.Normal = normal;
    const cQVGame* game = cQVGame::FindInstance();
    // With blood off, or without a game, a hit on a human gets neither effect nor decal; the push
    // above has already happened.
    if (material == kMaterialHuman && !(game != nullptr && game->GetBlood()))
        return;
    StartEffectAt(GetHitEffectTable().GetEffect(kind, material), point, normal);
    if (material == kMaterialMetal || material == kMaterialBuilding || material == kMaterialWater)
        return;
    // Read from the shot again because point may have been moved to the model's surface or the
    // ground since; the decal goes to the shot's own target position.
    tVec3 aim;
    shot->GetTargetPos(aim);
    PlaceDecal(*shot, aim);
}
