/*
 * Bends plant models in the wind through two-bone skins. Binding measures the owner's model once,
 * gives each bendable part a fresh skin weighted by height, hangs the bones under the model's root
 * and ties the skins to them. After that the display hook only writes one lean matrix, shared by
 * the parts of a plant, to their bend bones. The hook does nothing until binding has built at
 * least one plant, and it reads its wind from an override shared by the whole class or else from
 * the current world.
 */
#include "Source/Game/Controllers/PlantBender.h"

#include <cmath>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TRender.h"
#include "Source/Game/Terrain/Weather.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
// The name test in BindToOwner compares exactly three leading characters, so a prefix of another
// length needs that count changed too.
constexpr const char* kRigidPlantPrefix = "PF_";
constexpr float kWindPhasePerSecond = 100.0f;
constexpr float kWindPhasePerX = 8.0f;
constexpr uint32_t kRequestInfluencesBuilt = 2;
// Raw pointer shared by every plant bender: whoever sets it must set it back to null before that
// weather goes away.
cWeather* g_PlantWeather = nullptr;

tVec3 CrossOf(const tVec3& a, const tVec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

tVec3 UnitOrZero(const tVec3& v)
{
    const float length = std::sqrt(v.LengthSquared());
    return length > 0.0f ? v * (1.0f / length) : tVec3();
}

// Points are row vectors: the translation sits in elements 12 to 14, so the world height is the
// point times the third column plus m[14].
float WorldZ(const tVec3& p, const tMatrix4& w) { return p.x * w.m[2] + p.y * w.m[6] + p.z * w.m[10] + w.m[14]; }

tRefPtr<cTBone> NewBone()
{
    tRefPtr<cTBone> bone = new cTBone();
    bone->Register();
    bone->InvalidateTransforms();
    return bone;
}

cWeather* CurrentWeather()
{
    if (g_PlantWeather != nullptr)
        return g_PlantWeather;
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    return world != nullptr ? world->GetWeather() : nullptr;
}
} // namespace

QV_DEFINE_DESCRIPTOR(cPlantBenderBase, cControllerBase, Creatable)

void cPlantBender::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cPlantBender;
    descriptor.AddProperty(cProperty::InitBool<&C::GetActive, &C::SetActive>("Active"));
}

QV_DEFINE_DESCRIPTOR(cPlantBender, cController, Creatable, &cPlantBender::DescribeClass)

void cPlantBender::SetWeatherOverride(cWeather* weather) { g_PlantWeather = weather; }

void cPlantBender::Start()
{
    cController::Start();
    BindToOwner();
}

// Also runs from the constructor. Built plants are kept, so a bind after a reset finds them and
// does not skin the models twice.
void cPlantBender::Reset()
{
    cController::Reset();
    m_Active = true;
}

void cPlantBender::BindToOwner()
{
    cController::BindToOwner();
    if (!m_Plants.IsEmpty())
        return;
    cEntity* owner = GetOwner();
    cTGroup* root = owner != nullptr ? owner->GetModel().Get() : nullptr;
    if (root == nullptr)
        return;
    root->UpdateBoundingBox();
    const tBoundingBox* box = root->GetLocalBoundingBox();
    if (box == nullptr || box->valid == 0)
        return;
    const tMatrix4& w = root->GetWorldMatrix();
    const float zmin = WorldZ(box->min, w);
    const float zmax = WorldZ(box->max, w);
    const float height = zmax - zmin;
    m_Plants.SetCount(0);
    // The negated test refuses a NaN height along with zero and negative ones; the weights below
    // divide by it.
    if (!(height > 0.0f))
        return;
    for (const tNodeRef<cTNode>& member : root->GetMembers())
    {
        auto* model = dynamic_cast<cTModel*>(member.Get());
        if (model == nullptr || model->GetName().Left(3) == cString(kRigidPlantPrefix))
            continue;
        // An earlier skin comes off first, so the GetExtension lookups further down find the one
        // made here.
        model->RemoveExtensionOfClass(cTSkinExtension::GetClassDescriptor());
        tRefPtr<cTSkinExtension> skin = new cTSkinExtension();
        skin->Register();
        model->AddExtension(tRefPtr<cTExtension>(skin.Get()));
        cTPositionBuffer* stream = model->m_Streams.GetPositions(0);
        const int32_t n = stream != nullptr ? stream->GetCount() : 0;
        tRefPtr<cTInfluenceBuffer> influences = new cTInfluenceBuffer();
        influences->Register();
        influences->AllocateElements(n);
        const tVec3* positions = stream != nullptr ? static_cast<const tVec3*>(stream->GetReadData()) : nullptr;
        // A model without positions is not locked and keeps an empty influence buffer, but still
        // becomes a plant with its own pair of bones.
        tInfluence* record = n > 0 ? influences->Lock() : nullptr;
        cPlant plant;
        plant.RootBone = NewBone();
        plant.BendBone = NewBone();
        plant.Model = model;
        m_Plants.Add(plant);
        const tMatrix4& modelWorld = model->GetWorldMatrix();
        for (int32_t j = 0; record != nullptr && positions != nullptr && j < n; ++j)
        {
            // Not clamped: a vertex below the box bends with the square of its depth.
            const float h = (WorldZ(positions[j], modelWorld) - zmin) / height;
            // The two weights add up to 1. In a plant from height 10 to 14, a vertex at 12 has h =
            // 0.5 and gets 0.75 root and 0.25 bend; at the top it follows the bend bone alone.
            record[j] = tInfluence{{1.0f - h * h, h * h, 0.0f, 0.0f}, {0, 1, kUnusedBone, kUnusedBone}};
        }
        if (record != nullptr)
            influences->Unlock();
        influences->RequestLoad(kRequestInfluencesBuilt);
        skin->SetInfluences(influences);
        // The skin made the model always visible; the plant is culled by its box like any other.
        model->SetRenderFlags(model->GetRenderFlags() & ~kModelAlwaysVisible);
    }
    // Attached only after the walk over the members, because the bones join that same group.
    for (const cPlant& plant : m_Plants)
    {
        root->AddChild(tRefPtr<cTNode>(plant.RootBone.Get()));
        root->AddChild(tRefPtr<cTNode>(plant.BendBone.Get()));
    }
    for (int32_t i = 0; i < m_Plants.GetCount(); ++i)
    {
        auto skin = tRefPtr<cTSkinExtension>(
            static_cast<cTSkinExtension*>(m_Plants[i].Model->GetExtension(cTSkinExtension::GetClassDescriptor()).Get()));
        if (!skin)
            continue;
        // Follows the order in which the bones were attached: plant 3 uses bones 6 and 7. Root
        // comes before bend because the influences name them 0 and 1.
        skin->m_BoneRecords.Add(tBoneRecord{tMatrix4::Identity, uint32_t(2 * i)});
        skin->m_BoneRecords.Add(tBoneRecord{tMatrix4::Identity, uint32_t(2 * i + 1)});
    }
    for (const cPlant& plant : m_Plants)
        if (auto* skin = static_cast<cTSkinExtension*>(plant.Model->GetExtension(cTSkinExtension::GetClassDescriptor()).Get()))
            skin->SetBones(*root);
}

tMatrix4 cPlantBender::BendMatrix(float strength, const tVec3& wind)
{
    // The wind's z is ignored. No wind gives the identity; strength 1 with wind (1, 0) gives u =
    // (0.71, 0, 0.71), a lean of 45 degrees towards +X.
    const tVec3 b{strength * wind.x, strength * wind.y, 1.0f};
    const tVec3 u = b * (1.0f / std::sqrt(b.LengthSquared()));
    const tVec3 x = UnitOrZero(CrossOf(u, tVec3{0.0f, -1.0f, 0.0f}));
    const tVec3 y = UnitOrZero(CrossOf(u, x));
    tMatrix4 m = tMatrix4::Identity;
    const tVec3 rows[3] = {x, y, u};
    for (int32_t row = 0; row < 3; ++row)
    {
        m.m[row * 4 + 0] = rows[row].x;
        m.m[row * 4 + 1] = rows[row].y;
        m.m[row * 4 + 2] = rows[row].z;
    }
    return m;
}

void cPlantBender::ComponentHook()
{
    if (!m_Active || m_Plants.IsEmpty())
        return;
    cWeather* weather = CurrentWeather();
    cEntity* owner = GetOwner();
    cTGroup* root = owner != nullptr ? owner->GetModel().Get() : nullptr;
    if (weather == nullptr || root == nullptr)
        return;
    cTRender* renderer = g_Engine != nullptr ? g_Engine->GetRenderer() : nullptr;
    // An unseen plant keeps its last lean. Without a renderer there is no culling and the bend is
    // still written.
    if (renderer != nullptr && renderer->IsBoxVisible(root->GetLocalBoundingBox(), root->GetWorldMatrix()) == 0)
        return;
    // At time 2 a plant at X = 5 samples phase 240 and its neighbour at X = 6 samples 248; plants
    // that differ only in Y sway together.
    const float phase = weather->GetActTime() * kWindPhasePerSecond + owner->GetPosition().x * kWindPhasePerX;
    const tMatrix4 bend = BendMatrix(weather->GetWindStrength(), weather->GetWindAt(phase));
    for (const cPlant& plant : m_Plants)
        plant.BendBone->SetLocalMatrix(bend);
}
