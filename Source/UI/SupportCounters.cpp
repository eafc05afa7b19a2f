#include <cstdio>

#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Game/SupportParameters.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/ChatInput.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/InterfaceLookup.h"

namespace
{
constexpr const char* kSupportAmountWidgets[3] = {"AirStrikeAmount", "ReconAmount", "ArtilleryAmount"};

// The team's support without the team lookup, which fills in the record's default soldier: a look at the
// counters must not change the world (each peer of a game looks at its own team's).
cSupport* PlayersSupport(int32_t team)
{
    cTeamRecords& records = GetReinforcementSystem();
    for (int32_t i = 0; i < records.GetTeamDescriptorCount(); ++i)
        if (cSupport* support = records.GetSupportAt(i); support != nullptr && support->GetOwnerTeam() == team)
            return support;
    return nullptr;
}
} // namespace

tSupportCounters ComputeSupportCounters(const cSupport& support)
{
    tSupportCounters counters;
    const int32_t amounts[3] = {support.GetNAirStrikes(), support.GetNRecons(), support.GetNArtilleryAttacks()};
    // While the support is disabled no call can be made: every button goes.
    const bool enabled = !(support.GetSupportDisableTime() > 0.0f);
    for (int32_t kind = 0; kind < 3; ++kind)
    {
        counters.Shown[kind] = enabled && amounts[kind] > 0;
        if (counters.Shown[kind])
        {
            char text[16];
            std::snprintf(text, sizeof(text), "%d", int(amounts[kind]));
            counters.Text[kind] = cString(text);
        }
    }
    return counters;
}

void cIngameUI::UpdateSupportAmounts(cRoutedMessage* message)
{
    cSupport* const* given = message != nullptr ? GetParameterValue<cSupport*>(message->GetParameter()) : nullptr;
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    const int32_t playerTeam = world != nullptr ? world->GetPlayerTeam() : 0;
    cSupport* support = given != nullptr && *given != nullptr ? *given : PlayersSupport(playerTeam);
    // Another side's support changes nothing here.
    if (support == nullptr || support->GetOwnerTeam() != playerTeam)
        return;
    const tSupportCounters counters = ComputeSupportCounters(*support);
    for (int32_t kind = 0; kind < 3; ++kind)
    {
        SetSupportButtonShown(kind, counters.Shown[kind]);
        if (auto* text = dynamic_cast<cVitrelText*>(FindInterfaceWidget(cString("InGameUI"), cString(kSupportAmountWidgets[kind]))))
            text->SetText(cWString(counters.Text[kind].GetText()));
    }
}

void cIngameUI::SetSupportButtonShown(int32_t slot, bool shown)
{
    if (slot >= 0 && slot < 3)
        m_SupportButtonsShown[slot] = shown;
}

void cIngameUI::OnSupportChanged(cRoutedMessage* message) { UpdateSupportAmounts(message); }
