// The weapon AI's line of fire from a place its unit might stand: on a raised level the place is taken on
// the ground, whatever height the place came with.
#include <gtest/gtest.h>

#include "Source/Game/AI/tests/AIFightSupport.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"

namespace
{
class cWeaponAILineOfFire : public AITest::cArmedAITest
{
protected:
    void SetUp() override
    {
        cArmedAITest::SetUp();
        if (m_World->GetLOFManager() == nullptr)
            m_World->SetSize(tVec2(129.0f, 129.0f));
        ASSERT_NE(m_World->GetLOFManager(), nullptr);
        cTerrainMap* heights = m_World->GetTerrainMaps()->FindMap("HeightMap");
        ASSERT_NE(heights, nullptr);
        for (int32_t y = 0; y < heights->GetHeight(); ++y)
            for (int32_t x = 0; x < heights->GetWidth(); ++x)
                heights->SetValueScaled(x, y, 5.0f);
    }
};
} // namespace

TEST_F(cWeaponAILineOfFire, APlaceWithoutHeightIsTakenOnTheGroundOfARaisedLevel)
{
    auto* unit = Place<cSoldier>(ShooterBase(), {20.0f, 20.0f, 5.0f}, 2);
    cSoldier* enemy = Place(AISoldierBase(10.0f, {}), {40.0f, 20.0f, 5.0f}, 3);
    cUAIWeapon* weapon = AI(unit)->GetWeaponAI(0);
    ASSERT_NE(weapon, nullptr);
    EXPECT_TRUE(weapon->HasLineOfFire(enemy, tVec3{}, unit->GetPosition(), false));
    // A move goal carries no height.
    EXPECT_TRUE(weapon->HasLineOfFire(enemy, tVec3{}, tVec3{25.0f, 20.0f, 0.0f}, false));
    EXPECT_TRUE(weapon->HasLineOfFire(nullptr, tVec3{40.0f, 20.0f, 6.0f}, tVec3{25.0f, 20.0f, 0.0f}, false));
    // Below the ground the line is not, and a ridge between still blocks it.
    cTerrainMap* heights = m_World->GetTerrainMaps()->FindMap("HeightMap");
    for (int32_t y = 0; y < heights->GetHeight(); ++y)
        heights->SetValueScaled(30, y, 9.0f);
    EXPECT_FALSE(weapon->HasLineOfFire(enemy, tVec3{}, tVec3{25.0f, 20.0f, 0.0f}, false));
}
