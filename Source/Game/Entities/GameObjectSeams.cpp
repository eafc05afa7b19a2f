/*
 * Keeps one replaceable object for each seam and hands it out by reference, so that callers work
 * the same whether a subsystem has installed its own or the default still answers. The setters
 * swap a plain pointer and take no ownership. Two searches find sound and management components by
 * walking an entity's component list. The rest is cReinforcement, which describes its properties
 * and owns the unit records in its list.
 */
#include "Source/Game/Entities/GameObjectSeams.h"

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Entities/QVEntity.h"

namespace
{
// Each default is paired with a pointer that starts on it and returns to it when a setter gets
// null, so the pointers are never null and the getters can dereference them unchecked. An
// installed object must outlive its installation, or be taken out with null first.
cAISquadFinder g_DefaultSquadFinder;
cAISquadFinder* g_SquadFinder = &g_DefaultSquadFinder;
cTeamRecords g_DefaultReinforcements;
cTeamRecords* g_Reinforcements = &g_DefaultReinforcements;
cActorOverlayMaker g_DefaultOverlays;
cActorOverlayMaker* g_Overlays = &g_DefaultOverlays;
cUnitWarningSeam g_DefaultWarnings;
cUnitWarningSeam* g_Warnings = &g_DefaultWarnings;
uint32_t g_EnabledMessages = 0xffu;
} // namespace

cAISquadFinder& GetAISquadFinder() { return *g_SquadFinder; }
void SetAISquadFinder(cAISquadFinder* finder) { g_SquadFinder = finder != nullptr ? finder : &g_DefaultSquadFinder; }

cTeamRecords& GetReinforcementSystem() { return *g_Reinforcements; }
void SetReinforcementSystem(cTeamRecords* system)
{
    g_Reinforcements = system != nullptr ? system : &g_DefaultReinforcements;
}

cActorOverlayMaker& GetActorOverlayMaker() { return *g_Overlays; }
void SetActorOverlayMaker(cActorOverlayMaker* maker) { g_Overlays = maker != nullptr ? maker : &g_DefaultOverlays; }

cSoundComponent* FindSoundComponent(const cEntity& entity, eSoundComponent kind)
{
    // The cast goes across from the component to the seam's interface, which works because a sound
    // class derives from both. Components of other classes give null and are passed over, and the
    // first match in component order wins.
    for (int32_t i = 0; i < entity.GetComponentCount(); ++i)
        if (auto* sound = dynamic_cast<cSoundComponent*>(entity.GetComponentAt(i)); sound != nullptr && sound->GetSoundKind() == kind)
            return sound;
    return nullptr;
}

cEnumAttribute* NewSideEnumAttribute()
{
    return new cValueEnumAttribute({{1, "Axis"}, {2, "Allied"}, {0, "Civilian"}});
}

void cReinforcement::DescribeClass(cClassDescriptor& descriptor)
{
    using R = cReinforcement;
    descriptor.AddProperty(cProperty::InitInt<&R::GetSide, &R::SetSide>("Side"))
        ->SetAttribute(kAttributeEnumeration, NewSideEnumAttribute());
    descriptor.AddProperty(cProperty::InitInt<&R::GetLevel, &R::SetLevel>("Level"))
        ->SetAttribute(kAttributeEnumeration, new cValueEnumAttribute({{0, "Low"}, {1, "Medium"}, {2, "High"}}));
    // The required class is given by name, so this library needs no definition of the unit record,
    // which it handles only as cObject.
    descriptor.AddProperty(
        cProperty::InitObjectPtrList<&R::GetUnitCount, &R::GetUnitAt, &R::InsertUnit, &R::RemoveUnitAt, &R::SwapUnits>("Units"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cReinforcementUnit"));
    descriptor.AddProperty(cProperty::InitString<&R::GetID, &R::SetID>("ID"));
    descriptor.AddProperty(cProperty::InitString<&R::GetSquadName, &R::SetSquadName>("SquadName"));
    descriptor.AddProperty(cProperty::InitString<&R::GetGroup, &R::SetGroup>("Group"));
}

cReinforcement::~cReinforcement()
{
    // The records end through Destroy rather than delete, the same way RemoveUnitAt ends a single
    // one.
    for (cObject* unit : m_Units)
        unit->Destroy();
}

void cReinforcement::InsertUnit(cObject* unit, int32_t index)
{
    if (unit == nullptr)
        return;
    // Any index outside the list appends: with 3 units, both -1 and 7 become 3, while 0 to 3 are
    // used as given.
    if (index < 0 || index > m_Units.GetCount())
        index = m_Units.GetCount();
    m_Units.Insert(unit, index);
}

void cReinforcement::RemoveUnitAt(int32_t index)
{
    if (!m_Units.IsValidIndex(index))
        return;
    // The record leaves the list before it is destroyed, so the list never holds a pointer to a
    // destroyed unit.
    cObject* unit = m_Units[index];
    m_Units.RemoveAt(index);
    unit->Destroy();
}

void cReinforcement::SwapUnits(int32_t i, int32_t j)
{
    if (m_Units.IsValidIndex(i) && m_Units.IsValidIndex(j))
        m_Units.Swap(i, j);
}

QV_DEFINE_DESCRIPTOR(cReinforcement, cObject, Creatable, &cReinforcement::DescribeClass)

cManagementComponent* FindManagementComponent(const cEntity& entity)
{
    for (int32_t i = 0; i < entity.GetComponentCount(); ++i)
        if (auto* management = dynamic_cast<cManagementComponent*>(entity.GetComponentAt(i)))
            return management;
    return nullptr;
}

cWString cUnitWarningSeam::FormatText(const cString& key, const cWString& argument)
{
    // A key "#i_x#" with the argument "5" gives "#i_x# 5", so the caller's key and argument both
    // stay visible in the result.
    return cWString(key.GetText()) + cWString(" ") + argument;
}

cUnitWarningSeam& GetUnitWarningSeam() { return *g_Warnings; }
void SetUnitWarningSeam(cUnitWarningSeam* seam) { g_Warnings = seam != nullptr ? seam : &g_DefaultWarnings; }

uint32_t GetEnabledMessages() { return g_EnabledMessages; }
void SetEnabledMessages(uint32_t mask) { g_EnabledMessages = mask; }
