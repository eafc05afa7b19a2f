/*
 * Gives an entity a life and a death on top of the general game entity. Hit points are read
 * through lazily cached damage receiver components, one on the entity and one on its template.
 * NotifyComponents fills these caches and registers for the death message, which leads through
 * OnDeathMessage to OnDeath, where the entity stops being an obstacle. OnModelLoaded finds the
 * flag and target nodes that UpdateFlag and GetTargetPoint work on later. The templates separately
 * record the latest death of any receiver in one shared reference.
 */
#include "Source/Game/Entities/DamageableEntity.h"

#include <string>

#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TTexture.h"
#include "Libs/Scene/TModel.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Flammability.h"

namespace
{
constexpr int32_t kDamageReceiverMsgDeath = 0;
// The renderer's request that lays out a model's materials again.
constexpr uint32_t kFlagMaterialLayout = 0x1000;

// Messages are filtered by the class id of the damage receiver, not by that of the entity.
int32_t DamageReceiverClassId() { return int32_t(cDRSimple::GetClassDescriptor()->GetClassId()); }

// Tracked: it reads empty once the object it names is gone.
tObjectRef<>& LatestDeath()
{
    static tObjectRef<> latest;
    return latest;
}

// The tag may stand anywhere in the name, and case matters.
bool NameHolds(const cTNode& node, const char* tag) { return std::string(node.GetName().GetText()).find(tag) != std::string::npos; }

// A node before its children, as the model search walks them.
template <typename TVisit>
void WalkNodes(cTNode* node, const TVisit& visit)
{
    // A null root, as for an entity without a model, visits nothing.
    if (node == nullptr)
        return;
    visit(node);
    for (cTNode* child : node->GetChildren())
        WalkNodes(child, visit);
}
} // namespace

void cDamageableEntityBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cDamageableEntityBase;
    descriptor.AddProperty(cProperty::InitBool<&B::GetRemoveObstacleOnDeath, &B::SetRemoveObstacleOnDeath>("RemoveObstacleOnDeath"));
}

QV_DEFINE_DESCRIPTOR(cDamageableEntityBase, cQVEntityBase, Creatable, &cDamageableEntityBase::DescribeClass)

cDamageableEntityBase::cDamageableEntityBase()
{
    // Looked up by name: a template made while the class lists run must not give the damage receiver its
    // class id ahead of its list.
    const cClassDescriptor* receiver = cClassRegistry::FindClass(cString("cDRSimple"));
    // If the receiver class is not registered yet, this template simply does not listen.
    if (receiver == nullptr)
        return;
    // No sender is given, so deaths of all entities arrive here.
    GetMessageManager()->AddListener(cMessageListener::Make<&cDamageableEntityBase::OnAnyDeath>(
        this, cMessageListener::kFilterType, nullptr, int32_t(receiver->GetClassId()), kDamageReceiverMsgDeath));
}

cDamageableEntityBase::~cDamageableEntityBase()
{
    // The listener holds this object's address and must be gone before the object is.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cDamageableEntityBase::OnAnyDeath>());
}

cReferencedObject* cDamageableEntityBase::GetLatestDeath() { return LatestDeath().Get(); }

// Each listening template receives the same message and stores the same object, so the number of
// templates does not change the result.
void cDamageableEntityBase::OnAnyDeath(cRoutedMessage* message)
{
    cReferencedObject** carried = GetParameterValue<cReferencedObject*>(message->GetParameter());
    // A message without an object clears the reference instead of leaving the previous death in
    // it.
    LatestDeath() = carried != nullptr ? *carried : nullptr;
}

void cDamageableEntity::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitBool<&cDamageableEntity::GetAlive, &cDamageableEntity::SetAlive>("Alive"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cDamageableEntity, cQVEntity, &cDamageableEntity::DescribeClass)

cDamageableEntity::cDamageableEntity() = default;

cDamageableEntity::~cDamageableEntity()
{
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cDamageableEntity::OnDeathMessage>());
}

// Looked up on first use and kept. A failed lookup is tried again at the next call, except during
// teardown, when just the cached pointer is returned.
cDRSimple* cDamageableEntity::GetDamageReceiver()
{
    if (m_DamageReceiver == nullptr && !m_TearDown)
        m_DamageReceiver = GetComponent<cDRSimple>();
    return m_DamageReceiver;
}

// The same caching for the template's receiver, which holds the values an undamaged entity has.
cDRSimpleBase* cDamageableEntity::GetDamageReceiverBase()
{
    if (m_DamageReceiverBase == nullptr && !m_TearDown)
        if (const cEntityBase* base = GetEntityBase())
            m_DamageReceiverBase = dynamic_cast<cDRSimpleBase*>(base->FindComponentBase(cDRSimpleBase::GetClassDescriptor()));
    return m_DamageReceiverBase;
}

cFlammability* cDamageableEntity::GetFlammability()
{
    if (m_Flammability == nullptr && !m_TearDown)
        m_Flammability = GetComponent<cFlammability>();
    return m_Flammability;
}

float cDamageableEntity::GetHitPoints()
{
    cDRSimple* receiver = GetDamageReceiver();
    return receiver != nullptr ? receiver->GetBody()->GetHP() : 0.0f;
}

float cDamageableEntity::GetMaxHitPoints()
{
    // An entity without a receiver of its own reports 0 even if its template has one, which agrees
    // with GetHitPoints.
    if (GetDamageReceiver() == nullptr)
        return 0.0f;
    cDRSimpleBase* base = GetDamageReceiverBase();
    return base != nullptr ? base->GetBody()->GetHP() : 0.0f;
}

// The caches are filled before the base start, so code that runs during it finds the components.
// The flag is updated afterwards, once the entity has started.
void cDamageableEntity::NotifyComponents()
{
    GetFlammability();
    GetDamageReceiver();
    GetDamageReceiverBase();
    cQVEntity::NotifyComponents();
    // The sender filter is this entity, so only its own death arrives, unlike the template's
    // listener.
    GetMessageManager()->AddListener(cMessageListener::Make<&cDamageableEntity::OnDeathMessage>(
        this, cMessageListener::kFilterSenderAndType, this, DamageReceiverClassId(), kDamageReceiverMsgDeath));
    UpdateFlag();
    if (!Alive)
        SetLOFObstacle(false);
}

void cDamageableEntity::OnDeathMessage(cRoutedMessage* message) { OnDeath(message->GetParameter()); }

// The flag falls first, so that any UpdateObstacle from here on already sees a dead entity. The
// obstacle in the movement grids goes only if the template says so, whereas the line of fire is
// freed in every case.
void cDamageableEntity::OnDeath(cMessageParameter*)
{
    Alive = false;
    const auto* base = dynamic_cast<const cDamageableEntityBase*>(GetEntityBase());
    // Out of the movement grids before it goes, so no grid keeps a footprint nobody owns.
    if (GetObstacleObjectRef() != nullptr && base != nullptr && base->GetRemoveObstacleOnDeath())
        RemoveObstacle();
    SetLOFObstacle(false);
    OnBecameNeutral();
    // The run-over reaction from the last hit comes with the run-over controllers.
}

void cDamageableEntity::UpdateObstacle()
{
    // A wreck whose template removes the obstacle on death keeps none, also when it has none left to
    // keep: otherwise the next move of the wreck would build the footprint again.
    const auto* base = dynamic_cast<const cDamageableEntityBase*>(GetEntityBase());
    if (base != nullptr && base->GetRemoveObstacleOnDeath() && !Alive) {
        RemoveObstacle();
        return;
    }
    cQVEntity::UpdateObstacle();
}

void cDamageableEntity::OnModelLoaded()
{
    cQVEntity::OnModelLoaded();
    // The stored nodes belong to the previous model, so they are dropped before the new tree is
    // searched.
    m_FlagNode = nullptr;
    m_TargetPoints.clear();
    cTNode* root = GetModel().Get();
    WalkNodes(root, [this](cTNode* node) {
        // The first matching node wins. It must be a cTModel because the flag picture is put into
        // its materials.
        if (!m_FlagNode && NameHolds(*node, "_FLAG") && dynamic_cast<cTModel*>(node) != nullptr)
            m_FlagNode = tRefPtr<cTNode>(node);
        // Not an alternative to the flag test: a node whose name holds both tags is used for both.
        if (NameHolds(*node, "_TARGET"))
            m_TargetPoints.push_back(tRefPtr<cTNode>(node));
    });
    // Stays hidden until UpdateFlag finds a foreign nationality to show.
    if (m_FlagNode)
        m_FlagNode->SetHidden(true);
}

// Falls back in steps: the target node's box, then the model, then the entity's position. With two
// target nodes, index 2 is out of range and gives the model's origin; the middle of the model's
// box is used only when there are no target nodes at all.
tVec3 cDamageableEntity::GetTargetPoint(int32_t index)
{
    if (index >= 0 && index < int32_t(m_TargetPoints.size()))
        if (auto* group = dynamic_cast<cTGroup*>(m_TargetPoints[size_t(index)].Get()))
            if (const tBoundingBox* box = group->GetWorldBoundingBox(); box != nullptr && box->valid != 0)
                return box->centre;
    if (cTGroup* model = GetModel().Get()) {
        if (m_TargetPoints.empty())
            if (const tBoundingBox* box = model->GetWorldBoundingBox(); box != nullptr && box->valid != 0)
                return box->centre;
        // Elements 12 to 14 of the world matrix are its translation.
        const tMatrix4& world = model->GetWorldMatrix();
        return {world.m[12], world.m[13], world.m[14]};
    }
    return GetPosition();
}

// Setting the same nationality again does nothing, which spares the texture lookup and new
// material copies.
void cDamageableEntity::SetNationality(cString name)
{
    if (name == GetNationality())
        return;
    cQVEntity::SetNationality(name);
    UpdateFlag();
}

void cDamageableEntity::UpdateFlag()
{
    if (!m_FlagNode)
        return;
    const cQVEntityBase* base = GetQVEntityBase();
    // A flag marks an entity held by another nationality than its template's; without a
    // nationality there is nothing to show.
    if (GetNationality().IsEmpty() || (base != nullptr && GetNationality() == base->GetNationality())) {
        m_FlagNode->SetHidden(true);
        return;
    }
    const cNationalityItem* item = GetNationalityTable().FindItem(GetNationality());
    // A nationality missing from the table leaves the flag node as it was, shown or hidden.
    if (item == nullptr)
        return;
    // An entry without a picture still shows the node, with the textures it already has.
    if (!item->GetFlag().IsEmpty())
        ShowFlagPicture(item->GetFlag());
    m_FlagNode->SetHidden(false);
    m_FlagNode->InvalidateTransforms();
}

void cDamageableEntity::ShowFlagPicture(const cString& picture)
{
    RetextureOwnMaterials(dynamic_cast<cTModel*>(m_FlagNode.Get()), picture);
}

// Replaces each material of the part by a clone and points all texture slots of the clone at the
// picture. A null part is ignored, so callers can pass the result of a failed cast.
void cDamageableEntity::RetextureOwnMaterials(cTModel* part, const cString& picture)
{
    if (part == nullptr)
        return;
    // Named without the extension: the renderer finds the file it has.
    const int32_t dot = picture.ReverseFind('.');
    // The extension is cut but the dot stays: "flag.tga" and "flag" both become "flag.".
    tRefPtr<cTTexture> texture = cTTexture::FindOrLoad((dot >= 0 ? picture.Left(dot) : picture) + ".");
    for (int32_t i = 0; i < part->m_Materials.GetCount(); ++i) {
        cTMaterial* shared = part->m_Materials[i];
        if (shared == nullptr)
            continue;
        // Models of one file share their materials: this entity's part gets a material of its own.
        tRefPtr<cTObject> copy = shared->Clone();
        auto* own = dynamic_cast<cTMaterial*>(copy.Get());
        if (own == nullptr)
            continue;
        // The clone replaces the shared material in this part only, so other entities with the
        // same model keep their look. Calling again clones the current material once more.
        part->m_Materials.SetAt(i, own);
        for (tRefPtr<cTTexture>& slot : own->m_Textures)
            slot = texture;
        own->RequestLoad(1);
    }
    // Requested after the loop, when all the materials of the part have been exchanged.
    part->RequestLoad(kFlagMaterialLayout);
}
