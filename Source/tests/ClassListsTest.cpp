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
    {"Interface", "cSelectorEventEntry", 459},
    {"EngineSound", "cSampleObject", 468},
    {"Net", "cNetworkMessage", 476},
    {"Multiplayer", "cSyncChecker", 494},
    {"Missions", "cObjective", 500},
    {"Scripting", "cGameScript", 504},
    {"Sound", "cQVSound", 510},
    {"MultiplayerGame", "cMultiCommand", 531},
    {"MissionRules", "cModifierList", 539},
    {"GameTable", "cNationalityItem", 547},
    {"Alliance", "cAlliance", 549},
    {"ScriptDebugger", "cZmScriptDebugger", 550},
    {"MultiplayerModeAndMedal", "cMultiplayer", 559},
    {"ScriptEntity", "cQVScriptGlobal", 563},
    {"Reinforcement", "cReinforcementUnitMountedSoldier", 567},
    {"Effects", "cEffectSystem", 571},
    {"ParticlePlugins", "cSEBPMGround", 674},
    {"GameMode", "cCampaign", 682},
    {"IngameInterface", "cSelectionManager", 692},
    {"InterfaceMode", "cPointer", 699},
    {"Dialog", "cScreenRegistry", 713},
    {"Editor", "cEditorCtrl", 724},
    {"QvEditor", "cTerrainMapTool", 772},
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
