// The saved sight's text: written and read back to the last bit, refused whole when it does not read.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "Source/Game/Terrain/SightState.h"

namespace
{
// Values chosen to expose a loose round trip: a repeated id and unsorted lists, 0.1 and 1.0e-7,
// which have no exact binary form, and negative counters. The second actor keeps its defaults
// apart from its id and its verdict.
tSavedSight TwoActors()
{
    tSavedSight sight;
    sight.Moved = {0x18600002u, 0x18600002u, 0x19000000u};
    sight.Watched = {0x19000000u, 0x18600002u};
    sight.Spotters = {0x18600002u};
    sight.Dirty = {0x19000000u};
    tSavedSightActor seen;
    seen.Id = 0x18600002u;
    seen.FireModifier = 1.5f;
    seen.FireModifierCounter = 3;
    seen.Visible = -1;
    seen.ModelVisible = false;
    seen.FOWRangeInnerRadius = 0.1f;
    seen.FOWPrevTeam = 2;
    seen.SightPosition = tVec3(12.25f, -3.0f, 1.0e-7f);
    seen.SightPositionFixed = true;
    seen.Entered = true;
    seen.Detection.Visible = 1;
    seen.Detection.FireModifierCounter = -2;
    seen.SpotterId = 0x19000000u;
    seen.Detection.SpotState = 7;
    tSavedSightActor looker;
    looker.Id = 0x19000000u;
    looker.Detection.Visible = 0;
    sight.Actors = {seen, looker};
    return sight;
}

// Compares two actors by the text each gives when written alone. Text can't show a field the
// writer leaves out, so several fields are compared directly as well.
void ExpectSameActor(const tSavedSightActor& a, const tSavedSightActor& b)
{
    // Copied into a std::string, since the cString that holds the text is gone at the end of the
    // statement.
    const std::string first = WriteSightState(tSavedSight{{}, {}, {}, {}, {a}}).GetText();
    EXPECT_EQ(WriteSightState(tSavedSight{{}, {}, {}, {}, {b}}).GetText(), first);
    // Compared as bits, so a value that differs only in its last digit fails.
    EXPECT_EQ(std::bit_cast<uint32_t>(a.SightPosition.z), std::bit_cast<uint32_t>(b.SightPosition.z));
    EXPECT_EQ(a.Detection.Visible, b.Detection.Visible);
    EXPECT_EQ(a.SpotterId, b.SpotterId);
    EXPECT_EQ(a.Visible, b.Visible);
    EXPECT_EQ(a.ModelVisible, b.ModelVisible);
}
} // namespace

TEST(SightState, TheListsInTheirOrderAndEveryActorsRecordsReadBackAsWritten)
{
    const tSavedSight written = TwoActors();
    const cString text = WriteSightState(written);
    tSavedSight read;
    ASSERT_TRUE(ReadSightState(text, read)) << text.GetText();
    EXPECT_EQ(read.Moved, written.Moved);
    EXPECT_EQ(read.Watched, written.Watched);
    EXPECT_EQ(read.Spotters, written.Spotters);
    EXPECT_EQ(read.Dirty, written.Dirty);
    ASSERT_EQ(read.Actors.size(), 2u);
    ExpectSameActor(read.Actors[0], written.Actors[0]);
    ExpectSameActor(read.Actors[1], written.Actors[1]);
    // Writing what was read must give the same text again, which also covers fields not compared
    // above.
    EXPECT_EQ(std::string(WriteSightState(read).GetText()), text.GetText());
}

TEST(SightState, TextThatIsNoSavedSightIsRefusedAndChangesNothing)
{
    const std::string good = WriteSightState(TwoActors()).GetText();
    // Changes the first match only. If the text to replace is missing, the test fails here, so a
    // case can't go on quietly with the good text.
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // The first actor's words follow the tag, the four lists (each its count and ids) and the actors' count.
    const size_t fieldsAt = 13;
    // Rebuilds the good text word by word, split at single spaces, with the word at the index
    // exchanged. After the last word, start lies one past the size and the loop ends.
    const auto field = [&good](size_t index, const std::string& word) {
        std::string text;
        size_t n = 0;
        size_t start = 0;
        while (start <= good.size())
        {
            size_t end = good.find(' ', start);
            if (end == std::string::npos)
                end = good.size();
            text += (text.empty() ? "" : " ") + (n == index ? word : good.substr(start, end - start));
            ++n;
            start = end + 1;
        }
        return text;
    };
    // Most cases spoil one rule and leave the rest of the text good. 03fc00000 has the value of
    // the valid 3fc00000 and is refused for its length; 7f800000 is infinity; 4b800000 is 2^24 =
    // 16777216, just over the limit. As a signed 32-bit number, ffffffff is -1.
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"another tag", replaced("sight1", "sight2")},
        {"cut off", good.substr(0, good.rfind(' '))},
        {"a word past the end", good + " 0"},
        {"a list longer than the words left", replaced("sight1 3", "sight1 7fffffff")},
        {"a count below zero", replaced("sight1 3", "sight1 ffffffff")},
        {"a word that is no hex number", field(fieldsAt + 2, "1.5")},
        {"a word of nine digits", field(fieldsAt + 2, "03fc00000")},
        {"a float that is not finite", field(fieldsAt + 2, "7f800000")},
        {"a float beyond 10^7", field(fieldsAt + 2, "4b800000")},
        {"a flag other than 0 or 1", field(fieldsAt + 7, "2")},
        {"a verdict other than -1, 0 or 1", field(fieldsAt + 29, "2")},
    };
    for (const auto& c : cases)
    {
        // The target starts out filled, so a refused read that had cleared or overwritten part of
        // it would show in the text written afterwards.
        tSavedSight sight = TwoActors();
        EXPECT_FALSE(ReadSightState(cString(c.text.c_str()), sight)) << c.what << ": " << c.text;
        EXPECT_EQ(std::string(WriteSightState(sight).GetText()), good) << c.what;
    }
    // The fields the cases change are the ones they name.
    tSavedSight sight;
    // 3fc00000 is 1.5 as float bits. Accepting a valid word at the same offset shows that the
    // cases above fail for their value and not for their place.
    ASSERT_TRUE(ReadSightState(cString(field(fieldsAt + 2, "3fc00000").c_str()), sight));
    EXPECT_EQ(sight.Actors[0].FireModifier, 1.5f);
    ASSERT_TRUE(ReadSightState(cString(field(fieldsAt + 7, "0").c_str()), sight));
    EXPECT_FALSE(sight.Actors[0].InvalidSightPos);
    // The first actor was written with a verdict of 1, so reading 0 proves that offset 29 is this
    // field.
    ASSERT_TRUE(ReadSightState(cString(field(fieldsAt + 29, "0").c_str()), sight));
    EXPECT_EQ(sight.Actors[0].Detection.Visible, 0);
}
