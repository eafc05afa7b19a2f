/*
 * Checks what is told when an objective changes state and how the list finds objectives by name. A
 * change goes two ways: to the player, as a message line and for a newly given objective a panel
 * text, and to listeners, as a routed message. The flag of SetState silences only the first way.
 * The constructor goes through the same steps for its first state, so listeners must exist before
 * the objective does.
 */
#include <gtest/gtest.h>

#include "Source/Game/Missions/Objectives.h"
#include "Source/Game/Missions/tests/MissionsTestSupport.h"

using namespace MissionsTest;

namespace
{
class ObjectivesTest : public cMissionsTest
{
};

struct sAnnouncementCase
{
    const char* name;
    int32_t type;
    // The state passed to the constructor; the next one goes through SetState with telling
    // switched on.
    int32_t first;
    int32_t second;
    std::vector<std::string> lines;
    // How many long texts reach the interface.
    int32_t panels;
};
} // namespace

TEST_F(ObjectivesTest, StateChangesAreToldByTypeAndState)
{
    // The states are 0 not given, 1 given, 2 completed, 3 failed and 4 cancelled. An objective
    // that starts as completed is first told as new, and the equal second state adds no line. A
    // hidden one is told only when completed, and the unknown type 7 reads as secondary.
    const std::vector<sAnnouncementCase> cases = {
        {"primary not given, then given", kObjectivePrimary, 0, 1, {"#iNEW_PRIMARY_OBJECTIVE#: #c128,255,128#Take"}, 1},
        {"primary completed at once",
         kObjectivePrimary,
         2,
         2,
         {"#iNEW_PRIMARY_OBJECTIVE#: #c128,255,128#Take", "#iPRIMARY_OBJECTIVE_COMPLETED# Take"},
         1},
        {"secondary given, then failed",
         kObjectiveSecondary,
         1,
         3,
         {"#iNEW_SECONDARY_OBJECTIVE#: #c128,255,128#Take", "#c255,0,0##iSECONDARY_OBJECTIVE_FAILED# Take"},
         1},
        {"primary cancelled", kObjectivePrimary, 1, 4,
         {"#iNEW_PRIMARY_OBJECTIVE#: #c128,255,128#Take", "#iPRIMARY_OBJECTIVE_CANCELLED# Take"}, 1},
        {"hidden failed", kObjectiveHidden, 1, 3, {}, 0},
        {"hidden cancelled", kObjectiveHidden, 0, 4, {}, 0},
        {"hidden completed", kObjectiveHidden, 1, 2, {"#iHIDDEN_OBJECTIVE_COMPLETED# Take"}, 0},
        {"unknown type given", 7, 1, 2, {"#iNEW_SECONDARY_OBJECTIVE#: #c128,255,128#Take"}, 1},
    };
    for (const sAnnouncementCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Interface.messageLines.SetCount(0);
        m_Interface.objectiveTexts.SetCount(0);
        // Has a long text, without which no panel would appear in any row.
        cObjective objective(c.type, "Take", "Take the bridge", c.first, false);
        objective.SetState(c.second, true);
        EXPECT_EQ(Lines(), c.lines);
        EXPECT_EQ(m_Interface.objectiveTexts.GetCount(), c.panels);
        EXPECT_EQ(objective.GetState(), c.second);
    }
}

TEST_F(ObjectivesTest, AnEqualStateIsNeitherToldNorAnnounced)
{
    cHeard heard(int32_t(cObjective::GetClassDescriptor()->GetClassId()), 0);
    cObjective objective(kObjectivePrimary, "Take", "", 1, false);
    ASSERT_EQ(heard.senders.size(), 1u); // the first state is always announced
    // Equal to the current state, so neither the message count nor the lines may grow.
    objective.SetState(1, true);
    EXPECT_EQ(heard.senders.size(), 1u);
    EXPECT_EQ(Lines().size(), 1u);
    objective.SetState(2, false); // not told, still announced
    EXPECT_EQ(heard.senders.size(), 2u);
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_EQ(heard.senders.back(), &objective);
    EXPECT_TRUE(m_Interface.objectiveTexts.IsEmpty()); // no long text, no panel
}

TEST_F(ObjectivesTest, NamesReachTheFirstOfTheirBucketAndRemovalKeepsTheOrder)
{
    // Hears one message for each Add, also when the name is already in use.
    cHeard added(int32_t(cObjectives::GetClassDescriptor()->GetClassId()), 0);
    cObjectives objectives;
    EXPECT_EQ(objectives.Find("Bridge"), nullptr); // nothing was ever inserted
    auto* first = new cObjective(kObjectivePrimary, "A", "", 0, false);
    auto* second = new cObjective(kObjectivePrimary, "B", "", 0, false);
    auto* other = new cObjective(kObjectiveSecondary, "C", "", 0, false);
    objectives.Add("Bridge", first);
    objectives.Add("Bridge", second);
    objectives.Add("Hill", other);
    EXPECT_EQ(added.senders.size(), 3u);
    EXPECT_EQ(objectives.GetCount(), 3);
    // Two objectives share the name, and the one added first is found until it is removed; then
    // the second takes its place.
    EXPECT_EQ(objectives.Find("Bridge"), first);
    EXPECT_EQ(objectives.Find("bridge"), nullptr); // names match byte for byte
    EXPECT_EQ(first->GetName(), cString("Bridge"));

    // From here on the test compares only the other two pointers and no longer touches the removed
    // objective.
    objectives.RemoveAt(0);
    EXPECT_EQ(objectives.GetCount(), 2);
    EXPECT_EQ(objectives.GetAt(0), second);
    EXPECT_EQ(objectives.GetAt(1), other);
    EXPECT_EQ(objectives.Find("Bridge"), second);
    // The list has closed up, so index 1 is now the "Hill" objective.
    objectives.RemoveAt(1);
    EXPECT_EQ(objectives.Find("Hill"), nullptr);
    objectives.RemoveAt(5); // outside the list
    EXPECT_EQ(objectives.GetCount(), 1);
}

TEST_F(ObjectivesTest, AStateReadThroughReflectionIsTold)
{
    cObjective objective;
    cProperty* state = cObjective::GetClassDescriptor()->FindProperty("State");
    ASSERT_NE(state, nullptr);
    // Set before the state, because the line is built from the short description at the moment the
    // state changes.
    objective.SetShortDescription("Hold");
    // Writing through the property must act like a told SetState, not just store the number.
    state->SetInt(&objective, 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"#iNEW_PRIMARY_OBJECTIVE#: #c128,255,128#Hold"}));
    EXPECT_TRUE(objective.GetShown());
}
