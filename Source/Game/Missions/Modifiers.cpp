/*
 * Works out difficulty-dependent values for float properties and keeps the links between modifiers
 * and the properties they change. The manager brings together modifiers and properties of the same
 * property name; the modifier then checks class and scope, enters the property's list and records
 * the property. A change to the modifier's values or its Active flag runs along those records and
 * marks each result invalid, which can send a message; the value is computed only in GetValue, at
 * the next read. The two sides point to each other without owning, so each destructor must undo
 * the links held by the other.
 */
#include "Source/Game/Missions/Modifiers.h"

#include <algorithm>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Libs/Runtime/ExitList.h"

namespace
{
// Null until GetModifierManager is first called, and again once the exit handler has started. The
// destructors of modifiers and modified properties ask FindModifierManager and leave the tables
// alone when it gives null.
cModifierManager* g_Manager = nullptr;

constexpr int32_t kDecisionsStream = 1;

// A choice list computed when the editor asks for it.
class cModifierChoices : public cEnumAttribute
{
public:
    explicit cModifierChoices(cString (cModifier::*choices)() const) : m_Choices(choices) {}
    cString GetEnumText(cObject* object) override
    {
        // The choice method runs on the object at hand, because the property names on offer depend
        // on its ClassName and ComponentName. An object that is not a cModifier gets an empty
        // text.
        auto* modifier = dynamic_cast<cModifier*>(object);
        return modifier != nullptr ? (modifier->*m_Choices)() : cString();
    }

private:
    cString (cModifier::*m_Choices)() const;
};

void AppendChoice(cString& list, const cString& name)
{
    // For the name cEntity this adds "#cEntity;cEntity|". Each entry closes with its own bar, so
    // entries are appended without asking whether the list is empty.
    list += cString("#") + name + ";" + name + "|";
}

// Every registered class that is the root or derives from it, in the registry's table order.
cString ClassChoices(const char* rootName)
{
    cString list;
    // A root name that is not registered gives an empty list.
    const cClassDescriptor* root = cClassRegistry::FindClass(cString(rootName));
    if (root == nullptr)
        return list;
    cClassRegistry::NameMap::cReadIterator it(cClassRegistry::GetNameMap());
    while (it.NextEntry())
        if (const cClassDescriptor* descriptor = *it.EntryValue(); descriptor != nullptr && descriptor->IsKindOf(root))
            AppendChoice(list, descriptor->GetName());
    return list;
}

template <class T>
int32_t IndexOf(const tPtrArray<T*>& items, const T* item)
{
    for (int32_t i = 0; i < items.GetCount(); ++i)
        if (items[i] == item)
            return i;
    return -1;
}

// The entity may be carried as a cReferencedObject pointer or as a cEntity pointer, so both
// parameter types are tried in turn. The descriptor test guards the downcast: no message, a null
// pointer or an object of another class gives null, which PropertiesOf turns into an empty list.
cEntity* AnnouncedEntity(cRoutedMessage* message)
{
    if (message == nullptr)
        return nullptr;
    cReferencedObject* object = nullptr;
    if (cReferencedObject** value = GetParameterValue<cReferencedObject*>(message->GetParameter()))
        object = *value;
    else if (cEntity** entity = GetParameterValue<cEntity*>(message->GetParameter()))
        object = *entity;
    return object != nullptr && object->GetDescriptor()->IsKindOf(cEntity::GetClassDescriptor())
               ? static_cast<cEntity*>(object)
               : nullptr;
}
} // namespace

QV_DEFINE_DESCRIPTOR(cModifierList, cObject, Creatable)

// ---- cModifier ----

void cModifier::DescribeClass(cClassDescriptor& descriptor)
{
    using M = cModifier;
    descriptor.AddProperty(cProperty::InitString<&M::GetClassName, &M::SetClassName>("ClassName"))
        ->SetAttribute(kAttributeEnumeration, new cModifierChoices(&M::GetClassChoices));
    descriptor.AddProperty(cProperty::InitString<&M::GetComponentName, &M::SetComponentName>("ComponentName"))
        ->SetAttribute(kAttributeEnumeration, new cModifierChoices(&M::GetComponentChoices));
    descriptor.AddProperty(cProperty::InitString<&M::GetPropertyName, &M::SetPropertyName>("PropertyName"))
        ->SetAttribute(kAttributeEnumeration, new cModifierChoices(&M::GetPropertyChoices));
    descriptor.AddProperty(cProperty::InitInt<&M::GetPriority, &M::SetPriority>("Priority"));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetValue4EasyMin, &M::SetValue4EasyMin>("Value4EasyMin"));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetValue4EasyMax, &M::SetValue4EasyMax>("Value4EasyMax"));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetValue4NormalMin, &M::SetValue4NormalMin>("Value4NormalMin"));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetValue4NormalMax, &M::SetValue4NormalMax>("Value4NormalMax"));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetValue4HardMin, &M::SetValue4HardMin>("Value4HardMin"));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetValue4HardMax, &M::SetValue4HardMax>("Value4HardMax"));
    descriptor.AddProperty(cProperty::InitInt<&M::GetType, &M::SetType>("Type"));
    descriptor.AddProperty(cProperty::InitBool<&M::GetActive, &M::SetActive>("Active"));
    descriptor.AddProperty(
        cProperty::InitBool<&M::GetScopeSingleObject, &M::SetScopeSingleObject>("ScopeSingleObject"));
    descriptor.AddProperty(cProperty::InitString<&M::GetScope, &M::SetScope>("Scope"));
}

QV_DEFINE_DESCRIPTOR(cModifier, cIdentifiedObject, Creatable, &cModifier::DescribeClass)

cModifier::cModifier() = default;

cModifier::~cModifier()
{
    // Listeners are told while the modifier is still in the properties' lists. The manager's
    // RemoveModifier then takes it out and marks those results invalid once more, so a value that
    // a listener computed in between does not stay cached.
    InvalidateAttached();
    m_Attached.clear();
    if (cModifierManager* manager = FindModifierManager())
        manager->RemoveModifier(this);
    if (cMessageRouter* router = GetMessageManager())
    {
        router->RemoveListeners(this, MessageCallback<&cModifier::OnEntityAdded>());
        router->RemoveListeners(this, MessageCallback<&cModifier::OnEntityRemoved>());
    }
}

// Invalidates even when the value is unchanged, so a modifier with a range is drawn anew at the
// next read.
void cModifier::SetRangeValue(float& slot, float value)
{
    slot = value;
    InvalidateAttached();
}

void cModifier::SetActive(bool active)
{
    // An inactive modifier stays attached and in the lists; GetValue passes over it. Switching it
    // back on therefore needs no new scope check, only the invalidation.
    m_Active = active;
    InvalidateAttached();
}

void cModifier::SetLevelValue(int32_t level, float value)
{
    // Any level but Easy and Hard lands in the Normal row: SetLevelValue(5, 2.0f) makes m_Range[1]
    // {2, 2}. With both ends equal, DrawValue then returns 2 without a draw.
    const int32_t index = level == kDifficultyEasy || level == kDifficultyHard ? level : kDifficultyNormal;
    m_Range[index][0] = value;
    m_Range[index][1] = value;
    InvalidateAttached();
}

void cModifier::InvalidateAttached()
{
    // A listener of an invalidation may change the table: walk a copy.
    const std::vector<cModifiedProperty*> attached = m_Attached;
    for (cModifiedProperty* property : attached)
        property->SetValid(false);
}

float cModifier::DrawValue(int32_t level) const
{
    const int32_t index = level == kDifficultyEasy || level == kDifficultyHard ? level : kDifficultyNormal;
    const float low = m_Range[index][0];
    const float high = m_Range[index][1];
    // A fixed value takes no number from the stream, so adding such a modifier does not shift the
    // draws of the others.
    if (low == high)
        return high;
    // The ends are cut to whole thousandths before the draw: a range of 0.5 to 1.5 asks for an
    // integer between 500 and 1500, and 750 becomes 0.75. Finer digits of the ends are lost.
    return float(GetRandomInt(kDecisionsStream, int32_t(low * 1000.0f), int32_t(high * 1000.0f))) * 0.001f;
}

bool cModifier::IsAttached(const cModifiedProperty* property) const
{
    return std::find(m_Attached.begin(), m_Attached.end(), property) != m_Attached.end();
}

// Called for each candidate of the right property name, and again when an entity is announced, so
// it must bear repetition: the property's list and m_Attached each hold the modifier or property
// once. An empty scope attaches to nothing, and so does a property whose owner is not set yet.
void cModifier::AttachIfInScope(cModifiedProperty* property)
{
    if (property == nullptr || property->GetOwner() == nullptr || m_Scope.IsEmpty())
        return;
    cObject* owner = property->GetOwner();
    cEntity* entity = nullptr;
    // Class and scope are judged on the entity: a property owned by a component counts as
    // belonging to the component's entity.
    if (owner->GetDescriptor()->IsKindOf(cComponent::GetClassDescriptor()))
        entity = static_cast<cComponent*>(owner)->GetOwner();
    else if (owner->GetDescriptor()->IsKindOf(cEntity::GetClassDescriptor()))
        entity = static_cast<cEntity*>(owner);
    const cClassDescriptor* concerned = cClassRegistry::FindClass(m_ClassName);
    if (entity == nullptr || concerned == nullptr || !entity->GetDescriptor()->IsKindOf(concerned))
        return;
    bool inScope = false;
    // With a single object the scope is the entity's string id, otherwise it is the name of an
    // object group. A group that does not exist leaves the modifier unattached.
    if (m_ScopeSingleObject)
        inScope = entity->GetStringID() == m_Scope;
    else if (const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(m_Scope))
        inScope = group->GetMembers().Contains(entity);
    if (!inScope)
        return;
    // The modifier enters the list before SetValid sends its message, so a listener that reads the
    // value at once gets it with the new modifier included.
    property->AddModifier(this);
    if (!IsAttached(property))
        m_Attached.push_back(property);
    property->SetValid(false);
}

// Only drops the property from this modifier's record; the property's own list is left to
// RemoveModifier. A property that is not attached is not invalidated and sends no message.
void cModifier::Detach(cModifiedProperty* property)
{
    const auto it = std::find(m_Attached.begin(), m_Attached.end(), property);
    if (it == m_Attached.end())
        return;
    m_Attached.erase(it);
    property->SetValid(false);
}

void cModifier::RemoveFrom(cModifiedProperty* property)
{
    // Out of the list first: Detach sends the message, and a listener reading the value then must
    // no longer find this modifier in it.
    property->RemoveModifier(this);
    Detach(property);
}

std::vector<cModifiedProperty*> cModifier::PropertiesOf(cEntity* entity, bool checkClass) const
{
    std::vector<cModifiedProperty*> properties;
    if (entity == nullptr)
        return properties;
    if (checkClass)
    {
        const cClassDescriptor* concerned = cClassRegistry::FindClass(m_ClassName);
        if (concerned == nullptr || !entity->GetDescriptor()->IsKindOf(concerned))
            return properties;
    }
    // A PropertyName of Speed is looked up as "ModifiedPropertySpeed". The kind is tested before
    // the pointer is read, and the object's class before the cast, since a property of that name
    // could hold something else.
    const cString name = cString(kModifiedPropertyPrefix) + m_PropertyName;
    const auto take = [&](cObject* owner) {
        const cProperty* property = owner->GetDescriptor()->FindProperty(name);
        if (property == nullptr || property->GetKind() != kPropertyObjectPtr)
            return;
        cObject* value = property->GetObjectPtr(owner);
        if (value != nullptr && value->GetDescriptor()->IsKindOf(cModifiedProperty::GetClassDescriptor()))
            properties.push_back(static_cast<cModifiedProperty*>(value));
    };
    // Without a component name the entity itself is searched. With one, only its components are,
    // and each component of that class can contribute, so the result may hold several properties.
    if (m_ComponentName.IsEmpty())
    {
        take(entity);
        return properties;
    }
    const cClassDescriptor* componentClass = cClassRegistry::FindClass(m_ComponentName);
    if (componentClass == nullptr)
        return properties;
    for (int32_t i = 0; i < entity->GetComponentCount(); ++i)
        if (cComponent* component = entity->GetComponentAt(i);
            component != nullptr && component->GetDescriptor()->IsKindOf(componentClass))
            take(component);
    return properties;
}

void cModifier::OnEntityAdded(cRoutedMessage* message)
{
    // The message only names the entity; AttachIfInScope still decides whether it belongs to this
    // modifier's scope.
    for (cModifiedProperty* property : PropertiesOf(AnnouncedEntity(message), true))
        AttachIfInScope(property);
}

void cModifier::OnEntityRemoved(cRoutedMessage* message)
{
    // Scope is not tested here. For a property this modifier never joined, both halves of
    // RemoveFrom find nothing and change nothing.
    for (cModifiedProperty* property : PropertiesOf(AnnouncedEntity(message), true))
        RemoveFrom(property);
}

void cModifier::SetScope(cString scope)
{
    if (scope == m_Scope)
        return;
    if (cMessageRouter* router = GetMessageManager())
    {
        router->RemoveListeners(this, MessageCallback<&cModifier::OnEntityAdded>());
        router->RemoveListeners(this, MessageCallback<&cModifier::OnEntityRemoved>());
    }
    // Leaving works with the old m_Scope, so the new one is stored last. The branch also relies on
    // m_ScopeSingleObject still describing the old scope: when both change, Scope has to be set
    // before the flag.
    if (!m_Scope.IsEmpty())
    {
        if (!m_ScopeSingleObject)
        {
            if (const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(m_Scope))
                for (tClassSetIterator<cEntity> it(group->GetMembers(), cEntity::GetClassDescriptor());
                     cEntity* entity = it.Next();)
                    for (cModifiedProperty* property : PropertiesOf(entity, true))
                        RemoveFrom(property);
        }
        else if (cWorld* world = cWorld::GetCurrent(); world != nullptr && world->GetRegistry() != nullptr)
        {
            // The string id already picks the entity, so its class is not checked. An id that
            // finds no entity gives no properties.
            for (cModifiedProperty* property : PropertiesOf(world->GetRegistry()->FindByStringID(m_Scope), false))
                RemoveFrom(property);
        }
    }
    m_Scope = scope;
}

cString cModifier::GetClassChoices() const
{
    return ClassChoices("cEntity");
}

cString cModifier::GetComponentChoices() const
{
    return ClassChoices("cComponent");
}

cString cModifier::GetPropertyChoices() const
{
    cString list;
    const cClassDescriptor* entityClass = m_ClassName.IsEmpty() ? nullptr : cClassRegistry::FindClass(m_ClassName);
    if (entityClass == nullptr || !entityClass->IsKindOf(cEntity::GetClassDescriptor()))
        return list;
    // The names come from the component class when one is given, otherwise from the entity class.
    // ClassName must name an entity class in both cases, or the list stays empty.
    cClassDescriptor* chosen = m_ComponentName.IsEmpty() ? cClassRegistry::FindClass(m_ClassName)
                                                         : cClassRegistry::FindClass(m_ComponentName);
    if (chosen == nullptr)
        return list;
    const tArray<cString>& names = chosen->GetAllPropertyNames();
    for (int32_t i = names.GetCount() - 1; i >= 0; --i)
    {
        const cString& name = names[i];
        // Offers a name only if its prefixed partner exists too: Speed is listed when the class
        // also has "ModifiedPropertySpeed".
        if (chosen->FindProperty(cString(kModifiedPropertyPrefix) + name) != nullptr)
            AppendChoice(list, name);
    }
    return list;
}

// ---- cModifiedProperty ----

void cModifiedProperty::DescribeClass(cClassDescriptor& descriptor)
{
    using P = cModifiedProperty;
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&P::GetModifiersCount, &P::GetModifiersAt, &P::InsertModifiers,
                                                  &P::RemoveModifiersAt, &P::SwapModifiers>("Modifiers"))
        ->SetAttribute(kAttributeTransient, new cAttribute);
    // Reading this property runs GetValue and may compute and draw. Writing it only replaces the
    // cached result, which lasts until the next read that finds the result invalid or the base
    // value changed.
    descriptor.AddProperty(cProperty::InitFloat<&P::GetValue, &P::SetValue>("Value"));
    cProperty* type = descriptor.AddProperty(cProperty::InitInt<&P::GetMessageType, &P::SetMessageType>("MessageType"));
    type->SetAttribute(kAttributeHidden, new cAttribute);
    type->SetAttribute(kAttributeTransient, new cAttribute);
    descriptor.AddProperty(cProperty::InitString<&P::GetPropertyName, &P::SetPropertyName>("PropertyName"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cModifiedProperty, cReferencedObject, Creatable, &cModifiedProperty::DescribeClass)

cModifiedProperty::cModifiedProperty() : m_Lists{new cModifierList, new cModifierList, new cModifierList} {}

cModifiedProperty::~cModifiedProperty()
{
    // Must come before the lists are freed: unregistering detaches each modifier, which can send a
    // message, and a listener may read the value from those lists. It also searches by the current
    // PropertyName, so the name must not change while the property is registered.
    if (cModifierManager* manager = FindModifierManager())
        manager->UnregisterModifiedProperty(this);
    for (cModifierList*& list : m_Lists)
    {
        delete list;
        list = nullptr;
    }
}

// The three lists are fixed: loading fills them in place, so nothing is inserted or removed.
void cModifiedProperty::InsertModifiers(cModifierList* list, int32_t)
{
    // The call takes ownership of the list it is given, so the caller must not use it afterwards.
    delete list;
}

void cModifiedProperty::RemoveModifiersAt(int32_t) {}

void cModifiedProperty::AddModifier(cModifier* modifier)
{
    // The Type is the index of the list, so a value outside 0 to 2 is refused and the result stays
    // as it was.
    const int32_t type = modifier->GetType();
    if (type < 0 || type > 2)
        return;
    tPtrArray<cModifier*>& items = m_Lists[type]->Items();
    const int32_t at = IndexOf(items, modifier);
    if (at >= 0)
        items.RemoveAtSwap(at);
    items.Add(modifier);
    // Set directly and not through SetValid, so no message goes out here; AttachIfInScope sends it
    // once the link is complete on both sides.
    m_Valid = false;
}

void cModifiedProperty::RemoveModifier(cModifier* modifier)
{
    // Its Type may have changed since it was added: look in every list.
    for (cModifierList* list : m_Lists)
    {
        const int32_t at = IndexOf(list->Items(), modifier);
        if (at < 0)
            continue;
        list->Items().RemoveAtSwap(at);
        m_Valid = false;
    }
}

void cModifiedProperty::SetValid(bool valid)
{
    m_Valid = valid;
    // Each call with false sends a message while notification is on, even if the result was
    // invalid already. The result is not recomputed first, so the parameter carries the last
    // cached number.
    if (valid || !m_Notify)
        return;
    tMessageParameter<float> previous(m_Result);
    GetMessageManager()->Dispatch(this, int32_t(GetClassDescriptor()->GetClassId()), m_MessageType, cString(),
                                  &previous);
}

float cModifiedProperty::GetValue()
{
    if (m_BaseSource == nullptr || m_Owner == nullptr)
        return 0.0f;
    // The base is read from the owner at each call, as a change to it is not announced here. If
    // the result is still valid, the cached factor and addend are applied to the new base without
    // fresh draws: with factor 1.5 and addend 5, a base going from 100 to 200 moves the result
    // from 155 to 305. A decided absolute value ignores the base.
    const float base = m_BaseSource->GetFloat(m_Owner);
    if (base != m_BaseValue)
    {
        m_BaseValue = base;
        if (m_Valid)
            m_Result = m_AbsoluteDecided ? m_Absolute : base * m_Factor + m_Addend;
    }
    if (!m_Valid)
    {
        m_AbsoluteDecided = false;
        // The highest priority wins, and on equal priority the one earlier in the list. Starting
        // at -1 shuts out negative priorities. With priorities 1, 3, 2 the first two are drawn and
        // the second decides, so a ranged modifier that is beaten later has still used up a number
        // from the stream.
        int32_t best = -1;
        for (cModifier* modifier : m_Lists[kModifierAbsolute]->Items())
        {
            if (!modifier->GetActive() || modifier->GetPriority() <= best)
                continue;
            m_Result = m_Absolute = modifier->DrawValue(m_Difficulty);
            best = modifier->GetPriority();
            m_AbsoluteDecided = true;
            m_Valid = true;
        }
    }
    // Reached with an invalid result only if no absolute modifier decided; otherwise factors and
    // addends are neither applied nor drawn.
    if (!m_Valid)
    {
        // Factors are added to 1, not multiplied together: two modifiers of 0.5 give 2.0, not
        // 2.25. A modifier value of 0 therefore changes nothing, and -1 cancels the base.
        m_Factor = 1.0f;
        for (cModifier* modifier : m_Lists[kModifierFactor]->Items())
            if (modifier->GetActive())
                m_Factor += modifier->DrawValue(m_Difficulty);
        m_Addend = 0.0f;
        for (cModifier* modifier : m_Lists[kModifierAddend]->Items())
            if (modifier->GetActive())
                m_Addend += modifier->DrawValue(m_Difficulty);
        m_Valid = true;
        m_Result = m_Factor * m_BaseValue + m_Addend;
    }
    return m_Result;
}

// ---- cModifierManager ----

void cModifierManager::DescribeClass(cClassDescriptor& descriptor)
{
    using M = cModifierManager;
    descriptor.AddProperty(
        cProperty::InitObjectPtrList<&M::GetModifiers4EditorCount, &M::GetModifiers4EditorAt,
                                     &M::InsertModifiers4Editor, &M::RemoveModifiers4EditorAt,
                                     &M::SwapModifiers4Editor>("Modifiers4Editor"));
}

QV_DEFINE_DESCRIPTOR(cModifierManager, cObject, NotCreatable, &cModifierManager::DescribeClass)

cModifierManager::cModifierManager() : m_ComponentClass(cClassRegistry::FindClass(cString("cComponent")))
{
    cObjectGroups::GetInstance();
}

cModifierManager::~cModifierManager()
{
    // The tables are emptied before the modifiers are deleted, because each modifier's destructor
    // removes itself from the manager if FindModifierManager still returns one. Modified
    // properties are not owned and are only forgotten.
    m_Properties.Clear();
    m_Editor.SetCount(0);
    tArray<cModifier*> owned = m_Ids.TakeValues();
    m_ByProperty.Clear();
    for (cModifier* modifier : owned)
        delete modifier;
}

void cModifierManager::InsertModifiers4Editor(cObject* modifier, int32_t index)
{
    if (modifier == nullptr)
        return;
    // An index outside the list, such as -1 or the count itself, appends. The entry is for display
    // only: it does not file the modifier under its id or attach it.
    if (index < 0 || index >= m_Editor.GetCount())
        m_Editor.Add(modifier);
    else
        m_Editor.Insert(modifier, index);
}

void cModifierManager::RemoveModifiers4EditorAt(int32_t index)
{
    if (index >= 0 && index < m_Editor.GetCount())
        m_Editor.RemoveAt(index);
}

// Walks the whole map, because several modifiers or properties can share one property name. The
// result is a copy, so callers can attach and send messages in their loop while the tables change.
template <class T>
std::vector<T*> cModifierManager::ValuesOf(const tStringHashMap<T*>& map, const cString& key)
{
    std::vector<T*> values;
    typename tStringHashMap<T*>::cReadIterator it(map);
    while (it.NextEntry())
        if (it.EntryKey() == key)
            values.push_back(*it.EntryValue());
    return values;
}

cModifier* cModifierManager::FindModifier(const cString& id) const
{
    return m_Ids.Find(id);
}

bool cModifierManager::AddModifier(cModifier* modifier)
{
    if (modifier == nullptr || FindModifier(modifier->GetStringID()) != nullptr)
        return false;
    // Filed before attaching, so a listener woken by the attachment already finds the modifier by
    // id. Id and PropertyName must be set beforehand and kept while it is filed, since
    // RemoveModifier looks it up by their current values. The manager later deletes it, so it must
    // come from new.
    m_Ids.Insert(modifier->GetStringID(), modifier);
    m_ByProperty.Insert(modifier->GetPropertyName(), modifier);
    for (cModifiedProperty* property : ValuesOf(m_Properties, modifier->GetPropertyName()))
        modifier->AttachIfInScope(property);
    return true;
}

void cModifierManager::RemoveModifier(cModifier* modifier)
{
    if (modifier == nullptr)
        return;
    // Key and value are both given, so others sharing the property name stay filed. The modifier
    // is not deleted, and its properties are invalidated without a message; when its destructor
    // calls this, the messages have already gone out.
    m_Ids.Remove(modifier->GetStringID(), modifier);
    m_ByProperty.Remove(modifier->GetPropertyName(), modifier);
    const int32_t shown = IndexOf<cObject>(m_Editor, modifier);
    if (shown >= 0)
        RemoveModifiers4EditorAt(shown);
    for (cModifiedProperty* property : ValuesOf(m_Properties, modifier->GetPropertyName()))
        property->RemoveModifier(modifier);
}

void cModifierManager::RegisterModifiedProperty(cModifiedProperty* property)
{
    if (property == nullptr)
        return;
    // Name and owner must be set before this call: the name is the key, and AttachIfInScope turns
    // away a property without an owner.
    m_Properties.Insert(property->GetPropertyName(), property);
    for (cModifier* modifier : ValuesOf(m_ByProperty, property->GetPropertyName()))
        modifier->AttachIfInScope(property);
}

void cModifierManager::UnregisterModifiedProperty(cModifiedProperty* property)
{
    m_Properties.Remove(property->GetPropertyName(), property);
    // Without this, a later change to one of these modifiers would call SetValid on a property
    // that may be gone.
    for (cModifier* modifier : ValuesOf(m_ByProperty, property->GetPropertyName()))
        modifier->Detach(property);
}

cModifierManager* GetModifierManager()
{
    if (g_Manager == nullptr)
    {
        g_Manager = new cModifierManager;
        RegisterAtExit([] {
            cModifierManager* manager = g_Manager;
            // Cleared before the delete, so the modifiers destroyed with the manager find none and
            // do not reach into tables that are being torn down.
            g_Manager = nullptr;
            delete manager;
        });
    }
    return g_Manager;
}

cModifierManager* FindModifierManager()
{
    return g_Manager;
}
