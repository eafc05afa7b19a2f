// The saved game's movement: every input is the world's "Movement" text, read into a movement service over
// a walled level with six movers (named 1 to 6, as the seeds from the state test name them). What reads
// plays on for a second; what is refused leaves the service as it was.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/ExitList.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Movement/MovementState.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
constexpr int32_t kSide = 128;

class cIndexOwners : public cMovementOwners
{
public:
    explicit cIndexOwners(const std::vector<std::unique_ptr<cUnitActor>>& movers) : m_Movers(movers) {}
    uint32_t OwnerOf(const cActor& actor) const override
    {
        for (size_t i = 0; i < m_Movers.size(); ++i)
            if (m_Movers[i].get() == &actor)
                return uint32_t(i + 1);
        return 0;
    }
    cUnitActor* FindMover(uint32_t id) const override
    {
        return id >= 1 && id <= m_Movers.size() ? m_Movers[id - 1].get() : nullptr;
    }
    cPathfinderObject* FindObstacle(uint32_t) const override { return nullptr; }
    void DropObstacle(cPathfinderObject&) const override {}

private:
    const std::vector<std::unique_ptr<cUnitActor>>& m_Movers;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GetTimeManager()->ResetDomain(kGameLogicDomain);
    {
        cPassabilityGrid grid{kSide, kSide};
        for (int32_t y = 0; y < 118; ++y)
            for (int32_t x = 62; x <= 65; ++x)
                grid.Set(x, y, 0x40);
        auto manager = std::make_unique<cMovementManager>(float(kSide), float(kSide), 3);
        manager->RegisterGrid(&grid);
        std::vector<std::unique_ptr<cUnitActor>> movers;
        for (int32_t i = 0; i < 6; ++i)
        {
            movers.push_back(std::make_unique<cUnitActor>());
            movers.back()->SetPosition(10.5f + 3.0f * float(i % 2), 20.5f + 25.0f * float(i / 2));
            manager->AddActor(movers.back().get());
        }
        const cIndexOwners owners(movers);
        const cString before = WriteMovementState(*manager, owners);
        if (ReadMovementState(*manager, QvFuzz::ToText(data, size), owners))
        {
            cVirtualTimeManager* domain = GetTimeManager()->FindOrCreateDomain(kGameLogicDomain);
            for (int32_t tick = 0; tick < 30; ++tick)
                domain->Update(1.0f / kMovementTickFrequency);
        }
        else if (WriteMovementState(*manager, owners) != before)
            std::abort();
        // The movers go first, as units die before the world's service.
        movers.clear();
        manager->UnregisterGrid(&grid);
    }
    GetTimeManager()->ResetDomain(kGameLogicDomain);
    RunAtExitFunctions();
    return 0;
}
