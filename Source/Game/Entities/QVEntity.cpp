/*
 * Keeps a game entity's position, model, movement obstacle, groups, visibility and stacked icons
 * in step, and announces changes as messages. NotifyComponents is the turning point: it places the
 * model, joins the common group, builds the obstacle and posts the create message, and from then
 * on SetPosition and SetTransform rebuild the obstacle. The entity owns the obstacle while the
 * current world's movement map refers to it, so it leaves the map before its side changes or it is
 * deleted. m_Position and m_World hold the entity's own place; the model stands m_RelativeZ above
 * it. The template supplies the group names and the obstacle and line-of-fire settings.
 */
#include "Source/Game/Entities/QVEntity.h"

#include <cmath>
#include <set>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/Entities/RayTest.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/KindCast.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/StringHashMap.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TTexture.h"
#include "Platform/System/DebugOutput.h"
#include "Libs/Scene/TModel.h"
#include "Source/Game/Controllers/Controller.h"
#include "Source/Game/Controllers/RunoverControllers.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/HQ.h"
#include "Source/Game/Game/GameModeEntry.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Terrain/LevelMapFile.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldSeams.h"

namespace
{
constexpr const char* kAllFilesFilter = "All Files (*.*)|*.*||";

// "#%s;%s|" for every nationality of the game's table, without the last "|".
class cNationalityEnumAttribute final : public cEnumAttribute
{
public:
    cString GetEnumText(cObject*) override
    {
        return GetNationalityTable().GetEnumList();
    }
};

class cQVEntityMessageTypes final : public cValueEnumAttribute
{
public:
    cQVEntityMessageTypes()
        : cValueEnumAttribute({{1, "Selected"},
                               {2, "Deselected"},
                               {3, "Create"},
                               {4, "Activate"},
                               {5, "DeActive"},
                               {6, "Add to group"},
                               {7, "Remove from group"},
                               {8, "Change Team"}})
    {
    }
};
} // namespace

// Makes one text of all pairs in the order given: {0, "Inactive"} becomes "#0;0 - Inactive|". The
// last item keeps its "|" too.
cValueEnumAttribute::cValueEnumAttribute(std::initializer_list<std::pair<int32_t, const char*>> items)
{
    for (const auto& [value, text] : items) {
        cString item;
        item.Format("#%d;%d - %s|", int(value), int(value), text);
        m_Text += item;
    }
}

void cQVEntityBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cQVEntityBase;
    descriptor.OverrideProperty("ModelName")->SetAttribute(kAttributeEditor, new cFileNameAttribute(kAllFilesFilter));
    descriptor.AddProperty(cProperty::InitString<&B::GetNationalityValue, &B::SetNationality>("Nationality"))
        ->SetAttribute(kAttributeEnumeration, new cNationalityEnumAttribute);
    descriptor.AddProperty(cProperty::InitInt<&B::GetTeam, &B::SetTeam>("Team"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetLOFObstacle, &B::SetLOFObstacle>("LOFObstacle"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetObstacle, &B::SetObstacle>("Obstacle"));
    // The property stores the number, not the place in the list, so rows may be reordered, while a
    // changed number would give existing values another meaning.
    descriptor.AddProperty(cProperty::InitInt<&B::GetCategory, &B::SetCategory>("Category"))
        ->SetAttribute(kAttributeEnumeration, new cValueEnumAttribute({{0, "Other"},
                                                                       {80, "Building"},
                                                                       {90, "Hero"},
                                                                       {30, "Spec. Infantry"},
                                                                       {40, "Infantry"},
                                                                       {50, "Transporter"},
                                                                       {10, "Artillery"},
                                                                       {20, "AT Gun"},
                                                                       {70, "Tank"},
                                                                       {60, "Recon"}}));
    descriptor.AddProperty(cProperty::InitBool<&B::GetSelectable, &B::SetSelectable>("Selectable"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetCastShadow, &B::SetCastShadow>("CastShadow"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetReceiveShadow, &B::SetReceiveShadow>("ReceiveShadow"));
    descriptor.AddProperty(cProperty::InitFloat<&B::GetZSortShift, &B::SetZSortShift>("ZSortShift"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetHideModel, &B::SetHideModel>("HideModel"));
    descriptor.AddProperty(cProperty::InitInt<&B::GetTargetMaterialType, &B::SetTargetMaterialType>("TargetMaterialType"))
        ->SetAttribute(kAttributeEnumeration, new cValueEnumAttribute({{0, "Human"},
                                                                       {1, "Metal"},
                                                                       {2, "Building"},
                                                                       {3, "Plant"},
                                                                       {4, "Air"},
                                                                       {5, "Sand"},
                                                                       {6, "Stone"},
                                                                       {7, "Water"},
                                                                       {8, "Wood"}}));
    descriptor.AddProperty(cProperty::InitString<&B::GetGroupValue, &B::SetGroup>("Group"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetTransparentForPointer, &B::SetTransparentForPointer>("TransparentForPointer"));
}

QV_DEFINE_DESCRIPTOR(cQVEntityBase, cSectorizedEntityBase, Creatable, &cQVEntityBase::DescribeClass)

cQVEntityBase::cQVEntityBase()
{
    cEntityBase::SetName(cString("Unnamed"));
    // One entry per side, in the order of cManagementOrder: 0 for Axis, 1 for Allied. The 1000
    // stands only until SetStringID looks the name up.
    m_ManagementOrder.Add(1000);
    m_ManagementOrder.Add(1000);
}

cQVEntityBase::~cQVEntityBase() = default;

namespace
{
constexpr const char* kManagementOrderFile = "Inf/ManagementOrder.inf";
// Each model in the stack takes 1.2 times its height, which leaves a fifth of it as a gap: an icon
// 2 high moves the next one up by 2.4.
constexpr float kThreeDIconStackFactor = 1.2f;
// Render flags of a model that casts and receives shadows.
constexpr uint32_t kModelCastShadowFlag = 16;
constexpr uint32_t kModelReceiveShadowFlag = 32;

// The positions of template names in the "Axis" and "Allied" lists, counted from 1; read once per process.
class cManagementOrder
{
public:
    // The side must be 0 or 1; it is not checked. The name is lowered here and when the list is
    // read, so upper and lower case do not matter.
    int32_t Find(int32_t side, const cString& name)
    {
        if (!m_Read)
            Read();
        return m_Sides[side].Find(Lowered(name));
    }

private:
    static cString Lowered(cString text)
    {
        text.MakeLower();
        return text;
    }

    void Read()
    {
        // Set before the file is opened, so a failed read is not tried again at the next Find.
        m_Read = true;
        static const char* const kSides[2] = {"Axis", "Allied"};
        try {
            cInfFile file((cString(kManagementOrderFile)));
            for (int32_t side = 0; side < 2; ++side) {
                cInfSection* section = file.GetRoot().FindSection(cString(kSides[side]));
                if (section == nullptr) {
                    Report(cString("the section ") + kSides[side] + " is missing");
                    continue;
                }
                for (int32_t i = 0; i < section->GetEntryCount(); ++i)
                    m_Sides[side].Insert(Lowered(section->GetEntry(i)->Name), i + 1);
            }
        } catch (cException* error) {
            // Exceptions arrive as pointers here, so the handler deletes the one it caught.
            // Entries inserted before the failure stay in the lists.
            Report(error->GetText());
            delete error;
        }
    }

    // A missing file or section is an empty list; said once, since the file is read once.
    static void Report(const cString& why)
    {
        Platform::DebugOutput((cString(kManagementOrderFile) + ": " + why + "; the list is empty\n").GetText());
    }

    bool m_Read = false;
    tStringHashMap<int32_t> m_Sides[2] = {tStringHashMap<int32_t>(31), tStringHashMap<int32_t>(31)};
};

cManagementOrder& ManagementOrder()
{
    static cManagementOrder order;
    return order;
}
} // namespace

// Cuts the last extension and ends the name with a dot: "tank.tga" and "tank" both become "tank.".
cString TextureNameOf(const cString& picture)
{
    const int32_t dot = picture.ReverseFind('.');
    return (dot >= 0 ? picture.Left(dot) : picture) + ".";
}

void cQVEntityBase::SetStringID(const cString& name)
{
    cSectorizedEntityBase::SetStringID(name);
    m_ManagementOrder[0] = ManagementOrder().Find(0, name);
    m_ManagementOrder[1] = ManagementOrder().Find(1, name);
}

void cQVEntityBase::SetPicture(cString name)
{
    m_Picture = name;
    // The hold keeps the texture alive for the plain pointer beside it, so the two must be set
    // together.
    m_PictureTextureHold = cTTexture::FindOrLoad(TextureNameOf(name));
    m_PictureTexture = m_PictureTextureHold.Get();
}

void cThreeDIcon::DescribeClass(cClassDescriptor& descriptor)
{
    using I = cThreeDIcon;
    descriptor.AddProperty(cProperty::InitString<&I::GetIconName, &I::SetIconName>("IconName"));
    descriptor.AddProperty(cProperty::InitString<&I::GetEffectName, &I::SetEffectName>("EffectName"));
    descriptor.AddProperty(cProperty::InitFloat<&I::GetRotationSpeed, &I::SetRotationSpeed>("RotationSpeed"));
    descriptor.AddProperty(cProperty::InitBool<&I::GetFront, &I::SetFront>("Front"));
}

QV_DEFINE_DESCRIPTOR(cThreeDIcon, cObject, Creatable, &cThreeDIcon::DescribeClass)

namespace
{
// Null covers each failure alike: no loader, an empty name, a loader exception or a loaded object
// that is no group. AddThreeDIcon then discards the icon.
tRefPtr<cTGroup> LoadIconModel(const cString& name)
{
    if (g_FileLoader == nullptr || name.IsEmpty())
        return nullptr;
    try {
        tRefPtr<cTObject> loaded = g_FileLoader->LoadFile(name, 0);
        return tRefPtr<cTGroup>(dynamic_cast<cTGroup*>(loaded.Get()));
    } catch (cException* error) {
        delete error;
    }
    return nullptr;
}

float GetAnimLogicTime() { return GetTimeManager()->GetTime(cString(kAnimLogicDomain)); }

float BoxHeight(cTGroup* model)
{
    if (model == nullptr)
        return 0.0f;
    const tBoundingBox* box = model->GetWorldBoundingBox();
    return box != nullptr && box->valid != 0 ? box->max.z - box->min.z : 0.0f;
}
} // namespace

void cThreeDIcon::SetIconName(cString name)
{
    m_IconName = name;
    // The scene sorts by depth alone here, so the icon's z-sort shift has nowhere to go.
    m_Model = LoadIconModel(name);
}

void cQVEntity::DescribeClass(cClassDescriptor& descriptor)
{
    using E = cQVEntity;
    descriptor.OverrideProperty("ModelName")->SetAttribute(kAttributeEditor, new cFileNameAttribute(kAllFilesFilter));
    descriptor.AddProperty(cProperty::InitString<&E::GetNationalityValue, &E::SetNationality>("Nationality"))
        ->SetAttribute(kAttributeEnumeration, new cNationalityEnumAttribute);
    descriptor.AddProperty(cProperty::InitInt<&E::GetTeam, &E::SetTeam>("Team"));
    descriptor.AddProperty(cProperty::InitInt<&E::GetLastTeam, &E::SetLastTeam>("LastTeam"));
    // NotifyComponents overwrites this with the template's value, so a value set before the start
    // does not last.
    descriptor.AddProperty(cProperty::InitBool<&E::GetLOFObstacle, &E::SetLOFObstacle>("LOFObstacle"))
        ->SetAttribute(kAttributeTransient, new cAttribute);
    descriptor.AddProperty(cProperty::InitBool<&E::GetSelectable, &E::SetSelectable>("Selectable"));
    descriptor.AddProperty(cProperty::InitString<&E::GetGroupValue, &E::SetGroup>("Group"));
    descriptor.AddProperty(cProperty::InitInt<&E::GetMessageType, &E::SetMessageType>("MessageType"))
        ->SetAttribute(kAttributeEnumeration, new cQVEntityMessageTypes)
        ->SetAttribute(kAttributeTransient, new cAttribute);
    descriptor.AddProperty(cProperty::InitFloat<&E::GetRelativeZ, &E::SetRelativeZ>("RelativeZ"));
    descriptor.AddProperty(cProperty::InitBool<&E::GetHideModel, &E::SetHideModel>("HideModel"));
    descriptor.AddProperty(cProperty::InitInt<&E::GetDororizireMode, &E::SetDororizireMode>("DororizireMode"))
        ->SetAttribute(kAttributeEnumeration, new cValueEnumAttribute({{0, "Always"}, {1, "OnlyDororizire"}, {2, "OnlyNormal"}}));
    descriptor.AddProperty(cProperty::InitColor<&E::GetMaxColor, &E::SetMaxColor>("MaxColor"));
    descriptor.AddProperty(cProperty::InitBool<&E::GetInvisible, &E::SetInvisible>("Invisible"));
    descriptor.AddProperty(cProperty::InitBool<&E::GetSectorizedHeight, &E::SetSectorizedHeight>("SectorizedHeight"));
    descriptor.AddProperty(cProperty::InitFloat<&E::GetDiedAt, &E::SetDiedAt>("DiedAt"));
    descriptor.AddProperty(cProperty::InitBool<&E::GetTransparentForPointer, &E::SetTransparentForPointer>("TransparentForPointer"));
    descriptor.AddProperty(cProperty::InitBool<&E::GetSurvivor, &E::SetSurvivor>("Survivor"));
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&E::GetThreeDIconCount, &E::GetThreeDIcon, &E::AddThreeDIcon, &E::RemoveThreeDIcon,
                                                  &E::SwapThreeDIcons>("ThreeDIconModels"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cThreeDIcon"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cQVEntity, cSectorizedEntity, &cQVEntity::DescribeClass)

namespace
{
// The world's per-frame entity update reaches the game entities' display update.
void UpdateGameEntityDisplay(cEntity& entity)
{
    if (auto* game = dynamic_cast<cQVEntity*>(&entity))
        game->DrawDebugText();
}

// Line of fire sees the entity grid's game entities through their descriptors; anything else through the
// run-time cast, as before.
cLOFEntity* GameLOFEntity(cObject* object)
{
    if (cQVEntity* entity = KindCast<cQVEntity>(object))
        return entity;
    return dynamic_cast<cLOFEntity*>(object);
}
} // namespace

cQVEntity::cQVEntity()
{
    // A static initialiser runs once, with the first entity built; the comma expression installs
    // both hooks and yields the true that is stored.
    static const bool installed =
        (SetEntityDisplayUpdater(&UpdateGameEntityDisplay), cLOFManager::SetEntityCast(&GameLOFEntity), true);
    (void)installed;
}

cQVEntity::~cQVEntity()
{
    // Done while the entity is still whole: the obstacle leaves the movement map, and each icon
    // model leaves the scene or its parent instead of staying behind there.
    RemoveObstacle();
    for (int32_t i = 0; i < m_ThreeDIcons.Count(); ++i)
        DetachThreeDIcon(*m_ThreeDIcons.At(i));
}

namespace
{
// The movement map of the running world; none without a world or its movement service.
cMovementMap* WorldMovementMap()
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    auto* manager = world != nullptr ? dynamic_cast<cMovementManager*>(world->GetMovementManager()) : nullptr;
    return manager != nullptr ? &manager->GetMovementMap() : nullptr;
}
} // namespace

void cQVEntity::RemoveObstacle()
{
    // Out of the map first, because the map was given this very pointer. Without a world the
    // obstacle is only deleted. The null afterwards makes a second call harmless, as when the
    // destructor follows a run-over.
    auto* obstacle = dynamic_cast<cPathfinderObject*>(m_Obstacle);
    if (obstacle != nullptr)
        if (cMovementMap* map = WorldMovementMap())
            map->RemovePathfinderObject(obstacle);
    delete m_Obstacle;
    m_Obstacle = nullptr;
}

int32_t cQVEntity::GetObstacleTeamClass() const
{
    // A team allied with 1 becomes 1, one allied with 2 becomes 2, other numbers above 3 become 3,
    // and the rest stay. Team 5 without such allies gives 3. The second test works on the result
    // of the first, so where 1 and 2 are allied an ally of 1 ends as 2.
    int32_t teamClass = m_Team;
    if (TeamRelation(teamClass, 1) == 1)
        teamClass = 1;
    if (TeamRelation(teamClass, 2) == 1)
        teamClass = 2;
    else if (teamClass > 3)
        teamClass = 3;
    return teamClass;
}

void cQVEntity::UpdateObstacle()
{
    // The obstacle is built anew rather than moved. An entity without a template, or whose
    // template is no obstacle, ends with none even if it had one before.
    RemoveObstacle();
    const cQVEntityBase* base = GetQVEntityBase();
    if (base == nullptr || !base->GetObstacle())
        return;
    // The footprint is taken from the model where it stands now.
    if (cTGroup* model = GetModel().Get())
        model->InvalidateTransforms();
    auto* obstacle = new cPathfinderObject(GetModel().Get());
    SetObstacleObject(obstacle);
    // Place, run-over flag and side are set before the map takes the obstacle, since the map
    // counts the footprint under its side.
    obstacle->SetPosition(m_Position.x, m_Position.y);
    obstacle->SetCanBeRunOver(GetComponent<cRunoverController>() != nullptr);
    obstacle->SetSide(GetObstacleTeamClass());
    if (cMovementMap* map = WorldMovementMap())
        map->AddPathfinderObject(obstacle);
    // Each rebuild makes a new object, so the listener has to be added again every time.
    obstacle->AddListener(kActorRunOver, new cEvent::cCallBackVoid(this, cEvent::Function<&cQVEntity::OnObstacleRunOver>()));
}

void cQVEntity::OnObstacleRunOver()
{
    auto* obstacle = dynamic_cast<cPathfinderObject*>(m_Obstacle);
    if (obstacle == nullptr)
        return;
    // The controller gets a pointer into the obstacle, so it must react before RemoveObstacle
    // deletes it.
    if (auto* runover = GetComponent<cRunoverController>())
        runover->ReactToRunOver(&obstacle->GetRunOverPosition(), 1.0f, true);
    // Still inside the obstacle's own report: it lets go of its listeners itself.
    RemoveObstacle();
}

int32_t TeamRelation(int32_t t, int32_t p)
{
    static const tAllianceTable kDefaults;
    // Numbers outside the table have relation 0 to every team, their own included. Callers here
    // take 1 as the friendly side. Without a world the default table answers.
    if (t < 0 || p < 0 || t >= tAllianceTable::kTeamCount || p >= tAllianceTable::kTeamCount)
        return 0;
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    return (world != nullptr ? world->GetAlliances() : kDefaults).Get(t, p);
}

int32_t LocalPlayerTeam()
{
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    return world != nullptr ? world->GetPlayerTeam() : 1;
}

// Both counts start at 0 and stay so without a world. Headquarters are counted apart from units,
// whether or not Alive is set: 2 headquarters, 5 living units and 1 dead one give units 5 and
// headquarters 2.
void CountTeamStrength(int32_t team, int32_t& units, int32_t& headquarters)
{
    units = headquarters = 0;
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    if (world == nullptr || world->GetRegistry() == nullptr)
        return;
    for (const tObjectRef<cEntity>& reference : world->GetRegistry()->GetEntities())
        if (auto* entity = dynamic_cast<cQVEntity*>(reference.Get()); entity != nullptr && entity->GetTeam() == team)
        {
            if (dynamic_cast<cHQ*>(entity) != nullptr)
                ++headquarters;
            else if (entity->IsUnit && entity->Alive)
                ++units;
        }
}

void cQVEntity::UpdateHeading()
{
    const tVec3 d = GetDirection();
    // The angle is in radians from the x axis, between -pi and pi: direction (0, 1) gives about
    // 1.57. A direction straight up or down has no heading and gives 0.
    m_Heading = d.x == 0.0f && d.y == 0.0f ? 0.0f : std::atan2(d.y, d.x);
    m_HeadingValid = true;
}

cQVEntityBase* cQVEntity::GetQVEntityBase() const { return dynamic_cast<cQVEntityBase*>(GetEntityBase()); }

void cQVEntity::PostEntityMessage(int32_t number, cMessageParameter* parameter)
{
    // The class id is cQVEntity's own even for derived entities, so message numbers mean the same
    // for all of them.
    GetMessageManager()->Dispatch(this, int32_t(cQVEntity::GetClassDescriptor()->GetClassId()), number, cString(), parameter);
}

void cQVEntity::SetTeam(int32_t team)
{
    if (team == m_Team)
        return;
    m_LastTeam = m_Team;
    m_Team = team;
    // The multiplayer evaluation's largest army and most headquarters grow only where a side changes.
    if (const cQVGame* game = cQVGame::FindInstance(); game != nullptr && game->IsMultiplayer())
    {
        int32_t units = 0;
        int32_t headquarters = 0;
        CountTeamStrength(team, units, headquarters);
        GetMultiplayerManager()->RaiseMaxHQs(team, headquarters);
        GetMultiplayerManager()->RaiseMaxUnits(team, units);
    }
    // Actors announce the change themselves, once their own bookkeeping is done.
    if (dynamic_cast<cActorEntity*>(this) == nullptr) {
        // A listener may destroy the entity during the message; the reference is then null and the
        // test below returns before any member is read.
        tObjectRef<cQVEntity> self(this);
        tMessageParameter<int32_t> previous(m_LastTeam);
        PostEntityMessage(kQVEntityMsgChangeTeam, &previous);
        // A listener that set the team again has finished that change itself: this one is stale.
        if (!self || m_Team != team)
            return;
    }
    // An entity that joins the local player's side is shown at once; SetVisible still refuses if
    // it is set invisible.
    if (TeamRelation(team, LocalPlayerTeam()) == 1)
        SetVisible(true);
    if (auto* obstacle = dynamic_cast<cPathfinderObject*>(m_Obstacle)) {
        // The grids count the footprint under its side: out and in again around the change.
        cMovementMap* map = WorldMovementMap();
        if (map != nullptr)
            map->RemovePathfinderObject(obstacle);
        obstacle->SetSide(GetObstacleTeamClass());
        if (map != nullptr)
            map->AddPathfinderObject(obstacle);
    }
    if (team == 0)
        OnBecameNeutral();
}

namespace
{
// The group names of a Group text: split at "," and " ", empty names skipped, each once.
std::vector<cString> GroupNames(const cString& text)
{
    std::vector<cString> names;
    const std::string whole = text.GetText();
    size_t start = 0;
    // The start may equal the size, after a trailing separator or with an empty text; substr then
    // gives an empty token and the loop ends. "a, b,a" gives a and b.
    while (start <= whole.size()) {
        const size_t end = whole.find_first_of(", ", start);
        const std::string token = whole.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!token.empty()) {
            const cString name(token.c_str());
            bool seen = false;
            for (const cString& other : names)
                seen = seen || other == name;
            if (!seen)
                names.push_back(name);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return names;
}

bool Holds(const std::vector<cString>& names, const cString& name)
{
    for (const cString& other : names)
        if (other == name)
            return true;
    return false;
}
} // namespace

void cQVEntity::SetGroup(cString groups)
{
    cObjectGroups* table = cObjectGroups::GetInstance();
    // The entity leaves every old group and joins every new one, even those in both, but messages
    // go out only for names that differ. From "a b" to "b c" listeners hear that a was left and c
    // was joined.
    const std::vector<cString> oldNames = GroupNames(m_Group);
    for (const cString& name : oldNames)
        table->Remove(name, this);
    m_Group = groups;
    const std::vector<cString> newNames = GroupNames(m_Group);
    for (const cString& name : newNames)
        table->Add(name, this);
    if (!m_Started)
        return;
    // The names are copies: a listener that changes the groups again does not pull them from under the walk.
    for (const cString& name : oldNames)
        if (!Holds(newNames, name)) {
            cMessageStringParameter parameter(name);
            PostEntityMessage(kQVEntityMsgRemoveFromGroup, &parameter);
        }
    for (const cString& name : newNames)
        if (!Holds(oldNames, name)) {
            cMessageStringParameter parameter(name);
            PostEntityMessage(kQVEntityMsgAddToGroup, &parameter);
        }
}

void cQVEntity::SetEntityBaseName(cString name)
{
    cSectorizedEntity::SetEntityBaseName(name);
    // The template's groups replace those the entity had, so groups of its own must be set after
    // the template name.
    if (const cQVEntityBase* base = GetQVEntityBase())
        SetGroup(base->GetGroup());
}

void cQVEntity::SetVisible(bool visible)
{
    // While m_Invisible is set the entity can only be hidden. A call that changes nothing sends no
    // message.
    if ((m_Invisible && visible) || visible == IsVisible())
        return;
    cSectorizedEntity::SetVisible(visible);
    PostEntityMessage(kQVEntityMsgVisibility);
}

void cQVEntity::SetInvisible(bool invisible)
{
    // Set before hiding, so a listener to the visibility message cannot show the entity again.
    // Clearing the flag does not show it; that needs a SetVisible(true) of its own.
    m_Invisible = invisible;
    if (invisible)
        SetVisible(false);
}

void cQVEntity::NotifyComponents()
{
    PlaceModel();
    // Set before the components are told, so a call to OnGameStarted from there does not run this
    // start a second time.
    m_Started = true;
    cSectorizedEntity::NotifyComponents();
    JoinEntities();
    UpdateObstacle();
    if (cTGroup* model = GetModel().Get()) {
        if (m_CastShadow)
            model->SetModelFlags(kModelCastShadowFlag);
        if (m_ReceiveShadow)
            model->SetModelFlags(kModelReceiveShadowFlag);
    }
    OnEntityTransformChanged();
    if (const cQVEntityBase* base = GetQVEntityBase())
        m_LOFObstacle = base->GetLOFObstacle();
    // Icons a level gave the entity hang where its line-of-fire filing puts them.
    LayoutThreeDIcons();
    // Posted last, so listeners find the entity placed, grouped and with its obstacle.
    PostEntityMessage(kQVEntityMsgCreate);
}

void cQVEntity::AssignNewId()
{
    cSectorizedEntity::AssignNewId();
    JoinEntities();
}

void cQVEntity::JoinEntities()
{
    // Reached both from taking an id and from the start, whichever comes first; the flag keeps the
    // entity from being added twice.
    if (m_InEntities)
        return;
    cObjectGroups::GetInstance()->Add(cString("Entities"), this);
    m_InEntities = true;
}

tVec3 cQVEntity::GetModelOrigin()
{
    cTGroup* model = GetModel().Get();
    if (model == nullptr)
        return tVec3();
    const tMatrix4& world = model->GetWorldMatrix();
    return {world.m[12], world.m[13], world.m[14]};
}

tVec3 cQVEntity::GetLOFPosition()
{
    return GetModel() ? GetModelOrigin() : m_Position;
}

bool cQVEntity::IntersectRayWithModel(const tVec3& from, const tVec3& direction)
{
    // Only whether the ray hits is returned; the hit itself is dropped. Icons hung under the model
    // belong to the tree handed over here.
    tRayHit hit;
    return RayHitsNodeTree(hit, tRefPtr<cTNode>(GetModel().Get()), tRay{from, direction}, true, false);
}

void cQVEntity::OnGameStarted()
{
    if (!m_Started)
        NotifyComponents();
    cSectorizedEntity::OnGameStarted();
}

void cQVEntity::OnGameResumed()
{
    if (!m_Started)
        NotifyComponents();
    cSectorizedEntity::OnGameResumed();
}

void cQVEntity::Activate()
{
    cSectorizedEntity::Activate();
    // HideModel works only between Activate and Deactivate: this sets the flag and Deactivate
    // clears it.
    if (cTGroup* model = GetModel().Get(); model != nullptr && m_HideModel)
        model->SetModelFlags(kModelHidden);
    m_CachedPosition = m_Position;
    m_CachedPositionValid = true;
    PostEntityMessage(kQVEntityMsgActivate);
    // Cleared after the message, so listeners can still see that the entity was marked a survivor.
    m_Survivor = false;
}

void cQVEntity::Deactivate()
{
    cSectorizedEntity::Deactivate();
    if (cTGroup* model = GetModel().Get(); model != nullptr && m_HideModel)
        model->ClearModelFlags(kModelHidden);
    PostEntityMessage(kQVEntityMsgDeActive);
}

void cQVEntity::OnBecameNeutral()
{
    for (int32_t i = 0; i < GetComponentCount(); ++i)
        if (auto* controller = dynamic_cast<cController*>(GetComponentAt(i)))
            controller->ControllerHookB();
}

float cQVEntity::GetThreeDIconBaseHeight() const
{
    // Actors leave room for their health bar: a bar size of 0.5 and an offset of 3 give 4 * 0.5 +
    // 3 = 5. Others use 1.2 times the model height, or 0 without a model.
    if (const auto* actor = dynamic_cast<const cActorEntity*>(this))
        return 4.0f * actor->GetHPBarSize() + actor->GetHpBarZOffset();
    return kThreeDIconStackFactor * BoxHeight(GetModel().Get());
}

void cQVEntity::AddThreeDIcon(cThreeDIcon* icon, int32_t index)
{
    if (icon == nullptr)
        return;
    // The entity takes over the icon in either case, so one without a model is deleted here and
    // the caller must not use the pointer afterwards.
    if (icon->GetModel() == nullptr) {
        delete icon;
        return;
    }
    m_ThreeDIcons.Insert(icon, index);
    LayoutThreeDIcons();
}

void cQVEntity::RemoveThreeDIcon(int32_t index)
{
    if (index < 0 || index >= m_ThreeDIcons.Count())
        return;
    // Detached before RemoveAt lets the icon go. The last icon takes the freed place, so the order
    // changes: removing A from A, B, C leaves C, B, and the layout below stacks them anew.
    DetachThreeDIcon(*m_ThreeDIcons.At(index));
    const int32_t last = m_ThreeDIcons.Count() - 1;
    if (index != last)
        m_ThreeDIcons.Swap(index, last);
    m_ThreeDIcons.RemoveAt(last);
    LayoutThreeDIcons();
}

void cQVEntity::ShowThreeDIcon(const cString& iconName, float rotationSpeed, const cString& effectName, bool front)
{
    if (iconName.IsEmpty())
        return;
    const int32_t found = FindThreeDIcon(iconName);
    if (found >= 0) {
        // An icon already shown only gets the new speed; the effect name and front setting passed
        // in are not applied.
        m_ThreeDIcons.At(found)->SetRotationSpeed(rotationSpeed);
        return;
    }
    auto* icon = new cThreeDIcon;
    icon->SetIconName(iconName);
    icon->SetRotationSpeed(rotationSpeed);
    icon->SetEffectName(effectName);
    icon->SetFront(front);
    AddThreeDIcon(icon, -1);
}

int32_t cQVEntity::FindThreeDIcon(const cString& iconName) const
{
    // Model names are compared with the upper-case name, first with backslashes as given, then
    // with slashes: "Icons\Star" is looked for as "ICONS\STAR" and "ICONS/STAR".
    cString upper = iconName;
    upper.MakeUpper();
    cString slashed = upper;
    slashed.ReplaceChar('\\', '/');
    for (int32_t i = 0; i < m_ThreeDIcons.Count(); ++i) {
        const cTGroup* model = m_ThreeDIcons.At(i)->GetModel();
        if (model != nullptr && (model->GetName() == upper || model->GetName() == slashed))
            return i;
    }
    return -1;
}

bool cQVEntity::HideThreeDIcon(const cString& iconName)
{
    cString upper = iconName;
    upper.MakeUpper();
    if (upper == cString("ALL")) {
        if (m_ThreeDIcons.Count() == 0)
            return false;
        // Taken from the end, so no icon has to change places.
        while (m_ThreeDIcons.Count() > 0)
            RemoveThreeDIcon(m_ThreeDIcons.Count() - 1);
        return true;
    }
    const int32_t found = FindThreeDIcon(iconName);
    if (found < 0)
        return false;
    RemoveThreeDIcon(found);
    return true;
}

bool cQVEntity::AttachThreeDIcon(cThreeDIcon& icon)
{
    cTGroup* model = icon.GetModel();
    cTGroup* host = GetModel().Get();
    if (model == nullptr)
        return false;
    // An icon goes into the world's scene when the entity is a line-of-fire obstacle or has no
    // model, otherwise under the model. Under the model it would be part of the tree that
    // IntersectRayWithModel tests.
    if (m_LOFObstacle || host == nullptr) {
        if (host != nullptr && model->GetParent() == host)
            host->RemoveChild(tRefPtr<cTNode>(model));
        if (!icon.IsInWorldScene())
            if (cQVWorld* world = cQVWorld::GetCurrentQVWorld())
                icon.SetInWorldScene(world->AddToScene(model));
        return icon.IsInWorldScene();
    }
    // The icon was in the scene before and now goes under the model; it must leave the scene, or
    // it would hang in both.
    if (icon.IsInWorldScene()) {
        if (cQVWorld* world = cQVWorld::GetCurrentQVWorld())
            world->RemoveFromScene(model);
        icon.SetInWorldScene(false);
    }
    if (model->GetParent() != host)
        host->AddChild(tRefPtr<cTNode>(model));
    return true;
}

void cQVEntity::DetachThreeDIcon(cThreeDIcon& icon)
{
    cTGroup* model = icon.GetModel();
    if (model == nullptr)
        return;
    if (icon.IsInWorldScene()) {
        if (cQVWorld* world = cQVWorld::GetCurrentQVWorld())
            world->RemoveFromScene(model);
        icon.SetInWorldScene(false);
    }
    // The parent is asked from the icon model itself, since the entity's model may have changed
    // after the icon was hung there.
    if (cTNode* parent = model->GetParent())
        if (auto* group = dynamic_cast<cTGroup*>(parent))
            group->RemoveChild(tRefPtr<cTNode>(model));
}

void cQVEntity::LayoutThreeDIcons()
{
    // Icons are stacked from the base height up: with a base of 2.4 and a first icon 1 high, the
    // second stands at 2.4 + 1.2 = 3.6.
    float height = GetThreeDIconBaseHeight();
    for (int32_t i = 0; i < m_ThreeDIcons.Count(); ++i) {
        cThreeDIcon& icon = *m_ThreeDIcons.At(i);
        cTGroup* model = icon.GetModel();
        if (model == nullptr)
            continue;
        // Attaching again on every layout moves icons between scene and model when the entity's
        // state has changed. If it fails, the entity's own coordinates are used.
        const bool underModel = AttachThreeDIcon(icon) && !icon.IsInWorldScene();
        tMatrix4& local = model->GetLocalMatrixForWriting();
        // Under the model the place is the model's own; in the scene it is the entity's.
        local.m[12] = underModel ? 0.0f : m_Position.x;
        local.m[13] = underModel ? 0.0f : m_Position.y;
        local.m[14] = underModel ? height : m_Position.z + m_RelativeZ + height;
        model->InvalidateTransforms();
        height += kThreeDIconStackFactor * BoxHeight(model);
    }
}

void cQVEntity::DrawDebugText()
{
    // Called through the display updater installed by the constructor; the components get their
    // hook first, then the icons turn.
    for (int32_t i = 0; i < GetComponentCount(); ++i)
        if (cComponent* component = GetComponentAt(i))
            component->ComponentHook();
    const float now = GetAnimLogicTime();
    for (int32_t i = 0; i < m_ThreeDIcons.Count(); ++i) {
        cThreeDIcon* icon = m_ThreeDIcons.At(i);
        cTGroup* model = icon->GetModel();
        if (model == nullptr || icon->GetFront())
            continue;
        // An icon turns from the first frame that shows it.
        if (icon->GetStartTime() == 0.0f && now > 0.0f)
            icon->SetStartTime(now);
        // Start time 0 means not started, so the icon holds its start angle while the clock is
        // still at 0. Working from the start time, and not adding a step per frame, keeps the
        // speed independent of the frame rate.
        const float elapsed = icon->GetStartTime() == 0.0f ? 0.0f : now - icon->GetStartTime();
        const float angle = WrapAngle(icon->GetRotationSpeed() * elapsed + icon->GetStartAngle());
        tMatrix4& local = model->GetLocalMatrixForWriting();
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // A turn about the vertical axis. Only the 3x3 part is written, so the place
        // LayoutThreeDIcons put in elements 12 to 14 stays.
        const float rows[3][3] = {{c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f}};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                local.m[row * 4 + column] = rows[row][column];
        model->InvalidateTransforms();
        model->SetModelColor(0xFFFFFFFFu);
    }
}

// White for an index outside 0 to 2: as a factor it changes nothing.
uint32_t cQVEntity::GetTintColor(int32_t index) const { return index >= 0 && index < 3 ? m_TintColors[index] : 0xFFFFFFFFu; }

void cQVEntity::SetTintColor(int32_t index, uint32_t colour)
{
    if (index < 0 || index >= 3 || m_TintColors[index] == colour)
        return;
    m_TintColors[index] = colour;
    cTGroup* model = GetModel().Get();
    if (model == nullptr)
        return;
    // Each channel of MaxColor scaled by the three tints, each taken as 0..1.
    uint32_t product = 0;
    // One byte of colour per turn. A channel of 200 with tints of 128, 255 and 255 comes to about
    // 100.4 and is stored as 100. The factors are at most 1, so a channel stays within 255 and
    // cannot spill into the next.
    for (int shift = 0; shift < 32; shift += 8) {
        float channel = float((m_MaxColor >> shift) & 0xFFu);
        for (uint32_t tint : m_TintColors)
            channel *= float((tint >> shift) & 0xFFu) / 255.0f;
        product |= uint32_t(channel + 0.5f) << shift;
    }
    model->SetModelColor(product);
}

// The model stands RelativeZ above the entity's position.
void cQVEntity::PlaceModel() { cSectorizedEntity::SetPos({m_Position.x, m_Position.y, m_Position.z + m_RelativeZ}); }

tVec3& cQVEntity::GetCachedPosition()
{
    // Filled on the first request after a move. The caller gets a reference to the copy, so
    // writing to it changes only the copy, and only until the position is set again.
    if (!m_CachedPositionValid) {
        m_CachedPosition = m_Position;
        m_CachedPositionValid = true;
    }
    return m_CachedPosition;
}

void cQVEntity::SetPosition(const tVec3& p)
{
    m_Position = p;
    m_CachedPositionValid = false;
    // m_World takes the entity's own z without RelativeZ: at z 10 with RelativeZ 0.5 this is 10
    // and the model stands at 10.5.
    m_World.m[12] = p.x;
    m_World.m[13] = p.y;
    m_World.m[14] = p.z;
    PlaceModel();
    // Before the start there is no footprint to renew; NotifyComponents builds it.
    if (m_Started)
        UpdateObstacle();
    OnEntityTransformChanged();
}

void cQVEntity::SetTransform(const tMatrix4& world)
{
    m_World = world;
    m_Position = {world.m[12], world.m[13], world.m[14]};
    m_CachedPositionValid = false;
    PlaceModel();
    if (m_Started)
        UpdateObstacle();
    OnEntityTransformChanged();
}

void cQVEntity::SetTransform(const tVec3& position, const tQuat& rotation)
{
    m_Position = position;
    m_CachedPositionValid = false;
    // The base takes the rotation first, because WriteRotationRows reads it back through GetRot.
    cSectorizedEntity::SetTransform({position.x, position.y, position.z + m_RelativeZ}, rotation);
    WriteRotationRows();
    m_World.m[12] = position.x;
    m_World.m[13] = position.y;
    m_World.m[14] = position.z;
    if (m_Started)
        UpdateObstacle();
    OnEntityTransformChanged();
}

// Moves made through the base interface take the full path as well. PlaceModel therefore names the
// base class's SetPos: calling this one would lead back to SetPosition without end.
void cQVEntity::SetPos(tVec3 position) { SetPosition(position); }

void cQVEntity::WriteRotationRows()
{
    // Each row of the rotation is multiplied by its own axis's scale, so scale (2, 1, 1) doubles
    // row 0 only. The translation in elements 12 to 14 is left alone.
    const tMatrix4 rotation = tMatrix4::FromQuat(GetRot());
    const tVec3& scale = GetScale();
    const float factors[3] = {scale.x, scale.y, scale.z};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m_World.m[row * 4 + column] = rotation.m[row * 4 + column] * factors[row];
}

void cQVEntity::SetRot(tQuat rotation)
{
    cSectorizedEntity::SetRot(rotation);
    WriteRotationRows();
}

void cQVEntity::SetScale(tVec3 scale)
{
    cSectorizedEntity::SetScale(scale);
    WriteRotationRows();
}

void cQVEntity::OnModelLoaded()
{
    // The model may arrive after the entity was placed, so it is given position, RelativeZ and
    // rotation here.
    cSectorizedEntity::SetTransform({m_Position.x, m_Position.y, m_Position.z + m_RelativeZ}, GetRot());
    // A footprint built before the model came had no geometry to take.
    if (m_Started)
        UpdateObstacle();
}
