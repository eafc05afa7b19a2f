/*
 * Sends one command's update through a route cache while the targets behind it change, and checks
 * the state the cache fills in against what the targets were told to say. Answering carries a
 * message map with a single update handler, and Route offers the command to its targets in order
 * until one of them takes it. The cache, the hint and the state live through the whole test, so
 * each step starts from what the step before left in them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/Ui/MessageMap.h"

using namespace Platform;

namespace
{
constexpr uint32_t kCommand = 500;

// Greys the command, checks it, or lets the route go on, as told.
class Answering final : public CommandTarget
{
  public:
    enum class Says
    {
        Grey,
        Check,
        PassOn,
    };
    explicit Answering(Says answer) : says(answer) {}
    static const MessageMapBase* ThisMessageMap()
    {
        using Map = MessageMap<Answering>;
        // Static because callers get only a pointer to it. The one map serves all Answering
        // objects, so the handler is given its object as self.
        static const Map map(CommandTarget::ThisMessageMap(),
                             {
                                 Map::Update(kCommand,
                                             [](Answering& self, CommandUpdate& update) {
                                                 ++self.asked;
                                                 if (self.says == Says::Grey)
                                                     update.Enable(false);
                                                 else if (self.says == Says::Check)
                                                     update.SetCheck(1);
                                                 else
                                                     update.ContinueRouting();
                                             }),
                             });
        return &map;
    }
    const MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }
    Says says;
    int32_t asked = 0;
};

class Route final : public CommandTarget
{
  public:
    bool OnCommandMessage(uint32_t id, int32_t code, CommandUpdate* update) override
    {
        for (CommandTarget* target : targets)
        {
            if (target->OnCommandMessage(id, code, update))
                return true;
        }
        return false;
    }
    // Changing the list alone tells the cache nothing, so the routes are invalidated with it.
    void Remove(CommandTarget* target)
    {
        std::erase(targets, target);
        InvalidateCommandRoutes();
    }
    std::vector<CommandTarget*> targets;
};

TEST(CommandRouteCache, AnswersAsTheWholeWalkDoesThroughRouteChangesGoneTargetsAndPassingOn)
{
    Route route;
    Answering grey(Answering::Says::Grey);
    auto check = std::make_unique<Answering>(Answering::Says::Check);
    route.targets = {&grey, check.get()};
    CommandRouteCache cache;
    uint32_t hint = 0;
    CommandState state;

    for (int i = 0; i < 3; ++i)
    {
        cache.Update(route, kCommand, state, &hint);
        EXPECT_FALSE(state.enabled);
    }
    // The handler ran at each of the three updates: the cache may spare the walk, but not the
    // question.
    EXPECT_EQ(grey.asked, 3);
    EXPECT_EQ(check->asked, 0);

    // The route changed: the next target answers.
    route.Remove(&grey);
    cache.Update(route, kCommand, state, &hint);
    // The check handler sets only the check, so the state must have been started afresh rather
    // than kept greyed from the loop above.
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.check, 1);

    // The target is gone: nobody answers or would run it.
    route.targets.push_back(&grey);
    grey.says = Answering::Says::PassOn;
    std::erase(route.targets, check.get());
    // No call to InvalidateCommandRoutes here: the update below must not reach the destroyed
    // target through what the cache or the hint remembers.
    check.reset();
    cache.Update(route, kCommand, state, &hint);
    EXPECT_FALSE(state.enabled);
    EXPECT_EQ(state.check, 0);

    // A handler that passes on gets the whole walk every time, the next target's answer with it.
    Answering after(Answering::Says::Check);
    route.targets.push_back(&after);
    InvalidateCommandRoutes();
    for (int i = 0; i < 2; ++i)
    {
        cache.Update(route, kCommand, state, &hint);
        EXPECT_EQ(state.check, 1);
        EXPECT_TRUE(state.enabled);
    }
    // Counted before UpdateCommand below, which walks the route and asks once more.
    EXPECT_EQ(after.asked, 2);
    // The same as without the cache.
    const CommandState walked = UpdateCommand(route, kCommand);
    EXPECT_EQ(walked.check, state.check);
    EXPECT_EQ(walked.enabled, state.enabled);
}
} // namespace
