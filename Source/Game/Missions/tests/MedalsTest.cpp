/*
 * Checks the medals units win, held in sets by owner inside a database. Award finds or creates the
 * owner's set and adds a medal unless that level already gave one. FindSet works from an index of
 * owners that must stay in step with the list of sets, so the tests change the list by inserting,
 * removing, renaming and loading, then look owners up again.
 */
#include <gtest/gtest.h>

#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Source/Game/Missions/Medals.h"
#include "Source/Game/Missions/tests/MissionsTestSupport.h"

using namespace MissionsTest;

namespace
{
class MedalsTest : public cMissionsTest
{
protected:
    // Makes a set on the heap for InsertSet to take; its owner is set before it enters a database.
    static cMedalSet* Set(const char* owner)
    {
        auto* set = new cMedalSet;
        set->SetOwner(owner);
        return set;
    }
};
} // namespace

TEST_F(MedalsTest, TheClassesCarryTheirPropertiesInOrder)
{
    const struct
    {
        cClassDescriptor* descriptor;
        std::vector<const char*> names;
    } cases[] = {
        {cMedal::GetClassDescriptor(), {"Level", "LargeImage", "SmallImage"}},
        {cMedalSet::GetClassDescriptor(), {"Owner", "Medals"}},
        {cMedalDatabase::GetClassDescriptor(), {"Medals"}},
    };
    for (const auto& c : cases)
    {
        const tArray<cString>& all = c.descriptor->GetAllPropertyNames();
        ASSERT_EQ(all.GetCount(), int32_t(c.names.size())) << c.descriptor->GetName().GetText();
        for (int32_t i = 0; i < all.GetCount(); ++i)
            EXPECT_EQ(all[i], cString(c.names[size_t(i)]));
        EXPECT_TRUE(c.descriptor->IsCreatable());
    }
}

TEST_F(MedalsTest, OwnersAreFoundExactlyAndTheFirstIndexedWins)
{
    cMedalDatabase medals;
    cMedalSet* first = Set("Tank_1");
    cMedalSet* second = Set("Tank_1");
    medals.InsertSet(first, -1);
    // Inserting at 0 moves the first set to position 1, yet the lookup still returns it: the order
    // of indexing decides, not the position in the list.
    medals.InsertSet(second, 0);
    EXPECT_EQ(medals.GetSet(0), second);
    EXPECT_EQ(medals.FindSet("Tank_1"), first);
    EXPECT_EQ(medals.FindSet("tank_1"), nullptr);
    EXPECT_EQ(medals.FindSet("TANK_1"), nullptr);
    EXPECT_EQ(medals.FindSet(""), nullptr);

    // Removing the set found leaves the other one of the owner.
    medals.RemoveSetAt(1);
    EXPECT_EQ(medals.FindSet("Tank_1"), second);
    medals.RemoveSetAt(0);
    EXPECT_EQ(medals.FindSet("Tank_1"), nullptr);
    EXPECT_EQ(medals.GetSetCount(), 0);
}

TEST_F(MedalsTest, AUnitWinsOneMedalPerLevel)
{
    cMedalDatabase medals;
    ASSERT_NE(medals.Award("Rifleman_3", "Bridge", "large1.tga", "small1.tga"), nullptr);
    // A higher definition in the same level gives nothing more; another level a second medal.
    EXPECT_EQ(medals.Award("Rifleman_3", "Bridge", "large2.tga", "small2.tga"), nullptr);
    // Level names are compared with their case, so "bridge" is a different level from "Bridge" and
    // earns its own medal. With "Village" that makes three medals, all in the one set.
    EXPECT_NE(medals.Award("Rifleman_3", "bridge", "large2.tga", "small2.tga"), nullptr);
    cMedal* second = medals.Award("Rifleman_3", "Village", "large2.tga", "small2.tga");
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(medals.GetSetCount(), 1);
    cMedalSet* set = medals.FindSet("Rifleman_3");
    ASSERT_EQ(set->GetMedalCount(), 3);
    EXPECT_EQ(set->GetMedal(0)->GetLargeImage(), cString("large1.tga"));
    EXPECT_EQ(set->GetMedal(2), second);
    EXPECT_EQ(second->GetSmallImage(), cString("small2.tga"));
}

// Filed anew under the new owner (kept under the old one, a unit renamed would never find its medals and
// another unit taking the old name would find them).
TEST_F(MedalsTest, ASetWhoseOwnerChangesIsFoundUnderItsNewOwner)
{
    cMedalDatabase medals;
    cMedalSet* set = Set("Old");
    medals.InsertSet(set, -1);
    // The set is already in the database here, so the change of owner has to reach the index as
    // well.
    set->SetOwner("New");
    EXPECT_EQ(medals.FindSet("New"), set);
    EXPECT_EQ(medals.FindSet("Old"), nullptr);
    // The removal must clear the entry under the new name, or the lookup would return a set that
    // is no longer in the list.
    medals.RemoveSetAt(0);
    EXPECT_EQ(medals.FindSet("New"), nullptr);
    // Outside a database the owner only changes.
    cMedalSet alone;
    alone.SetOwner("X");
    EXPECT_EQ(alone.GetOwner(), cString("X"));
}

TEST_F(MedalsTest, ASetsMedalsInsertAndRemoveByIndex)
{
    cMedalSet set;
    const char* levels[] = {"A", "B", "C"};
    for (const char* level : levels)
    {
        auto* medal = new cMedal;
        medal->SetLevel(level);
        set.InsertMedal(medal, -1);
    }
    auto* front = new cMedal;
    front->SetLevel("Front");
    set.InsertMedal(front, 0);
    // The list is Front, A, B, C at this point, so index 2 takes out B.
    set.RemoveMedalAt(2);
    // An index past the end is ignored, and three medals remain.
    set.RemoveMedalAt(7);
    ASSERT_EQ(set.GetMedalCount(), 3);
    EXPECT_EQ(set.GetMedal(0)->GetLevel(), cString("Front"));
    EXPECT_EQ(set.GetMedal(1)->GetLevel(), cString("A"));
    EXPECT_EQ(set.GetMedal(2)->GetLevel(), cString("C"));
}

TEST_F(MedalsTest, ALoadedDatabaseIndexesItsSetsAgain)
{
    cMedalDatabase saved;
    saved.Award("Tank_1", "Bridge", "l.tga", "s.tga");
    saved.Award("Gun_2", "Bridge", "l.tga", "s.tga");
    saved.SaveToFile("medals.inf");

    cMedalDatabase loaded;
    ASSERT_TRUE(loaded.LoadFromFile("medals.inf"));
    ASSERT_EQ(loaded.GetSetCount(), 2);
    ASSERT_NE(loaded.FindSet("Gun_2"), nullptr);
    // The lookup must return the loaded database's own set, in the saved order: Tank_1 at 0, Gun_2
    // at 1. Comparing pointers shows that the index was rebuilt over the loaded sets.
    EXPECT_EQ(loaded.FindSet("Gun_2"), loaded.GetSet(1));
    ASSERT_EQ(loaded.FindSet("Tank_1")->GetMedalCount(), 1);
    EXPECT_EQ(loaded.FindSet("Tank_1")->GetMedal(0)->GetLevel(), cString("Bridge"));
}
