/*
 * Checks the order in which cSystemList runs its systems, using recording systems that append a
 * pass and an id to one shared log. RunPasses registers them, runs the three passes and returns
 * the log; Expected builds the log that a given id order has to leave. Both tests compare the two
 * as a whole, so a skipped, doubled or misplaced call fails.
 */
#include "Libs/Runtime/SystemList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
enum class Pass
{
    Init,
    Update,
    Shutdown
};

struct Call
{
    Pass pass;
    int32_t id;
    bool operator==(const Call&) const = default;
};

class cRecordingSystem final : public cSystem
{
  public:
    cRecordingSystem(float priority, int32_t id, std::vector<Call>& calls)
        : m_Priority(priority), m_Id(id), m_Calls(calls)
    {
    }
    void Init() override { m_Calls.push_back({Pass::Init, m_Id}); }
    void Update() override { m_Calls.push_back({Pass::Update, m_Id}); }
    void Shutdown() override { m_Calls.push_back({Pass::Shutdown, m_Id}); }
    float GetPriority() const override { return m_Priority; }
    cString GetName() const override { return "RecordingSystem"; }

  private:
    float m_Priority;
    int32_t m_Id;
    // Refers to the log in RunPasses, which therefore has to outlive the system.
    std::vector<Call>& m_Calls;
};

// Registers systems of the given priorities (ids in registration order) and runs every pass.
std::vector<Call> RunPasses(const std::vector<float>& priorities)
{
    std::vector<Call> calls;
    // The list is given raw pointers, so unique_ptr keeps each system's address fixed while this
    // vector grows. The list is declared after it and so is destroyed before the systems.
    std::vector<std::unique_ptr<cRecordingSystem>> systems;
    cSystemList list;
    for (size_t i = 0; i < priorities.size(); ++i)
    {
        systems.push_back(std::make_unique<cRecordingSystem>(priorities[i], int32_t(i), calls));
        list.Add(systems.back().get());
    }
    list.InitAll();
    list.UpdateAll();
    list.ShutdownAll();
    return calls;
}

std::vector<Call> Expected(const std::vector<int32_t>& order)
{
    std::vector<Call> calls;
    for (const Pass pass : {Pass::Init, Pass::Update, Pass::Shutdown})
        for (const int32_t id : order)
            calls.push_back({pass, id});
    return calls;
}

TEST(SystemList, EveryPassRunsInAscendingPriorityWithLaterEqualsFirst)
{
    struct Case
    {
        std::vector<float> priorities;
        std::vector<int32_t> order;
    };
    // In the first case id 1 has priority -1 and goes first; ids 0 and 2 tie at 0 and 2 was added
    // later, which gives 1, 2, 0.
    const Case kCases[] = {
        {{0.0f, -1.0f, 0.0f}, {1, 2, 0}},
        {{1.0f, 0.5f, 2.0f, 0.5f, -3.0f}, {4, 3, 1, 0, 2}},
        {{}, {}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(RunPasses(c.priorities), Expected(c.order));
}

TEST(SystemList, KeepsItsChainWhenItGrowsPastItsInitialRoom)
{
    std::vector<float> priorities;
    for (int32_t i = 0; i < 3 * cSystemList::kInitialRoom; ++i)
        priorities.push_back(float((i * 7) % 5));
    std::vector<int32_t> order;
    // The priorities repeat as 0, 2, 4, 1, 3, so ids five apart tie; scanning ids downward puts
    // the later ones first.
    for (int32_t priority = 0; priority < 5; ++priority)
        for (int32_t i = int32_t(priorities.size()) - 1; i >= 0; --i)
            if (priorities[size_t(i)] == float(priority))
                order.push_back(i);
    EXPECT_EQ(RunPasses(priorities), Expected(order));
}
} // namespace
