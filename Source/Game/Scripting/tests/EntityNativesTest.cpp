/*
 * Exercises the script natives for entities by calling them as a script would, with handles, text
 * addresses and float bits packed into cells. The fixture makes entities, puts them into named
 * groups and takes both down after each test. Iterators, groups and handles live in process-wide
 * state, so the slot numbers that the tests expect hold only from a cleared start. The tests cover
 * group texts, walks over groups, handles that have gone stale, the timed clean-up, creation with
 * headings, and the answers for a missing entity or part.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Quat.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Scripting/EntityNatives.h"
#include "Source/Game/Scripting/tests/NativeCallSupport.h"

using namespace NativeCallTest;

namespace
{
// Entities from Make belong to the fixture and are deleted in TearDown. Entities from Place are
// not recorded in m_Made, so the loop there does not touch them.
class EntityNativesTest : public cNativeCallTest
{
protected:
    void SetUp() override
    {
        cNativeCallTest::SetUp();
        // Open iterators are shared by the whole process. Tests expect the first Iterate to answer
        // 1 and the next one 2, which holds only when no slot is taken at the start.
        ScriptIterators::ClearIterators();
    }
    void TearDown() override
    {
        // Iterators are closed before the entities are deleted, so none is still open over a group
        // while its members go.
        ScriptIterators::ClearIterators();
        for (cEntity* entity : m_Made)
            entity->Delete();
        cObjectGroups::GetInstance()->Clear("Squad");
        cNativeCallTest::TearDown();
    }
    // The new entity is recorded for deletion, so a test must not delete it itself or it would be
    // deleted twice. With no group name it joins no group.
    template <typename T>
    T* Make(const char* group = nullptr)
    {
        auto* entity = new T;
        m_Made.push_back(entity);
        if (group != nullptr)
            cObjectGroups::GetInstance()->GetGroup(group)->Add(entity);
        return entity;
    }
    // A placed entity of the template, named as given.
    cEntity* Place(cEntityBase& base, const char* name)
    {
        // The name is set before the id is assigned and the entity enters the world, so it is
        // already in place for both steps.
        cEntity* entity = base.CreateEntity(false);
        entity->SetStringID(name);
        entity->AssignId();
        entity->EnterWorld();
        return entity;
    }
    std::vector<cEntity*> m_Made;
};
} // namespace

TEST_F(EntityNativesTest, GroupTextsGainAndLoseNamesAsTheScriptsExpect)
{
    struct sCase
    {
        const char* native;
        const char* before;
        const char* name;
        const char* after;
    };
    // Names are matched as plain text, not as whole entries. Adding "A" to "AB," changes nothing
    // because the letter is already found there. Removing "A" from "AB,A," takes out both letters
    // and leaves the commas, which gives "B,,".
    for (const sCase& c : {sCase{"Add2Group", "AB,", "A", "AB,"}, sCase{"Add2Group", "", "A", "A,"},
                           sCase{"Add2Group", "B,", "A", "B,A,"}, sCase{"RemoveFromGroup", "A,B,", "A", ",B,"},
                           sCase{"RemoveFromGroup", "AB,A,", "A", "B,,"}, sCase{"RemoveFromGroup", "B,", "A", "B,"},
                           sCase{"RemoveFromGroup", "A,", "", "A,"}})
    {
        auto* entity = Make<cQVEntity>();
        entity->SetGroup(c.before);
        EXPECT_EQ(Call(c.native, {Text(c.name), H(entity)}), 1);
        EXPECT_EQ(std::string(entity->GetGroup().GetText()), c.after) << c.native << " " << c.before;
    }
    // The natives answer 1 when the handle resolves to an entity. Both 0 and a number that
    // resolves to nothing answer 0.
    EXPECT_EQ(Call("Add2Group", {Text("A"), 0}), 0);
    EXPECT_EQ(Call("RemoveFromGroup", {Text("A"), 12345}), 0); // a handle that names nothing
    auto* member = Make<cQVEntity>("Squad");
    EXPECT_EQ(Call("IsInSelector", {H(member), Text("Squad")}), 1);
    EXPECT_EQ(Call("IsInSelector", {H(member), Text("NotYetAGroup")}), 0);
    EXPECT_NE(cObjectGroups::GetInstance()->FindGroup("NotYetAGroup"), nullptr); // made, empty
}

TEST_F(EntityNativesTest, IteratorsWalkTheClassesMembersAndAnswerZeroWhenDone)
{
    auto* a1 = Make<cActorEntity>("Squad");
    auto* plain = Make<cQVEntity>("Squad");
    auto* a2 = Make<cActorEntity>("Squad");
    // Zero marks the end of a walk, so no entity handle can be 0. The walk starts at the
    // iterator's present position, not at the first member.
    const auto walk = [&](Cell handle) {
        std::vector<Cell> seen;
        for (Cell next = Call("ItNext", {handle}); next != 0; next = Call("ItNext", {handle}))
            seen.push_back(next);
        return seen;
    };

    // A group nobody has filled still yields a usable handle; it just has nothing to visit.
    const Cell empty = Call("Iterate", {Text("NoGroupYet"), Text("")});
    EXPECT_EQ(empty, 1); // slot 0
    EXPECT_EQ(Call("ItEntity", {empty}), 0); // not started
    // Reaching the end also closes the iterator, which is why the ItStop that follows finds
    // nothing to stop.
    EXPECT_EQ(Call("ItNext", {empty}), 0);
    EXPECT_EQ(Call("ItStop", {empty}), 0); // closed at the end

    const Cell actors = Call("Iterate", {Text("Squad"), Text("")});
    EXPECT_EQ(Call("ItNext", {actors}), H(a1));
    // ItEntity repeats the current member without moving on, so the next ItNext still goes past
    // a1.
    EXPECT_EQ(Call("ItEntity", {actors}), H(a1));
    // The plain entity sits between the two actors but is passed over, and a1 was already taken,
    // so only a2 is left.
    EXPECT_EQ(walk(actors), (std::vector<Cell>{H(a2)}));
    EXPECT_EQ(Call("ItEntity", {actors}), 0);
    EXPECT_EQ(Call("ItStop", {actors}), 0);

    // A class filter also accepts derived classes: both actors count as cQVEntity, which makes
    // three with the plain one.
    EXPECT_EQ(walk(Call("Iterate", {Text("Squad"), Text("cQVEntity")})).size(), 3u);
    // An unknown class name is refused with handle 0, unlike an unknown group.
    EXPECT_EQ(Call("Iterate", {Text("Squad"), Text("cNoSuchClass")}), 0);
    EXPECT_EQ(walk(Call("Iterate", {Text("Squad"), Text("cSoldier")})).size(), 0u);
    (void)plain;
}

TEST_F(EntityNativesTest, StaleHandlesAnswerZeroAndDeadMembersArePassedOver)
{
    auto* a1 = Make<cActorEntity>("Squad");
    // Created without Make because the test deletes it halfway through; TearDown would otherwise
    // delete it again.
    auto* a2 = new cActorEntity;
    cObjectGroups::GetInstance()->GetGroup("Squad")->Add(a2);
    auto* a3 = Make<cActorEntity>("Squad");

    const Cell first = Call("Iterate", {Text("Squad"), Text("")});
    const Cell second = Call("Iterate", {Text("Squad"), Text("")});
    EXPECT_EQ(second, 2);
    EXPECT_EQ(Call("ItStop", {first}), 1);
    const Cell reused = Call("Iterate", {Text("Squad"), Text("")});
    EXPECT_NE(reused, first);
    // The low 16 bits carry the slot number plus one and the part above them tells apart
    // successive uses of the slot. If first is 1, a reuse could be 65537, and 65537 % 65536 is 1
    // again. The old handle then no longer matches.
    EXPECT_EQ(reused % 65536, first); // the first free slot again
    EXPECT_EQ(Call("ItNext", {first}), 0);
    EXPECT_EQ(Call("ItEntity", {first}), 0);
    EXPECT_EQ(Call("ItStop", {first}), 0);

    EXPECT_EQ(Call("ItNext", {reused}), H(a1));
    a2->Delete(); // destroyed during the walk
    // The walk goes from a1 straight to a3, so a member destroyed between two steps neither ends
    // it nor shows up as a handle.
    EXPECT_EQ(Call("ItNext", {reused}), H(a3));
    EXPECT_EQ(Call("ItNext", {reused}), 0);
    // The second iterator was untouched by the reuse of the first slot, so it is still open and
    // can be stopped once.
    EXPECT_EQ(Call("ItStop", {second}), 1);
    EXPECT_EQ(Call("ItStop", {0}), 0);
}

TEST_F(EntityNativesTest, TheCleanUpClosesEveryIteratorFiveTimesASecond)
{
    Make<cActorEntity>("Squad");
    const Cell handle = Call("Iterate", {Text("Squad"), Text("")});
    // The handle is dropped on purpose: an iterator that no script can stop any more must be
    // closed by the clean-up too.
    Call("Iterate", {Text("Squad"), Text("")});
    EXPECT_EQ(ScriptIterators::GetOpenCount(), 2);
    // Five times a second is once per 200 ms, so 300 ms contains at least one clean-up. An
    // unfinished walk is closed as well, so a handle cannot be kept for later.
    RunMs(300);
    EXPECT_EQ(ScriptIterators::GetOpenCount(), 0);
    EXPECT_EQ(Call("ItNext", {handle}), 0);
}

TEST_F(EntityNativesTest, CreatedEntitiesAreNumberedAfterTheLargestAndFaceTheirHeading)
{
    MakeWorld();
    cBaseHolder* holder = cQVGame::GetInstance()->GetBaseHolder();
    ASSERT_NE(holder, nullptr);
    cEntityBase* tank = holder->CreateBase("tank", "cQVEntityBase");
    cEntityBase* jeep = holder->CreateBase("jeep", "cQVEntityBase");
    ASSERT_NE(tank, nullptr);
    Place(*tank, "tank3");
    Place(*tank, "tank7");
    // "tankette" begins with the template's name but has no number after it, so it does not count.
    // The largest number is 7 and the next name is tank8, although tank1 is free.
    Place(*tank, "tankette");
    const Cell created = Call("CreateEntity", {Text("tank"), Floats({10.0f, 20.0f, 0.0f}), F(90.0f)});
    auto* entity = cScriptObjectHandles::GetInstance()->ResolveAs<cQVEntity>(created);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(std::string(entity->GetStringID()), "tank8");
    EXPECT_FLOAT_EQ(entity->GetPosition().x, 10.0f);
    EXPECT_NEAR(AsFloat(Call("GetEntityDir", {created, 0, 0, 1})), 90.0f, 1e-3f);
    auto* first = cScriptObjectHandles::GetInstance()->ResolveAs<cQVEntity>(
        Call("CreateEntity", {Text("jeep"), Floats({0.0f, 0.0f, 0.0f}), F(10.0f)}));
    ASSERT_NE(first, nullptr);
    // Numbering is separate for each template: with no jeep placed yet, it starts at 1.
    EXPECT_EQ(std::string(first->GetStringID()), "jeep1");
    EXPECT_EQ(Call("CreateEntity", {Text("nosuchtemplate"), Floats({0.0f, 0.0f, 0.0f}), F(0.0f)}), 0);

    // Against the compass at 30 degrees, a heading of 10 is 340.
    EXPECT_NEAR(AsFloat(Call("GetEntityDir", {H(first), 0, 0, 0})), 10.0f, 1e-3f); // no compass yet
    // The entity's name makes it the compass, not its template, which is an ordinary jeep here.
    cEntity* compass = Place(*jeep, "Compass");
    // A heading is 90 degrees minus the rotation about the z axis. A rotation of 60 degrees,
    // converted to radians, therefore gives the heading 30 that GetNorthDir answers below.
    compass->SetRot(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, float((90.0 - 30.0) * 0.017453292519943295)));
    // A last argument of 0 measures from the compass: 10 - 30 is -20, wrapped to 340. With 1 the
    // compass is left out and the heading stays 10.
    EXPECT_NEAR(AsFloat(Call("GetEntityDir", {H(first), 0, 0, 0})), 340.0f, 1e-3f);
    EXPECT_NEAR(AsFloat(Call("GetEntityDir", {H(first), 0, 0, 1})), 10.0f, 1e-3f);
    EXPECT_NEAR(AsFloat(Call("GetNorthDir", {})), 30.0f, 1e-3f);
    EXPECT_EQ(Call("DestructEntity", {created}), 1);
    EXPECT_EQ(Call("DestructEntity", {0}), 0);
}

TEST_F(EntityNativesTest, EntityQueriesOfNoneAndOfEntitiesWithoutTheirParts)
{
    auto* plain = Make<cQVEntity>();
    auto* actor = Make<cActorEntity>();
    struct sCase
    {
        const char* native;
        Cell entity;
        Cell result;
    };
    // The rows run in order on the same entities, so each IsEntityHidden row depends on the Hide
    // or Show row before it. No entity counts as hidden, hence the answer 1 for 0. All natives get
    // the same five arguments, and those that need fewer leave the rest unread.
    for (const sCase& c : {sCase{"HideEntity", 0, 0}, sCase{"ShowEntity", 0, 0}, sCase{"IsEntityHidden", 0, 1},
                           sCase{"HideEntity", H(plain), 1}, sCase{"IsEntityHidden", H(plain), 1},
                           sCase{"ShowEntity", H(plain), 1}, sCase{"IsEntityHidden", H(plain), 0},
                           sCase{"IsMoving", H(plain), 0}, sCase{"IsMoving", 0, 0},
                           sCase{"IsVisible4Enemy", H(plain), 1}, sCase{"IsVisible4Enemy", H(actor), 1},
                           sCase{"DamageEntity", H(plain), 1}, sCase{"DamageEntity", 0, 0},
                           sCase{"PlayAnim", H(plain), 0}, sCase{"StopAnim", H(plain), 0}})
        EXPECT_EQ(Call(c.native, {c.entity, Text("walk"), F(1.0f), 0, 0}), c.result) << c.native;
    // The actor answered 1 above with its initial state; only this change makes it invisible to
    // the enemy.
    actor->GetDetectionState()->SetVisible(0);
    EXPECT_EQ(Call("IsVisible4Enemy", {H(actor)}), 0);

    // An area that does not exist is reported as not clear, so a script waiting for it goes on
    // waiting.
    EXPECT_EQ(Call("IsAreaClear", {Text("NoArea"), 1}), 0);
    EXPECT_EQ(Call("IsAreaClear", {Text("NoArea"), 9}), 0);
    EXPECT_EQ(Call("GetAreaUnitCount", {Text("NoArea")}), 0);
    EXPECT_EQ(Call("SetAILevel", {1}), 1);
    EXPECT_EQ(Call("SqCmdMove", {Text("NoSquad"), Floats({1.0f, 2.0f, 0.0f}), 0}), 0);
}
