// The sample duel's level as the default victory rule needs it: the rule ends the game only when every unit
// of a side is destroyed, so every unit a side has must be one the other side can find and reach.
#include <gtest/gtest.h>

#include <string>

#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/MultiplayerMode.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"

namespace
{
class DuelLevel : public WorldTest::cSampleLevelTest
{
};
} // namespace

// An enemy's unit AI takes as candidates only entities with a unit AI of their own (a carrier without one
// hides its riders from every enemy), and a unit that cannot move is never brought to the fight. Such a unit
// once kept its side alive to the last frame.
TEST_F(DuelLevel, EveryUnitOfASideHasAUnitAIAndCanMove)
{
    auto* mode = new cMultiplayer("levels/multiplayer/Duel.level", kSideAllied);
    Game()->SetGameMode(mode);
    mode->LoadCurrentLevel();
    cWorld* world = Game()->GetWorld();
    ASSERT_NE(world, nullptr);
    int32_t units = 0;
    for (const tObjectRef<cEntity>& entity : world->GetRegistry()->GetEntities())
    {
        auto* unit = dynamic_cast<cUnit*>(entity.Get());
        if (unit == nullptr || unit->GetTeam() == 0)
            continue;
        ++units;
        const std::string name = unit->GetName().GetText();
        EXPECT_NE(cUnitAIComponent::Of(unit), nullptr) << name << " of team " << unit->GetTeam();
        const auto* executor = unit->GetCommandExecutorBase();
        EXPECT_TRUE(executor != nullptr && executor->GetAbleToMove()) << name << " of team " << unit->GetTeam();
    }
    EXPECT_GT(units, 0);
    Game()->SetGameMode(nullptr);
}
