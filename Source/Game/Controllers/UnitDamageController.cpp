/*
 * Turns a killed unit into a wreck and darkens its model's vertex colours around damage spots. A
 * hit that leaves the damage receiver dead goes through OnDamaged to Die, which swaps the intact
 * node for the wreck, plays the destroyed animation, adds dirt and throws off pieces; a unit
 * already dead when it starts gets its wreck look from RestoreWreck instead. Both paths need the
 * model bound first and share the Dying and Dead flags, so the change happens once. Dirt goes
 * through AddDirtSpot, which prepares the colour buffers on first use, applies the spot and tells
 * the owner's listeners.
 */
#include "Source/Game/Controllers/UnitDamageController.h"

#include <algorithm>
#include <cmath>

#include "Libs/Engine/Entities/RayTest.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Random.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Source/Game/Controllers/EntityAnimator.h"
#include "Source/Game/Controllers/EntityEffectController.h"
#include "Source/Game/Controllers/PlaneController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Game/RecordSet.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Controllers/ControllerAttributes.h"

void cUnitDamageControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cUnitDamageControllerBase;
    descriptor.AddProperty(cProperty::InitBool<&C::GetCreateDefaultDecal, &C::SetCreateDefaultDecal>("CreateDefaultDecal"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetDefaultDirtyLevel, &C::SetDefaultDirtyLevel>("DefaultDirtyLevel"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMinimumDirtyLevel, &C::SetMinimumDirtyLevel>("MinimumDirtyLevel"));
    descriptor.AddProperty(cProperty::InitString<&C::GetPieceEffect, &C::SetPieceEffect>("PieceEffect"))
        ->SetAttribute(kAttributeEnumeration, new cEffectNameEnumAttribute);
    descriptor.AddProperty(cProperty::InitVec2<&C::GetPieceSpeedRange, &C::SetPieceSpeedRange>("PieceSpeedRange"));
    descriptor.AddProperty(
        cProperty::InitVec2<&C::GetPieceRotationSpeedRange, &C::SetPieceRotationSpeedRange>("PieceRotationSpeedRange"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetPieceProbability, &C::SetPieceProbability>("PieceProbability"));
}

QV_DEFINE_DESCRIPTOR(cUnitDamageControllerBase, cControllerBase, Creatable, &cUnitDamageControllerBase::DescribeClass)

void cUnitDamageController::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cUnitDamageController;
    // RestoreWreck reads this object's own CreateDefaultDecal and DefaultDirtyLevel, whereas
    // AddDirtSpot fetches MinimumDirtyLevel from the base object for each spot.
    descriptor.AddProperty(cProperty::InitBool<&C::GetCreateDefaultDecal, &C::SetCreateDefaultDecal>("CreateDefaultDecal"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetDefaultDirtyLevel, &C::SetDefaultDirtyLevel>("DefaultDirtyLevel"));
    // The flag vouches for colour buffers and position copies that exist in the running object, so
    // it is marked transient.
    MarkProperty(descriptor.AddProperty(
                     cProperty::InitBool<&C::GetVerticesInitialized, &C::SetVerticesInitialized>("VerticesInitialized")),
                 {kAttributeTransient});
    descriptor.AddProperty(cProperty::InitBool<&C::GetDead, &C::SetDead>("Dead"));
}

QV_DEFINE_DESCRIPTOR(cUnitDamageController, cController, Creatable, &cUnitDamageController::DescribeClass)


namespace
{
constexpr int32_t kLooksStream = 0;
// The node tags are compared with an upper-cased name, so they must be written in capitals here.
constexpr const char* kWreckTag = "_DEST";
constexpr const char* kLooseObjectTag = "PF_OBJECT";
constexpr const char* kDestroyedSection = "DEST";
constexpr const char* kWornMetalMaterial = "KOPOTTFEM.MAT";
constexpr int32_t kAnimatorPlayOnce = 0;
constexpr int32_t kAnimatorShowEnd = 3;
constexpr float kDeathSpotShare = 0.5f;
constexpr float kSpotVariation = 0.3f;
constexpr float kDeathSpotStrength = 0.5f;
constexpr float kWreckSpotRadius = 1.3f;
constexpr float kWreckSpotStrength = 1.0f;
constexpr float kDirtViewMargin = 0.1f;
constexpr float kRuntimeRandomMax = 32767.0f;
constexpr uint32_t kRequestUpload = 1;
constexpr uint32_t kRequestMaterialChanged = 0x1000;
constexpr tColor kWhite = 0xFFFFFFFFu;

// Matches the tag anywhere in the name and in any letter case of the name; a tag with small
// letters would never match.
bool NameContains(const cTNode& node, const char* tag)
{
    cString name = node.GetName();
    name.MakeUpper();
    return name.Find(tag) >= 0;
}

// The model's position stream as read back from the renderer, or its own elements.
const tVec3* ReadPositions(cTPositionBuffer& positions)
{
    return static_cast<const tVec3*>(positions.GetReadData());
}

// Scales one colour channel, cutting off the fraction, and holds it at the floor or above. With
// floor 89 and k 0.5, 255 becomes 127, but 100 would give 50 and becomes 89. A channel already
// below the floor is raised to it.
uint8_t Darken(uint32_t channel, float k, int32_t floor)
{
    int32_t value = int32_t(float(channel) * k);
    if (value < floor)
        value = floor;
    return uint8_t(std::clamp(value, 0, 255));
}
} // namespace

// Fills two parallel lists: entry i of positions belongs to entry i of models, which ApplyDirtSpot
// relies on. The caller owns the position arrays and must delete them. Calling it twice with the
// same lists would add the models again, hence the VerticesInitialized flag in AddDirtSpot.
void InitDirtVertices(cTGroup* modelRoot, tPtrArray<tArray<tVec3>*>& positions, tArray<tRefPtr<cTNode>>& models)
{
    if (modelRoot == nullptr)
        return;
    for (const tNodeRef<cTModel>& reference : modelRoot->GetModels())
    {
        cTModel* model = reference.Get();
        if (model == nullptr)
            continue;
        models.Add(tRefPtr<cTNode>(model));
        cTPositionBuffer* stream = model->m_Streams.GetPositions(0);
        const int32_t n = stream != nullptr ? stream->GetCount() : 0;
        // The new buffer takes the place of the model's first colour stream, so colours that were
        // there before are no longer used by the model.
        tRefPtr<cTColorBuffer> colours = new cTColorBuffer();
        colours->Register();
        colours->AllocateElements(n);
        const bool changed = model->m_Streams.colors.IsEmpty() || model->m_Streams.colors[0] != colours.Get();
        if (model->m_Streams.colors.IsEmpty())
            model->m_Streams.colors.Add(colours.Get());
        else
            model->m_Streams.colors.SetAt(0, colours.Get());
        if (changed)
            model->RequestLoad(kRequestModelStreams);
        // The copy stays in model space. It is added even when there are no positions to read, as
        // an empty array, because a skipped entry would shift the later ones against their models.
        auto* copy = new tArray<tVec3>(1);
        if (const tVec3* source = stream != nullptr ? ReadPositions(*stream) : nullptr)
            for (int32_t j = 0; j < n; ++j)
                copy->Add(source[j]);
        positions.Add(copy);
        if (tColor* colour = n > 0 ? colours->Lock() : nullptr)
        {
            // Spots multiply the colour already present, so white is the unmarked starting state.
            for (int32_t j = 0; j < n; ++j)
                colour[j] = kWhite;
            colours->Unlock();
        }
        colours->RequestLoad(kRequestUpload);
    }
}

// Darkens the vertices near a world-space spot. The effect is full within the radius and fades
// with the squared distance until that reaches twice the squared radius, about 1.41 times the
// radius. Spots add up, since each starts from the colours the last one left, down to the floor.
void ApplyDirtSpot(const cDirtSpot& spot, const tArray<tRefPtr<cTNode>>& models,
                   const tPtrArray<tArray<tVec3>*>& positions, int32_t floor)
{
    const float r2 = spot.Radius * spot.Radius;
    for (int32_t i = 0; i < models.GetCount() && i < positions.GetCount(); ++i)
    {
        auto* model = dynamic_cast<cTModel*>(models[i].Get());
        const tArray<tVec3>* kept = positions[i];
        cTColorBuffer* colours = model != nullptr ? model->m_Streams.GetColors(0) : nullptr;
        if (colours == nullptr || kept == nullptr)
            continue;
        cTPositionBuffer* stream = model->m_Streams.GetPositions(0);
        // A model whose vertices changed since the copy was made: only the vertices all three still have.
        int32_t n = std::min(kept->GetCount(), colours->GetCount());
        n = std::min(n, stream != nullptr ? stream->GetCount() : 0);
        // The kept positions are in model space and the spot is in world space, so the model's
        // present pose decides which vertices are hit.
        const tMatrix4 world = model->GetWorldMatrix();
        tColor* colour = n > 0 ? colours->Lock() : nullptr;
        if (colour == nullptr)
            continue;
        for (int32_t j = 0; j < n; ++j)
        {
            const tVec3 p = world.TransformPoint((*kept)[j]);
            const float d2 = (p - spot.Position).LengthSquared();
            // A spot of no radius marks only a vertex exactly at its centre.
            float t = r2 > 0.0f ? d2 / r2 - 1.0f : (d2 > 0.0f ? 2.0f : 0.0f);
            // With radius 2, a squared distance of 4 or less gives t = 0, 6 gives 0.5, and
            // anything above 8 is skipped.
            if (t < 0.0f)
                t = 0.0f;
            if (t > 1.0f)
                continue;
            const float u = float(DrawRuntimeRandom());
            // The random share lightens the mark unevenly. At t = 0 with variation 0.3 and
            // strength 0.5, a draw of 0 gives f = 0 and k = 0.5, while the highest draw gives f =
            // 0.3 and k = 0.65, so white drops to 127 or 165.
            const float f = t + (1.0f - t) * u * spot.Variation / kRuntimeRandomMax;
            const float k = 1.0f - (1.0f - f) * spot.Strength;
            const tColor c = colour[j];
            const uint8_t red = Darken((c >> 16) & 0xFFu, k, floor);
            const uint8_t green = Darken((c >> 8) & 0xFFu, k, floor);
            const uint8_t blue = Darken(c & 0xFFu, k, floor);
            // The top byte is carried over unchanged; the spot darkens the three colour channels
            // alone.
            colour[j] = (c & 0xFF000000u) | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
        }
        colours->Unlock();
        colours->RequestLoad(kRequestUpload);
    }
}

cUnitDamageController::~cUnitDamageController()
{
    // The piece timer calls back into this object, so it has to be gone before the object is.
    GetTimeManager()->RemoveTimers(this);
    for (tArray<tVec3>* positions : m_DirtPositions)
        delete positions;
}

// Looks the receiver up on first use and again whenever the reference has become empty. Gives null
// without an owner or a matching component, which callers must check.
cDRSimple* cUnitDamageController::BindDamageReceiver()
{
    if (m_DamageReceiverRef.Get() == nullptr && GetOwner() != nullptr)
        m_DamageReceiverRef = FindComponentKind<cDRSimple>(GetOwner());
    return dynamic_cast<cDRSimple*>(m_DamageReceiverRef.Get());
}

void cUnitDamageController::PlayDestroyedAnimation(int32_t mode)
{
    if (m_AnimatorRef.Get() == nullptr && GetOwner() != nullptr)
        m_AnimatorRef = FindComponentKind<cEntityAnimator>(GetOwner());
    if (auto* animator = dynamic_cast<cEntityAnimator*>(m_AnimatorRef.Get()))
        animator->PlayAnimation(kDestroyedSection, 1.0f, mode, false);
}

void cUnitDamageController::OnEntityNotify()
{
    BindToOwner();
}

// Takes the model root afresh on each call, but searches for the wreck and intact nodes only while
// neither is known. If several children qualify, the last one wins.
void cUnitDamageController::BindToOwner()
{
    cController::BindToOwner();
    cEntity* owner = GetOwner();
    cTGroup* root = owner != nullptr ? owner->GetModel().Get() : nullptr;
    m_ModelRoot = root;
    if (!m_WreckNode && !m_IntactNode)
    {
        if (root == nullptr)
            return;
        for (cTNode* child : root->GetChildren())
        {
            if (child == nullptr || NameContains(*child, kLooseObjectTag))
                continue;
            // The wreck test comes first because a wreck may be a group, while a group is never
            // taken as the intact node.
            if (NameContains(*child, kWreckTag))
                m_WreckNode = child;
            else if (dynamic_cast<cTGroup*>(child) == nullptr)
                m_IntactNode = child;
        }
    }
    if (root != nullptr && m_Pieces.IsEmpty())
        CollectPieces();
    // Binding hides the wreck, so code that wants it visible must call ShowWreck after this, as
    // Die and RestoreWreck do.
    if (m_WreckNode)
        m_WreckNode->SetHidden(true);
}

// Swaps the nodes only for a dead receiver and a known wreck node. A plane that has not crashed
// yet keeps its intact look even when dead.
void cUnitDamageController::ShowWreck()
{
    if (auto* actor = dynamic_cast<cActorEntity*>(GetOwner()))
        if (auto* plane = actor->GetUnitController<cPlaneController>(); plane != nullptr && !plane->GetCrashed())
            return;
    cDRSimple* receiver = BindDamageReceiver();
    if (receiver == nullptr || receiver->IsAlive() || !m_WreckNode)
        return;
    m_WreckNode->SetHidden(false);
    m_WreckNode->InvalidateTransforms();
    if (m_IntactNode)
        m_IntactNode->SetHidden(true);
}

void cUnitDamageController::OnDamaged()
{
    cDRSimple* receiver = BindDamageReceiver();
    // An owner without a damage receiver counts as dead, so its first damage kills it.
    if (receiver == nullptr || !receiver->IsAlive())
        Die();
}

void cUnitDamageController::CloneWornMetal()
{
    if (!m_ModelRoot)
        return;
    auto* root = dynamic_cast<cTGroup*>(m_ModelRoot.Get());
    if (root == nullptr)
        return;
    for (const tNodeRef<cTModel>& reference : root->GetModels())
    {
        cTModel* model = reference.Get();
        cTMaterial* material = model != nullptr && !model->m_Materials.IsEmpty() ? model->m_Materials[0] : nullptr;
        // The name as the model files write it: another letter case is another material.
        if (material == nullptr || material->GetName() != cString(kWornMetalMaterial))
            continue;
        // The material may be shared with other models, so the model gets its own copy in slot 0
        // before anything changes. Other slots are not looked at.
        tRefPtr<cTObject> cloned = material->Clone();
        auto* copy = dynamic_cast<cTMaterial*>(cloned.Get());
        if (copy == nullptr)
            continue;
        copy->SetName(cString());
        copy->RequestLoad(kRequestUpload);
        model->m_Materials.SetAt(0, copy);
        model->RequestLoad(kRequestMaterialChanged);
    }
}

void cUnitDamageController::Die()
{
    if (m_Dead || m_Dying)
        return;
    // Set before any outside call, so a nested Die or RestoreWreck returns at once.
    m_Dying = true;
    tObjectRef<> self(this);
    // The owner may die before it has started (a hit in the level's first update).
    if (!m_ModelRoot)
        BindToOwner();
    ShowWreck();
    PlayDestroyedAnimation(kAnimatorPlayOnce);
    // The calls above may lead to this object's deletion; no member may be touched once the
    // reference is empty.
    if (!self)
        return;
    m_Dead = true;
    // A bounding radius of 4 gives a spot of radius 2, whose fading edge reaches about 2.83 from
    // the centre.
    if (cEntity* owner = GetOwner())
        AddDirtSpot(owner->GetBoundingCentre(), owner->GetBoundingRadius() * kDeathSpotShare, kSpotVariation,
                    kDeathSpotStrength);
    if (!self)
        return;
    CloneWornMetal();
    // Pieces are launched first, so no timer is made when none fly, and a running timer is not
    // added twice. The steps are timed by the animation domain, while m_SimTime starts from the
    // game-logic clock.
    if (LaunchPieces() > 0 && !m_TimerActive)
    {
        GetTimeManager()->AddTimer(kAnimLogicDomain, kPieceStepsPerSecond, 0, this, &cUnitDamageController::UpdatePieces);
        m_TimerActive = true;
        m_SimTime = GetTimeManager()->GetTime(kGameLogicDomain);
    }
}

void cUnitDamageController::Start()
{
    cController::Start();
    RestoreWreck();
}

// Gives an already dead unit its final look without launching pieces. It leaves a unit alone once
// Die has begun, and marks nothing while the receiver is alive.
void cUnitDamageController::RestoreWreck()
{
    if (m_Dying)
        return;
    cDRSimple* receiver = BindDamageReceiver();
    if (receiver == nullptr)
        return;
    // Activation may come before the owner's start has bound the model.
    if (!m_ModelRoot)
        BindToOwner();
    // A vehicle whose wreck has no hit points left is not shown as a wreck and gets no decal or
    // dirt.
    if (auto* vehicle = dynamic_cast<cDRVehicle*>(receiver); vehicle != nullptr && vehicle->GetActWreck()->GetHP() <= 0.0f)
        return;
    ShowWreck();
    if (receiver->IsAlive())
        return;
    m_Dying = true;
    tObjectRef<> self(this);
    // If Dead is already set, for instance through its property, the decal is not made a second
    // time.
    if (m_CreateDefaultDecal && !m_Dead)
        if (auto* effects = FindComponentKind<cEffectController>(GetOwner()))
            effects->CreateDestructionDecal();
    if (!self)
        return;
    m_Dead = true;
    cEntity* owner = GetOwner();
    for (int32_t i = 0; i < m_DefaultDirtyLevel && owner != nullptr; ++i)
    {
        const float a = GetRandomFloat(kLooksStream, -1.0f, 1.0f);
        const float b = GetRandomFloat(kLooksStream, -1.0f, 1.0f);
        // The vertical part is never positive, so the ray runs level or downwards and marks the
        // sides and top rather than the underside.
        const float c = GetRandomFloat(kLooksStream, -0.3f, 0.0f);
        tVec3 d{a, b, c};
        const float length = std::sqrt(d.LengthSquared());
        d = length > 0.0f ? d * (1.0f / length) : tVec3();
        const tVec3 target = owner->GetPosition();
        // The ray starts outside the model and points at the owner's position: a bounding radius
        // of 3 gives a start 7 units away.
        const float reach = 2.0f * owner->GetBoundingRadius() + 1.0f;
        tRayHit hit;
        const tRay ray{target - d * reach, d * reach};
        const tRefPtr<cTNode> model(owner->GetModel().Get());
        if (model && RayHitsNodeTree(hit, model, ray, true, true) && hit.hit && !(hit.point == tVec3()))
            AddDirtSpot(hit.point, kWreckSpotRadius, kSpotVariation, kWreckSpotStrength);
        // AddDirtSpot sends a message whose receivers may delete this object, so the check is
        // repeated in every round.
        if (!self)
            return;
    }
    PlayDestroyedAnimation(kAnimatorShowEnd);
}

// Drops a spot when the owner is out of view; it is not kept for later. Without an effect world
// the view test is skipped and the spot is applied.
void cUnitDamageController::AddDirtSpot(const tVec3& position, float radius, float variation, float strength)
{
    cEntity* owner = GetOwner();
    auto* root = dynamic_cast<cTGroup*>(m_ModelRoot.Get());
    if (root == nullptr || owner == nullptr)
        return;
    if (cEffectPoolWorld* view = GetEffectPoolWorld())
    {
        const tVec3 at = owner->GetPosition();
        if (!view->IsInView(at.x, at.y, at.z, false, kDirtViewMargin))
            return;
    }
    if (!m_VerticesInitialized)
    {
        InitDirtVertices(root, m_DirtPositions, m_DirtModels);
        m_VerticesInitialized = true;
    }
    const auto* base = GetBaseAs<cUnitDamageControllerBase>();
    // Without a base object the minimum is 0.35, which gives a floor of 89 out of 255.
    const float minimum = base != nullptr ? base->GetMinimumDirtyLevel() : 0.35f;
    const int32_t floor = int32_t(minimum * 255.0f);
    cDirtSpot spot{position, radius, variation, strength};
    ApplyDirtSpot(spot, m_DirtModels, m_DirtPositions, floor);
    // The message carries a pointer to the local spot, so a receiver that needs it after the
    // dispatch must copy it.
    tMessageParameter<cDirtSpot*> parameter(&spot);
    GetMessageManager()->Dispatch(owner, int32_t(cUnitDamageController::GetClassDescriptor()->GetClassId()), 0, cString(),
                                  &parameter);
}
