/*
 * Checks the selection manager by what it leaves behind: members of the named object groups, icon
 * names on the actors, change messages and spoken replies. The fixture installs an icon recorder,
 * an input state and a sound seam as globals, then makes four actors and the manager, and takes
 * them down in roughly the reverse order. The object groups belong to a singleton that outlives a
 * test, so they are emptied before and after each one. Tests select units, set or recall numbered
 * groups, and move the "AnimLogic" clock by hand where time matters.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/InputState.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/UI/SelectionManager.h"
#include "Source/UI/UnitStateIcons.h"

namespace
{
// Keeps the icon names each actor's row shows.
class cRecordingIcons final : public cActorOverlayMaker
{
public:
    cUnitStateIcons* NewStateIcons() override { return new cUnitStateIcons; }
    void DeleteStateIcons(cUnitStateIcons* icons) override
    {
        // The entry goes before the object does. A later icon row could get the same address and
        // would otherwise start with the old names.
        shown.erase(icons);
        delete icons;
    }
    void AddStateIcon(cUnitStateIcons* icons, const cString& name) override { shown[icons].insert(name.GetText()); }
    void RemoveStateIcons(cUnitStateIcons* icons, const cString& prefix) override
    {
        std::set<std::string>& names = shown[icons];
        // rfind with position 0 matches only at the start, so this removes the names that begin
        // with the prefix. erase returns the next iterator, which keeps the loop valid while the
        // set shrinks.
        for (auto it = names.begin(); it != names.end();)
            it = it->rfind(prefix.GetText(), 0) == 0 ? names.erase(it) : std::next(it);
    }
    // Names are kept as a set for each icon row, so the order of adding does not matter and an
    // icon added twice counts once.
    std::map<cUnitStateIcons*, std::set<std::string>> shown;
};

// Counts the manager's SelectionChanged.
class cChangeCounter : public cReferencedObject
{
public:
    cChangeCounter()
    {
        // Listens by the manager's class id and not to one particular object, so the counter needs
        // no pointer to a manager.
        GetMessageManager()->AddListener(cMessageListener::Make<&cChangeCounter::OnChanged>(
            this, cMessageListener::kFilterType, nullptr, int32_t(cSelectionManager::GetClassDescriptor()->GetClassId()),
            cSelectionManager::kMsgSelectionChanged));
    }
    // The listener holds a pointer to this object. Counters are made and dropped inside a loop
    // below, so one left registered would be called after its death.
    ~cChangeCounter() override { GetMessageManager()->RemoveListeners(this, MessageCallback<&cChangeCounter::OnChanged>()); }
    void OnChanged(cRoutedMessage*) { ++count; }
    int count = 0;
};

class SelectionManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The seams come first, so whatever the actors and the manager ask of them while being
        // built reaches the fixture's own objects.
        SetActorOverlayMaker(&m_Icons);
        SetInputQuery(&m_Input);
        SetGameSound(&m_Sound);
        ClearGroups();
        for (int i = 0; i < 4; ++i)
            m_Units.push_back(std::make_unique<cActorEntity>());
        m_Manager = std::make_unique<cSelectionManager>();
    }
    void TearDown() override
    {
        // The manager goes before the groups are emptied, so it does not react to that. The groups
        // are emptied before the actors die, so they hold no dead members, and the actors go while
        // the icon recorder is still installed.
        m_Manager.reset();
        ClearGroups();
        m_Units.clear();
        SetGameSound(nullptr);
        SetInputQuery(nullptr);
        SetActorOverlayMaker(nullptr);
    }
    static void ClearGroups()
    {
        cObjectGroups::GetInstance()->Clear(cString("Selection"));
        for (int32_t i = 0; i < cSelectionManager::kGroupCount; ++i)
            cObjectGroups::GetInstance()->Clear(cSelectionManager::GroupName(i));
    }
    static bool InGroup(const char* name, cEntity* entity)
    {
        // A group nobody has filled may not exist; that counts as not being a member.
        const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString(name));
        return group != nullptr && group->GetMembers().Contains(entity);
    }
    // Looking up an actor without recorded icons adds an empty set, so a unit in no group compares
    // equal to {}.
    std::set<std::string>& IconsOf(int unit) { return m_Icons.shown[m_Units[size_t(unit)]->GetStateIcons()]; }
    cActorEntity* Unit(int i) { return m_Units[size_t(i)].get(); }
    // Selects with the team check on, which freshly made actors pass. Each call clears first, so
    // the result does not depend on what was selected before.
    void SelectOnly(std::initializer_list<int> units)
    {
        m_Manager->ClearSelection();
        for (int i : units)
            m_Manager->Select(Unit(i), true);
    }
    static void AdvanceAnimLogic(float seconds)
    {
        // Moves only the "AnimLogic" clock, so tests about the recall window do not wait for real
        // time.
        GetTimeManager()->FindOrCreateDomain(cString(kAnimLogicDomain))->Update(seconds);
    }

    cRecordingIcons m_Icons;
    cInputState m_Input;
    cGameSoundSeam m_Sound;
    std::vector<std::unique_ptr<cActorEntity>> m_Units;
    std::unique_ptr<cSelectionManager> m_Manager;
};

// The rule's steps in order: the first that refuses decides, so each row breaks one step only.
TEST_F(SelectionManagerTest, TheSelectionRuleRefusesAtItsFirstFailingStep)
{
    struct sCase
    {
        const char* what;
        bool selectable;
        int32_t team;
        bool checkTeam;
        bool controlDisabled;
        bool selected;
    };
    const sCase cases[] = {
        {"own, selectable", true, 0, true, false, true},
        {"not selectable", false, 0, true, false, false},
        {"another team, team checked", true, 1, true, false, false},
        {"another team, a single click", true, 1, false, false, true},
        {"control disabled", true, 0, true, true, false},
        {"not selectable, another team unchecked", false, 1, false, false, false},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        cActorEntity unit;
        unit.SetSelectable(c.selectable);
        unit.SetTeam(c.team);
        unit.SetControlDisabled(c.controlDisabled);
        m_Manager->Select(&unit, c.checkTeam);
        EXPECT_EQ(m_Manager->IsSelected(&unit), c.selected);
        // The unit lives for one row only, so it must leave the selection before it goes out of
        // scope.
        m_Manager->ClearSelection();
    }
    // Already selected: the second offer adds nothing and announces nothing.
    cChangeCounter changes;
    // The first call enters the unit and announces it, the second finds it already selected: one
    // message, not two.
    m_Manager->Select(Unit(0), true);
    m_Manager->Select(Unit(0), true);
    EXPECT_EQ(changes.count, 1);
}

TEST_F(SelectionManagerTest, AClickWithoutShiftSelectsAloneAndWithShiftToggles)
{
    cActorEntity enemy;
    enemy.SetTeam(1);
    m_Manager->SelectByClick(Unit(0));
    m_Manager->SelectByClick(&enemy);
    EXPECT_TRUE(m_Manager->IsSelected(&enemy)) << "a click alone may take a unit of another team";
    EXPECT_FALSE(m_Manager->IsSelected(Unit(0)));
    m_Input.KeyDown(cSelectionManager::kShiftKey);
    m_Manager->SelectByClick(Unit(1));
    m_Manager->SelectByClick(Unit(2));
    cActorEntity second;
    second.SetTeam(1);
    m_Manager->SelectByClick(&second);
    EXPECT_TRUE(m_Manager->IsSelected(Unit(1)));
    EXPECT_TRUE(m_Manager->IsSelected(Unit(2)));
    EXPECT_FALSE(m_Manager->IsSelected(&second)) << "with Shift another team's unit is refused";
    m_Manager->SelectByClick(Unit(1));
    EXPECT_FALSE(m_Manager->IsSelected(Unit(1))) << "Shift on a selected unit takes it away";
    m_Input.KeyUp(cSelectionManager::kShiftKey);
    // On empty ground: nothing stays selected, and the reply is still asked for every click.
    m_Manager->SelectByClick(nullptr);
    EXPECT_EQ(cObjectGroups::GetInstance()->GetCount(cString("Selection")), 0);
    // One reply for each SelectByClick call: two without Shift, four with it and one on empty
    // ground make 7. The refused unit and the one taken away count too.
    EXPECT_EQ(m_Sound.spokenSelections.GetCount(), 7);
}

// A unit set to group 3 and then to group 5 is only in group 5 and shows only its icon; the others of
// group 3 keep theirs.
TEST_F(SelectionManagerTest, AUnitSetToGroupThreeThenFiveIsOnlyInFiveWithFivesIcon)
{
    SelectOnly({0, 1});
    m_Manager->SetSelectionGroup(3);
    EXPECT_EQ(IconsOf(0), (std::set<std::string>{"SelectionGroup3"}));
    SelectOnly({0});
    // Unit 0 is still in group 3 here. Setting group 5 has to take it out of there and replace its
    // icon, while unit 1, not selected now, is left as it was.
    m_Manager->SetSelectionGroup(5);
    const struct
    {
        int unit;
        bool inThree;
        bool inFive;
        std::set<std::string> icons;
    } expected[] = {
        {0, false, true, {"SelectionGroup5"}},
        {1, true, false, {"SelectionGroup3"}},
        {2, false, false, {}},
    };
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.unit);
        EXPECT_EQ(InGroup("SelectionGroup3", Unit(e.unit)), e.inThree);
        EXPECT_EQ(InGroup("SelectionGroup5", Unit(e.unit)), e.inFive);
        EXPECT_EQ(IconsOf(e.unit), e.icons);
    }
    // Setting group 3 anew empties it first: its old member loses the icon.
    SelectOnly({2});
    m_Manager->SetSelectionGroup(3);
    EXPECT_TRUE(IconsOf(1).empty());
    EXPECT_FALSE(InGroup("SelectionGroup3", Unit(1)));
    EXPECT_EQ(IconsOf(2), (std::set<std::string>{"SelectionGroup3"}));
}

TEST_F(SelectionManagerTest, RecallingAGroupReplacesAddsAndAnAllSelectedGroupAddedGoesAway)
{
    SelectOnly({0, 1});
    m_Manager->SetSelectionGroup(2);
    SelectOnly({3});
    // With false the group is added to what is selected: 3 stays, 0 and 1 join.
    m_Manager->RecallSelectionGroup(2, false);
    EXPECT_TRUE(m_Manager->IsSelected(Unit(0)) && m_Manager->IsSelected(Unit(1)) && m_Manager->IsSelected(Unit(3)));
    // Moves past the 1.0 s window. Without this, the next recall of the same group would count as
    // a camera jump and leave the selection alone.
    AdvanceAnimLogic(2.0f);
    // The same call as before, but now the whole group is already selected, so its members are
    // taken out and unit 3 stays.
    m_Manager->RecallSelectionGroup(2, false);
    EXPECT_FALSE(m_Manager->IsSelected(Unit(0)) || m_Manager->IsSelected(Unit(1)));
    EXPECT_TRUE(m_Manager->IsSelected(Unit(3)));
    AdvanceAnimLogic(2.0f);
    // With true the group replaces the selection, so unit 3 goes.
    m_Manager->RecallSelectionGroup(2, true);
    EXPECT_TRUE(m_Manager->IsSelected(Unit(0)) && m_Manager->IsSelected(Unit(1)));
    EXPECT_FALSE(m_Manager->IsSelected(Unit(3)));
}

// A second recall of the same group within 1.0 s of "AnimLogic" time leaves the selection alone (the camera
// goes to the group instead); later, or after another group, it selects again.
TEST_F(SelectionManagerTest, OnlyTheSameGroupRecalledAgainWithinOneSecondJumps)
{
    SelectOnly({2});
    m_Manager->SetSelectionGroup(1);
    SelectOnly({0, 1});
    m_Manager->SetSelectionGroup(4);
    // Each wait is counted from the step before, not from the start. In the fifth step 0.1 s is
    // well inside the window, but the last recall was of group 1, so group 4 is selected again and
    // only the sixth step jumps.
    const struct
    {
        const char* what;
        int32_t group;
        float wait;
        bool jumps;
    } steps[] = {
        {"the first recall", 4, 0.0f, false},
        {"again at 0.95 s", 4, 0.95f, true},
        {"again at 1.05 s", 4, 1.05f, false},
        {"another group between", 1, 0.1f, false},
        {"back to the first", 4, 0.1f, false},
        {"and once more", 4, 0.1f, true},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        AdvanceAnimLogic(step.wait);
        // Made anew for each step, so it counts the messages of this one recall.
        cChangeCounter changes;
        m_Manager->RecallSelectionGroup(step.group, true);
        // No message at all means a jump. Steps that recall group 4 while its units are already
        // selected must still announce a change, since replacing takes them out and puts them
        // back.
        EXPECT_EQ(changes.count == 0, step.jumps);
    }
}

// Eleven records, the selection first, also when every group is empty; they read back into the groups.
TEST_F(SelectionManagerTest, ASaveHoldsElevenRecordsThatRebuildTheGroups)
{
    m_Manager->PrepareSave();
    cSelectionManager::cSelectonsForSave& records = m_Manager->GetSaveRecords();
    ASSERT_EQ(records.GetRecordCount(), 11);
    for (int32_t i = 0; i < 11; ++i)
    {
        auto* record = dynamic_cast<cSelectionManager::cSelectonForSave*>(records.GetRecordAt(i));
        ASSERT_NE(record, nullptr);
        // Record 0 is the selection and record i is group i - 1, so the last one, record 10, is
        // "SelectionGroup9".
        EXPECT_EQ(std::string(record->GetSelectorName().GetText()),
                  i == 0 ? std::string("Selection") : "SelectionGroup" + std::to_string(i - 1));
        EXPECT_EQ(record->GetMemberCount(), 0);
    }
    SelectOnly({0, 1, 2});
    m_Manager->SetSelectionGroup(3);
    SelectOnly({1});
    // Preparing again replaces the records: 11, not 22. Group 3 keeps its three units although the
    // selection has shrunk to unit 1.
    m_Manager->PrepareSave();
    ASSERT_EQ(records.GetRecordCount(), 11);
    // Empties the groups and the recorded icons, so whatever is found afterwards was put there by
    // the restore alone.
    ClearGroups();
    m_Icons.shown.clear();
    m_Manager->RestoreSelections();
    EXPECT_TRUE(m_Manager->IsSelected(Unit(1)));
    EXPECT_FALSE(m_Manager->IsSelected(Unit(0)));
    for (int unit : {0, 1, 2})
    {
        EXPECT_TRUE(InGroup("SelectionGroup3", Unit(unit)));
        EXPECT_EQ(IconsOf(unit), (std::set<std::string>{"SelectionGroup3"}));
    }
}

// A loaded save is outside input: records of other groups, and members that are no actors, are left out.
TEST_F(SelectionManagerTest, RestoringRebuildsOnlyItsOwnGroupsAndOnlyActors)
{
    cQVEntity notAnActor;
    cSelectionManager::cSelectonsForSave records;
    // One name that is not the manager's, one that is, and one just past the last group,
    // "SelectionGroup9". Each record carries an actor, an entity that is no actor, and a null
    // member.
    for (const char* name : {"Entities", "SelectionGroup7", "SelectionGroup10"})
    {
        auto* record = new cSelectionManager::cSelectonForSave;
        record->SetSelectorName(cString(name));
        record->InsertMemberAt(Unit(0), 0);
        record->InsertMemberAt(&notAnActor, 1);
        record->InsertMemberAt(nullptr, 2);
        records.InsertRecord(record, records.GetRecordCount());
    }
    // Offered at the front, where it would shift the others; the count shows that it was not taken
    // in.
    records.InsertRecord(new cSelectionManager(), 0);
    EXPECT_EQ(records.GetRecordCount(), 3) << "a record of another class is refused";
    m_Manager->RestoreSelectionsFrom(records);
    EXPECT_FALSE(InGroup("Entities", Unit(0)));
    EXPECT_FALSE(InGroup("SelectionGroup10", Unit(0)));
    EXPECT_TRUE(InGroup("SelectionGroup7", Unit(0)));
    EXPECT_FALSE(InGroup("SelectionGroup7", &notAnActor));
    EXPECT_EQ(IconsOf(0), (std::set<std::string>{"SelectionGroup7"}));
}

TEST_F(SelectionManagerTest, EnteringAndLeavingTheSelectionTellsTheUnitAndAnnounces)
{
    cChangeCounter changes;
    m_Manager->Select(Unit(0), true);
    EXPECT_TRUE(Unit(0)->IsSelectedFlag());
    EXPECT_EQ(changes.count, 1);
    m_Manager->Deselect(Unit(0));
    EXPECT_FALSE(Unit(0)->IsSelectedFlag());
    EXPECT_EQ(changes.count, 2);
    // A manager that is gone listens no more.
    m_Manager.reset();
    // Adds to the group directly, past the manager. The unit's flag is set by a manager that
    // listens to the group, so with none left it must stay false.
    cObjectGroups::GetInstance()->Add(cString("Selection"), Unit(1));
    EXPECT_FALSE(Unit(1)->IsSelectedFlag());
}
} // namespace
