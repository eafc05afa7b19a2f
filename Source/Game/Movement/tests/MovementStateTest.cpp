// The movement service written in the middle of its searches and read into a new one moves on as the first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/SavedClocks.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Movement/MovementState.h"
#include "Source/Game/Movement/tests/MovementDriveSupport.h"

namespace
{
using MovementTest::cRecordingUnit;
using MovementTest::DerivedStampTotal;

constexpr float kLevelSize = 128.0f;

// A wall down the level's middle with a gap at its far end: a search from the west half to the east one
// walks around it, over several ticks.
cPassabilityGrid WallWithAGap()
{
    cPassabilityGrid grid{int32_t(kLevelSize), int32_t(kLevelSize)};
    for (int32_t y = 0; y < 118; ++y)
        for (int32_t x = 62; x <= 65; ++x)
            grid.Set(x, y, 0x40);
    return grid;
}

// The test's units by their place in the list, from 1.
class cUnitOwners : public cMovementOwners
{
public:
    explicit cUnitOwners(const std::vector<std::unique_ptr<cRecordingUnit>>& units) : m_Units(units) {}
    uint32_t OwnerOf(const cActor& actor) const override
    {
        for (size_t i = 0; i < m_Units.size(); ++i)
            if (m_Units[i]->Actor() == &actor)
                return uint32_t(i + 1);
        return 0;
    }
    cUnitActor* FindMover(uint32_t id) const override
    {
        return id >= 1 && id <= m_Units.size() ? m_Units[id - 1]->Actor() : nullptr;
    }
    cPathfinderObject* FindObstacle(uint32_t) const override { return nullptr; }
    void DropObstacle(cPathfinderObject&) const override {}

private:
    const std::vector<std::unique_ptr<cRecordingUnit>>& m_Units;
};

const std::vector<std::unique_ptr<cRecordingUnit>>* g_NamedUnits = nullptr;

// Agents and groups by their (first) unit's place, as the game names them by their unit's entity.
cString NameByUnit(const cObject& owner)
{
    const cUnitActor* actor = nullptr;
    if (const auto* agent = dynamic_cast<const cAgentMovement*>(&owner))
        actor = agent->GetActor();
    else if (const auto* group = dynamic_cast<const cGroupMovement*>(&owner); group != nullptr && group->GetMemberCount() > 0)
        actor = group->GetMember(0)->GetActor();
    cString name = owner.GetDescriptor()->GetName();
    if (actor != nullptr && g_NamedUnits != nullptr)
        name += cString(std::to_string(cUnitOwners(*g_NamedUnits).OwnerOf(*actor)).c_str());
    return name;
}

class MovementStateTest : public MovementTest::cMovementDrive
{
protected:
    void SetUp() override
    {
        SetTimerOwnerNamer(&NameByUnit);
        g_NamedUnits = &m_Units;
        SeedAllRandom(7);
    }
    void TearDown() override
    {
        cMovementDrive::TearDown();
        g_NamedUnits = nullptr;
        SetTimerOwnerNamer(nullptr);
    }
    void MakeLevel()
    {
        MakeManager(kLevelSize);
        m_Grid = std::make_unique<cPassabilityGrid>(WallWithAGap());
        m_Manager->RegisterGrid(m_Grid.get());
        // Three squads west of the wall, each ordered east of it.
        for (int32_t squad = 0; squad < 3; ++squad)
            for (int32_t member = 0; member < 2; ++member)
                AddUnit(tVec2{10.5f + 3.0f * float(member), 20.5f + 25.0f * float(squad)});
    }
    void OrderAll()
    {
        for (int32_t squad = 0; squad < 3; ++squad)
            Order({m_Units[size_t(2 * squad)].get(), m_Units[size_t(2 * squad + 1)].get()},
                  tVec2{110.5f, 30.5f + 20.0f * float(squad)});
    }
    cString State() const { return WriteMovementState(*m_Manager, cUnitOwners(m_Units)); }
    std::vector<std::vector<int32_t>> Reports() const
    {
        std::vector<std::vector<int32_t>> reports;
        for (const auto& unit : m_Units)
            reports.push_back(unit->Kinds);
        return reports;
    }
    void ForgetReports()
    {
        for (const auto& unit : m_Units)
            unit->Kinds.clear();
    }
    void TearDownLevel()
    {
        m_Units.clear();
        m_Manager.reset();
        m_Grid.reset();
    }

    std::unique_ptr<cPassabilityGrid> m_Grid;
};
} // namespace

TEST_F(MovementStateTest, AServiceReadBackInTheMiddleOfItsSearchesMovesOnAsTheOneThatWroteIt)
{
    MakeLevel();
    OrderAll();
    Run(0.3f);
    int32_t searching = 0;
    for (int32_t i = 0; i < m_Manager->GetGroupCount(); ++i)
        for (int32_t m = 0; m < m_Manager->GetGroup(i)->GetMemberCount(); ++m)
            searching += m_Manager->GetGroup(i)->GetMember(m)->GetSearch() != nullptr ? 1 : 0;
    ASSERT_GT(searching, 0) << "saved with no search under way";
    const cString saved = State();
    const cString clocks = WriteSavedClocks();
    const cString calls = WriteSavedTimerCalls();
    const cString randoms = GetRandomSource()->GetStatesText();
    ForgetReports();
    Run(3.0f);
    const auto straightReports = Reports();
    const cString straightEnd = State();
    const int64_t straightStamps = DerivedStampTotal(*m_Manager);
    ASSERT_NE(std::string(straightEnd.GetText()), std::string(saved.GetText()));
    TearDownLevel();

    // A new service with the same units, where the load leaves them: idle where they stand.
    MakeLevel();
    std::vector<sSavedClock> savedClocks;
    std::vector<sSavedTimerCalls> savedCalls;
    ASSERT_TRUE(ReadSavedClocks(clocks, savedClocks));
    ASSERT_TRUE(ReadSavedTimerCalls(calls, savedCalls));
    ApplySavedClockTimes(savedClocks);
    ASSERT_TRUE(ReadMovementState(*m_Manager, saved, cUnitOwners(m_Units)));
    EXPECT_EQ(std::string(State().GetText()), std::string(saved.GetText()));
    ApplySavedTimerGroups(savedClocks);
    ApplySavedTimerCalls(savedCalls);
    ASSERT_TRUE(GetRandomSource()->SetStatesText(randoms));
    ForgetReports();
    Run(3.0f);
    EXPECT_EQ(Reports(), straightReports);
    EXPECT_EQ(std::string(State().GetText()), std::string(straightEnd.GetText()));
    EXPECT_EQ(DerivedStampTotal(*m_Manager), straightStamps);
}

// Text that is no saved movement is refused whole, and the service is left as it was.
TEST_F(MovementStateTest, TextThatIsNoSavedMovementIsRefusedAndChangesNothing)
{
    MakeLevel();
    OrderAll();
    Run(0.3f);
    const std::string saved = State().GetText();
    const std::vector<std::string> words = [&saved] {
        std::vector<std::string> out;
        size_t at = 0;
        while (at < saved.size())
        {
            const size_t end = std::min(saved.find(' ', at), saved.size());
            out.push_back(saved.substr(at, end - at));
            at = end + 1;
        }
        return out;
    }();
    const auto joined = [](const std::vector<std::string>& parts) {
        std::string text;
        for (const std::string& part : parts)
            text += (text.empty() ? "" : " ") + part;
        return text;
    };
    std::vector<std::string> cases = {"", "movement2", "movement1 1", saved + " 0", "movement1 x"};
    // Cut at every twentieth of its words.
    for (size_t cut = 1; cut < 20; ++cut)
        cases.push_back(joined(std::vector<std::string>(words.begin(), words.begin() + ptrdiff_t(words.size() * cut / 20))));
    // A count far beyond the words that follow, a negative one, a float that is no number.
    std::vector<std::string> huge = words;
    huge[4] = "99999999";
    cases.push_back(joined(huge));
    std::vector<std::string> negative = words;
    negative[4] = "-1";
    cases.push_back(joined(negative));
    std::vector<std::string> nan = words;
    nan[2] = "7fc00000";
    cases.push_back(joined(nan));
    for (const std::string& text : cases)
    {
        SCOPED_TRACE(text.substr(0, 60));
        EXPECT_FALSE(ReadMovementState(*m_Manager, cString(text.c_str()), cUnitOwners(m_Units)));
        EXPECT_EQ(std::string(State().GetText()), saved);
    }
}

namespace
{
// Units by the number the saving service knew them by, whatever their place in this one.
class cNumberedOwners : public cMovementOwners
{
public:
    explicit cNumberedOwners(std::vector<cRecordingUnit*> byNumber) : m_ByNumber(std::move(byNumber)) {}
    uint32_t OwnerOf(const cActor& actor) const override
    {
        for (size_t i = 0; i < m_ByNumber.size(); ++i)
            if (m_ByNumber[i] != nullptr && m_ByNumber[i]->Actor() == &actor)
                return uint32_t(i + 1);
        return 0;
    }
    cUnitActor* FindMover(uint32_t id) const override
    {
        return id >= 1 && id <= m_ByNumber.size() && m_ByNumber[id - 1] != nullptr ? m_ByNumber[id - 1]->Actor() : nullptr;
    }
    cPathfinderObject* FindObstacle(uint32_t) const override { return nullptr; }
    void DropObstacle(cPathfinderObject&) const override {}

private:
    std::vector<cRecordingUnit*> m_ByNumber;
};
} // namespace

// A crowd registered in another order than the saved one (as a load registers its units) takes the saved
// order; the movers the text does not name follow in the order they were registered.
TEST_F(MovementStateTest, ACrowdRegisteredInAnotherOrderTakesTheSavedOrderAndUnnamedMoversFollow)
{
    constexpr int32_t kSaved = 600;
    const auto place = [](int32_t i) { return tVec2{5.5f + 4.0f * float(i % 30), 5.5f + 4.0f * float(i / 30)}; };
    cPassabilityGrid open{int32_t(kLevelSize), int32_t(kLevelSize)};
    MakeManager(kLevelSize);
    m_Manager->RegisterGrid(&open);
    for (int32_t i = 0; i < kSaved; ++i)
        AddUnit(place(i));
    const cString saved = State();
    TearDownLevel();

    MakeManager(kLevelSize);
    m_Manager->RegisterGrid(&open);
    // Saved unit i is registered at place (7 i) mod 600; a unit the save did not know after every 100th.
    std::vector<cRecordingUnit*> byNumber(kSaved, nullptr);
    std::vector<cRecordingUnit*> unnamed;
    for (int32_t k = 0; k < kSaved; ++k)
    {
        const int32_t i = (k * 343) % kSaved; // 343 = 7^-1 mod 600
        byNumber[size_t(i)] = &AddUnit(place(i));
        if (k % 100 == 99)
            unnamed.push_back(&AddUnit(tVec2{3.5f + float(k / 100), 120.5f}));
    }
    ASSERT_TRUE(ReadMovementState(*m_Manager, saved, cNumberedOwners(byNumber)));
    ASSERT_EQ(m_Manager->GetRegistrySize(), kSaved + int32_t(unnamed.size()));
    for (int32_t i = 0; i < kSaved; ++i)
        ASSERT_EQ(m_Manager->GetRegisteredActor(i), byNumber[size_t(i)]->Actor()) << i;
    for (size_t j = 0; j < unnamed.size(); ++j)
        EXPECT_EQ(m_Manager->GetRegisteredActor(kSaved + int32_t(j)), unnamed[j]->Actor()) << j;
    m_Manager->UnregisterGrid(&open);
}
