// Squad parameters: binding the level's actors by name, the team's computer player, the object group, the
// stored settings and the editor's value lists.
#include <memory>
#include <vector>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Source/Game/AI/tests/SquadTestSupport.h"
#include "TestSupport/ReflectedClassTable.h"

namespace
{
using SquadTest::cSquadTest;
using SquadTest::cTestPlayer;

// Places squad parameters and soldiers through the cSquadTest fixture, lets BindSquads gather the
// soldiers by squad name, and checks the outcome from both ends: the squad's unit count and the
// squad each unit's AI reports. A second group of checks sends parameters through inf text and
// back with the two helpers below; objects read that way belong to the caller, who holds them in a
// pointer that deletes through cObject. The last tests compare the reflected classes and the
// enumeration texts with fixed tables.
struct tDeleteSquadObject
{
    void operator()(cObject* object) const { delete object; }
};
using tSquadObjectPtr = std::unique_ptr<cObject, tDeleteSquadObject>;

// The object is written beneath the root of an empty file, so it becomes the root's first section,
// which is where ReadSquadText looks for it.
std::string WriteSquadText(cObject* object)
{
    cInfArchive archive;
    cInfFile file;
    cInfArchiveContext context{&archive, &file.GetRoot(), cInfArchiveContext::kWriting};
    archive.WriteNamed(context, object, cString());
    return file.WriteText().GetText();
}

// Reads the first section of the text only, and returns null if the text has no section at all.
// The caller owns the object returned.
cObject* ReadSquadText(const std::string& text)
{
    cInfFile file("Test.lvl", cString(text.c_str()));
    if (file.GetRoot().GetSectionCount() == 0)
        return nullptr;
    cInfArchive archive;
    cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    return archive.ReadRoot(context);
}

int32_t GroupCount(const char* name) { return cObjectGroups::GetInstance()->GetCount(cString(name)); }

TEST_F(cSquadTest, TwoParametersBindTheActorsOfTheirNamesAndTheComputerPlayersTacticalAI)
{
    // Member puts soldiers into team 2 unless a team is passed, so this is the computer player
    // that the squads of this test are expected to find.
    cTestPlayer* player = AddPlayer(2);
    cSquadParams* alpha = PlaceParams("Alpha", 0);
    cSquadParams* bravo = PlaceParams("Bravo", 0);
    cSquadParams* lower = PlaceParams("alpha", 0);
    cSoldier* a1 = Member("Alpha", {10.0f, 10.0f, 0.0f});
    cSoldier* a2 = Member("Alpha", {12.0f, 10.0f, 0.0f});
    cSoldier* b1 = Member("Bravo", {20.0f, 10.0f, 0.0f});
    // A soldier without a squad name, placed to show that binding leaves him out of both squads.
    cSoldier* none = Member("", {30.0f, 10.0f, 0.0f});
    BindSquads();

    cAISquadObject* squadA = alpha->GetSquad();
    cAISquadObject* squadB = bravo->GetSquad();
    ASSERT_NE(squadA, nullptr);
    ASSERT_NE(squadB, nullptr);
    EXPECT_TRUE(squadA->GetLocked());
    EXPECT_EQ(squadA->GetSquadParams(), alpha);
    EXPECT_EQ(squadA->GetUnitCount(false), 2);
    EXPECT_TRUE(squadA->HasUnit(a1) && squadA->HasUnit(a2));
    EXPECT_EQ(squadB->GetUnitCount(false), 1);
    EXPECT_EQ(AI(b1)->GetSquad(), static_cast<cAISquad*>(squadB));
    EXPECT_EQ(AI(none)->GetSquad(), nullptr);
    // The team of the members, and that team's computer player.
    EXPECT_EQ(alpha->GetTeam(), 2);
    EXPECT_EQ(squadA->GetTacticalAIObject(), static_cast<cReferencedObject*>(player));
    // The object group bears the squad's name and counts its members: a1 and a2 here.
    EXPECT_EQ(GroupCount("Alpha"), 2);
    // A name that differs by the case of a letter is another squad: empty, without a side of its own.
    ASSERT_NE(lower->GetSquad(), nullptr);
    // The team comes from the members. With nobody to take it from it stays 0, and so no computer
    // player is found for this squad either.
    EXPECT_EQ(lower->GetSquad()->GetUnitCount(false), 0);
    EXPECT_EQ(lower->GetTeam(), 0);
    EXPECT_EQ(lower->GetSquad()->GetTacticalAIObject(), nullptr);

    // Binding happens once: a later message 1 changes nothing.
    cSoldier* late = Member("Alpha", {14.0f, 10.0f, 0.0f});
    // The new soldier has the right name and stands near the others, yet the count stays at 2
    // because alpha has already bound its units.
    BindSquads();
    EXPECT_EQ(squadA->GetUnitCount(false), 2);
    // A unit leaving the squad leaves the group.
    AI(a1)->SetSquad(nullptr);
    // Of the two grouped units only a2 is left. The late soldier was never bound, so he doesn't
    // make up the number.
    EXPECT_EQ(GroupCount("Alpha"), 1);
    // An actor renamed later finds its squad through the finder installed by the computer players;
    // without one it goes to no squad.
    late->SetSquadName(cString("Alpha"));
    EXPECT_EQ(AI(late)->GetSquad(), nullptr);

    // The parameters' behaviours reach the members' effective behaviours.
    alpha->SetFiringBehavior(0);
    // The check uses a2 because a1 has left the squad by now and would no longer take its
    // behaviours from alpha. The value 6 is "At Will" in the mount list tested at the end.
    alpha->SetMountBehavior(6);
    EXPECT_EQ(a2->GetEffectiveFiringBehavior(), 0);
    EXPECT_EQ(a2->GetEffectiveMountBehavior(), 6);
}

// The second parameters are placed after the first have bound. The next BindSquads therefore
// leaves the first alone and binds only the second, which pulls the soldier out of his old squad:
// a unit's AI holds one squad at a time, so the first count falls from 1 to 0.
TEST_F(cSquadTest, TheSecondParametersOfOneNameTakeTheUnitsOver)
{
    AddPlayer(2);
    cSquadParams* first = PlaceParams("Alpha", 0);
    cSoldier* a = Member("Alpha", {10.0f, 10.0f, 0.0f});
    BindSquads();
    ASSERT_EQ(first->GetSquad()->GetUnitCount(false), 1);
    cSquadParams* second = PlaceParams("Alpha", 0);
    BindSquads();
    EXPECT_EQ(first->GetSquad()->GetUnitCount(false), 0);
    ASSERT_NE(second->GetSquad(), nullptr);
    EXPECT_EQ(AI(a)->GetSquad(), static_cast<cAISquad*>(second->GetSquad()));
}

// Every join and leave used to bind all members' listeners anew, leaving the old ones dead in the router:
// records in the square of the squad. Binding twice (the second releases the members first) keeps them in
// proportion to the members, and the members still speak for the squad.
TEST_F(cSquadTest, BindingALargeSquadTwiceLeavesListenerRecordsInProportionToItsMembers)
{
    AddPlayer(2);
    cSquadParams* params = PlaceParams("Crowd", 0);
    // Large enough to tell the two kinds of growth apart: the limit below is 24 * 80 = 1920
    // records, while one record for each pair of members would already make 80 * 80 = 6400.
    constexpr int32_t kMembers = 80;
    std::vector<cSoldier*> members;
    // Rows of ten, 2 apart, so that no two soldiers share a place: the last, i = 79, stands at x =
    // 10 + 9 * 2 = 28 and y = 10 + 7 * 2 = 24.
    for (int32_t i = 0; i < kMembers; ++i)
        members.push_back(Member("Crowd", {10.0f + float(i % 10) * 2.0f, 10.0f + float(i / 10) * 2.0f, 0.0f}));
    // Taken once the soldiers are placed, so that the difference measures the binding and not the
    // records that came with the units themselves.
    const int32_t before = GetMessageManager()->GetRecordCount();
    BindSquads();
    // Called directly, since a second BindSquads would do nothing for parameters that are already
    // bound.
    params->BindUnits(nullptr);
    cAISquadObject* squad = params->GetSquad();
    ASSERT_NE(squad, nullptr);
    ASSERT_EQ(squad->GetUnitCount(true), kMembers);
    EXPECT_LT(GetMessageManager()->GetRecordCount() - before, 24 * kMembers);
    // Drops whatever was heard during the binding, so that the count below belongs to the one
    // message sent next.
    m_Heard.Clear();
    Say(members.back(), kUAIMsgEnemyVisible, nullptr);
    // Exactly one: none would mean that the rebinding lost the member's listener, two that the
    // listener of the first binding still answers.
    EXPECT_EQ(m_Heard.Count(kSquadMsgEnemySeen), 1);
}

// No player is added, so team 1 has no computer player. The squad still forms and takes its team
// from its member; only the tactical AI and the object group depend on the player.
TEST_F(cSquadTest, UnitsOfATeamWithoutComputerPlayerJoinWithoutTacticalAIOrGroup)
{
    cSquadParams* params = PlaceParams("Alpha", 0);
    Member("Alpha", {10.0f, 10.0f, 0.0f}, 1);
    BindSquads();
    cAISquadObject* squad = params->GetSquad();
    ASSERT_NE(squad, nullptr);
    EXPECT_EQ(squad->GetUnitCount(false), 1);
    EXPECT_EQ(params->GetTeam(), 1);
    EXPECT_EQ(squad->GetTacticalAIObject(), nullptr);
    EXPECT_EQ(GroupCount("Alpha"), 0);
}

TEST_F(cSquadTest, DeletingTheParametersDeletesTheSquadAndAnEarlierDeadSquadIsNotDeletedTwice)
{
    cSquadParams* params = PlaceParams("Alpha", 0);
    cSoldier* a = Member("Alpha", {10.0f, 10.0f, 0.0f});
    BindSquads();
    // A tObjectRef turns null when its object is deleted, so it can show the squad's end where a
    // plain pointer would dangle.
    tObjectRef<cSquad> squad(params->GetSquad());
    ASSERT_NE(squad.Get(), nullptr);
    delete params;
    // The fixture's list still has an entry for the parameters just deleted; it has to be empty
    // before the next ones are placed and bound.
    m_Params.clear();
    EXPECT_EQ(squad.Get(), nullptr);
    // The soldier outlives his squad and must not keep pointing at it.
    EXPECT_EQ(AI(a)->GetSquad(), nullptr);

    cSquadParams* other = PlaceParams("Bravo", 0);
    BindSquads();
    // The reverse order: the squad goes before its parameters. They must then report null, or
    // their own deletion would delete the squad a second time.
    delete other->GetSquad();
    EXPECT_EQ(other->GetSquad(), nullptr);
}

TEST_F(cSquadTest, AllNineteenSettingsAreReadFromALevelAndWrittenBackTheSame)
{
    // Each value differs from the default listed in the class table further down, so a setting
    // that isn't read can't pass unnoticed. FiringBehavior, for example, is 1 here and 3 by
    // default. The fractions are exact in binary, which keeps rounding out of the comparison.
    const std::string text = "[: cSquadParams]\r\n{\r\n"
                             "\tSquadName = \"Alpha One\"\r\n\tFiringBehavior = 1\r\n\tMovementBehavior = 2\r\n"
                             "\tMountBehavior = 5\r\n\tMountTargetPreference = 2\r\n\tSyncTargetsBehavior = 2\r\n"
                             "\tDestroyEmptyBehavior = 3\r\n\tUnmountBehavior = 3\r\n\tRetreatTrigger = 4\r\n"
                             "\tRetreatTriggerParam = 0.25\r\n\tRetreatTarget = 2\r\n\tRetreatTargetSquad = \"Bravo\"\r\n"
                             "\tRetreatTargetPos = 10.5, 20, 1.5\r\n\tRetreatStyle = 3\r\n\tRetreatStyleParam = 2.5\r\n"
                             "\tHelpTrigger = 3\r\n\tHelpTriggerParam = 0.75\r\n\tHelperSquad = \"Charlie\"\r\n"
                             "\tHelpTarget = 1\r\n}\r\n";
    tSquadObjectPtr read(ReadSquadText(text));
    auto* params = dynamic_cast<cSquadParams*>(read.get());
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->GetSquadName(), cString("Alpha One"));
    EXPECT_EQ(params->GetFiringBehavior(), 1);
    EXPECT_EQ(params->GetMovementBehavior(), 2);
    EXPECT_EQ(params->GetMountBehavior(), 5);
    EXPECT_EQ(params->GetMountTargetPreference(), 2);
    EXPECT_EQ(params->GetSyncTargetsBehavior(), 2);
    EXPECT_EQ(params->GetDestroyEmptyBehavior(), 3);
    EXPECT_EQ(params->GetUnmountBehavior(), 3);
    EXPECT_EQ(params->GetRetreatTrigger(), 4);
    EXPECT_FLOAT_EQ(params->GetRetreatTriggerParam(), 0.25f);
    EXPECT_EQ(params->GetRetreatTarget(), 2);
    EXPECT_EQ(params->GetRetreatTargetSquad(), cString("Bravo"));
    EXPECT_EQ(params->GetRetreatTargetPos(), (tVec3{10.5f, 20.0f, 1.5f}));
    EXPECT_EQ(params->GetRetreatStyle(), 3);
    EXPECT_FLOAT_EQ(params->GetRetreatStyleParam(), 2.5f);
    EXPECT_EQ(params->GetHelpTrigger(), 3);
    EXPECT_FLOAT_EQ(params->GetHelpTriggerParam(), 0.75f);
    EXPECT_EQ(params->GetHelperSquad(), cString("Charlie"));
    EXPECT_EQ(params->GetHelpTarget(), 1);
    const std::string written = WriteSquadText(params);
    // Gone first, so that the copy read back may take its id again.
    read.reset();
    tSquadObjectPtr again(ReadSquadText(written));
    ASSERT_NE(again, nullptr);
    // Compares text with text, so a setting that changes on its way through a second reading and
    // writing shows up without being named here.
    EXPECT_EQ(WriteSquadText(again.get()), written);
    // Two texts that both lost a setting would still be equal. Finding the helper squad's name
    // proves that the settings were written at all.
    EXPECT_NE(written.find("Charlie"), std::string::npos) << written;
}

// A row gives a class's name, its base and its properties, each with its type, the text of its
// default and its attributes. The properties stand in the order in which the class must list them,
// so a new one belongs at its proper place in the row, not simply at the end.
TEST(SquadClassesTest, EachClassHasItsBaseItsPropertiesInOrderAndItsDefaults)
{
    using QvTest::tReflectedClass;
    constexpr int32_t I = kPropertyInt;
    constexpr int32_t F = kPropertyFloat;
    constexpr int32_t S = kPropertyString;
    // Marks the integer properties that offer a value list; plain integers such as UnmountMode
    // carry no attribute.
    const std::vector<int32_t> E = {kAttributeEnumeration};
    const tReflectedClass kClasses[] = {
        {"cSquad", "cReferencedObject", true, {{"TacticalAI", kPropertyObjectRef, "NULL", {}}, {"Units", kPropertyObjectRefList, "", {}}}},
        {"cAISquad", "cSquad", true, {
            {"MessageType", I, "0 - \"Enemy Seen\"", E},
            {"Locked", kPropertyBool, "false", {}},
            {"Params", kPropertyObjectRef, "NULL", {}},
            {"Task", kPropertyObjectRef, "NULL", {}},
            {"StateFlags", kPropertyObjectPtr, "cFlags", {}},
        }},
        {"cSquadParamsBase", "cQVEntityBase", true, {}},
        {"cSquadParams", "cQVEntity", true, {
            {"SquadName", S, "UNDEFINED", {}},
            {"FiringBehavior", I, "3 - Undefined", E},
            {"MovementBehavior", I, "3 - Undefined", E},
            {"MountBehavior", I, "0 - Undefined", E},
            {"MountTargetPreference", I, "0 - Undefined", E},
            {"SyncTargetsBehavior", I, "0 - Undefined", E},
            {"DestroyEmptyBehavior", I, "0 - Undefined", E},
            {"UnmountBehavior", I, "0 - Undefined", E},
            {"RetreatTrigger", I, "5 - Never", E},
            {"RetreatTriggerParam", F, "0.0000", {}},
            {"RetreatTarget", I, "0 - Undefined", E},
            {"RetreatTargetSquad", S, "", {}},
            {"RetreatTargetPos", kPropertyVec3, "0,0,0", {}},
            {"RetreatStyle", I, "2 - Flee - Fire", E},
            {"RetreatStyleParam", F, "1.0000", {}},
            {"HelpTrigger", I, "5 - Never", E},
            {"HelpTriggerParam", F, "0.0000", {}},
            {"HelperSquad", S, "", {}},
            {"HelpTarget", I, "3 - Enemy Position", E},
        }},
        {"cUAIUnmounterBase", "cReferencedObject", true, {{"CriticalHit", F, "0.7000", {}}}},
        {"cUAIUnmounter", "cReferencedObject", true, {{"UnmountMode", I, "0", {}}, {"OldHP", F, "0.0000", {}}}},
    };
    for (const tReflectedClass& row : kClasses)
        QvTest::ExpectReflectedClass(row);
}

// An entry reads "#value;label|". The value stands apart from the position: the mount list has no
// 3, and the movement styles run 0, 2, 3, 1. Numbering the entries by position would change the
// meaning of stored settings.
TEST(SquadClassesTest, TheValueListsKeepTheirOrderAndGaps)
{
    struct Case
    {
        // Makes a new attribute on each call; whoever calls it must release the result.
        cAttribute* (*make)();
        const char* text;
    };
    const Case kCases[] = {
        {&SquadEnums::NewMountBehavior,
         "#0;0 - Undefined|#1;1 - Never|#2;2 - When Enemy Seen|#4;4 - When Outnumbered|#5;5 - When Injured|#6;6 - At Will|"},
        {&SquadEnums::NewMovementStyle, "#0;0 - None|#2;2 - Crawl|#3;3 - Walk|#1;1 - Run|"},
        {&SquadEnums::NewRetreatTrigger,
         "#0;0 - Undefined|#1;1 - Enemy Detected|#2;2 - Detected|#3;3 - Combat|#4;4 - Loss|#5;5 - Never|"},
        {&SquadEnums::NewHelpTarget,
         "#0;0 - Undefined|#1;1 - Call Position (Dont Merge)|#2;2 - Caller Position (Merge)|#3;3 - Enemy Position|"},
        {&SquadEnums::NewRetreatStyle, "#0;0 - Undefined|#1;1 - Flee - Dont Fire|#2;2 - Flee - Fire|#3;3 - Retreat|"},
    };
    for (const Case& c : kCases) {
        cAttribute* attribute = c.make();
        auto* enumeration = dynamic_cast<cEnumAttribute*>(attribute);
        ASSERT_NE(enumeration, nullptr);
        EXPECT_EQ(std::string(enumeration->GetEnumText(nullptr).GetText()), c.text);
        // Released only after the comparison, because the enumeration pointer refers to the same
        // object.
        attribute->Release();
    }
    // The two triggers have lists of their own class.
    cAttribute* retreat = SquadEnums::NewRetreatTrigger();
    cAttribute* help = SquadEnums::NewHelpTrigger();
    // typeid on the dereferenced pointers compares the classes of the objects themselves; on the
    // pointers it would see cAttribute* twice.
    EXPECT_NE(typeid(*retreat), typeid(*help));
    retreat->Release();
    help->Release();
}
} // namespace
