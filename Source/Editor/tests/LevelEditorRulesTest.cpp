// The level editor's small rules, as tables: the sides a level may have, where a rescale puts the old
// content, the number a rescale field reads, the save warning's clock and the "Last save" line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Source/Editor/Frame/LevelEditorRules.h"

// A side must be 64n + 1 with n at least 1: 65 passes, while 1 (n = 0) and -63 (n = -1) do not.
// 1025 is still accepted; 1089, the next of the form, is too large. The form of both sides is
// judged before the size, so 2048 x 1089 reports the form.
TEST(LevelEditorRules, ALevelSideIsSixtyFourNPlusOneAndNoMoreThanTheWorldBuilds)
{
    const struct
    {
        int64_t width, length;
        eLevelSideCheck check;
    } cases[] = {
        {257, 129, eLevelSideCheck::Accepted},    {65, 65, eLevelSideCheck::Accepted},
        {1025, 1025, eLevelSideCheck::Accepted},  {256, 257, eLevelSideCheck::NotOfTheForm},
        {257, 256, eLevelSideCheck::NotOfTheForm}, {33, 257, eLevelSideCheck::NotOfTheForm},
        {1, 257, eLevelSideCheck::NotOfTheForm},   {257, 1, eLevelSideCheck::NotOfTheForm},
        {-63, 257, eLevelSideCheck::NotOfTheForm}, {0, 0, eLevelSideCheck::NotOfTheForm},
        {1089, 257, eLevelSideCheck::TooLarge},    {257, 2049, eLevelSideCheck::TooLarge},
        {2048, 1089, eLevelSideCheck::NotOfTheForm},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.length));
        EXPECT_EQ(CheckLevelSize(c.width, c.length), c.check);
    }
    EXPECT_STREQ(LevelSizeMessage(eLevelSideCheck::NotOfTheForm), "Invalid level size! Must be n*64+1!");
    EXPECT_STRNE(LevelSizeMessage(eLevelSideCheck::TooLarge), "");
    // An accepted size has an empty message, not a null one: EXPECT_STREQ tells the two apart.
    EXPECT_STREQ(LevelSizeMessage(eLevelSideCheck::Accepted), "");
}

// Anchors 0 to 8 run row by row over a 3 x 3 grid. The offset is a share of new minus old size: in
// x the whole for the left column, half for the middle, none for the right; in y none for the top
// row, half, then the whole. Anchor 3 from 257 to 513 gives 256 and 128. Outside the grid both
// axes take the whole difference.
TEST(LevelEditorRules, TheAnchorPlacesTheOldContentInTheNewArea)
{
    const struct
    {
        int32_t anchor;
        tVec2 newSize, oldSize, offset;
    } cases[] = {
        {4, {513, 257}, {257, 257}, {128, 0}},    // centre
        {0, {513, 257}, {257, 257}, {256, 0}},    // top left
        {2, {513, 257}, {257, 257}, {0, 0}},      // top right
        {1, {513, 513}, {257, 257}, {128, 0}},    // top middle
        {3, {513, 513}, {257, 257}, {256, 128}},  // middle left
        {5, {513, 513}, {257, 257}, {0, 128}},    // middle right
        {6, {513, 513}, {257, 257}, {256, 256}},  // bottom left
        {7, {513, 513}, {257, 257}, {128, 256}},  // bottom middle
        {8, {513, 257}, {513, 513}, {0, -256}},   // bottom right, shrinking
        {9, {513, 513}, {257, 257}, {256, 256}},  // no anchor
        {-1, {257, 513}, {257, 257}, {0, 256}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.anchor);
        const tVec2 offset = RescaleOffset(c.anchor, c.newSize, c.oldSize);
        EXPECT_EQ(offset.x, c.offset.x);
        EXPECT_EQ(offset.y, c.offset.y);
    }
}

// Leading blanks and one sign are taken, then digits up to the first other character; a sign apart
// from its digits, as in "- 5", reads as 0. Numbers past 32 bits stop at the nearest limit instead
// of wrapping.
TEST(LevelEditorRules, AFieldReadsTheNumberAtItsStart)
{
    const struct
    {
        const char* text;
        int64_t value;
    } cases[] = {
        {"513", 513},   {"  -12x", -12},        {"+7", 7},   {"abc", 0},          {"", 0},
        {" 1 2", 1},    {"99999999999", 2147483647}, {"-99999999999", -2147483648LL}, {"- 5", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadLeadingNumber(c.text), c.value) << '"' << c.text << '"';
}

// A tick a second: the prompt falls due as the time passes each whole period, and never without a period.
TEST(LevelEditorRules, TheSaveWarningFallsDueOncePerPeriod)
{
    const struct
    {
        float period;
        std::vector<int32_t> due;
    } cases[] = {
        {300.0f, {300, 600, 900}},
        {100.0f, {100, 200, 300, 400, 500, 600, 700, 800, 900}},
        {0.0f, {}},
        {-5.0f, {}},
        {std::numeric_limits<float>::quiet_NaN(), {}},
        {std::numeric_limits<float>::infinity(), {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.period);
        float time = 0.0f;
        std::vector<int32_t> due;
        for (int32_t second = 1; second <= 901; ++second)
            if (AdvanceSaveWarning(time, 1.0f, c.period))
                due.push_back(second);
        EXPECT_EQ(due, c.due);
        // The clock runs on even when the period is unusable. Adding 1.0 is exact in a float at
        // this size, so plain equality holds.
        EXPECT_EQ(time, 901.0f);
    }
}

// Seconds are cut, not rounded (99.5 reads 1:39), minutes run past 59 without hours, and a
// negative time shows 0:00. Below 100 seconds the line is white; from there the even seconds
// listed are red and the odd ones white, until 161, odd yet red, shows the blinking over.
TEST(LevelEditorRules, TheLastSaveLineCountsMinutesAndBlinksBeforeItTurnsRed)
{
    const struct
    {
        float seconds;
        const char* text;
        uint32_t colour;
    } cases[] = {
        {0.0f, "Last save: 0:00", kLastSaveWhite},   {59.9f, "Last save: 0:59", kLastSaveWhite},
        {99.5f, "Last save: 1:39", kLastSaveWhite},  {100.0f, "Last save: 1:40", kLastSaveRed},
        {101.0f, "Last save: 1:41", kLastSaveWhite}, {158.0f, "Last save: 2:38", kLastSaveRed},
        {159.0f, "Last save: 2:39", kLastSaveWhite}, {160.0f, "Last save: 2:40", kLastSaveRed},
        {161.0f, "Last save: 2:41", kLastSaveRed},   {3600.0f, "Last save: 60:00", kLastSaveRed},
        {-3.0f, "Last save: 0:00", kLastSaveWhite},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(LastSaveText(c.seconds), c.text);
        EXPECT_EQ(LastSaveColour(c.seconds), c.colour);
    }
}
