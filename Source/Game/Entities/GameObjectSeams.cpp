#include "Source/Game/Entities/GameObjectSeams.h"

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/Property.h"

namespace
{
cAISquadFinder g_DefaultSquadFinder;
cAISquadFinder* g_SquadFinder = &g_DefaultSquadFinder;
cReinforcementSystem g_DefaultReinforcements;
cReinforcementSystem* g_Reinforcements = &g_DefaultReinforcements;
cActorOverlayMaker g_DefaultOverlays;
cActorOverlayMaker* g_Overlays = &g_DefaultOverlays;
cUnitWarningSeam g_DefaultWarnings;
cUnitWarningSeam* g_Warnings = &g_DefaultWarnings;
uint32_t g_EnabledMessages = 0xffu;
} // namespace

cAISquadFinder& GetAISquadFinder() { return *g_SquadFinder; }
void SetAISquadFinder(cAISquadFinder* finder) { g_SquadFinder = finder != nullptr ? finder : &g_DefaultSquadFinder; }

cReinforcementSystem& GetReinforcementSystem() { return *g_Reinforcements; }
void SetReinforcementSystem(cReinforcementSystem* system)
{
    g_Reinforcements = system != nullptr ? system : &g_DefaultReinforcements;
}

cActorOverlayMaker& GetActorOverlayMaker() { return *g_Overlays; }
void SetActorOverlayMaker(cActorOverlayMaker* maker) { g_Overlays = maker != nullptr ? maker : &g_DefaultOverlays; }

cSoundComponent* FindSoundComponent(const cEntity& entity, eSoundComponent kind)
{
    for (int32_t i = 0; i < entity.GetComponentCount(); ++i)
        if (auto* sound = dynamic_cast<cSoundComponent*>(entity.GetComponentAt(i)); sound != nullptr && sound->GetSoundKind() == kind)
            return sound;
    return nullptr;
}

void cReinforcement::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitInt<&cReinforcement::GetSide, &cReinforcement::SetSide>("Side"));
    descriptor.AddProperty(cProperty::InitInt<&cReinforcement::GetLevel, &cReinforcement::SetLevel>("Level"));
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
    return cWString(key.GetText()) + cWString(" ") + argument;
}

cUnitWarningSeam& GetUnitWarningSeam() { return *g_Warnings; }
void SetUnitWarningSeam(cUnitWarningSeam* seam) { g_Warnings = seam != nullptr ? seam : &g_DefaultWarnings; }

uint32_t GetEnabledMessages() { return g_EnabledMessages; }
void SetEnabledMessages(uint32_t mask) { g_EnabledMessages = mask; }
