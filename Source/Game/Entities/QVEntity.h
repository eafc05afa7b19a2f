// The game entity cQVEntity and its template cQVEntityBase: what every object a level places in the game
// world shares (its side, object groups, selectability, the model's lift, hiding, shadows and tint, filing in
// the line-of-fire and height grids, the obstacle footprint, the heading, 3D icons, the message types) and the
// hooks its descendants override. Descendants append their virtual operations after GetMotionState (the
// entity) and GetPictureTexture (the template); the property setters are virtual so a subclass's override is
// reached through the base's property.
//
// The entity keeps its own position and world matrix (an entity without a model has one too), so areas and
// generator nodes work before a model is loaded. Until the unit, the damage receiver and the mount point
// exist, it also carries the facts the area queries filter on (IsUnit, Alive, IsMountedSoldier, Passengers,
// BoundingRadius); the unit classes and the damageable entity keep them in step. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Libs/Engine/Entities/SectorizedEntity.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TTexture.h"
#include "Source/Game/Entities/OwnedObjectList.h"
#include "Source/Game/Terrain/LineOfFire.h"

class cTTexture;
class cTModel;
class cTGroup;
class cMessageParameter;

// An enumeration of fixed values: "#%d;%d - %s|" per value, in the order given.
class cValueEnumAttribute : public cEnumAttribute
{
public:
    cValueEnumAttribute(std::initializer_list<std::pair<int32_t, const char*>> items);
    cString GetEnumText(cObject*) override { return m_Text; }

private:
    cString m_Text;
};

// The "Category" values of templates.
inline constexpr int32_t kCategoryOther = 0;
inline constexpr int32_t kCategoryBuilding = 80;
inline constexpr int32_t kCategoryHero = 90;

// Messages of the class cQVEntity (the entity as sender, an empty name). 0 is the visibility change, outside
// the "MessageType" list.
enum eQVEntityMessage : int32_t
{
    kQVEntityMsgVisibility = 0,
    kQVEntityMsgSelected = 1,
    kQVEntityMsgDeselected = 2,
    kQVEntityMsgCreate = 3,
    kQVEntityMsgActivate = 4,
    kQVEntityMsgDeActive = 5,
    kQVEntityMsgAddToGroup = 6,
    kQVEntityMsgRemoveFromGroup = 7,
    kQVEntityMsgChangeTeam = 8,
};

// The relation of team t to team p in the running world's alliance table (1 friendly, 0 neutral, -1 enemy;
// the table's defaults without a world), and the local player's team.
int32_t TeamRelation(int32_t t, int32_t p);
int32_t LocalPlayerTeam();
// The running world's headquarters of the team and its living units (the multiplayer game's statistics);
// 0 and 0 without a world.
void CountTeamStrength(int32_t team, int32_t& units, int32_t& headquarters);

// The name without its extension, then a lone dot: the renderer appends the extension it finds.
cString TextureNameOf(const cString& picture);

// The parameter that several messages carry when they carry nothing.
inline constexpr float kEmptyMessageFloat = 666.666f;

class cQVEntityBase : public cSectorizedEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cQVEntityBase)

    cQVEntityBase();
    ~cQVEntityBase() override;
    cQVEntityBase(const cQVEntityBase&) = delete;
    cQVEntityBase& operator=(const cQVEntityBase&) = delete;

    // The name under which the holder files the template; it fixes the management order.
    void SetStringID(const cString& name) override;

    virtual void SetNationality(cString v) { m_Nationality = v; }
    virtual void SetTeam(int32_t v) { m_Team = v; }
    virtual void SetLOFObstacle(bool v) { m_LOFObstacle = v; }
    virtual void SetObstacle(bool v) { m_Obstacle = v; }
    virtual void SetSelectable(bool v) { m_Selectable = v; }
    virtual void SetCastShadow(bool v) { m_CastShadow = v; }
    virtual void SetReceiveShadow(bool v) { m_ReceiveShadow = v; }
    virtual void SetZSortShift(float v) { m_ZSortShift = v; }
    virtual void SetCategory(int32_t v) { m_Category = v; }
    virtual void SetGroup(cString v) { m_Group = v; }
    // The army management screens' picture; the texture takes its name without the extension.
    virtual void SetPicture(cString name);
    virtual void SetTargetMaterialType(int32_t v) { m_TargetMaterialType = v; }
    virtual void SetHideModel(bool v) { m_HideModel = v; }
    virtual void SetTransparentForPointer(bool v) { m_TransparentForPointer = v; }
    virtual cTTexture*& GetPictureTexture() { return m_PictureTexture; }

    const cString& GetNationality() const { return m_Nationality; }
    int32_t GetTeam() const { return m_Team; }
    bool GetLOFObstacle() const { return m_LOFObstacle; }
    bool GetObstacle() const { return m_Obstacle; }
    int32_t GetCategory() const { return m_Category; }
    bool GetSelectable() const { return m_Selectable; }
    bool GetCastShadow() const { return m_CastShadow; }
    bool GetReceiveShadow() const { return m_ReceiveShadow; }
    float GetZSortShift() const { return m_ZSortShift; }
    bool GetHideModel() const { return m_HideModel; }
    int32_t GetTargetMaterialType() const { return m_TargetMaterialType; }
    const cString& GetGroup() const { return m_Group; }
    bool GetTransparentForPointer() const { return m_TransparentForPointer; }
    const cString& GetPicture() const { return m_Picture; }
    // Positions in the "Axis" (0) and "Allied" (1) lists of the management order; 1000 until named.
    const tArray<int32_t>& GetManagementOrder() const { return m_ManagementOrder; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cString GetNationalityValue() const { return m_Nationality; }
    cString GetGroupValue() const { return m_Group; }

    cString m_Nationality;
    int32_t m_Team = 0;
    bool m_LOFObstacle = true;
    bool m_Obstacle = false;
    int32_t m_Category = kCategoryOther;
    bool m_Selectable = true;
    bool m_CastShadow = true;
    bool m_ReceiveShadow = true;
    float m_ZSortShift = 0.0f;
    bool m_HideModel = false;
    int32_t m_TargetMaterialType = 0;
    cString m_Group;
    bool m_TransparentForPointer = false;
    cString m_Picture;
    cTTexture* m_PictureTexture = nullptr;
    tRefPtr<cTTexture> m_PictureTextureHold;
    tArray<int32_t> m_ManagementOrder{1};
};

// A small model shown above a game entity, optionally spinning or facing the camera, with an effect.
class cThreeDIcon : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cThreeDIcon)

    cThreeDIcon() = default;
    cThreeDIcon(const cThreeDIcon& other) = default;
    cThreeDIcon& operator=(const cThreeDIcon&) = delete;

    // Loads the model of that name; its nodes sort in front of the scene.
    virtual void SetIconName(cString name);
    virtual void SetEffectName(cString v) { m_EffectName = v; }
    virtual void SetFront(bool v) { m_Front = v; }
    virtual void SetStartAngle(float v) { m_StartAngle = v; }
    virtual void SetRotationSpeed(float v) { m_RotationSpeed = v; }
    virtual void SetStartTime(float v) { m_StartTime = v; }

    cString GetIconName() const { return m_IconName; }
    cString GetEffectName() const { return m_EffectName; }
    float GetRotationSpeed() const { return m_RotationSpeed; }
    bool GetFront() const { return m_Front; }
    float GetStartAngle() const { return m_StartAngle; }
    float GetStartTime() const { return m_StartTime; }
    // Null until IconName names a model.
    cTGroup* GetModel() const { return m_Model.Get(); }
    // The icon model is a root of the world's scene (else a child of its entity's model, or nowhere).
    bool IsInWorldScene() const { return m_InWorldScene; }
    void SetInWorldScene(bool v) { m_InWorldScene = v; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_IconName;
    cString m_EffectName;
    float m_RotationSpeed = 1.0f;
    bool m_Front = false;
    float m_StartAngle = 0.0f;
    float m_StartTime = 0.0f;
    tRefPtr<cTGroup> m_Model;
    bool m_InWorldScene = false;
};

class cQVEntity : public cSectorizedEntity, public cLOFEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cQVEntity)

    cQVEntity();
    ~cQVEntity() override;
    cQVEntity(const cQVEntity&) = delete;
    cQVEntity& operator=(const cQVEntity&) = delete;

    // The identifier as the entity code compares it (lower case, as the engine keeps it).
    std::string GetStringID() const { return cIdentifiedObject::GetStringID().GetText(); }
    using cSectorizedEntity::SetStringID;
    void SetStringID(const std::string& id) { SetStringID(cString(id.c_str())); }
    void SetStringID(const char* id) { SetStringID(cString(id)); }
    std::string GetEntityBaseNameText() const { return GetEntityBaseName().GetText(); }

    // The position of the entity and its world matrix: rotation and scale in rows 0 to 2, the position in
    // row 3. The engine's position and rotation setters keep them in step.
    const tVec3& GetPosition() const { return m_Position; }
    virtual void SetPosition(const tVec3& p);
    const tMatrix4& GetWorldMatrix() const { return m_World; }
    virtual void SetTransform(const tMatrix4& world);
    // The engine's place and turn at once (the unit controller's pose): the model stands RelativeZ above.
    void SetTransform(const tVec3& position, const tQuat& rotation) override;
    void SetPos(tVec3 position) override;
    tVec3 GetPos() override { return m_Position; }
    void SetRot(tQuat rotation) override;
    void SetScale(tVec3 scale) override;
    // A model loaded after the entity was placed takes the entity's place.
    void OnModelLoaded() override;

    // Starting in the world (the engine's component notification): caches, lifts the model by RelativeZ,
    // joins "Entities", applies shadows and z-sort shift, posts "Create".
    void NotifyComponents() override;
    // A placed entity is in "Entities" from the moment it has its identifier: a level's units are there
    // while the level is set up, before play starts.
    void AssignNewId() override;
    void Start() { NotifyComponents(); }
    // A placed entity starts when the world's game begins, or when it enters a world whose game has
    // begun; one started already is not started again.
    void OnGameStarted() override;
    // Its components take their owner again and it joins "Entities", as at the start of play.
    void OnGameResumed() override;
    void Activate() override;
    void Deactivate() override;
    // An Invisible entity can be hidden but not shown.
    void SetVisible(bool visible) override;
    // Joins the template's groups.
    void SetEntityBaseName(cString name) override;

    // The entity's own operations, in slot order.
    virtual void SetMessageType(int32_t v) { m_MessageType = v; }
    virtual void SetNationality(cString v) { m_Nationality = v; }
    // LastTeam takes the old side; the same side changes nothing.
    virtual void SetTeam(int32_t team);
    virtual void SetLastTeam(int32_t v) { m_LastTeam = v; }
    virtual void SetLOFObstacle(bool v) { m_LOFObstacle = v; }
    virtual void SetObstacleObject(cObject* obstacle) { m_Obstacle = obstacle; }
    virtual cObject*& GetObstacleObjectRef() { return m_Obstacle; }
    // Leaves the groups of the old text, joins those of the new; once started, announces the difference.
    virtual void SetGroup(cString groups);
    virtual void SetHideModel(bool v) { m_HideModel = v; }
    virtual void SetSelectable(bool v) { m_Selectable = v; }
    virtual void SetCastShadow(bool v) { m_CastShadow = v; }
    virtual void SetReceiveShadow(bool v) { m_ReceiveShadow = v; }
    virtual void SetRelativeZ(float v) { m_RelativeZ = v; }
    virtual void SetDororizireMode(int32_t v) { m_DororizireMode = v; }
    virtual void SetMaxColor(uint32_t v) { m_MaxColor = v; }
    virtual void SetInvisible(bool invisible);
    virtual void SetSectorizedHeight(bool v) { m_SectorizedHeight = v; }
    virtual void SetDiedAt(float v) { m_DiedAt = v; }
    virtual void SetTransparentForPointer(bool v) { m_TransparentForPointer = v; }
    virtual void SetSurvivor(bool v) { m_Survivor = v; }
    virtual bool& GetStartedFlag() { return m_Started; }
    // -1 appends; the entity owns the icon.
    // An icon without a model is not taken (it is deleted).
    virtual void AddThreeDIcon(cThreeDIcon* icon, int32_t index);
    // The last icon takes the freed place.
    virtual void RemoveThreeDIcon(int32_t index);
    // The signed ground-plane angle from (1, 0, 0) to GetDirection(); marks the heading valid.
    virtual void UpdateHeading();
    virtual void SetLinkedObject(const tObjectRef<>& reference) { m_LinkedObject = reference.Get(); }
    // Builds the obstacle footprint again when the template asks for one, registered in the world's
    // movement grids under the entity's team class.
    virtual void UpdateObstacle();
    virtual int32_t GetVisibleTeam(int32_t) { return m_Team; }
    // Every frame: the icons turn by the "AnimLogic" time.
    virtual void DrawDebugText();
    virtual void SetTintColor(int32_t index, uint32_t colour);
    virtual tVec3 GetDirection() { return {m_World.m[4], m_World.m[5], m_World.m[6]}; }
    // Empty hook after Start and every position or transform change (the engine's OnTransformChanged
    // re-files the entity in the sector grid).
    virtual void OnEntityTransformChanged() {}
    // ControllerHookB of every controller; actors do nothing.
    virtual void OnBecameNeutral();
    virtual void TurnToDirection(const tVec3&) {}
    // Refreshed from the position after every change of place.
    virtual tVec3& GetCachedPosition();
    // 0: not a mover; buildings and standing units 1, moving units 2 or 3.
    virtual int32_t GetMotionState() { return 0; }

    // What line of fire reads of the entity. It blocks shots while LOFObstacle is set, with the triangles
    // of its visible model parts; the icons of such an entity hang in the world's scene, not under its model.
    cObject* GetLOFObject() override { return this; }
    bool IsLOFObstacle() override { return m_LOFObstacle; }
    const void* GetModelNode() override { return GetModel().Get(); }
    tVec3 GetModelOrigin() override;
    bool IntersectRayWithModel(const tVec3& from, const tVec3& direction) override;
    // Only a game entity is remembered; anything else clears the memory.
    cLOFEntity* GetLastLOFBlocker() override { return static_cast<cQVEntity*>(m_LastLOFBlocker.Get()); }
    void SetLastLOFBlocker(cLOFEntity* blocker) override { m_LastLOFBlocker = dynamic_cast<cQVEntity*>(blocker); }
    // The model's origin; an entity without a model is aimed at where it stands.
    tVec3 GetLOFPosition() override;

    // UpdateHeading first, then the heading.
    float GetHeading()
    {
        UpdateHeading();
        return m_Heading;
    }
    int32_t GetTeam() const { return m_Team; }
    int32_t GetMessageType() const { return m_MessageType; }
    const cString& GetNationality() const { return m_Nationality; }
    int32_t GetLastTeam() const { return m_LastTeam; }
    bool GetLOFObstacle() const { return m_LOFObstacle; }
    bool GetSelectable() const { return m_Selectable; }
    const cString& GetGroup() const { return m_Group; }
    float GetRelativeZ() const { return m_RelativeZ; }
    bool GetHideModel() const { return m_HideModel; }
    int32_t GetDororizireMode() const { return m_DororizireMode; }
    uint32_t GetMaxColor() const { return m_MaxColor; }
    bool GetInvisible() const { return m_Invisible; }
    bool GetSectorizedHeight() const { return m_SectorizedHeight; }
    float GetDiedAt() const { return m_DiedAt; }
    bool GetTransparentForPointer() const { return m_TransparentForPointer; }
    bool GetSurvivor() const { return m_Survivor; }
    bool GetCastShadow() const { return m_CastShadow; }
    bool GetReceiveShadow() const { return m_ReceiveShadow; }
    uint32_t GetTintColor(int32_t index) const;
    cReferencedObject* GetLinkedObject() const { return m_LinkedObject.Get(); }
    int32_t GetThreeDIconCount() const { return m_ThreeDIcons.Count(); }
    cThreeDIcon* GetThreeDIcon(int32_t index) const { return m_ThreeDIcons.At(index); }
    void SwapThreeDIcons(int32_t i, int32_t j) { m_ThreeDIcons.Swap(i, j); }
    // Makes the icon of that model once; a second call only sets its rotation speed.
    void ShowThreeDIcon(const cString& iconName, float rotationSpeed, const cString& effectName, bool front);
    // The first icon whose model name is the name in capitals, with "\\" or "/"; -1 when none.
    int32_t FindThreeDIcon(const cString& iconName) const;
    // "ALL" removes every icon; false when nothing was removed.
    bool HideThreeDIcon(const cString& iconName);
    // Stacks the icons above the model, each 1.2 times its own height above the one below; each hangs
    // under the entity's model, or in the world's scene for an entity filed as a line-of-fire obstacle.
    void LayoutThreeDIcons();
    // Where the stack starts above the entity; actors start above their hit-point bar.
    float GetThreeDIconBaseHeight() const;
    cQVEntityBase* GetQVEntityBase() const;
    // Posts one of the entity's messages (class cQVEntity, an empty name).
    void PostEntityMessage(int32_t number, cMessageParameter* parameter = nullptr);
    // Takes the obstacle out of the world's movement grids and deletes it.
    void RemoveObstacle();
    // The side under which the obstacle counts: allies of team 1 count as 1, then allies of team 2 as 2,
    // and any other team above 3 as 3.
    int32_t GetObstacleTeamClass() const;

    // What the area queries filter on: an entity counts as a unit only when IsUnit is set (the units set it).
    float BoundingRadius = 0.0f;
    bool IsUnit = false;
    bool Alive = true;
    bool IsMountedSoldier = false;
    // Units carried by this one (a vehicle's seats); not owned.
    std::vector<cQVEntity*> Passengers;

    // What the sound service found among the components: the named set, else the event set, and with the
    // named set the unit controller; right while GetComponentsChange() equals Change.
    struct cSoundSourceParts
    {
        bool Found = false;
        uint32_t Change = 0;
        cComponent* NamedSet = nullptr;
        cComponent* EventSet = nullptr;
        cComponent* UnitController = nullptr;
    };
    cSoundSourceParts SoundSourceParts;

protected:
    void SetHeadingValue(float heading) { m_Heading = heading; }
    float GetHeadingValue() const { return m_Heading; }
    bool IsHeadingValid() const { return m_HeadingValid; }
    void InvalidateCachedPosition() { m_CachedPositionValid = false; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void JoinEntities();
    cString GetNationalityValue() const { return m_Nationality; }
    cString GetGroupValue() const { return m_Group; }
    void WriteRotationRows();
    void PlaceModel();
    // The obstacle was run over: the run-over controller reacts and the obstacle goes.
    void OnObstacleRunOver();
    // Where the icon's model hangs; false when it hangs nowhere yet (no model to hang it under).
    bool AttachThreeDIcon(cThreeDIcon& icon);
    void DetachThreeDIcon(cThreeDIcon& icon);

    int32_t m_MessageType = 0;
    cString m_Nationality;
    int32_t m_Team = 0;
    int32_t m_LastTeam = 0;
    bool m_LOFObstacle = false;
    bool m_Selectable = true;
    cString m_Group;
    float m_RelativeZ = 0.0f;
    bool m_HideModel = false;
    int32_t m_DororizireMode = 0;
    uint32_t m_MaxColor = 0xFFFFFFFFu;
    bool m_Invisible = false;
    bool m_SectorizedHeight = false;
    float m_DiedAt = 0.0f;
    bool m_TransparentForPointer = false;
    bool m_Survivor = false;
    tOwnedObjectList<cThreeDIcon> m_ThreeDIcons;
    // The obstacle that blocked this entity's last line-of-fire query; null once it died.
    tObjectRef<> m_LastLOFBlocker;

    bool m_CastShadow = true;
    bool m_ReceiveShadow = true;
    uint32_t m_TintColors[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    cObject* m_Obstacle = nullptr;
    bool m_Started = false;
    bool m_InEntities = false;
    tVec3 m_CachedPosition;
    bool m_CachedPositionValid = false;
    tObjectRef<> m_LinkedObject;

    tVec3 m_Position;
    tMatrix4 m_World = tMatrix4::Identity;
    float m_Heading = 0.0f;
    bool m_HeadingValid = false;
};
