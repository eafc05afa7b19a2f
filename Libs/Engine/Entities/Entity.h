// cEntity: the reflected object placed in a level; every unit, building and effect holder derives from
// it. An entity is made from a template (cEntityBase, EntityBase.h) found by name in the template holder;
// from it the entity receives its components, which it owns, and its model file name. Its position lives
// in its model node (an entity without a model has none); rotation and scale are kept here too. The world
// keeps it in its registry (cWorldRegistry) and its model in the world's scene list.
// Rules: create entities through cEntityBase::CreateEntity or by reading a level; destroy them with
// Release (Delete), never by deleting them. An entity is running while it is activated and Active;
// components are started only then. Main thread only.
//
// Entity classes define their descriptor with QV_DEFINE_ENTITY_DESCRIPTOR, whose instances run
// OnCreated right after construction.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TObject.h"

class cComponent;
class cException;
class cTGroup;

// A model file that does not load is the level's reader's to report (once per file and reason): one that
// is there but does not read (cut, damaged, foreign) refuses the level, a missing one plays without it.
void ReportModelNotLoaded(const cString& name, const cException& error);

// Messages of the class cEntity (class id of cEntity, the entity as sender, a float 666.666).
constexpr int32_t kEntityMsgReleased = 0;      // Release, before OnDestroy
constexpr int32_t kEntityMsgModelChanging = 1; // SetModelName, before anything changes
constexpr int32_t kEntityMsgModelChanged = 2;  // SetModelName, after the new model is in place

class cEntity : public cIdentifiedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cEntity)

    cEntity();
    // Leaves the registry if still there; the components were deleted by OnDelete.
    ~cEntity() override;

    // Release: message 0, OnDelete (OnDestroy), then the object is deleted.
    void Delete() override;
    void Release() { Delete(); }
    // Leaves the registry, deletes the components, drops the model and the identifier.
    void OnDelete() override;
    // Writing takes Rot and Scale from the model first; reading resolves the template and puts an
    // entity whose template is missing or of the wrong class on the world's list of invalid entities.
    void Serialize(cInfArchiveContext& context) override;
    // The cObject clone with a new identifier: the template's name and the next free number.
    cObject* Clone(uint32_t flags) override;

    // Lower-cased; refused silently when another entity of the world holds it.
    void SetStringID(const cString& text) override;
    // A new numeric id, the registry, then OnEntityInit of every component.
    void AssignNewId() override;
    // After a read: the id the level file gave ("Id", a save's), when it is of the entity's class and no
    // other entity holds it, else a new one; then as AssignNewId.
    void AssignId();
    // The numeric id as decimal text, so that a save gives it back whole.
    cString GetIdText() const;
    virtual void SetIdText(const cString& text);

    virtual void SetEntityBaseName(cString name);
    virtual void SetName(cString name) { m_Name = name; }
    virtual void SetOverrideModelName(cString name);
    virtual void SetModelName(cString name);
    virtual void SetRot(tQuat rotation);
    virtual void SetScale(tVec3 scale);
    virtual void SetVisible(bool visible);
    virtual void SetEditorHierarchyPath(cString path) { m_EditorHierarchyPath = path; }
    // The list accessors of ComponentArray: -1 appends; the removed component is released.
    virtual void InsertComponent(cComponent* component, int32_t position);
    virtual void RemoveComponentAt(int32_t position);
    virtual void SetEntityBase(cEntityBase* entityBase);
    // Right after construction by the class's create operation.
    virtual void OnCreated() {}
    // OnGameStarted when the world's game has started, then Activate when the world is active.
    virtual void EnterWorld();
    virtual void LoadModel(cString name);
    virtual void OnModelLoaded() {}
    virtual void SetActive(bool active);
    // The translation row of the model's local matrix; zero without a model.
    virtual tVec3 GetPos();
    // Nothing without a model.
    virtual void SetPos(tVec3 position);
    virtual void SetTransform(const tVec3& position, const tQuat& rotation);
    virtual void OnTransformChanged();
    virtual void OnRotationChanged();
    // Need a model with its local bounding box.
    virtual tVec3 GetBoundingCentre();
    virtual float GetBoundingRadius();
    virtual void Activate();
    virtual void Deactivate();
    virtual void OnGameStarted() { m_GameStarted = true; }
    // In place of OnGameStarted for an entity read from a saved game under way: what it made at the start
    // of play (a generator's entities) was saved with it, so only what it keeps of its own comes back.
    virtual void OnGameResumed() { m_GameStarted = true; }
    virtual void StartComponents();
    // A spare slot kept in the class's interface: nothing calls it.
    virtual bool AlwaysFalse() { return false; }
    virtual void NotifyComponents();
    virtual bool IsSynchronised();
    // A spare slot kept in the class's interface: nothing calls it.
    virtual void EmptyHook() {}

    // The first component of the class or of a class derived from it, or null.
    cComponent* GetComponent(const cClassDescriptor* descriptor) const;
    cComponent* GetComponentBySubID(const cClassDescriptor* descriptor, int32_t subID) const;
    template <typename T>
    T* GetComponent() const
    {
        return static_cast<T*>(GetComponent(T::GetClassDescriptor()));
    }
    // The fourth row of the model's world matrix; zero without a model.
    tVec3 GetPosition();
    // Needs a model.
    const tMatrix4& GetWorldMatrix();

    // GetModelName: the override when set, else the template's model name, else empty.
    cString GetModelName() const;
    const cString& GetEntityBaseName() const { return m_EntityBaseName; }
    const cString& GetName() const { return m_Name; }
    const cString& GetOverrideModelName() const { return m_OverrideModelName; }
    const cString& GetEditorHierarchyPath() const { return m_EditorHierarchyPath; }
    // Null also once the template has been released.
    cEntityBase* GetEntityBase() const { return m_EntityBase.Get(); }
    const tRefPtr<cTGroup>& GetModel() const { return m_Model; }
    const tQuat& GetRot() const { return m_Rot; }
    const tVec3& GetScale() const { return m_Scale; }
    bool IsVisible() const { return m_Visible; }
    bool IsActive() const { return m_Active; }
    bool IsActivated() const { return m_Activated; }
    bool IsGameStarted() const { return m_GameStarted; }
    bool IsRunning() const { return m_Activated && m_Active; }
    bool HasInvalidTemplate() const { return m_InvalidTemplate; }
    const cClassObjectSet& GetComponentTable() const { return m_ComponentTable; }
    int32_t GetComponentCount() const { return m_ComponentArray.GetCount(); }
    cComponent* GetComponentAt(int32_t position) const;
    // Counts every change of the component list (made, deleted, inserted, removed, swapped): what was
    // found among the components stays right while it is unchanged.
    uint32_t GetComponentsChange() const { return m_ComponentsChange; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    // Property accessors that give values.
    cString GetEntityBaseNameValue() const { return m_EntityBaseName; }
    cString GetNameValue() const { return m_Name; }
    cString GetOverrideModelNameValue() const { return m_OverrideModelName; }
    bool GetActiveValue() const { return m_Active; }
    tQuat GetRotValue() const { return m_Rot; }
    tVec3 GetScaleValue() const { return m_Scale; }
    bool GetVisibleValue() const { return m_Visible; }
    cString GetEditorHierarchyPathValue() const { return m_EditorHierarchyPath; }
    void SwapComponents(int32_t i, int32_t j);

    void CreateComponents();
    void DeleteComponents();
    void StopRunning();
    // Rows one to three of the model's local matrix: the rotation scaled per axis.
    void WriteRotationRows(const tVec3& scale);
    // Whether rows one to three of the model's local matrix are those WriteRotationRows(m_Scale) writes.
    bool RotationRowsMatch() const;
    // The hidden "Axes" entry: rows one to three of a running game's model matrix, when "Rot" and "Scale"
    // would not make them again to the last bit (a loaded battle's entities must turn on from the very
    // matrix); empty otherwise.
    cString GetSavedAxesText() const;
    void SetSavedAxesText(const cString& text);
    void PostMessage(int32_t number);
    void ReportInvalidTemplate(cInfArchiveContext& context);

    bool m_InvalidTemplate = false;
    uint32_t m_ReadId = 0;
    // The registry, then OnEntityInit of every component.
    void EnterRegistry();
    cString m_EntityBaseName;
    cString m_Name;
    tObjectRef<cEntityBase> m_EntityBase; // tracked: the editor may release the template first
    cString m_OverrideModelName;
    tRefPtr<cTGroup> m_Model;
    tQuat m_Rot{0.0f, 0.0f, 0.0f, 1.0f};
    tVec3 m_Scale{1.0f, 1.0f, 1.0f};
    bool m_Visible = true;
    cString m_EditorHierarchyPath;
    cClassObjectSet m_ComponentTable;
    tPtrArray<cComponent*> m_ComponentArray{1};
    uint32_t m_ComponentsChange = 0;
    bool m_Active = true;
    bool m_GameStarted = false;
    bool m_Activated = false;
};

// Entity classes are creatable: QV_DEFINE_ENTITY_DESCRIPTOR(cUnit, cSectorizedEntity), or with the describe
// function as third argument.
#define QV_DEFINE_ENTITY_DESCRIPTOR(Class, Base, ...) QV_DEFINE_DESCRIPTOR(Class, Base, Creatable __VA_OPT__(, ) __VA_ARGS__)
