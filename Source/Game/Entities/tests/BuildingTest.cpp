// Buildings mask who holds them: the masking messages, the re-masking timer, the visible side per
// viewer, the template's veto and the sight of the occupants.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Settings.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
// Re-exports SetWorld as public so that the fixture can hand the game a world of its own instead
// of having a level made.
class cBuildingGame : public cGame
{
public:
    using cGame::SetWorld;
};

// A world whose player plays team 1: teams 1 and 2 are enemies, 0 and 7 neutral.
class Buildings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The game instance is global, so the one found here goes back in TearDown and later tests
        // in the same process meet the game they had before.
        m_Previous = cGame::FindInstance();
        m_World.SetPlayerTeam(1);
        m_Game.SetWorld(&m_World);
        cGame::SetInstance(&m_Game);
        // The listeners filter by class id and message number and name no sender, so one ear hears
        // every building of a test. As the expectations below show, 2 comes with either change of
        // the mask, followed by 0 for masking or 1 for unmasking.
        for (int32_t number : {kBuildingMsgMasked, kBuildingMsgUnmasked, kBuildingMsgMaskChanged})
            GetMessageManager()->AddListener(cMessageListener::Make<&cEar::Heard>(
                &m_Ear, cMessageListener::kFilterType, nullptr,
                int32_t(cBuilding::GetClassDescriptor()->GetClassId()), number));
    }
    void TearDown() override
    {
        // The message manager is shared and lives on after the test, while m_Ear ends with the
        // fixture, so the listeners must go first.
        GetMessageManager()->RemoveListeners(&m_Ear, MessageCallback<&cEar::Heard>());
        // Settings outlive the test as well. Without this, a time set by SetTimer would still be
        // there when the test of the default reads it.
        GetSettings()->DeleteSection(cString("GameLogic"));
        m_Game.SetWorld(nullptr);
        cGame::SetInstance(m_Previous);
    }
    // The team is set before the start, while the building is still silent, so the ear records
    // only what the test does afterwards.
    static void Start(cBuilding& building, int32_t team)
    {
        building.SetTeam(team);
        building.Start();
    }
    // Reads 0 when no call is pending, which is how the tests tell that the timer is stopped.
    float TimeToRemask(cBuilding& b) { return GetTimeManager()->GetTimeToNextCall(&b, &cBuilding::OnMasqueradingTimer); }
    // Sends message 0 of the detection state's class with the building as sender. Tests first set
    // the count through SetVisible and then call this to make the building react to it.
    void HearVisibilityChange(cBuilding& b)
    {
        GetMessageManager()->Dispatch(&b, int32_t(cDetectionState::GetClassDescriptor()->GetClassId()), 0);
    }

    class cEar : public cReferencedObject
    {
    public:
        void Heard(cRoutedMessage* message) { numbers.push_back(message->GetMessageNumber()); }
        std::vector<int32_t> numbers;
    };
    void SetTimer(float seconds)
    {
        GetSettings()->SetNumber(cString("GameLogic"), cString("MasqueradingTimer"), seconds, kSettingDeveloper,
                                 kSettingGlobal);
    }

    cGame* m_Previous = nullptr;
    cQVWorld m_World;
    cBuildingGame m_Game;
    cEar m_Ear;
};
} // namespace

TEST_F(Buildings, ATemplateThatForbidsMaskingUnmasksAndRefusesEveryMask)
{
    cBuildingBase base;
    base.SetDisableMasquerading(true);
    cBuilding building;
    building.SetEntityBase(&base);
    building.SetDisableMasquerading(false);
    // The building's own flag was just set to false, yet the getter still says true: the
    // template's veto wins over the entity's own setting.
    EXPECT_TRUE(building.GetDisableMasquerading());
    EXPECT_FALSE(building.GetMasquaraded());
    building.SetMasquaraded(true);
    building.SetMasquaradingTimer(true);
    EXPECT_FALSE(building.GetMasquaraded());
    EXPECT_FALSE(building.GetMasquaradingTimer());
    EXPECT_FLOAT_EQ(TimeToRemask(building), 0.0f);
    building.SetEntityBase(nullptr);
}

TEST_F(Buildings, OnlyAStartedBuildingAnnouncesAndTeamZeroUnmasksIt)
{
    cBuilding building;
    building.SetMasquaraded(false);
    building.SetMasquaraded(true);
    EXPECT_TRUE(m_Ear.numbers.empty());

    Start(building, 2);
    building.SetTeam(0);
    EXPECT_EQ(m_Ear.numbers, (std::vector<int32_t>{2, 1}));
    // Setting the same team again changes no mask, so the count stays at two messages.
    building.SetTeam(0);
    EXPECT_EQ(m_Ear.numbers.size(), 2u);
    building.SetTeam(2);
    EXPECT_TRUE(building.GetMasquaraded());
    EXPECT_EQ(m_Ear.numbers, (std::vector<int32_t>{2, 1, 2, 0}));
}

TEST_F(Buildings, AnUnmaskedBuildingOutOfSightMasksItselfAfterTheSetTime)
{
    SetTimer(12.0f);
    cBuilding building;
    Start(building, 2);
    building.SetMasquaraded(false);
    // Drops the 2 and 1 of the unmasking, so that the list checked below holds the re-masking
    // alone.
    m_Ear.numbers.clear();

    HearVisibilityChange(building);
    EXPECT_TRUE(building.GetMasquaradingTimer());
    EXPECT_NEAR(TimeToRemask(building), 12.0f, 0.05f);

    // The handler is called directly instead of waiting twelve seconds. It must also clear the
    // flag and the pending call, which the last checks confirm.
    building.OnMasqueradingTimer(12.0f);
    EXPECT_TRUE(building.GetMasquaraded());
    EXPECT_FALSE(building.GetMasquaradingTimer());
    EXPECT_EQ(m_Ear.numbers, (std::vector<int32_t>{2, 0}));
    EXPECT_FLOAT_EQ(TimeToRemask(building), 0.0f);
}

TEST_F(Buildings, BeingSeenAgainStopsTheTimerAndANeutralBuildingNeverStartsIt)
{
    cBuilding building;
    Start(building, 2);
    building.SetMasquaraded(false);
    HearVisibilityChange(building);
    ASSERT_TRUE(building.GetMasquaradingTimer());
    building.GetDetectionState()->SetVisible(1);
    HearVisibilityChange(building);
    EXPECT_FALSE(building.GetMasquaradingTimer());
    EXPECT_FLOAT_EQ(TimeToRemask(building), 0.0f);

    cBuilding neutral;
    // This building is as unseen as the first one was when its timer started; only the team
    // differs.
    Start(neutral, 0);
    HearVisibilityChange(neutral);
    EXPECT_FALSE(neutral.GetMasquaradingTimer());
}

TEST_F(Buildings, WithoutTheSettingTheNamedDefaultHoldsAndATimeOfZeroOrLessIsReported)
{
    EXPECT_FLOAT_EQ(ReadMasqueradingTimer(), kDefaultMasqueradingTimer);
    struct Sink
    {
        static void Write(const char* text, void* context) { *static_cast<std::string*>(context) += text; }
    };
    for (float seconds : {0.0f, -3.0f})
    {
        SetTimer(seconds);
        std::string reported;
        void* previousContext = nullptr;
        // The sink writes into reported, which ends with this pass of the loop, so the previous
        // sink and its context are put back before the checks run.
        const Platform::DebugOutputSink previous =
            Platform::SetDebugOutputSink(&Sink::Write, &reported, &previousContext);
        cBuilding building;
        Start(building, 2);
        building.SetMasquaraded(false);
        HearVisibilityChange(building);
        Platform::SetDebugOutputSink(previous, previousContext);
        EXPECT_FALSE(building.GetMasquaradingTimer()) << seconds;
        EXPECT_FLOAT_EQ(TimeToRemask(building), 0.0f);
        EXPECT_NE(reported.find("MasqueradingTimer"), std::string::npos) << reported;
    }
}

TEST_F(Buildings, TheVisibleSideDependsOnTheViewerTheMaskAndHowManySeeIt)
{
    cBuilding building;
    Start(building, 2);
    struct Case
    {
        bool masked;
        int32_t seenBy;
        int32_t viewer;
        int32_t shown;
    };
    // Team 2 is hostile to 1, allied to itself, neutral to 0 and 7.
    const Case cases[] = {
        {true, 0, 1, 0}, {true, 0, 7, 2}, {true, 0, 2, 2}, {true, 3, 0, 2},
        {false, 0, 1, 0}, {false, 1, 1, 2}, {false, 2, 1, 0}, {false, 0, 2, 2}, {false, 0, 7, 0},
    };
    // One building goes through every row, so each row sets both mask and count and none leans on
    // the one before. Unmasked, viewer 1 is shown team 2 at a count of 1, but 0 at counts of 0 and
    // 2.
    for (const Case& c : cases)
    {
        building.SetMasquaraded(c.masked);
        building.GetDetectionState()->SetVisible(c.seenBy);
        EXPECT_EQ(building.GetVisibleTeam(c.viewer), c.shown)
            << "masked " << c.masked << " seen by " << c.seenBy << " viewer " << c.viewer;
    }
}
