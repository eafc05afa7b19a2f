// The selection panel: its order, its groups, the units of a single carrier and its crew frames, the slots
// and what a click on them does, and its refresh switched off for a while; on the sample's layout.
#include "Source/UI/SelectionPanel.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Libs/Runtime/InputState.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Missions/LevelNames.h"
#include "Source/Game/Missions/MaxValues.h"
#include "Source/Game/Missions/Reinforcements.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Shot.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponKinds.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/UI/HPBar.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/LedSelector.h"
#include "Source/UI/SelectionSlot.h"
#include "Source/UI/tests/HudPanelsFixture.h"

namespace
{
// Counts the selection changes announced by any selection manager, so a test can tell whether a
// click changed something.
class cChangeEar : public cReferencedObject
{
public:
    cChangeEar()
    {
        GetMessageManager()->AddListener(cMessageListener::Make<&cChangeEar::Heard>(
            this, cMessageListener::kFilterType, nullptr,
            int32_t(cSelectionManager::GetClassDescriptor()->GetClassId()), cSelectionManager::kMsgSelectionChanged));
    }
    // The listener refers to this object, so it is removed before the memory goes.
    ~cChangeEar() override { GetMessageManager()->RemoveListeners(this, MessageCallback<&cChangeEar::Heard>()); }
    void Heard(cRoutedMessage*) { ++count; }
    int count = 0;
};

// Whether the panel was on at each selection change (heard after the panel, which listened first).
class cPanelStateEar : public cReferencedObject
{
public:
    explicit cPanelStateEar(cSelectionPanel* panel) : m_Panel(panel)
    {
        GetMessageManager()->AddListener(cMessageListener::Make<&cPanelStateEar::Heard>(
            this, cMessageListener::kFilterType, nullptr,
            int32_t(cSelectionManager::GetClassDescriptor()->GetClassId()), cSelectionManager::kMsgSelectionChanged));
    }
    ~cPanelStateEar() override
    {
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cPanelStateEar::Heard>());
    }
    // Reads the panel's state at the moment of the message, since afterwards only the final state
    // could be seen. The panel is not owned and must be alive whenever a change is announced.
    void Heard(cRoutedMessage*) { enabled.push_back(m_Panel->IsEnabled()); }
    std::vector<bool> enabled;

private:
    cSelectionPanel* m_Panel;
};

class SelectionPanelTest : public HudPanelsFixture
{
protected:
    void SetUp() override
    {
        HudPanelsFixture::SetUp();
        SetInputQuery(&m_Input);
        // The manager exists before the panel that is pointed at it. Init comes last and builds
        // the slots over the widgets whose names begin with "SelectionSlot".
        m_Manager = std::make_unique<cSelectionManager>();
        m_Panel = new cSelectionPanel();
        m_Panel->SetSelectionManager(m_Manager.get());
        m_Panel->Init(cSelectionPanel::kSlotCount, cString("SelectionSlot"));
    }
    void TearDown() override
    {
        // The panel holds a plain pointer to the manager, so it goes first.
        m_Panel->Delete();
        m_Manager.reset();
        SetInputQuery(nullptr);
        HudPanelsFixture::TearDown();
    }
    // Calls the panel's handler directly, without a message, so a test can rebuild the panel after
    // filling the groups by hand.
    void Refresh() { m_Panel->OnSelectionChanged(nullptr); }
    // A soldier template with a damage receiver of that many hit points.
    cSoldierBase* SoldierTemplate(const char* name, int32_t category, float hp = 100.0f)
    {
        // The hit points are set on the template, so soldiers made from it take them as their full
        // health: a template of 60 shows as "60/60" on the sheet.
        auto* base = Template<cSoldierBase>(name, category);
        auto* receiver = new cDRSimpleBase;
        receiver->GetBody()->SetHP(hp);
        base->AddComponentBase(receiver);
        return base;
    }
    std::vector<cQVEntity*> Soldiers(cSoldierBase* base, int count, int32_t team = 1)
    {
        std::vector<cQVEntity*> made;
        for (int i = 0; i < count; ++i)
            made.push_back(Make<cSoldier>(base, team));
        return made;
    }
    // The names of the listed entities' templates, in display order.
    std::vector<std::string> ListedNames() const
    {
        std::vector<std::string> names;
        for (cQVEntity* entity : m_Panel->GetListed())
            names.push_back(entity->GetEntityBase()->GetName().GetText());
        return names;
    }
    // Reads the list that InsertSorted builds and ClearList empties, while ListedNames reads what
    // the panel shows. Tests of the sorting alone use this one and need no selection.
    std::vector<std::string> WorkingNames() const
    {
        std::vector<std::string> names;
        for (cQVEntity* entity : m_Panel->GetList())
            names.push_back(entity->GetEntityBase()->GetName().GetText());
        return names;
    }
    // A vehicle template whose seats are one driver's, one crew member's and passengers'.
    cVehicleBase* CarrierTemplate(const char* name)
    {
        // Seats are given out by index: with one driver and one crew member, seat 0 is the
        // driver's, seat 1 the crew member's, and those from 2 on are for passengers.
        auto* base = Template<cVehicleBase>(name, 50);
        auto* seats = new cMountPointBase;
        seats->SetNDrivers(1);
        seats->SetNCrewMembers(1);
        base->AddComponentBase(seats);
        return base;
    }
    // Seats the soldiers at the seats given (records in that order) of a carrier with that many seats.
    static void Seat(cVehicle* carrier, int32_t seats, const std::vector<std::pair<cSoldier*, int32_t>>& riders)
    {
        // An assertion in a helper leaves only the helper. The calling test goes on with an
        // unfilled carrier and fails later.
        cMountPoint* mountPoint = carrier->GetMountPoint<cMountPoint>();
        ASSERT_NE(mountPoint, nullptr);
        for (int32_t i = 0; i < seats; ++i)
            mountPoint->InsertMountPosition(new cMountPosition, -1);
        // A rider is known in three places: the mount point's record, the seat's mounted flag, and
        // the soldier's own mount and seat index. All are set here, because code that looks from
        // one side would otherwise disagree with the other.
        for (const auto& [soldier, seat] : riders)
        {
            auto* record = new cMountPoint::cMounted;
            record->SetSoldier(soldier);
            record->SetIndex(seat);
            mountPoint->InsertMounted(record, -1);
            mountPoint->GetMountPosition(seat)->SetMounted(true);
            soldier->SetMount(tObjectRef<>(carrier));
            soldier->SetMountPosIndex(seat);
        }
    }
    // One number for each of the crew slots 12 to 17: 0 where a frame is visible, 2 where it is
    // missing or hidden. It does not tell a driver's frame from a crew member's.
    std::vector<int32_t> CrewFrames() const
    {
        std::vector<int32_t> roles;
        for (int32_t i = cSelectionPanel::kFirstCrewSlot; i <= cSelectionPanel::kLastCrewSlot; ++i)
        {
            cVitrelWidget* frame = m_Panel->GetSlot(i)->GetCrewFrame();
            roles.push_back(frame == nullptr || !frame->IsVisible() ? 2 : 0);
        }
        return roles;
    }

    cInputState m_Input;
    std::unique_ptr<cSelectionManager> m_Manager;
    cSelectionPanel* m_Panel = nullptr;
};

// Runs of one kind are packed, from the end of the list, until at most 18 groups are left.
TEST_F(SelectionPanelTest, RunsOfOneKindArePackedFromTheEndUntilEighteenGroupsAreLeft)
{
    struct sCase
    {
        const char* what;
        int tanks, riflemen;
        std::vector<int32_t> groups;
    };
    // n groups of one unit each, which is a run left unpacked.
    auto ones = [](int n) { return std::vector<int32_t>(size_t(n), 1); };
    auto join = [](std::vector<int32_t> a, const std::vector<int32_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Packing five units into one group lowers the number of groups by 4. So 19 riflemen need one
    // pack (15 groups), 25 need two (21, then 17), and 60 need eleven, since ten would still leave
    // 20. For 100 riflemen even twenty fives exceed 18, and the whole run becomes one group.
    const sCase cases[] = {
        {"15 riflemen: no packing", 0, 15, ones(15)},
        {"18 riflemen: still none", 0, 18, ones(18)},
        {"19 riflemen: one group of five is enough", 0, 19, join({5}, ones(14))},
        {"25 riflemen: two of five, then fifteen", 0, 25, join({5, 5}, ones(15))},
        {"3 tanks and 20 riflemen: the riflemen are packed", 3, 20, join({1, 1, 1, 5, 5}, ones(10))},
        {"60 riflemen: eleven groups of five", 0, 60, join(std::vector<int32_t>(11, 5), ones(5))},
        {"100 riflemen: twenty of five are too many, so one", 0, 100, {100}},
        {"3 tanks and 100 riflemen: the tanks too are packed", 3, 100, {3, 100}},
    };
    cVehicleBase* tank = Template<cVehicleBase>("Tank", 70);
    cSoldierBase* rifleman = SoldierTemplate("Rifleman", 40);
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Units of the earlier rows stay alive in the fixture, so they are taken out of the
        // selection before the next row counts its own.
        ClearGroups();
        // The riflemen are selected before the tanks, so finding the tanks in front shows the
        // panel's sorting and not the order of selection.
        for (int i = 0; i < c.riflemen; ++i)
            Select({Make<cSoldier>(rifleman)});
        for (int i = 0; i < c.tanks; ++i)
            Select({Make<cVehicle>(tank)});
        Refresh();
        EXPECT_EQ(m_Panel->GetGroups(), c.groups);
        // Packing only changes how units share slots; every selected unit must still be listed.
        ASSERT_EQ(m_Panel->GetListed().size(), size_t(c.tanks + c.riflemen));
        EXPECT_EQ(ListedNames().front(), c.tanks > 0 ? "Tank" : "Rifleman") << "the tanks come first";
        // One group a slot, as long as the slots last.
        for (size_t g = 0; g < c.groups.size() && g < size_t(cSelectionPanel::kSlotCount); ++g)
            EXPECT_EQ(m_Panel->GetSlot(int32_t(g))->GetAddedCount(), c.groups[g]) << g;
    }
}

TEST_F(SelectionPanelTest, HeroesComeBeforeTanksBeforeInfantryAndOneCategoryByTemplateName)
{
    // The templates cover each rule: a hero, two vehicles of category 70 that only their names can
    // order, and three soldiers of category 40.
    cSoldierBase* hero = SoldierTemplate("Sergeant", kCategoryHero);
    cVehicleBase* tank = Template<cVehicleBase>("Tank", 70);
    cVehicleBase* crusher = Template<cVehicleBase>("Crusher", 70);
    cSoldierBase* rifleman = SoldierTemplate("Rifleman", 40);
    cSoldierBase* flamer = SoldierTemplate("Flamer", 40);
    cSoldierBase* lower = SoldierTemplate("flamer", 40);
    // Selected in a mixed order, so the expected result cannot come from the selection order by
    // accident.
    Select({Make<cSoldier>(rifleman), Make<cVehicle>(tank), Make<cSoldier>(lower), Make<cSoldier>(hero),
            Make<cSoldier>(flamer), Make<cVehicle>(crusher)});
    Refresh();
    // Byte order: upper case before lower case.
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Sergeant", "Crusher", "Tank", "Flamer", "Rifleman", "flamer"}));
}

// A driver goes before the first soldier who is not one, whatever the Categories; a crew member before the
// first soldier who is neither; anyone else is placed by Category and name alone, drivers included.
TEST_F(SelectionPanelTest, DriversAndCrewGoBeforeOtherSoldiersWhateverTheirCategory)
{
    cVehicle* carrier = Make<cVehicle>(CarrierTemplate("Transport"));
    cSoldierBase* crewman = SoldierTemplate("Crewman", 40);
    auto* driver = Make<cSoldier>(crewman);
    auto* crew = Make<cSoldier>(crewman);
    // Seat 0 makes the first soldier the driver and seat 1 makes the second a crew member. Both
    // share one template, so only their seats can tell them apart.
    Seat(carrier, 4, {{driver, 0}, {crew, 1}});
    ASSERT_TRUE(driver->IsDriver());
    ASSERT_TRUE(crew->IsCrewMember());
    auto* hero = Make<cSoldier>(SoldierTemplate("Sergeant", kCategoryHero));
    auto* tank = Make<cVehicle>(Template<cVehicleBase>("Tank", 70));
    auto* rifleman = Make<cSoldier>(SoldierTemplate("Rifleman", 40));
    struct sStep
    {
        cQVEntity* entity;
        std::vector<std::string> after;
    };
    // Each step shows the list after one insertion. The driver, of category 40, goes ahead of the
    // hero, because the hero is the first soldier who is no driver. The crew member skips the
    // driver at index 0 and stops at the hero, so he lands at index 1.
    const sStep steps[] = {
        {hero, {"Sergeant"}},
        {tank, {"Sergeant", "Tank"}},
        {driver, {"Crewman", "Sergeant", "Tank"}},
        // "Rifleman" sorts after "Crewman" and is no driver: by Category and name it goes last.
        {rifleman, {"Crewman", "Sergeant", "Tank", "Rifleman"}},
        {crew, {"Crewman", "Crewman", "Sergeant", "Tank", "Rifleman"}},
    };
    m_Panel->ClearList();
    for (const sStep& step : steps)
    {
        m_Panel->InsertSorted(step.entity, false);
        EXPECT_EQ(WorkingNames(), step.after);
    }
    // Both are named "Crewman", so the names above cannot show which came first; the pointers can.
    EXPECT_EQ(m_Panel->GetList()[0], driver);
    EXPECT_EQ(m_Panel->GetList()[1], crew);
    m_Panel->ClearList();
}

// Equals stay in the order they came in, before and after drivers join the list.
TEST_F(SelectionPanelTest, EntitiesOfOneKindKeepTheOrderTheyWereInsertedIn)
{
    cSoldierBase* rifleman = SoldierTemplate("Rifleman", 40);
    cVehicleBase* tank = Template<cVehicleBase>("Tank", 70);
    std::vector<cQVEntity*> riflemen;
    std::vector<cQVEntity*> tanks;
    m_Panel->ClearList();
    // Every fourth entity is a tank, which makes 15 tanks among 45 riflemen. That many equal
    // entries would show a sort that does not keep their order.
    for (int i = 0; i < 60; ++i)
    {
        cQVEntity* entity = i % 4 == 3 ? static_cast<cQVEntity*>(Make<cVehicle>(tank)) : Make<cSoldier>(rifleman);
        (i % 4 == 3 ? tanks : riflemen).push_back(entity);
        m_Panel->InsertSorted(entity, false);
    }
    // Category 70 comes before 40, so the tanks lead, and each kind keeps the order in which it
    // was inserted.
    std::vector<cQVEntity*> expected = tanks;
    expected.insert(expected.end(), riflemen.begin(), riflemen.end());
    EXPECT_EQ(m_Panel->GetList(), expected);
    // A driver joins: after the tanks (no soldiers, of a higher Category), before the first soldier; the rest
    // keep their order.
    cVehicle* carrier = Make<cVehicle>(CarrierTemplate("Transport"));
    auto* driver = Make<cSoldier>(SoldierTemplate("Crewman", 40));
    Seat(carrier, 2, {{driver, 0}});
    m_Panel->InsertSorted(driver, false);
    auto* late = Make<cSoldier>(rifleman);
    m_Panel->InsertSorted(late, false);
    // With 15 tanks in front, the driver lands at index 15. The late rifleman goes behind all his
    // equals, at the end.
    expected.insert(expected.begin() + std::ptrdiff_t(tanks.size()), driver);
    expected.push_back(late);
    EXPECT_EQ(m_Panel->GetList(), expected);
    m_Panel->ClearList();
}

TEST_F(SelectionPanelTest, ASingleOwnCarrierShowsItsPassengersFromSlotTwelveWithTheCrewFrames)
{
    cVehicle* carrier = Make<cVehicle>(CarrierTemplate("Transport"));
    auto* a = Make<cSoldier>(SoldierTemplate("Anna", 40));
    auto* b = Make<cSoldier>(SoldierTemplate("Bert", 40));
    auto* c = Make<cSoldier>(SoldierTemplate("Carl", 40));
    // The riders are recorded as Carl, Anna, Bert, so the slots must sort them by name and not
    // follow the records or the seats.
    Seat(carrier, 6, {{c, 2}, {a, 3}, {b, 4}});
    Select({carrier});
    Refresh();
    EXPECT_TRUE(m_Panel->ShowsMounted());
    // The carrier itself fills slot 0 although the slot is hidden, so a slot's contents and its
    // visibility are separate things.
    EXPECT_EQ(m_Panel->GetSlot(0)->GetEntities()[0], carrier);
    EXPECT_FALSE(m_Panel->GetSlot(0)->IsVisible()) << "the sheet shows the single entity: no bars in slot 0";
    EXPECT_TRUE(m_Panel->IsSheetShown());
    const cQVEntity* expected[] = {a, b, c};
    for (int32_t i = 0; i < 3; ++i)
    {
        cSelectionSlot* slot = m_Panel->GetSlot(cSelectionPanel::kFirstCrewSlot + i);
        // Asserted before the element is read, since an empty slot has no entity 0.
        ASSERT_EQ(slot->GetEntities().GetCount(), 1) << i;
        EXPECT_EQ(slot->GetEntities()[0], expected[i]);
        EXPECT_EQ(slot->GetKind(), cSelectionSlot::kKindMounted);
    }
    for (int32_t i = 1; i < cSelectionPanel::kFirstCrewSlot; ++i)
        EXPECT_EQ(m_Panel->GetSlot(i)->GetAddedCount(), 0) << i;
    // Six active seats: one driver's frame, one crew member's, then none.
    EXPECT_EQ(CrewFrames(), (std::vector<int32_t>{0, 0, 2, 2, 2, 2}));
    EXPECT_EQ(m_Panel->GetSlot(12)->GetCrewFrame()->IsVisible(), true);
    EXPECT_EQ(m_Panel->GetSlot(13)->GetCrewFrame()->IsVisible(), true);
    // Each slot has a frame widget of its own, so showing one cannot move or hide the other.
    EXPECT_EQ(m_Panel->GetSlot(12)->GetCrewFrame() != m_Panel->GetSlot(13)->GetCrewFrame(), true);

    // Someone else's carrier: no units inside listed, no frames.
    carrier->SetTeam(2);
    Refresh();
    EXPECT_FALSE(m_Panel->ShowsMounted());
    // Just the carrier is left in the list; its three riders are gone from it.
    EXPECT_EQ(m_Panel->GetListed().size(), 1u);
    EXPECT_EQ(CrewFrames(), (std::vector<int32_t>{2, 2, 2, 2, 2, 2}));
    for (int32_t i = cSelectionPanel::kFirstCrewSlot; i <= cSelectionPanel::kLastCrewSlot; ++i)
        EXPECT_EQ(m_Panel->GetSlot(i)->GetAddedCount(), 0) << i;
}

// What the slots and the panel show is held by tracked references: a unit that dies before the next
// rebuild is skipped, and a click on its slot reaches nothing gone.
TEST_F(SelectionPanelTest, AUnitGoneBeforeTheNextRebuildIsSkippedBySlotsAndPanel)
{
    cVehicle* carrier = Make<cVehicle>(CarrierTemplate("Transport"));
    auto* rider = Make<cSoldier>(SoldierTemplate("Anna", 40));
    auto* other = Make<cSoldier>(SoldierTemplate("Bert", 40));
    Seat(carrier, 4, {{rider, 2}, {other, 3}});
    Select({carrier});
    Refresh();
    cSelectionSlot* riderSlot = m_Panel->GetSlot(cSelectionPanel::kFirstCrewSlot);
    ASSERT_EQ(riderSlot->GetEntities().GetCount(), 1);
    ASSERT_EQ(riderSlot->GetEntities()[0], rider);
    // The carrier and its two riders.
    ASSERT_EQ(m_Panel->GetListed().size(), 3u);
    // The rider dies in his seat and his body goes, before anything rebuilds.
    for (auto& entity : m_Entities)
        if (entity.get() == rider)
            entity.reset();
    // The entity list leaves out the dead rider, while the added count still says 1: it tells how
    // many were put in at the last rebuild, not how many are alive.
    EXPECT_EQ(riderSlot->GetEntities().GetCount(), 0);
    EXPECT_EQ(riderSlot->GetAddedCount(), 1);
    EXPECT_EQ(m_Panel->GetListed().size(), 2u);
    cChangeEar changes;
    // The slot has been filled but nobody in it is left, so the click must neither use the dead
    // rider nor announce a change.
    riderSlot->OnLeftPressed();
    EXPECT_EQ(changes.count, 0) << "nothing left to order out";
    m_Panel->GetSlot(cSelectionPanel::kFirstCrewSlot + 1)->OnLeftPressed();
    EXPECT_EQ(changes.count, 1) << "the living one is ordered out and the panel refreshed";
    // The sheet's entity gone: the sheet keeps what it showed.
    Select({});
    for (auto& entity : m_Entities)
        if (entity.get() == carrier)
            entity.reset();
    // Nothing is compared after these two calls. They must simply get through with the sheet's
    // entity gone, which a plain pointer would not allow.
    m_Panel->FillUnitSheet(false);
    m_Panel->Update();
}

TEST_F(SelectionPanelTest, WhileSwitchedOffOrSuspendedNoSelectionMessageChangesWhatItShows)
{
    cSoldierBase* rifleman = SoldierTemplate("Rifleman", 40);
    Select(Soldiers(rifleman, 2));
    Refresh();
    ASSERT_EQ(m_Panel->GetListed().size(), 2u);
    m_Panel->SetEnabled(false);
    Select(Soldiers(rifleman, 1));
    // Sends the manager's message by hand, so the panel has surely been told of a change while it
    // is off. It must still list two units although three are selected.
    GetMessageManager()->Dispatch(nullptr, int32_t(cSelectionManager::GetClassDescriptor()->GetClassId()),
                                  cSelectionManager::kMsgSelectionChanged);
    EXPECT_EQ(m_Panel->GetListed().size(), 2u);
    m_Panel->SetEnabled(true);
    // What was missed is not replayed: the next message makes the panel read the whole selection,
    // which brings the count to 3.
    GetMessageManager()->Dispatch(nullptr, int32_t(cSelectionManager::GetClassDescriptor()->GetClassId()),
                                  cSelectionManager::kMsgSelectionChanged);
    EXPECT_EQ(m_Panel->GetListed().size(), 3u) << "its listener hears the selection manager";

    struct sCase
    {
        float seconds;
        bool enabledAtOnce;
    };
    // No time, or no number, never switches it off (a frequency of 1 / 0 would have been asked of the
    // scheduler); a time switches it off until its timer fires, within that time of "AnimLogic".
    const sCase cases[] = {{0.0f, true},   {-1.0f, true}, {std::numeric_limits<float>::quiet_NaN(), true},
                           {1e-45f, true}, {0.5f, false}, {0.2f, false}};
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        m_Panel->SuspendRefresh(c.seconds);
        EXPECT_EQ(m_Panel->IsEnabled(), c.enabledAtOnce);
        // The list grows from row to row, so each row compares with the count it started from.
        const size_t shown = m_Panel->GetListed().size();
        Select(Soldiers(rifleman, 1));
        EXPECT_EQ(m_Panel->GetListed().size(), c.enabledAtOnce ? shown + 1 : shown);
        // Six steps of 0.1 s are 0.6 s, past the longest time in the table, so the timer has fired
        // in every row.
        Advance(kAnimLogicDomain, 0.1f, 6);
        EXPECT_TRUE(m_Panel->IsEnabled());
    }
}

TEST_F(SelectionPanelTest, ASlotShowsOneWideBarFiveNarrowOnesOrOneOfTheAverage)
{
    struct sCase
    {
        int count;
        float firstWidth;
        int barsDrawn;
        bool groupLabel;
    };
    // One unit has a bar 4 wide, and more units share narrow ones of 2. Up to five units have a
    // bar each; seven share a single bar with their average. The group number shows only for a
    // unit alone in its slot.
    const sCase cases[] = {{1, 4.0f, 1, true}, {3, 2.0f, 3, false}, {5, 2.0f, 5, false}, {7, 2.0f, 1, false}};
    cSoldierBase* rifleman = SoldierTemplate("Rifleman", 40, 100.0f);
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.count);
        ClearGroups();
        std::vector<cQVEntity*> group = Soldiers(rifleman, c.count);
        float sum = 0.0f;
        for (int i = 0; i < c.count; ++i)
        {
            auto* soldier = dynamic_cast<cSoldier*>(group[size_t(i)]);
            // The units get 10, 20, 30 and so on of their 100 hit points, so each bar can be
            // matched to its unit. For seven units the sum is 280 and the average 40.
            soldier->GetDamageReceiver()->GetBody()->SetHP(10.0f * float(i + 1));
            sum += 10.0f * float(i + 1);
        }
        // The unit joins group 7 before group 3, so the label "3" shows that the lowest number
        // decides and not the order of joining.
        cObjectGroups::GetInstance()->Add(cString("SelectionGroup7"), group[0]);
        cObjectGroups::GetInstance()->Add(cString("SelectionGroup3"), group[0]);
        // Slots count from 0 but the layout's widgets from 1, so slot 4 is the one with
        // "SelectionSlot_Button_5" and "SelectionSlot_Group_5".
        cSelectionSlot* slot = m_Panel->GetSlot(4);
        // The same slot serves every row, and AddEntity adds to what is there, so it is emptied
        // first.
        slot->Clear();
        for (cQVEntity* entity : group)
            slot->AddEntity(entity);
        EXPECT_EQ(slot->GetBar(0)->GetWidth(), c.firstWidth);
        EXPECT_EQ(slot->GetBar(0)->GetHeight(), 27.0f);
        slot->DrawBars();
        EXPECT_EQ(slot->GetBarsDrawn(), c.barsDrawn);
        EXPECT_TRUE(slot->GetButton()->IsVisible());
        EXPECT_TRUE(slot->GetPicture()->IsVisible());
        EXPECT_EQ(slot->GetGroupLabel()->IsVisible(), c.groupLabel);
        if (c.groupLabel)
        {
            EXPECT_EQ(Text("SelectionSlot_Group_5"), "3") << "the first group that holds it";
        }
        if (c.count > 5)
            EXPECT_FLOAT_EQ(slot->GetBar(0)->GetValue(), sum / float(c.count));
        else
            for (int i = 0; i < c.count; ++i)
            {
                EXPECT_FLOAT_EQ(slot->GetBar(i)->GetValue(), 10.0f * float(i + 1));
                // Their left edges 3 pixels apart, from the button's x + 55.
                const float left = Widget("SelectionSlot_Button_5")->GetLeft();
                // For the third unit, i = 2, the bar starts at the button's left edge + 55 + 6.
                EXPECT_EQ(dynamic_cast<cHPBar2d*>(slot->GetBar(i))->GetPosition().x, left + 55.0f + 3.0f * float(i));
            }
        slot->Clear();
        EXPECT_FALSE(slot->GetButton()->IsVisible());
    }
}

TEST_F(SelectionPanelTest, ALeftClickSelectsTheSlotsUnitsAndWithShiftTakesThemOut)
{
    cSoldierBase* rifleman = SoldierTemplate("Rifleman", 40);
    auto* tank = Make<cVehicle>(Template<cVehicleBase>("Tank", 70));
    std::vector<cQVEntity*> riflemen = Soldiers(rifleman, 3);
    // Selecting through the manager announces each change, so the panel rebuilds itself and no
    // Refresh is needed here.
    for (cQVEntity* entity : riflemen)
        m_Manager->Select(entity, true);
    m_Manager->Select(tank, true);
    ASSERT_EQ(m_Panel->GetListed().size(), 4u);
    // The tank was selected last but has the higher category, so it takes slot 0 and the riflemen
    // follow from slot 1.
    ASSERT_EQ(m_Panel->GetSlot(0)->GetEntities()[0], tank);
    // Kept before the click, because the rebuild after it fills slot 1 with the next rifleman.
    cQVEntity* second = m_Panel->GetSlot(1)->GetEntities()[0];
    m_Input.KeyDown(cSelectionSlot::kShiftKey);
    m_Panel->GetSlot(1)->OnLeftPressed();
    EXPECT_FALSE(m_Manager->IsSelected(second));
    EXPECT_TRUE(m_Manager->IsSelected(tank));
    EXPECT_EQ(m_Panel->GetListed().size(), 3u);
    // Without Shift the same kind of click replaces the selection, so the key must be up before
    // the next one.
    m_Input.KeyUp(cSelectionSlot::kShiftKey);
    m_Panel->GetSlot(0)->OnLeftPressed();
    EXPECT_TRUE(m_Manager->IsSelected(tank));
    for (cQVEntity* entity : riflemen)
        EXPECT_FALSE(m_Manager->IsSelected(entity)) << "the slot's units become the whole selection";
    EXPECT_EQ(m_Panel->GetListed().size(), 1u);
}

// The in-game interface makes the panel with its 18 slots and the two selectors over "InGameUI"; a selection
// through its manager shows in the slots, whose bars its frame draws.
TEST_F(HudPanelsFixture, TheInGameInterfaceShowsItsSelectionInThePanelAndDrawsItsBarsEachFrame)
{
    // This test runs on the plain panel fixture, so the interface's own manager and panel are the
    // only ones that react to the selection.
    auto* base = Template<cSoldierBase>("Rifleman", 40);
    base->AddComponentBase(new cDRSimpleBase);
    auto* ui = new cIngameUI();
    ui->Init();
    cSelectionPanel* panel = ui->GetSelectionPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetSlotCount(), 18);
    EXPECT_EQ(panel->GetSelectionManager(), ui->GetSelectionManager());
    ASSERT_NE(ui->GetFiringBehaviourGadget(), nullptr);
    EXPECT_EQ(ui->GetFiringBehaviourGadget()->GetName(), "FiringBehaviour");
    // The selector's led 2 must be the layout's widget of that name, not one made for the purpose.
    EXPECT_EQ(ui->GetMovementBehaviourGadget()->GetLed(2)->GetWidget(), Widget("MovementBehaviour_Led2"));
    auto* first = Make<cSoldier>(base);
    auto* second = Make<cSoldier>(base);
    ui->GetSelectionManager()->Select(first, true);
    ui->GetSelectionManager()->Select(second, true);
    EXPECT_EQ(panel->GetListed().size(), 2u);
    EXPECT_TRUE(Shown("SelectionSlot_Button_2"));
    EXPECT_FALSE(Shown("SelectionSlot_Button_3"));
    // Selecting fills and shows the slots, but their bars are drawn only by the interface's frame
    // update.
    ui->Update();
    EXPECT_EQ(panel->GetSlot(0)->GetBarsDrawn(), 1);
    // A box switches the panel off while it takes the old selection away, and on for its one change at
    // the end.
    cPanelStateEar ear(panel);
    // The box covers a corner without units, so the call takes the two selected soldiers away and
    // adds none. At least two messages are expected: the first with the panel off, the last with
    // it on again.
    ui->GetSelectionManager()->SelectInRectangle(tVec2(0.0f, 0.0f), tVec2(1.0f, 1.0f), cString());
    ASSERT_GE(ear.enabled.size(), 2u);
    EXPECT_FALSE(ear.enabled.front()) << "the removals are not shown one by one";
    EXPECT_TRUE(ear.enabled.back());
    EXPECT_TRUE(panel->GetListed().empty());
    ui->Delete();
    // The widgets belong to the layout and outlive the interface. A handler left on them would
    // call a deleted selector at the next click.
    EXPECT_EQ(Widget("FiringBehaviour_ClickArea1")->GetEvents().GetCount(), 0) << "the selectors went with it";
}

// The sheet of a single selected actor, read from the sample's level names and bar scales.
class UnitSheetTest : public SelectionPanelTest
{
protected:
    void SetUp() override
    {
        // The files are found by paths relative to the working folder, so the test moves into a
        // temporary one and puts the samples under "Inf". The working folder belongs to the whole
        // process and has to be restored afterwards.
        m_Previous = std::filesystem::current_path();
        std::filesystem::current_path(m_Work.GetPath());
        std::filesystem::create_directories("Inf");
        for (const char* file : {"levels.inf", "maxvalues.inf"})
            std::filesystem::copy_file(std::string(QV_SAMPLE_DATA "/inf/") + file, std::string("Inf/") + file);
        // Names and scales read earlier are dropped before the panel is built, so it reads the
        // files just copied.
        cLevelNames::Forget();
        ForgetMaxValues();
        InstallReinforcementRules();
        SelectionPanelTest::SetUp();
    }
    void TearDown() override
    {
        // The panel goes first, while the rules and the values it may still use are in place.
        SelectionPanelTest::TearDown();
        UninstallReinforcementRules();
        cLevelNames::Forget();
        ForgetMaxValues();
        // Leaves the temporary folder before it is removed with the fixture; some systems refuse
        // to delete the current folder.
        std::filesystem::current_path(m_Previous);
    }
    // A vehicle template with armour sides, a turret and tracks, and a weapon manager of the weapons named
    // (an "AA" one fires at aircraft only).
    cVehicleBase* VehicleTemplate(const char* name, std::initializer_list<int32_t> sides,
                                  std::initializer_list<const char*> weapons = {})
    {
        auto* base = Template<cVehicleBase>(name, 70);
        auto* receiver = new cDRVehicleBase;
        receiver->GetBody()->SetHP(300.0f);
        int32_t side = 0;
        // Levels fill the sides from index 0, the front, in the order given. Sides beyond the list
        // keep their defaults.
        for (int32_t level : sides)
            receiver->GetSideAt(side++)->SetLevel(level);
        base->AddComponentBase(receiver);
        auto* manager = new cWeaponManagerBase;
        int32_t at = 0;
        for (const char* weaponName : weapons)
        {
            auto* weapon = new cTankGunBase;
            weapon->SetName(cString(weaponName));
            weapon->SetAttackPlanes(std::string(weaponName) == "AA");
            auto* shot = new cDirectShotBase;
            auto* damage = new cPointDamage;
            // Each weapon does the same damage, so the sheet's expected texts are the same for
            // all: "Heavy" for level 3 and "42" for 42.4.
            damage->SetPointLevel(3);
            damage->SetPointMaxRangeHP(42.4f);
            shot->SetDamage(damage);
            weapon->SetShotBase(shot);
            manager->AddWeaponBase(weapon, at++);
        }
        // The manager is added even without weapons, so such a vehicle has an empty manager and
        // not a missing one.
        base->AddComponentBase(manager);
        return base;
    }
    // Empties the groups first: the sheet opens for exactly one selected unit, and units of an
    // earlier row would keep it closed.
    void ShowOnly(cQVEntity* entity)
    {
        ClearGroups();
        Select({entity});
        Refresh();
    }

    Platform::TemporaryDirectory m_Work;
    std::filesystem::path m_Previous;
};

TEST_F(UnitSheetTest, HealthShowsAtLeastOneAndArmour48OrInvulnerableHidesHealthAndArmour)
{
    struct sCase
    {
        const char* what;
        float hp;
        bool invulnerable;
        bool shown;
        const char* text;
    };
    // Health is cut to a whole number, not rounded: 59.9 reads 59. Cutting 0.4 would give 0 for a
    // living unit, so 1 is the least shown.
    const sCase cases[] = {
        {"0.4 of 60", 0.4f, false, true, "1/60"},
        {"59.9 of 60", 59.9f, false, true, "59/60"},
        {"invulnerable", 30.0f, true, false, nullptr},
    };
    cSoldierBase* rifleman = SoldierTemplate("Rifleman", 40, 60.0f);
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* soldier = Make<cSoldier>(rifleman);
        soldier->GetDamageReceiver()->GetBody()->SetHP(c.hp);
        soldier->GetDamageReceiver()->SetInvulnerable(c.invulnerable);
        ShowOnly(soldier);
        ASSERT_TRUE(m_Panel->IsSheetShown());
        EXPECT_EQ(Text("SU_Name"), "Rifleman");
        EXPECT_EQ(Shown("SU_HP"), c.shown);
        EXPECT_EQ(Shown("SU_HPLabel"), c.shown);
        EXPECT_EQ(Shown("SU_Armor"), c.shown);
        if (c.text != nullptr)
        {
            EXPECT_EQ(Text("SU_HP"), c.text);
            EXPECT_EQ(Text("SU_Armor"), "Light") << "a soldier's one armour level";
        }
        // The row's text is filled in even though the row stays hidden, so text and visibility are
        // checked apart.
        EXPECT_EQ(Text("SU_Name_1"), "#iNOWEAPON#");
        EXPECT_FALSE(Shown("SU_Name_1")) << "no weapon row for a soldier without weapons";
    }
    // A vehicle whose front armour is 48 is not hurt: neither health nor armour.
    auto* bunker = Make<cVehicle>(VehicleTemplate("Bunker", {48, 1, 1}));
    // The bunker has 300 hit points and is not set invulnerable, so only its front level of 48 can
    // hide health and armour.
    ShowOnly(bunker);
    EXPECT_FALSE(Shown("SU_HP"));
    EXPECT_FALSE(Shown("SU_Armor"));
    EXPECT_FALSE(Shown("SU_ArmorLabel"));
    EXPECT_TRUE(Shown("SU_Name_1")) << "a vehicle without weapons says so";
}

TEST_F(UnitSheetTest, ArmourNamesTheThreeSidesAndALevelBeyondTheLastNameGivesTheLast)
{
    struct sCase
    {
        std::initializer_list<int32_t> sides;
        const char* text;
    };
    // The rows give the scale: 0 None, 1 Light, 2 Medium, 3 Strong, 4 Heavy, 5 Very heavy. Levels
    // outside it take the nearest end, so 9 reads "Very heavy" and -3 reads "None".
    const sCase cases[] = {
        {{2, 1, 1}, "Medium/Light/Light"},
        {{0, 5, 9}, "None/Very heavy/Very heavy"},
        {{-3, 4, 3}, "None/Heavy/Strong"},
    };
    for (const sCase& c : cases)
    {
        auto* tank = Make<cVehicle>(VehicleTemplate("Tank", c.sides));
        ShowOnly(tank);
        EXPECT_EQ(Text("SU_Armor"), c.text);
        ASSERT_NE(Widget("SU_Armor")->GetToolTip(), nullptr);
        EXPECT_EQ(std::string(Widget("SU_Armor")->GetToolTip()->GetText().GetText()), "#iARMOR_TOOLTIP#");
        EXPECT_TRUE(Shown("SU_Armor"));
        EXPECT_TRUE(Shown("SU_HP"));
    }
}

TEST_F(UnitSheetTest, AVehiclesLevelShowsItsSidesInsigniaOnceOrTwice)
{
    struct sCase
    {
        int32_t team, level;
        bool first, second;
        const char* picture;
    };
    // The default records: team 1 plays side 1 (axis), team 2 side 2.
    const sCase cases[] = {
        {1, 2, true, true, "Axis"},   {1, 0, false, false, nullptr}, {2, 1, true, false, "Allied"},
        {2, 2, true, true, "Allied"}, {1, 3, false, false, nullptr},
    };
    cVehicleBase* tank = VehicleTemplate("Tank", {2, 1, 1});
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.team) + "/" + std::to_string(c.level));
        auto* vehicle = Make<cVehicle>(tank, c.team);
        vehicle->SetLevel(c.level);
        ShowOnly(vehicle);
        EXPECT_EQ(Shown("SU_Level1"), c.first);
        EXPECT_EQ(Shown("SU_Level2"), c.second);
        // The picture is compared only where the insignia is visible; a hidden one may keep
        // whatever it had.
        if (c.first)
        {
            EXPECT_EQ(Picture("SU_Level1"), c.picture);
        }
        if (c.second)
        {
            EXPECT_EQ(Picture("SU_Level2"), c.picture);
        }
    }
}

TEST_F(UnitSheetTest, WeaponsAgainstAircraftAreSkippedAndEachRowShowsItsLevelAndDamage)
{
    // The aircraft weapon comes first, so "Main gun" in row 1 shows that rows count the weapons
    // displayed and not their places in the manager.
    auto* tank = Make<cVehicle>(VehicleTemplate("Tank", {2, 1, 1}, {"AA", "Main gun"}));
    ShowOnly(tank);
    EXPECT_TRUE(Shown("SU_Name_1"));
    EXPECT_EQ(Text("SU_Name_1"), "Main gun");
    // Weapon levels have names of their own: 3 reads "Heavy" here, while armour level 3 reads
    // "Strong".
    EXPECT_EQ(Text("SU_Level_1"), "Heavy");
    EXPECT_EQ(Text("SU_Damage_1"), "42");
    EXPECT_TRUE(Shown("SU_Damage_1"));
    for (const char* row : {"SU_Name_2", "SU_Level_2", "SU_LevelLabel_2", "SU_Damage_2", "SU_DamageLabel_2"})
        EXPECT_FALSE(Shown(row)) << row;
    // The bar keeps the exact 42.4 although the text shows 42, and its full length is the damage
    // scale from the values file.
    EXPECT_FLOAT_EQ(m_Panel->GetSheetBar(0)->GetValue(), 42.4f);
    EXPECT_FLOAT_EQ(m_Panel->GetSheetBar(0)->GetMax(), GetMaxValues().Damage);
    // A second single selection with two rows: the rows follow the new unit.
    auto* twin = Make<cVehicle>(VehicleTemplate("Twin", {2, 1, 1}, {"Left gun", "AA", "Right gun"}));
    // The aircraft weapon now sits in the middle. "Right gun" is third in the manager but takes
    // row 2, so the skipped one leaves no empty row.
    ShowOnly(twin);
    EXPECT_TRUE(Shown("SU_Damage_2"));
    EXPECT_EQ(Text("SU_Name_2"), "Right gun");
}

TEST_F(UnitSheetTest, ABuildingOfNobodysShowsEveryActiveSeatFreeAndItsFiringPositions)
{
    auto* base = Template<cBuildingBase>("House", kCategoryBuilding);
    auto* seats = new cMountPointBase;
    base->AddComponentBase(seats);
    auto* receiver = new cDRSimpleBase;
    receiver->GetBody()->SetHP(400.0f);
    base->AddComponentBase(receiver);
    auto* house = Make<cBuilding>(base, 0);
    cMountPoint* mountPoint = house->GetMountPoint<cMountPoint>();
    ASSERT_NE(mountPoint, nullptr);
    // Seven seats, of which seat 6 is switched off and seats 1 and 4 are taken: six are active and
    // four of those are free.
    for (int32_t i = 0; i < 7; ++i)
        mountPoint->InsertMountPosition(new cMountPosition, -1);
    mountPoint->GetMountPosition(6)->SetActive(false);
    mountPoint->GetMountPosition(1)->SetMounted(true);
    mountPoint->GetMountPosition(4)->SetMounted(true);
    struct sCase
    {
        int32_t team;
        const char* free;
        bool firing;
    };
    // Nobody's: every active seat; the player's: the free ones; another's: no firing positions.
    const sCase cases[] = {{0, "6", true}, {1, "4", true}, {2, "4", false}};
    // Only the owner changes between rows, not the seats. So 6 for team 0 and 4 for team 1 come
    // from the rule and not from different riders.
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.team);
        house->SetTeam(c.team);
        ShowOnly(house);
        EXPECT_EQ(Text("SU_FreeRoom"), c.free);
        EXPECT_TRUE(Shown("SU_FreeRoom"));
        EXPECT_EQ(Shown("SU_FiringPosition"), c.firing);
        if (c.firing)
        {
            EXPECT_EQ(Text("SU_FiringPosition"), "2");
        }
    }
    // A building's bars are 11 high and scaled by the buildings' full health.
    EXPECT_EQ(m_Panel->GetSheetBar(3)->GetHeight(), 11.0f);
    EXPECT_FLOAT_EQ(m_Panel->GetSheetBar(3)->GetMax(), GetMaxValues().BuildingHP);
}

TEST_F(UnitSheetTest, TheSheetOpensForOneActorFollowsItsMessagesAndClosesForMore)
{
    cSoldierBase* rifleman = SoldierTemplate("Rifleman", 40, 60.0f);
    auto* soldier = Make<cSoldier>(rifleman);
    auto* other = Make<cSoldier>(rifleman);
    soldier->GetDamageReceiver()->GetBody()->SetHP(60.0f);
    EXPECT_FALSE(m_Panel->IsSheetShown());
    // Init hides the sheet's widgets, because no selection has been announced yet that would do
    // so.
    EXPECT_FALSE(Shown("SU_Name")) << "it starts hidden";
    ShowOnly(soldier);
    EXPECT_TRUE(Shown("SU_Name"));
    EXPECT_EQ(Text("SU_HP"), "60/60");
    EXPECT_EQ(m_Panel->GetSheetBar(3)->GetHeight(), 3.0f) << "infantry's bars";
    // Changing the health alone leaves the sheet as it is; it is the receiver's message that makes
    // it read the value again.
    soldier->GetDamageReceiver()->GetBody()->SetHP(12.0f);
    // The soldier already has 12 points, so a sheet that refreshed on any unit's message would
    // show "12/60" here.
    GetMessageManager()->Dispatch(other, int32_t(cDRSimple::GetClassDescriptor()->GetClassId()), 4);
    EXPECT_EQ(Text("SU_HP"), "60/60") << "another unit's change";
    GetMessageManager()->Dispatch(soldier, int32_t(cDRSimple::GetClassDescriptor()->GetClassId()), 4);
    EXPECT_EQ(Text("SU_HP"), "12/60");
    // The soldier stays selected and a second joins, so there is no single unit left to describe
    // and the sheet closes.
    Select({other});
    Refresh();
    EXPECT_FALSE(m_Panel->IsSheetShown());
    EXPECT_FALSE(Shown("SU_Name"));
    EXPECT_FALSE(Shown("SU_HP"));
}
} // namespace
