/*
 * Installs the services a test names around the base fixture's SetUp and TearDown, and starts the
 * model engine once the base is ready. Deriving tests then call LoadSampleLevel themselves.
 */
#include "Source/Game/Entities/tests/SampleLevelFixture.h"

#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/Controllers/HumanMovement.h"
#include "Source/Game/Entities/UnitOrders.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Movement/MovementManager.h"

namespace EntitiesTest
{
void cSampleLevelFixture::SetUp()
{
    InstallMovementService();
    if ((m_Seams & kSampleHumanMovements) != 0)
        InstallHumanMovements();
    if ((m_Seams & kSampleUnitOrders) != 0)
        InstallUnitOrders();
    WorldTest::cSampleLevelTest::SetUp();
    // Seats, footprints, hooks, turrets and effect nodes live on the models.
    StartModelEngine();
}

void cSampleLevelFixture::TearDown()
{
    StopModelEngine();
    if ((m_Seams & kSampleUnitOrders) != 0)
        UninstallUnitOrders();
    SetMovementServiceMaker(nullptr);
    WorldTest::cSampleLevelTest::TearDown();
    // Cleared after the base teardown, whereas the unit orders and the movement service go before
    // it.
    if ((m_Seams & kSampleHumanMovements) != 0)
        SetMovementLists(nullptr);
}

bool cSampleLevelFixture::LoadSampleLevel()
{
    // World() is asked only once the load has succeeded; on false nothing was activated.
    if (!Game()->LoadLevel(WorldTest::kSampleLevel, false) || World() == nullptr)
        return false;
    World()->Activate();
    return true;
}
} // namespace EntitiesTest
