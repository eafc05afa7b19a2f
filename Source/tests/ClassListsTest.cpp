// The registration table as the program runs it: each list's first class keeps the id that saved object
// ids and the network's class numbers rely on. A list moved, skipped or grown in the middle shows here;
// a class added at the end of the last list does not.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Source/ClassLists.h"

namespace
{
struct tListStart
{
    const char* list;
    const char* firstClass;
    uint32_t id;
};

constexpr tListStart kListStarts[] = {
    {"Objects", "cObject", 0},
    {"Scene", "cTDummy", 38},
    {"Engine", "IAppMode", 81},
    {"Terrain", "cTerrainMap", 138},
    {"Game", "cQVGame", 151},
    {"World", "cQVWorld", 163},
    {"Entities", "cQVEntityBase", 164},
    {"Controllers", "cControllerBase", 217},
    {"Commands", "tMessageBase", 278},
    {"Movement", "cMovementDescriptor", 362},
    {"Weapons", "cDamageValue", 367},
    {"AI", "cUnitAIBase", 408},
    {"UI", "cMiniMap", 450},
    {"Interface", "cSelectorEventEntry", 466},
    {"EngineSound", "cSampleObject", 475},
    {"Net", "cNetworkMessage", 483},
    {"Multiplayer", "cSyncChecker", 501},
    {"Missions", "cObjective", 507},
    {"Scripting", "cGameScript", 511},
    {"Sound", "cQVSound", 517},
    {"MultiplayerGame", "cMultiCommand", 538},
    {"MissionRules", "cModifierList", 546},
    {"GameTable", "cNationalityItem", 554},
    {"Alliance", "cAlliance", 556},
    {"ScriptDebugger", "cZmScriptDebugger", 557},
    {"MultiplayerModeAndMedal", "cMultiplayer", 566},
    {"ScriptEntity", "cQVScriptGlobal", 570},
    {"Reinforcement", "cReinforcementUnitMountedSoldier", 574},
    {"Effects", "cEffectSystem", 578},
    {"ParticlePlugins", "cSEBPMGround", 681},
    {"GameMode", "cCampaign", 689},
};

TEST(ClassListsTest, EachListStartsAtItsPinnedId)
{
    ASSERT_EQ(std::size(kListStarts), std::size(QvClassLists::kListNames));
    for (size_t i = 0; i < std::size(kListStarts); ++i)
    {
        const tListStart& row = kListStarts[i];
        SCOPED_TRACE(row.list);
        EXPECT_EQ(std::string(QvClassLists::kListNames[i]), row.list);
        cClassDescriptor* descriptor = cClassRegistry::FindClass(cString(row.firstClass));
        ASSERT_NE(descriptor, nullptr) << row.firstClass;
        EXPECT_EQ(descriptor->GetClassId(), row.id) << row.firstClass;
    }
}
} // namespace
