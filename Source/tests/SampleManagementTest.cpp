// The army screen on the sample mission as a person meets it: the level loaded behind it, the screen shown,
// the mission's pool and default army read from its description, Enter (the screen's Start) placing the army
// and beginning the battle, which the level's script ends in victory; and the screen's edges on small
// descriptions of our own beside the sample level.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelButton.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Libs/Runtime/InputState.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/KnownUnits.h"
#include "Source/Game/Missions/Management.h"
#include "Source/Game/Missions/Medals.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Missions/MissionSeams.h"
#include "Source/Game/Missions/SpecialUnits.h"
#include "Source/Game/Missions/SurvivorUnit.h"
#include "Source/UI/Dialog/ManagementDialog/ManagementDialog.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/InterfaceWorldHooks.h"
#include "Source/UI/SelectionManager.h"
#include "Source/tests/SampleScreensSupport.h"

namespace
{
constexpr int32_t kStartKey = 13;
// The designers' keys, with Ctrl: M more points, U every unit, S the army written as the default one.
constexpr int32_t kCtrlKey = 17;
constexpr int32_t kExtraPointsKey = 77;
constexpr int32_t kAllUnitsKey = 85;
constexpr int32_t kSaveArmyKey = 83;

// The music the screens ask for, heard in place of the game's sound.
struct tHeardMusic
{
    tHeardMusic() { SetGameSound(&sound); }
    ~tHeardMusic() { SetGameSound(nullptr); }
    std::vector<int32_t> States() const { return {sound.musicStates.begin(), sound.musicStates.end()}; }
    cGameSoundSeam sound;
};

// The sample level loaded for a scenario of it, play not begun: the army screen's moment.
class SampleManagement : public SamplePlay::cSampleScreensTest
{
protected:
    bool BeginsPlay() const override { return false; }
    void SetUp() override
    {
        SamplePlay::cSampleScreensTest::SetUp();
        m_Mode = GetCurrentGameMode();
        ASSERT_NE(m_Mode, nullptr);
        m_Dialog = dynamic_cast<cManagementDialog*>(m_UserInterface->GetScreenRegistry()->GetReference("Management"));
        ASSERT_NE(m_Dialog, nullptr);
    }
    static cVitrelScreen* ScreenNamed(const char* name) { return cVitrel::Instance()->FindScreen(cString(name)); }
    static bool Shown(const char* screen)
    {
        cVitrelScreen* found = ScreenNamed(screen);
        return found != nullptr && found->IsActive();
    }
    static std::string Text(const char* screen, const char* widget)
    {
        auto* text = dynamic_cast<cVitrelText*>(cVitrel::Instance()->FindWidget(cString(screen), cString(widget)));
        return text != nullptr ? std::string(cString(text->GetText()).GetText()) : std::string("(none)");
    }
    // Shown and drawn once, as the person sees it before pressing anything.
    void Open()
    {
        ScreenNamed("Management")->ActivateScreen();
        cVitrel::Instance()->DrawScreens();
    }
    // A description of our own beside the sample level, read for a scenario of that level.
    void Describe(const std::string& info)
    {
        std::string text = "[Info]\r\n{\r\n" + info + "}\r\n";
        std::ofstream("levels/Edge.desc", std::ios::binary) << text;
        static_cast<cScenario*>(m_Mode)->SetActLevelFileName(cString("levels/Edge.level"));
    }
    // Shown, the screen starts the mission at once and is never seen; the units made for it are new.
    void ExpectStartedUnseen(int32_t made)
    {
        const int32_t before = int32_t(World()->GetRegistry()->GetEntities().GetCount());
        Open();
        EXPECT_FALSE(Shown("Management"));
        EXPECT_TRUE(m_Dialog->GetAutoStart());
        EXPECT_EQ(Game()->GetGameState(), kGameStatePlaying);
        EXPECT_EQ(int32_t(World()->GetRegistry()->GetEntities().GetCount()) - before, made);
    }
    static cVitrelImage* Flag()
    {
        return dynamic_cast<cVitrelImage*>(cVitrel::Instance()->FindWidget(cString("Management"), cString("FocusedFlag")));
    }
    bool FlagShownFor(const char* unit)
    {
        m_Dialog->ShowUnitCard(Base(unit), 0, nullptr, true);
        return Flag() != nullptr && Flag()->IsVisible();
    }
    static cEntityBase* Base(const char* name) { return cBaseHolder::GetCurrent()->GetBase(cString(name)); }
    int32_t Count(const char* name, int32_t level) const
    {
        const int32_t i = m_Dialog->FindPoolRecord(Base(name));
        return i >= 0 ? m_Dialog->GetPoolRecord(i).Counts[level] : -1;
    }
    std::vector<std::string> GroupNames() const
    {
        std::vector<std::string> names;
        for (int32_t g = 0; g < m_Dialog->GetGroupCount(); ++g)
            names.push_back(std::string(m_Dialog->GetGroup(g)[0]->GetEntityBaseName().GetText()) + " x" +
                            std::to_string(m_Dialog->GetGroup(g).size()));
        return names;
    }

    // Held with Ctrl on the window, one frame long.
    void PressWithCtrl(int32_t key)
    {
        m_Input.KeyDown(kCtrlKey);
        m_Input.KeyDown(key);
        Frame();
        m_Input.KeyUp(key);
        m_Input.KeyUp(kCtrlKey);
    }
    static void SetDesignerSwitch(float value)
    {
        GetSettings()->SetNumber(cString("debug/"), cString("FoldenWicker"), value, 2, 0);
    }

    cGameMode* m_Mode = nullptr;
    cManagementDialog* m_Dialog = nullptr;
};

// The screen made while the designers' switch is on: its keys are bound.
class SampleManagementDesigner : public SampleManagement
{
protected:
    void SetUp() override
    {
        SetDesignerSwitch(1.0f);
        SampleManagement::SetUp();
    }
    void TearDown() override
    {
        SampleManagement::TearDown();
        SetDesignerSwitch(0.0f);
    }
};

TEST_F(SampleManagement, TheSampleMissionOffersItsPoolAndFieldsItsDefaultArmyOnTheFirstVisit)
{
    Open();
    ASSERT_TRUE(Shown("Management"));
    // Offered: six riflemen, a truck at each of its first two levels, a tank; shown in the side's order.
    EXPECT_EQ(Count("Rifleman", 0), 6);
    EXPECT_EQ(Count("Truck", 0), 1);
    EXPECT_EQ(Count("Truck", 1), 1);
    EXPECT_EQ(m_Dialog->GetPoolRecord(m_Dialog->FindPoolRecord(Base("Truck"))).SelectedLevel, 1);
    ASSERT_EQ(m_Dialog->GetShownCount(), 3);
    EXPECT_EQ(m_Dialog->GetShownRecord(0).Template, Base("Tank"));
    EXPECT_EQ(m_Dialog->GetShownRecord(2).Template, Base("Rifleman"));
    // The default army itself, the first time: the truck (its instance's Level 2 is level 1) with its two
    // crewmen aboard, and the two riflemen in one group.
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Truck x1", "Rifleman x2"}));
    auto* truck = dynamic_cast<cVehicle*>(m_Dialog->GetGroup(0)[0]);
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->GetLevel(), 1);
    EXPECT_EQ(FindEntityComponent<cMountPoint>(truck)->GetMountedCount(), 2);
    // Its value raises the maximum only: two riflemen 20, the truck 40, its two crewmen 20.
    EXPECT_EQ(m_Dialog->GetCurrentPoints(), 0);
    EXPECT_EQ(m_Dialog->GetMaximumPoints(), 80);
    EXPECT_EQ(Text("Management", "MP"), "0/80");
    EXPECT_EQ(Text("Management", "Mission"), "Sample");
    // A scenario learns what it offers at once: nothing is announced as new.
    EXPECT_TRUE(m_Dialog->GetNewUnitNames().IsEmpty());
    EXPECT_TRUE(m_Mode->GetKnownUnits()->IsKnown(cString("Tank")));
}

// The progress the screen tells while it reads (the loading screen's bar follows it): code and share.
class cReadProgress : public cReferencedObject
{
public:
    explicit cReadProgress(cDialog& dialog)
    {
        GetMessageManager()->AddListener(cMessageListener::Make<&cReadProgress::OnProgress>(
            this, cMessageListener::kFilterSender, &dialog, -1, -1));
    }
    ~cReadProgress() override { GetMessageManager()->RemoveListeners(this, MessageCallback<&cReadProgress::OnProgress>()); }
    void OnProgress(cRoutedMessage* message)
    {
        EXPECT_EQ(message->GetClassId(), int32_t(cDialog::GetClassDescriptor()->GetClassId()));
        auto* share = dynamic_cast<tMessageParameter<int32_t>*>(message->GetParameter());
        heard.push_back(std::to_string(message->GetMessageNumber()) + "/" + (share != nullptr ? std::to_string(share->GetValue()) : "-"));
    }
    std::vector<std::string> heard;
};

TEST_F(SampleManagement, ReadingTellsOneShareForEveryOfferedAndDefaultTemplateItKnows)
{
    // Three offered templates and an unknown one (which tells nothing); two default ones.
    Describe("[AvailableUnits]\r\n{\r\n[Rifleman]\r\n{\r\nLevel1Amount = 1\r\n}\r\n[Nobody]\r\n{\r\n}\r\n"
             "[Tank]\r\n{\r\nLevel1Amount = 1\r\n}\r\n}\r\n"
             "[DefaultUnits]\r\n{\r\n[Rifleman]\r\n{\r\nLevel1Amount = 1\r\n}\r\n[Truck]\r\n{\r\n}\r\n}\r\n");
    cReadProgress progress(*m_Dialog);
    m_Dialog->ReadMissionUnits();
    EXPECT_EQ(progress.heard, (std::vector<std::string>{"0/3", "0/3", "1/2", "1/2"}));
}

TEST_F(SampleManagement, EnterStartsTheMissionWithTheArmyOnItsStartLocationsAndTheScriptWinsIt)
{
    Open();
    const std::vector<cEntity*> army = m_Dialog->GetArmy();
    ASSERT_EQ(army.size(), 3u);
    m_Input.KeyDown(kStartKey);
    Frame();
    m_Input.KeyUp(kStartKey);
    EXPECT_FALSE(Shown("Management"));
    EXPECT_EQ(Game()->GetGameState(), kGameStatePlaying);
    EXPECT_EQ(m_Dialog->GetGroupCount(), 0) << "the army is the world's now";
    // The army as it left, remembered for the next visit, the truck with its crew.
    ASSERT_EQ(m_Mode->GetLastManagementUnitCount(), 3);
    EXPECT_EQ(m_Mode->GetLastManagementUnit(0)->GetBase(), cString("Truck"));
    EXPECT_EQ(m_Mode->GetLastManagementUnit(0)->GetLevel(), 1);
    EXPECT_EQ(m_Mode->GetLastManagementUnit(0)->GetMountedUnitCount(), 2);
    // The truck of level 2 left in the pool goes on to the next mission (the riflemen and the tank of level 1
    // do not), crewed by the player team's default soldier.
    ASSERT_EQ(m_Mode->GetRemainingXPUnitCount(), 1);
    const auto* leftover = m_Mode->GetRemainingXPUnit(0);
    EXPECT_EQ(leftover->GetBase(), cString("Truck"));
    EXPECT_EQ(leftover->GetLevel(), 1);
    ASSERT_GT(leftover->GetMountedUnitCount(), 0) << "the truck goes on with its default crew";
    for (int32_t i = 0; i < leftover->GetMountedUnitCount(); ++i)
        EXPECT_EQ(leftover->GetMountedUnit(i)->GetBase(), cString("ax_Rifleman"));
    EXPECT_TRUE(World()->GetDefaultArmyPlaced()) << "the start of play places no second army";
    const tVec3 before = army[0]->GetPos();
    EXPECT_NE(before, tVec3(0.0f, 0.0f, 0.0f)) << "placed on a start location";
    int32_t endFrame = 0;
    for (int32_t frame = 1; frame <= 700 && endFrame == 0; ++frame)
    {
        Frame();
        cMission* mission = m_Mode->GetMission();
        if (mission != nullptr && mission->HasEnded())
            endFrame = frame;
    }
    ASSERT_GT(endFrame, 0) << "the script ends the battle";
    EXPECT_EQ(m_Mode->GetMission()->GetState(), 1) << "in victory";
}

TEST_F(SampleManagement, AMissionWithoutUnitListsStartsWithoutTheScreen)
{
    Describe("Name = \"Nothing offered\"\r\n");
    ExpectStartedUnseen(0);
}

TEST_F(SampleManagement, ADororizireModeStartsWithItsSurvivorsWithoutTheScreen)
{
    m_Mode->SetDororizire(true);
    // A rifleman and a truck with a crewman aboard survived.
    for (const char* base : {"Rifleman", "Truck"})
    {
        auto* survivor = new cGameMode::cSurvivorUnit;
        survivor->SetBase(cString(base));
        if (std::string(base) == "Truck")
        {
            auto* crew = new cGameMode::cSurvivorUnit;
            crew->SetBase(cString("Crewman"));
            survivor->InsertMountedUnit(crew, -1);
        }
        m_Mode->InsertSurvivorUnit(survivor, -1);
    }
    ExpectStartedUnseen(3);
    EXPECT_EQ(m_Mode->GetRemainingXPUnitCount(), 0) << "nothing of the pool is carried on";
}

TEST_F(SampleManagement, ASpecialSlotOpensAtItsPointsLimitAndShowsWhetherItsUnitLivesOrIsAlreadyInTheArmy)
{
    // The sample's first special unit of either side is the tank, from 100 points; the others have none.
    struct tCase
    {
        int32_t points;
        bool alive;
        bool tankInArmy;
        int32_t state;
    };
    const tCase cases[] = {
        {99, true, false, kSpecialLocked},
        {100, true, false, kSpecialAvailable},
        {100, false, false, kSpecialAbsent},
        {0, true, true, kSpecialTaken},
    };
    for (int32_t side : {0, 1})
        for (const tCase& c : cases)
        {
            m_Mode->SetSide(side);
            m_Mode->SetPP(c.points);
            m_Mode->GetSpecialUnits()->GetUnit(0)->SetAlive(c.alive);
            Describe(std::string("[AvailableUnits]\r\n{\r\n}\r\n[DefaultUnits]\r\n{\r\n") +
                     (c.tankInArmy ? "[Tank]\r\n{\r\nLevel1Amount = 1\r\n}\r\n" : "") + "}\r\n");
            m_Mode->ClearLastManagementUnits();
            m_Dialog->ReadMissionUnits();
            EXPECT_EQ(m_Dialog->GetSpecialSlot(0).State, c.state) << "side " << side << ", " << c.points << " points";
            for (int32_t k = 1; k < kSpecialSlots; ++k)
                EXPECT_EQ(m_Dialog->GetSpecialSlot(k).State, kSpecialLocked) << "slot " << k;
        }
}

TEST_F(SampleManagement, ASecondVisitForTheSameWorldKeepsTheListsAndOneDrawListener)
{
    Open();
    EXPECT_EQ(m_Dialog->GetDrawListenerCount(), 1);
    m_Dialog->SetCurrentPoints(55);
    const std::vector<cEntity*> army = m_Dialog->GetArmy();
    for (int32_t visit = 0; visit < 3; ++visit)
    {
        ScreenNamed("Management")->DeactivateScreen();
        Open();
    }
    EXPECT_EQ(m_Dialog->GetCurrentPoints(), 55);
    EXPECT_EQ(m_Dialog->GetArmy(), army);
    EXPECT_EQ(Count("Rifleman", 0), 6);
    EXPECT_EQ(m_Dialog->GetDrawListenerCount(), 1) << "one listener, however often the screen is shown";
}

TEST_F(SampleManagement, LeavingTheScreenLetsTheUnitPicturesGoAndComingBackTakesThemAgain)
{
    // The tank is offered only, the truck is in the army too.
    auto* tank = static_cast<cManagementBase*>(Base("Tank")->FindComponentBase(cManagementBase::GetClassDescriptor()));
    auto* truck = static_cast<cManagementBase*>(Base("Truck")->FindComponentBase(cManagementBase::GetClassDescriptor()));
    ASSERT_NE(tank, nullptr);
    ASSERT_NE(truck, nullptr);
    Open();
    EXPECT_NE(tank->GetPictureTexture(), nullptr);
    ScreenNamed("Management")->DeactivateScreen();
    EXPECT_EQ(tank->GetPictureTexture(), nullptr);
    EXPECT_EQ(truck->GetPictureTexture(), nullptr);
    Open();
    EXPECT_NE(tank->GetPictureTexture(), nullptr) << "the same world's pool takes its pictures again";
    EXPECT_NE(truck->GetPictureTexture(), nullptr);
}

TEST_F(SampleManagement, TheLastArmyTurnsTheDefaultArmyIntoPointsAndIsBoughtBackInOrderAsFarAsTheyReach)
{
    // Last time: a tank (120, more than the default army's 80 are worth), a truck with a crewman, a rifleman.
    auto record = [](const char* base, int32_t level, std::vector<const char*> crew) {
        auto* unit = new cGameMode::cSurvivorUnit;
        unit->SetBase(cString(base));
        unit->SetLevel(level);
        for (const char* seated : crew)
        {
            auto* member = new cGameMode::cSurvivorUnit;
            member->SetBase(cString(seated));
            unit->InsertMountedUnit(member, -1);
        }
        return unit;
    };
    m_Mode->InsertLastManagementUnit(record("Tank", 0, {}), -1);
    m_Mode->InsertLastManagementUnit(record("Truck", 1, {"Crewman"}), -1);
    m_Mode->InsertLastManagementUnit(record("Rifleman", 0, {}), -1);
    Open();
    // 80 credited; the tank is skipped; the truck 40, its crewman 10, the rifleman 10.
    EXPECT_EQ(m_Dialog->GetCurrentPoints(), 20);
    EXPECT_EQ(m_Dialog->GetMaximumPoints(), 80);
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Truck x1", "Rifleman x1"}));
    // The default army went into the pool: 6 + 2 riflemen, one bought back; the default truck and one
    // offered at level 1 came in, the one at level 1 bought back.
    EXPECT_EQ(Count("Rifleman", 0), 7);
    EXPECT_EQ(Count("Truck", 0), 2);
    EXPECT_EQ(Count("Truck", 1), 0);
    EXPECT_EQ(Count("Crewman", 0), 1);
    EXPECT_EQ(m_Mode->GetLastManagementUnitCount(), 0) << "taken over by the visit";
}

TEST_F(SampleManagement, TheCategoryButtonsFilterThePoolAndWhatThePointsCannotPayIsGreyed)
{
    Open();
    struct tCase
    {
        const char* button;
        std::vector<const char*> shown;
    };
    // The pool: a tank (70), a truck (50), riflemen (40); in the side's order.
    const tCase cases[] = {
        {"Tank", {"Tank"}},        {"Transporter", {"Truck"}}, {"Infantry", {"Rifleman"}},
        {"Artillery", {}},         {"Special", {}},            {"New", {}},
        {"All", {"Tank", "Truck", "Rifleman"}},
    };
    for (const tCase& c : cases)
    {
        cVitrel::Instance()->FindWidget(cString("Management"), cString(c.button))->GetEvents().FireEventToListeners(kDialogLeftPressed);
        std::vector<const char*> shown;
        for (int32_t i = 0; i < m_Dialog->GetShownCount(); ++i)
            for (const char* name : {"Tank", "Truck", "Rifleman"})
                if (m_Dialog->GetShownRecord(i).Template == Base(name))
                    shown.push_back(name);
        EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.end()), std::vector<std::string>(c.shown.begin(), c.shown.end()))
            << c.button;
        auto* active = dynamic_cast<cVitrelImage*>(
            cVitrel::Instance()->FindWidget(cString("Management"), cString((std::string(c.button) + "Image").c_str())));
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active->GetPictureName(active->GetPictureIndex()), cString("Active")) << c.button;
    }
    // Nothing is affordable with 0 points; 120 pay for the tank (its own 120) and the rest.
    auto picture = [](int32_t slot) {
        cString name;
        name.Format("AvailableUnit_%d", slot);
        return dynamic_cast<cVitrelImage*>(cVitrel::Instance()->FindWidget(cString("Management"), name));
    };
    for (int32_t slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(picture(slot)->GetColor(), 0x80808080u) << slot;
    m_Dialog->SetCurrentPoints(120);
    m_Dialog->ShowPoints();
    EXPECT_EQ(Text("Management", "MP"), "120/80");
    for (int32_t slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(picture(slot)->GetColor(), 0xFFFFFFFFu) << slot;
}

TEST_F(SampleManagement, DescriptionAmountsAreWholeUnitsHeldTo999AndToldOnce)
{
    struct tCase
    {
        const char* amounts;
        int32_t riflemen;
        int32_t trucks[3];
        int32_t held;
    };
    const tCase cases[] = {
        {"[Rifleman]\r\n{\r\nLevel1Amount = 1\r\n}\r\n", 1, {-1, -1, -1}, 0},
        {"[Rifleman]\r\n{\r\nLevel1Amount = 200\r\n}\r\n", 200, {-1, -1, -1}, 0},
        // A soldier comes at level 0 only.
        {"[Rifleman]\r\n{\r\nLevel1Amount = 2.9\r\nLevel2Amount = 5\r\n}\r\n", 2, {-1, -1, -1}, 0},
        {"[Truck]\r\n{\r\nLevel2Amount = 3\r\nLevel3Amount = 1000000\r\n}\r\n", -1, {0, 3, 999}, 1},
        {"[Rifleman]\r\n{\r\nLevel1Amount = -4\r\n}\r\n[Nobody]\r\n{\r\nLevel1Amount = 3\r\n}\r\n", -1, {-1, -1, -1}, 0},
    };
    int32_t reports = 0;
    for (const tCase& c : cases)
    {
        Describe(std::string("[AvailableUnits]\r\n{\r\n") + c.amounts + "}\r\n");
        // Read twice: a held amount is told once.
        m_Dialog->ReadMissionUnits();
        m_Dialog->ReadMissionUnits();
        EXPECT_EQ(Count("Rifleman", 0), c.riflemen) << c.amounts;
        for (int32_t level = 0; level < 3; ++level)
            EXPECT_EQ(Count("Truck", level), c.trucks[level]) << c.amounts << " level " << level;
        reports += c.held;
        EXPECT_EQ(m_Dialog->GetHeldAmountReports(), reports) << c.amounts;
    }
}

TEST_F(SampleManagement, TwentyOfferedTemplatesFillThePoolAndTheTwentyFirstBringsTheScrollBar)
{
    auto* bar = dynamic_cast<cVitrelScrollBar*>(cVitrel::Instance()->FindWidget(cString("Management"), cString("AvailableUnitsScrollBar")));
    ASSERT_NE(bar, nullptr);
    struct tCase
    {
        int32_t templates;
        bool scrolls;
        int32_t steps;
        int32_t lastRow;
    };
    for (const tCase& c : {tCase{1, false, 0, 0}, tCase{20, false, 0, 0}, tCase{21, true, 2, 1}, tCase{29, true, 4, 3}})
    {
        std::string units;
        for (int32_t i = 0; i < c.templates; ++i)
        {
            const std::string name = "Offered" + std::to_string(i);
            if (Base(name.c_str()) == nullptr)
            {
                cEntityBase* made = cBaseHolder::GetCurrent()->CreateBase(cString(name.c_str()), cString("cSoldierBase"));
                ASSERT_NE(made, nullptr);
                made->AddComponentBase(new cManagementBase());
            }
            units += "[" + name + "]\r\n{\r\nLevel1Amount = 1\r\n}\r\n";
        }
        Describe("[AvailableUnits]\r\n{\r\n" + units + "}\r\n");
        ScreenNamed("Management")->DeactivateScreen();
        m_Dialog->ReadMissionUnits();
        ASSERT_EQ(m_Dialog->GetShownCount(), c.templates);
        EXPECT_EQ(bar->IsVisible(), c.scrolls) << c.templates;
        if (c.scrolls)
        {
            EXPECT_EQ(bar->GetSteps(), c.steps) << c.templates;
        }
        // Scrolled past the end, the grid comes back to its last full row.
        m_Dialog->SetFirstVisibleRow(50);
        m_Dialog->RefreshPoolGrid();
        EXPECT_EQ(m_Dialog->GetFirstVisibleRow(), c.lastRow) << c.templates;
        EXPECT_EQ(LastPoolRow(c.templates), c.lastRow);
        // The records from the first visible row on fill the slots, the rest stay hidden.
        int32_t slotsShown = 0;
        for (int32_t slot = 1; slot <= kPoolSlots; ++slot)
        {
            cString name;
            name.Format("AvailableUnit_%d", slot);
            slotsShown += cVitrel::Instance()->FindWidget(cString("Management"), name)->IsVisible() ? 1 : 0;
        }
        EXPECT_EQ(slotsShown, std::min(kPoolSlots, c.templates - 4 * c.lastRow)) << c.templates;
    }
}

TEST_F(SampleManagement, StartRefusesAnArmyOfSupportCallsAnEmptyVehicleOrNoUnitAndTellsWhy)
{
    Open();
    cManagementBase* rifleman = static_cast<cManagementBase*>(Base("Rifleman")->FindComponentBase(cManagementBase::GetClassDescriptor()));
    ASSERT_NE(rifleman, nullptr);
    struct tCase
    {
        const char* defaults;
        bool riflemenCallSupport;
        const char* told;
    };
    const tCase cases[] = {
        {"", false, "#iNO_UNITS#"},
        {"[Rifleman]\r\n{\r\nLevel1Amount = 3\r\n}\r\n", true, "#iONLY_REINFORCEMENT#"},
        {"[Truck]\r\n{\r\n[Instance]\r\n{\r\n}\r\n}\r\n", false, "#iEMPTY_UNIT#"},
    };
    for (const tCase& c : cases)
    {
        Describe(std::string("[AvailableUnits]\r\n{\r\n}\r\n[DefaultUnits]\r\n{\r\n") + c.defaults + "}\r\n");
        rifleman->SetType(c.riflemenCallSupport ? kManagementAirStrike : kManagementNormal);
        // Each case's army is the description's own, not one bought back from the case before.
        m_Mode->ClearLastManagementUnits();
        m_Dialog->ReadMissionUnits();
        ScreenNamed("MessageWindow")->DeactivateScreen();
        m_Input.KeyDown(kStartKey);
        cVitrel::Instance()->DrawScreens();
        m_Input.KeyUp(kStartKey);
        EXPECT_TRUE(Shown("Management")) << c.told;
        EXPECT_TRUE(Shown("MessageWindow")) << c.told;
        EXPECT_EQ(Text("MessageWindow", "Text"), c.told);
        EXPECT_NE(Game()->GetGameState(), kGameStatePlaying);
        // The army stays recorded, however often it is refused.
        EXPECT_EQ(m_Mode->GetLastManagementUnitCount(), int32_t(m_Dialog->GetArmy().size())) << c.told;
    }
    // The empty truck is the unit the card shows.
    ASSERT_EQ(m_Dialog->GetArmy().size(), 1u);
    EXPECT_EQ(m_Dialog->GetFocusedUnit(), m_Dialog->GetArmy()[0]);
    EXPECT_EQ(m_Dialog->GetCardUnit(), m_Dialog->GetArmy()[0]);
    rifleman->SetType(kManagementNormal);
}

TEST_F(SampleManagement, TheAxisCardShowsTheBritishTanksFlagHalfSeenAndNoneForAUnitOfNoNation)
{
    m_Mode->SetSide(0);
    Open();
    // The sample's tank is British; its rifleman has no nation.
    EXPECT_TRUE(FlagShownFor("Tank"));
    EXPECT_EQ(Flag()->GetColor() >> 24, 128u);
    EXPECT_FALSE(FlagShownFor("Rifleman"));
}

TEST_F(SampleManagement, TheAlliedCardShowsNoFlagForItsOwnBritishTank)
{
    m_Mode->SetSide(1);
    Open();
    EXPECT_FALSE(FlagShownFor("Tank"));
    EXPECT_FALSE(FlagShownFor("Rifleman"));
}

namespace
{
cVitrelWidget* ArmyWidget(const char* name)
{
    return cVitrel::Instance()->FindWidget(cString("Management"), cString(name));
}
bool ArmyWidgetShown(const char* name)
{
    cVitrelWidget* widget = ArmyWidget(name);
    return widget != nullptr && widget->IsVisible();
}
void PressArmyButton(const char* name)
{
    ArmyWidget(name)->GetEvents().FireEventToListeners(kDialogLeftPressed);
}
uint32_t ArmyButtonLabel(const char* name)
{
    auto* button = dynamic_cast<cVitrelTextButton*>(ArmyWidget(name));
    return button != nullptr ? button->GetTextWidget().GetTextColor() : 0u;
}
constexpr uint32_t kLitPageLabel = 0xFFFFFFC0u;
} // namespace

// The focused card's page buttons: each shows its page alone and lights its own label, while the others
// keep a colour that can be seen; the page chosen stays for the next unit that has it, else the stats page.
TEST_F(SampleManagement, ThePageButtonsShowTheirPagesAndTheNextUnitKeepsThePageItHas)
{
    Open();
    const uint32_t unlit = ArmyButtonLabel("MountedButton");
    EXPECT_NE(unlit >> 24, 0u);
    m_Dialog->ShowUnitCard(Base("Truck"), 0, nullptr, true);
    const struct
    {
        const char* button;
        bool shown;
    } truckButtons[] = {{"StatsButton", true}, {"MountedButton", true}, {"MedalsButton", false}, {"DescriptionButton", true}};
    for (const auto& b : truckButtons)
        EXPECT_EQ(ArmyWidgetShown(b.button), b.shown) << b.button;
    EXPECT_TRUE(ArmyWidgetShown("HPText"));
    EXPECT_EQ(ArmyButtonLabel("StatsButton"), kLitPageLabel);

    const struct
    {
        const char* button;
        int32_t page;
        const char* shownWidget;
    } pages[] = {{"MountedButton", cManagementDialog::kCardMounted, "Mounted_1"},
                 {"DescriptionButton", cManagementDialog::kCardDescription, "Description"},
                 {"StatsButton", cManagementDialog::kCardStats, "HPText"},
                 {"MountedButton", cManagementDialog::kCardMounted, "Mounted_1"}};
    for (const auto& p : pages)
    {
        PressArmyButton(p.button);
        EXPECT_EQ(m_Dialog->GetCardPage(), p.page) << p.button;
        for (const char* widget : {"Mounted_1", "Description", "HPText"})
            EXPECT_EQ(ArmyWidgetShown(widget), widget == std::string(p.shownWidget)) << p.button << " " << widget;
        for (const auto& b : truckButtons)
            if (b.shown)
            {
                EXPECT_EQ(ArmyButtonLabel(b.button), b.button == std::string(p.button) ? kLitPageLabel : unlit)
                    << p.button << " " << b.button;
            }
    }
    // Another vehicle with seats keeps the crew page; the rifleman has none, so his card shows its stats.
    m_Dialog->ShowUnitCard(Base("Transport"), 0, nullptr, true);
    EXPECT_EQ(m_Dialog->GetCardPage(), cManagementDialog::kCardMounted);
    EXPECT_TRUE(ArmyWidgetShown("Mounted_1"));
    m_Dialog->ShowUnitCard(Base("Rifleman"), 0, nullptr, true);
    EXPECT_FALSE(ArmyWidgetShown("MountedButton"));
    EXPECT_EQ(m_Dialog->GetCardPage(), cManagementDialog::kCardStats);
    EXPECT_TRUE(ArmyWidgetShown("HPText"));
    EXPECT_FALSE(ArmyWidgetShown("Mounted_1"));
}

// A hero's card offers his medals: one small picture for each medal his set holds, the rest hidden; a hero
// without a set shows none.
TEST_F(SampleManagement, AHerosMedalsPageShowsASmallPictureForEachOfHisMedals)
{
    auto* hero = dynamic_cast<cQVEntityBase*>(Base("Rifleman"));
    ASSERT_NE(hero, nullptr);
    const int32_t category = hero->GetCategory();
    hero->SetCategory(90);
    auto* medals = new cMedalDatabase;
    m_Mode->SetMedals(medals);
    for (const char* level : {"1", "2", "3"})
        medals->Award(cString("Rifleman"), cString(level), cString(), cString("gfx/interface/medals/sample_small.tga"));
    Open();
    m_Dialog->ShowUnitCard(hero, 0, nullptr, true);
    EXPECT_TRUE(ArmyWidgetShown("MedalsButton"));
    EXPECT_FALSE(ArmyWidgetShown("MountedButton"));
    PressArmyButton("MedalsButton");
    EXPECT_EQ(m_Dialog->GetCardPage(), cManagementDialog::kCardMedals);
    EXPECT_EQ(ArmyButtonLabel("MedalsButton"), kLitPageLabel);
    for (int32_t i = 1; i <= 10; ++i)
        EXPECT_EQ(ArmyWidgetShown(("Medal_" + std::to_string(i)).c_str()), i <= 3) << i;
    EXPECT_FALSE(ArmyWidgetShown("HPText"));
    m_Mode->SetMedals(new cMedalDatabase);
    PressArmyButton("MedalsButton");
    EXPECT_FALSE(ArmyWidgetShown("Medal_1"));
    hero->SetCategory(category);
}

TEST_F(SampleManagement, CutScalesGiveEmptyBarsAndNoLevelNamesAnEmptyArmourText)
{
    // Written before the scales are first read: every scale 0 or below.
    std::ofstream("inf/maxvalues.inf", std::ios::binary)
        << "SoldierHP = 0\r\nVehicleHP = -5\r\nBuildingHP = 0\r\nSpeed = 0\r\nDetection = -1\r\nDamage = 0\r\nRange = 0\r\n";
    std::ofstream("inf/levels.inf", std::ios::binary) << "[WeaponLevels]\r\n{\r\n}\r\n[ArmorLevels]\r\n{\r\n}\r\n";
    Open();
    for (const char* unit : {"Rifleman", "Truck", "Tank"})
    {
        m_Dialog->ShowStatsPage(Base(unit), 0);
        for (int32_t row = 0; row < kStatRows; ++row)
            if (m_Dialog->GetStatRow(row).Visible)
            {
                EXPECT_EQ(m_Dialog->GetStatRow(row).Target, 0.0f) << unit << " row " << row;
            }
        EXPECT_EQ(Text("Management", "Armor"), std::string(std::string(unit) == "Rifleman" ? "" : "//")) << unit;
    }
}
} // namespace

TEST_F(SampleManagement, TheFirstVisitPlaysTheArmyMusicAndComingBackForTheSameWorldLeavesItPlaying)
{
    tHeardMusic music;
    Open();
    EXPECT_EQ(music.States(), std::vector<int32_t>{kMusicStateManagement});
    music.sound.musicStates.SetCount(0);
    ScreenNamed("Management")->DeactivateScreen();
    Open();
    EXPECT_EQ(music.States(), std::vector<int32_t>{}) << "back from a window over the screen, nothing switches";
}

TEST_F(SampleManagement, AMissionThatStartsByItselfNeverPlaysTheArmyMusic)
{
    tHeardMusic music;
    Describe("Name = \"Nothing offered\"\r\n");
    ExpectStartedUnseen(0);
    const std::vector<int32_t> heard = music.States();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), kMusicStateManagement), 0);
}

TEST_F(SampleManagement, LeavingTheScreenResetsTheInGameInterface)
{
    Open();
    cIngameUI* ingame = m_UserInterface->GetInGameUI();
    ASSERT_NE(ingame, nullptr);
    // What a mission played before would have left: a short message, a countdown, a selected unit.
    ingame->AddMessageLine(cWString(u"Reinforcements have arrived"));
    ASSERT_EQ(ingame->GetShownMessageLines().GetCount(), 1);
    ASSERT_NE(ingame->GetCountDown(), nullptr);
    ingame->GetCountDown()->SetCountDown(30);
    ASSERT_EQ(ingame->GetCountDown()->GetCountDown(), 30);
    auto* unit = dynamic_cast<cQVEntity*>(m_Dialog->GetArmy()[0]);
    ASSERT_NE(unit, nullptr);
    ingame->GetSelectionManager()->Select(unit, false);
    ASSERT_TRUE(ingame->GetSelectionManager()->IsSelected(unit));
    ScreenNamed("Management")->DeactivateScreen();
    EXPECT_EQ(ingame->GetShownMessageLines().GetCount(), 0);
    EXPECT_EQ(ingame->GetCountDown()->GetCountDown(), -1);
    EXPECT_FALSE(ingame->GetSelectionManager()->IsSelected(unit));
}

TEST_F(SampleManagement, TheDesignersKeysDoNothingWithoutTheDebugSwitch)
{
    Open();
    const std::string description = WorkFolderTest::ReadBytes("levels/Sample.desc");
    const int32_t points = m_Dialog->GetCurrentPoints();
    const int32_t pool = m_Dialog->GetPoolCount();
    for (int32_t key : {kExtraPointsKey, kAllUnitsKey, kSaveArmyKey})
        PressWithCtrl(key);
    EXPECT_TRUE(Shown("Management"));
    EXPECT_EQ(m_Dialog->GetCurrentPoints(), points);
    EXPECT_EQ(m_Dialog->GetPoolCount(), pool);
    EXPECT_EQ(WorkFolderTest::ReadBytes("levels/Sample.desc"), description);
}

TEST_F(SampleManagementDesigner, TheDesignersKeysAddPointsWriteTheArmyAsTheDefaultAndOfferEveryUnit)
{
    Describe("[AvailableUnits]\r\n{\r\n[Rifleman]\r\n{\r\nLevel1Amount = 3\r\n}\r\n}\r\n"
             "[DefaultUnits]\r\n{\r\n[Rifleman]\r\n{\r\nLevel1Amount = 1\r\n}\r\n}\r\n");
    m_Mode->SetPP(0);
    Open();
    ASSERT_TRUE(Shown("Management"));
    const int32_t points = m_Dialog->GetCurrentPoints();
    PressWithCtrl(kExtraPointsKey);
    EXPECT_EQ(m_Dialog->GetCurrentPoints(), points + 100);

    // The description changed under the screen: the army on the screen replaces its default army.
    std::ofstream("levels/Edge.desc", std::ios::binary | std::ios::trunc)
        << "[Info]\r\n{\r\n[DefaultUnits]\r\n{\r\n[Tank]\r\n{\r\nLevel1Amount = 5\r\n}\r\n}\r\n}\r\n";
    PressWithCtrl(kSaveArmyKey);
    {
        cInfFile written(cString("levels/Edge.desc"));
        cInfSection* info = written.GetRoot().FindSection(cString("Info"));
        cInfSection* units = info != nullptr ? info->FindSection(cString("DefaultUnits")) : nullptr;
        ASSERT_NE(units, nullptr);
        EXPECT_EQ(units->FindSection(cString("Tank")), nullptr);
        cInfSection* riflemen = units->FindSection(cString("Rifleman"));
        ASSERT_NE(riflemen, nullptr);
        ASSERT_NE(riflemen->FindEntry(cString("Level1Amount")), nullptr);
        EXPECT_EQ(riflemen->FindEntry(cString("Level1Amount"))->GetValueAsInt(0), 1);
    }

    // Ten of every managed unit template more, at each level a vehicle has; no other template.
    struct tCase
    {
        const char* base;
        int32_t level;
        int32_t added;
    };
    const tCase cases[] = {
        {"Rifleman", 0, 10}, {"Rifleman", 1, 0}, {"Medic", 0, 10}, {"Tank", 0, 10}, {"Tank", 1, 10},
        {"Tank", 2, 10},     {"Tower", 0, 0},    {"Crate", 0, 0},
    };
    std::vector<int32_t> before;
    for (const tCase& c : cases)
        before.push_back(std::max(Count(c.base, c.level), 0));
    m_Dialog->SetFilter(kFilterTank);
    ASSERT_EQ(m_Dialog->GetSpecialSlot(0).State, kSpecialLocked) << "no points for the tank yet";
    PressWithCtrl(kAllUnitsKey);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(std::max(Count(cases[i].base, cases[i].level), 0) - before[i], cases[i].added)
            << cases[i].base << " at level " << cases[i].level;
    EXPECT_EQ(m_Dialog->FindPoolRecord(Base("Tower")), -1) << "managed, but no unit";
    EXPECT_EQ(m_Dialog->GetFilter(), kFilterAll);
    EXPECT_EQ(m_Dialog->GetShownCount(), m_Dialog->GetPoolCount());
    EXPECT_EQ(m_Dialog->GetSpecialSlot(0).State, kSpecialAvailable);
    EXPECT_EQ(m_Dialog->GetSpecialSlot(0).Template, Base("Tank"));
    for (int32_t k = 1; k < kSpecialSlots; ++k)
        EXPECT_EQ(m_Dialog->GetSpecialSlot(k).State, kSpecialLocked) << "slot " << k << " has no unit of the side";
}
