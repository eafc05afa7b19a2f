#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/Recycler.h"
#include "Source/Game/Game/tests/GameTestSupport.h"

// An entity with the game entities' time of death.
class cTestCorpse : public cEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cTestCorpse)

    float GetDiedAt() const { return m_DiedAt; }
    virtual void SetDiedAt(float time) { m_DiedAt = time; }

private:
    static void DescribeClass(cClassDescriptor& descriptor)
    {
        // The recycler has no knowledge of this class, so the time of death is published as a
        // float property under the name "DiedAt", read and written through the two accessors.
        descriptor.AddProperty(cProperty::InitFloat<&cTestCorpse::GetDiedAt, &cTestCorpse::SetDiedAt>("DiedAt"));
    }

    // Zero means that the entity has not died, and such an entity is not recycled.
    float m_DiedAt = 0.0f;
};

QV_DEFINE_DESCRIPTOR(cTestCorpse, cEntity, Creatable, &cTestCorpse::DescribeClass)

namespace
{
class RecyclerTest : public GameTest::cGameTest
{
protected:
    void SetUp() override
    {
        cGameTest::SetUp();
        // With a fixed rate the clock moves by equal steps per update, so the time checks below do
        // not depend on how fast the test runs.
        GetTimeManager()->SetFixedRate(10.0f);
    }
    void TearDown() override
    {
        // Corpses that outlived the test are released before the base class takes its own part
        // down.
        ReleaseCorpses();
        cGameTest::TearDown();
    }
    void ReleaseCorpses()
    {
        // Recycled corpses have already gone and their references are null, so just the survivors
        // are released here. Clearing the list also makes index 0 the first corpse of the next
        // case.
        for (tObjectRef<cTestCorpse>& corpse : m_Corpses)
            if (corpse.Get() != nullptr)
                corpse->Release();
        m_Corpses.clear();
    }

    // Corpses in the group in the order given, with their times of death.
    void AddCorpses(const char* kind, std::vector<float> diedAt)
    {
        for (float time : diedAt)
        {
            auto* corpse = new cTestCorpse();
            corpse->SetDiedAt(time);
            // The group's name is the prefix followed by the kind, the same name that Count
            // builds.
            cObjectGroups::GetInstance()->Add(cString(kRecyclerGroupPrefix) + kind, corpse);
            // The index in this list equals the order of joining the group, which is what Alive
            // relies on.
            m_Corpses.emplace_back(corpse);
        }
    }
    void SetLimit(const char* kind, float limit)
    {
        // A limit may be set again for the same kind, as the table test does in its loop. SetValue
        // therefore follows the adding, so that the new limit holds even if the setting was there
        // before.
        GetSettings()->AddNumberSetting(kRecyclerSection, cString("Max_") + kind, limit, kSettingUser, kSettingLocal);
        dynamic_cast<cNumberSetting*>(GetSettings()->FindSetting(kRecyclerSection, cString("Max_") + kind))
            ->SetValue(limit);
    }
    int32_t Count(const char* kind) { return cObjectGroups::GetInstance()->GetCount(cString(kRecyclerGroupPrefix) + kind); }
    bool Alive(size_t index) { return m_Corpses[index].Get() != nullptr; }
    // Game time runs on until it has passed the time.
    void RunUntil(float seconds)
    {
        // Ends only if game time advances, so it must not be called while the game is paused.
        while (GetTimeManager()->GetTime(kGameLogicDomain) < seconds)
            GetTimeManager()->Update();
    }

    std::vector<tObjectRef<cTestCorpse>> m_Corpses;
    cRecycler m_Recycler;
};

// Times one second apart: a count of 3 from 1.0 gives 1, 2, 3.
std::vector<float> Times(int count, float first)
{
    std::vector<float> times;
    for (int i = 0; i < count; ++i)
        times.push_back(first + float(i));
    return times;
}

TEST_F(RecyclerTest, AGroupAtItsLimitLosesItsOldestDeadFirstAtMostFivePerPass)
{
    // A group that has reached its limit still loses one, so it settles one below. With a limit of
    // 10, 30 corpses lose five in each of four passes down to 10, one more in the fifth, and none
    // in the sixth. A limit of 2.9 counts as 2, so 4 corpses end at 1. A limit of 0 empties the
    // group, 7 going to 2 and then 0.
    struct Case
    {
        float limit;
        int corpses;
        std::vector<int> countsAfterPasses;
    };
    const Case cases[] = {
        {10.0f, 10, {9, 9}}, {10.0f, 30, {25, 20, 15, 10, 9, 9}}, {0.0f, 7, {2, 0}}, {2.9f, 4, {1, 1}},
        {10.0f, 9, {9}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << ", corpses " << c.corpses);
        SetLimit(kRecycleCorpses, c.limit);
        // Died in reverse order of the group's, so the group's order alone cannot pick the right ones.
        std::vector<float> times = Times(c.corpses, 1.0f);
        std::reverse(times.begin(), times.end());
        AddCorpses(kRecycleCorpses, times);
        // The latest time of death in the table is 30, so by 100 all corpses are long dead.
        RunUntil(100.0f);
        for (int count : c.countsAfterPasses)
        {
            m_Recycler.Recycle(kRecycleCorpses);
            EXPECT_EQ(Count(kRecycleCorpses), count);
        }
        // The survivors are the latest dead: the first ones of the group.
        for (size_t i = 0; i < m_Corpses.size(); ++i)
            EXPECT_EQ(Alive(i), int(i) < Count(kRecycleCorpses)) << i;
        // The next case counts from an empty group, so the survivors have to leave it first.
        ReleaseCorpses();
    }
}

TEST_F(RecyclerTest, TiesGoInTheGroupsOrderAndTheLivingAndTheJustDeadStay)
{
    SetLimit(kRecycleWrecks, 1.0f);
    RunUntil(20.0f);
    // The clock does not move between here and the pass, so the second corpse's time of death
    // equals the current time exactly.
    const float now = GetTimeManager()->GetTime(kGameLogicDomain);
    // Never dead, dead just now, two that died at the same time.
    AddCorpses(kRecycleWrecks, {0.0f, now, 3.0f, 3.0f});
    m_Recycler.Recycle(kRecycleWrecks);
    EXPECT_TRUE(Alive(0));
    EXPECT_TRUE(Alive(1));
    EXPECT_FALSE(Alive(2));
    EXPECT_FALSE(Alive(3));
    // The limit of 1 would call for more removals, but neither of the two left may be taken, so
    // the group stays above it.
    m_Recycler.Recycle(kRecycleWrecks);
    EXPECT_EQ(Count(kRecycleWrecks), 2);
}

TEST_F(RecyclerTest, PassesComeEveryFiveSecondsOfGameTimeAndNeverWhilePaused)
{
    SetLimit(kRecycleCorpses, 2.0f);
    SetLimit(kRecycleDecals, 0.0f);
    // Game time has to be past the times of death used below, which run from 0.1 to 0.29 and 0.5.
    RunUntil(1.0f);
    std::vector<float> times;
    for (int i = 0; i < 20; ++i)
        times.push_back(0.1f + 0.01f * float(i));
    AddCorpses(kRecycleCorpses, times);
    AddCorpses(kRecycleDecals, {0.5f});
    const float start = GetTimeManager()->GetTime(kGameLogicDomain);
    m_Recycler.Start();
    // The first pass comes with the first update, the next five seconds of game time later.
    GetTimeManager()->Update();
    EXPECT_EQ(Count(kRecycleCorpses), 15);
    EXPECT_EQ(Count(kRecycleDecals), 0);
    // Checking at 4.8 and 5.2 seconds brackets the five-second interval with room for the size of
    // a clock step.
    RunUntil(start + 4.8f);
    EXPECT_EQ(Count(kRecycleCorpses), 15);
    RunUntil(start + 5.2f);
    EXPECT_EQ(Count(kRecycleCorpses), 10);

    cQVGame::GetInstance()->PauseGame(true, false);
    // A counted loop, since RunUntil would wait for a game time that stands still during the
    // pause.
    for (int i = 0; i < 200; ++i)
        GetTimeManager()->Update();
    EXPECT_EQ(Count(kRecycleCorpses), 10);
    cQVGame::GetInstance()->PauseGame(false, false);
    // The pause added nothing to the interval: the third pass is due ten seconds of game time
    // after the start.
    RunUntil(start + 10.2f);
    EXPECT_EQ(Count(kRecycleCorpses), 5);

    m_Recycler.Stop();
    // Long enough for several more passes, had stopping not ended them.
    RunUntil(start + 30.0f);
    EXPECT_EQ(Count(kRecycleCorpses), 5);
}

TEST_F(RecyclerTest, LimitsMissingFromTheStoredSettingsGetTheirDefaults)
{
    // One tick called by hand, without Start, is enough to put the missing limits into the
    // settings.
    m_Recycler.Tick(0.0f);
    const struct
    {
        const char* key;
        float value;
    } defaults[] = {{"Max_Corpses", kDefaultMaxCorpses}, {"Max_Wrecks", kDefaultMaxWrecks}, {"Max_Decals", kDefaultMaxDecals}};
    for (const auto& d : defaults)
    {
        auto* setting = dynamic_cast<cNumberSetting*>(GetSettings()->FindSetting(kRecyclerSection, d.key));
        ASSERT_NE(setting, nullptr) << d.key;
        EXPECT_EQ(setting->GetValue(), d.value) << d.key;
    }
    // The literal values pin the constants themselves, as the loop above would accept changed
    // ones.
    EXPECT_EQ(kDefaultMaxCorpses, 60.0f);
    EXPECT_EQ(kDefaultMaxWrecks, 40.0f);
    EXPECT_EQ(kDefaultMaxDecals, 100.0f);
}
} // namespace
