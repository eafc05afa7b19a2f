// Difficulty modifiers: a cModifier names an entity class (and perhaps a component class) and one float
// property P, with a value range per difficulty (Easy, Normal, Hard) and a Type telling how its value
// combines with the property's own: a factor, an addend or an absolute value. A property that modifiers may
// change is a cModifiedProperty of its owner, offered under the owner's object-pointer property
// "ModifiedProperty" + P; it keeps its modifiers in three lists (one per Type) and computes the modified
// value when read after a change, drawing ranged values on the decisions stream. The owner's own property is
// never written. The one cModifierManager (GetModifierManager) files modifiers by id and by property name
// and the modified properties by property name. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/StringHashMap.h"

class cProperty;
class cRoutedMessage;
class cModifiedProperty;
class cEntity;

enum eModifierType : int32_t
{
    kModifierFactor = 0,
    kModifierAddend = 1,
    kModifierAbsolute = 2,
};

enum eDifficultyLevel : int32_t
{
    kDifficultyEasy = 0,
    kDifficultyNormal = 1,
    kDifficultyHard = 2,
};

// The properties of an entity or component that modifiers may change are offered under this prefix.
inline constexpr const char* kModifiedPropertyPrefix = "ModifiedProperty";

// Modifiers of one Type inside a modified property; it does not own them.
class cModifierList : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cModifierList)

    tPtrArray<class cModifier*>& Items() { return m_Items; }
    const tPtrArray<class cModifier*>& Items() const { return m_Items; }

private:
    tPtrArray<class cModifier*> m_Items{1};
};

class cModifier : public cIdentifiedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cModifier)

    cModifier();
    // Invalidates what it affects, leaves the manager's tables and its listener records.
    ~cModifier() override;
    cModifier(const cModifier&) = delete;
    cModifier& operator=(const cModifier&) = delete;

    // The setters in slot order; Scope, Active and the range values have effects, the others only store.
    virtual void SetClassName(cString name) { m_ClassName = name; }
    virtual void SetComponentName(cString name) { m_ComponentName = name; }
    virtual void SetPropertyName(cString name) { m_PropertyName = name; }
    virtual void SetScopeSingleObject(bool single) { m_ScopeSingleObject = single; }
    // Leaves the old scope; properties of the new one attach as their entities are announced.
    virtual void SetScope(cString scope);
    virtual void SetPriority(int32_t priority) { m_Priority = priority; }
    virtual void SetType(int32_t type) { m_Type = type; }
    virtual void SetActive(bool active);
    virtual void SetValue4EasyMin(float value) { SetRangeValue(m_Range[0][0], value); }
    virtual void SetValue4EasyMax(float value) { SetRangeValue(m_Range[0][1], value); }
    virtual void SetValue4NormalMin(float value) { SetRangeValue(m_Range[1][0], value); }
    virtual void SetValue4NormalMax(float value) { SetRangeValue(m_Range[1][1], value); }
    virtual void SetValue4HardMin(float value) { SetRangeValue(m_Range[2][0], value); }
    virtual void SetValue4HardMax(float value) { SetRangeValue(m_Range[2][1], value); }
    // The message's parameter refers to the entity concerned.
    virtual void OnEntityAdded(cRoutedMessage* message);
    virtual void OnEntityRemoved(cRoutedMessage* message);

    // Both ends of one level's range, then every attached property invalidated.
    void SetLevelValue(int32_t level, float value);
    // The value for the level (0 Easy, 2 Hard, any other Normal): max when min equals max, else a draw of
    // thousandths between them on the decisions stream.
    float DrawValue(int32_t level) const;
    void AttachIfInScope(cModifiedProperty* property);
    void Detach(cModifiedProperty* property);
    bool IsAttached(const cModifiedProperty* property) const;
    // The modified properties of the entity the modifier is about (its own, or its components' of the
    // class ComponentName); none when the entity is not of the class ClassName (unless unchecked).
    std::vector<cModifiedProperty*> PropertiesOf(cEntity* entity, bool checkClass) const;

    // The editor's choice lists, "#name;name|" each.
    cString GetClassChoices() const;
    cString GetComponentChoices() const;
    cString GetPropertyChoices() const;

    cString GetClassName() const { return m_ClassName; }
    cString GetComponentName() const { return m_ComponentName; }
    cString GetPropertyName() const { return m_PropertyName; }
    int32_t GetPriority() const { return m_Priority; }
    float GetValue4EasyMin() const { return m_Range[0][0]; }
    float GetValue4EasyMax() const { return m_Range[0][1]; }
    float GetValue4NormalMin() const { return m_Range[1][0]; }
    float GetValue4NormalMax() const { return m_Range[1][1]; }
    float GetValue4HardMin() const { return m_Range[2][0]; }
    float GetValue4HardMax() const { return m_Range[2][1]; }
    int32_t GetType() const { return m_Type; }
    bool GetActive() const { return m_Active; }
    bool GetScopeSingleObject() const { return m_ScopeSingleObject; }
    cString GetScope() const { return m_Scope; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SetRangeValue(float& slot, float value);
    void InvalidateAttached();
    void RemoveFrom(cModifiedProperty* property);

    cString m_ClassName{"cEntity"};
    cString m_ComponentName;
    cString m_PropertyName;
    int32_t m_Priority = 0;
    float m_Range[3][2] = {};
    int32_t m_Type = kModifierAddend;
    bool m_Active = true;
    bool m_ScopeSingleObject = true;
    cString m_Scope;
    // In attachment order, so invalidation messages go out in one order in every run.
    std::vector<cModifiedProperty*> m_Attached;
};

class cModifiedProperty : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cModifiedProperty)

    cModifiedProperty();
    // Leaves the manager's property table; the modifiers stay.
    ~cModifiedProperty() override;
    cModifiedProperty(const cModifiedProperty&) = delete;
    cModifiedProperty& operator=(const cModifiedProperty&) = delete;

    // The setters in slot order.
    virtual void InsertModifiers(cModifierList* list, int32_t index);
    virtual void RemoveModifiersAt(int32_t index);
    // Stores the number as the cached result.
    virtual void SetValue(float value) { m_Result = value; }
    virtual void SetMessageType(int32_t type) { m_MessageType = type; }
    virtual void SetPropertyName(cString name) { m_PropertyName = name; }
    virtual void SetOwner(cObject* owner) { m_Owner = owner; }
    virtual cObject** GetOwnerAddress() { return &m_Owner; }
    virtual void SetNotify(bool notify) { m_Notify = notify; }
    virtual bool* GetNotifyAddress() { return &m_Notify; }

    // The owner's float property that gives the value before modification.
    void SetBaseSource(const cProperty* source) { m_BaseSource = source; }
    void SetDifficulty(int32_t level) { m_Difficulty = level; }
    // Into the list of its Type (moved to its end when there), the result invalid (no message).
    void AddModifier(cModifier* modifier);
    void RemoveModifier(cModifier* modifier);
    // Invalid with notification on: a message from this property (class id of cModifiedProperty, number
    // MessageType) with the result as it stood before.
    void SetValid(bool valid);
    // The modified value: 0 without a base source.
    float GetValue();

    int32_t GetModifiersCount() const { return 3; }
    cObject* GetModifiersAt(int32_t index) const { return index >= 0 && index < 3 ? m_Lists[index] : nullptr; }
    void SwapModifiers(int32_t, int32_t) {}
    int32_t GetMessageType() const { return m_MessageType; }
    cString GetPropertyName() const { return m_PropertyName; }
    cObject* GetOwner() const { return m_Owner; }
    bool IsValid() const { return m_Valid; }
    const cModifierList* GetList(int32_t type) const { return m_Lists[type]; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cModifierList* m_Lists[3];
    int32_t m_MessageType = 0;
    cString m_PropertyName;
    cObject* m_Owner = nullptr;
    bool m_Notify = false;
    const cProperty* m_BaseSource = nullptr;
    float m_BaseValue = 0.0f;
    float m_Factor = 1.0f;
    float m_Addend = 0.0f;
    float m_Absolute = 0.0f;
    bool m_AbsoluteDecided = false;
    bool m_Valid = false;
    int32_t m_Difficulty = kDifficultyNormal;
    float m_Result = 0.0f;
};

class cModifierManager : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cModifierManager)

    // Also makes the game's object groups when there are none yet.
    cModifierManager();
    // Deletes the modifiers of its id table.
    ~cModifierManager() override;
    cModifierManager(const cModifierManager&) = delete;
    cModifierManager& operator=(const cModifierManager&) = delete;

    virtual void InsertModifiers4Editor(cObject* modifier, int32_t index);
    virtual void RemoveModifiers4EditorAt(int32_t index);

    cModifier* FindModifier(const cString& id) const;
    // Takes the modifier: files it by id and property name, attaches it to the registered properties of
    // that name that are in its scope. False (nothing taken) for null or an id already filed.
    bool AddModifier(cModifier* modifier);
    // Out of both tables and the editor's list, out of every property of its name.
    void RemoveModifier(cModifier* modifier);
    // Filed by its property name; every modifier of that name in scope attaches.
    void RegisterModifiedProperty(cModifiedProperty* property);
    // Out of the property table, detached from every modifier of its name.
    void UnregisterModifiedProperty(cModifiedProperty* property);

    int32_t GetModifiers4EditorCount() const { return m_Editor.GetCount(); }
    cObject* GetModifiers4EditorAt(int32_t index) const { return m_Editor[index]; }
    void SwapModifiers4Editor(int32_t i, int32_t j) { m_Editor.Swap(i, j); }
    const cClassDescriptor* GetComponentClass() const { return m_ComponentClass; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    template <class T>
    static std::vector<T*> ValuesOf(const tStringHashMap<T*>& map, const cString& key);

    tPtrArray<cObject*> m_Editor{1};
    tStringHashMap<cModifier*> m_Ids{31};
    tStringHashMap<cModifier*> m_ByProperty{31};
    tStringHashMap<cModifiedProperty*> m_Properties{31};
    const cClassDescriptor* m_ComponentClass = nullptr;
};

// Made on first use; destroyed by the exit list.
cModifierManager* GetModifierManager();
// The manager when it exists, else null (never makes one).
cModifierManager* FindModifierManager();
