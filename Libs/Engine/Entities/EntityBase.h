// cEntityBase: the editable template of entities. Each template is stored in a ".base" file of its own,
// is held by the template holder (cBaseHolder, BaseHolder.h) under its name (its StringID, case kept,
// compared in small letters) and is shared by all entities made from it. It names the model file, the
// scale and the component templates. Entity and template classes are paired by name: the entity class
// is the template's class name cut before its last "Base" ("cSoldierBase" makes a "cSoldier"). Release
// a template (Delete), never delete it: that takes it out of the holder. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"

class cBaseHolder;
class cComponentBase;
class cEntity;
class cProperty;
class cRoutedMessage;

// Message 3 of cReferencedObject announces a changed property; its parameter is a
// tMessageParameter<tPropertyChange> naming the object and the property.
constexpr int32_t kMessagePropertyChanged = 3;
struct tPropertyChange
{
    cObject* Object = nullptr;
    const cProperty* Property = nullptr;
};

// How an entity applies its Scale to its model (GetScaleMode).
enum eScaleMode : int32_t
{
    kScaleEachAxis = 0,
    kScaleUniform = 1, // y and z take x
    kScaleNone = 2,    // the model is not scaled
};

class cEntityBase : public cIdentifiedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cEntityBase)

    // Listens to message 3 of cReferencedObject.
    cEntityBase();
    // Deletes every component template.
    ~cEntityBase() override;

    // Takes the template out of its holder (the empty StringID).
    void OnDelete() override;
    void Release() { Delete(); }
    // Bytes on disk: the template, its model file and the model's textures, each once per measurement.
    uint32_t GetTotalSize(cObjectSet& visited) override;
    uint32_t GetResourceSize(cObjectSet& visited) { return GetTotalSize(visited); }

    // Refused silently when another template of the holder has the name in any letter case.
    void SetStringID(const cString& name) override;
    // Templates take no number from the id generator.
    void AssignNewId() override {}
    void AssignId() { AssignNewId(); }

    virtual void SetEditorHierarchyPath(cString path) { m_EditorHierarchyPath = path; }
    virtual void SetModelName(cString name) { m_ModelName = name; }
    virtual void SetName(cString name) { m_Name = name; }
    virtual void SetScale(tVec3 scale) { m_Scale = scale; }
    // Null does nothing; a template that CanAttachTo refuses is deleted.
    virtual void AddComponentBase(cComponentBase* componentBase);
    // Removes it with every template that depends on it; the last elements fill the gaps.
    virtual void RemoveComponentBaseAt(int32_t position);
    virtual void SetSynchroniztaionNeeded(bool needed) { m_SynchroniztaionNeeded = needed; }
    virtual void NotifyComponentBases();
    virtual bool IsSynchronisable() { return true; }
    virtual bool AlwaysTrue() { return true; }
    virtual int32_t GetScaleMode() { return kScaleEachAxis; }

    // A new entity of the runtime class with the components and properties of this template; with
    // start it also takes its id, enters the world's registry and enters the world. Null when no
    // entity class of the runtime class name is registered.
    cEntity* CreateEntity(bool start);
    cString GetRuntimeClassName() const;
    // The first component template that is of the class or derives from it, or null.
    cComponentBase* FindComponentBase(const cClassDescriptor* descriptor) const;

    // Writes "EntityBases\" + StringID + ".base" (binary when "GameEngine/BinaryInfFiles" is 1). File
    // errors throw cFileException*.
    void Save();
    // Reads the properties again from the template's file; false when there is nothing to read.
    bool Reload();

    const cString& GetEditorHierarchyPath() const { return m_EditorHierarchyPath; }
    const cString& GetModelName() const { return m_ModelName; }
    const cString& GetName() const { return m_Name; }
    const tVec3& GetScale() const { return m_Scale; }
    bool GetSynchroniztaionNeeded() const { return m_SynchroniztaionNeeded; }
    const tPtrArray<cComponentBase*>& GetComponentBases() const { return m_ComponentBases; }
    int32_t GetComponentBaseCount() const { return m_ComponentBases.GetCount(); }
    cComponentBase* GetComponentBaseAt(int32_t position) const;
    // The holder whose name index holds the template, or null.
    cBaseHolder* GetHolder() const { return m_Holder; }

    void OnPropertyChanged(cRoutedMessage* message);

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    // The list accessors of ComponentBases.
    cString GetEditorHierarchyPathValue() const { return m_EditorHierarchyPath; }
    cString GetModelNameValue() const { return m_ModelName; }
    cString GetNameValue() const { return m_Name; }
    tVec3 GetScaleValue() const { return m_Scale; }
    virtual void InsertComponentBase(cComponentBase* componentBase, int32_t position);
    void SwapComponentBases(int32_t i, int32_t j);

    cString m_EditorHierarchyPath;
    cString m_ModelName;
    cString m_Name;
    tVec3 m_Scale{1.0f, 1.0f, 1.0f};
    tPtrArray<cComponentBase*> m_ComponentBases{1};
    bool m_SynchroniztaionNeeded = true;
    cBaseHolder* m_Holder = nullptr;
};
