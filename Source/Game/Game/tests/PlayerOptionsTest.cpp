/*
 * Checks the typed access to the player's profile: integer keys with default and range, texts,
 * progress flags and the game password. Most tests write through the game's functions and then
 * compare both what is read back and what the profile really holds, since a reader may replace a
 * stored value without rewriting it. Several keys point at the same profile entry with different
 * rules, so the order of writes within a test matters. The password tests also handle the key file
 * that lies beside the profile.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/tests/GameTestSupport.h"

namespace
{
using PlayerOptionsTest = GameTest::cGameTest;

// What a key is expected to say. The key is held by reference, so the real object is examined and
// not a copy.
struct IntCase
{
    const sProfileIntKey& key;
    const char* section;
    const char* name;
    int32_t fallback;
    int32_t low;
    int32_t high;
};

// One entry may have several keys: Options/ScrollSpeed is read with default 100 and range 50 to
// 150, but also with default 8 and range 0 to 15. INT32_MIN to INT32_MAX means that no value is
// out of range.
const IntCase kIntCases[] = {
    {ProfileKeys::kDifficulty, "Options", "Difficulty", 1, 0, 2},
    {ProfileKeys::kShadows, "Options", "Shadows", 1, 0, 1},
    {ProfileKeys::kDynamicDecals, "Options", "DynamicDecals", 1, 0, 1},
    {ProfileKeys::kFog, "Options", "Fog", 1, 0, 1},
    {ProfileKeys::kTextureDetail, "Options", "TextureDetail", 2, 0, 2},
    {ProfileKeys::kModelDetail, "Options", "ModelDetail", 2, 0, 2},
    {ProfileKeys::kParticleDetail, "Options", "ParticleDetail", 2, 0, 2},
    {ProfileKeys::kHints, "Options", "Hints", 1, 0, 1},
    {ProfileKeys::kToolTips, "Options", "ToolTips", 1, 0, 1},
    {ProfileKeys::kToolTipsDelay, "Options", "ToolTipsDelay", 0, INT32_MIN, INT32_MAX},
    {ProfileKeys::kDisplayRanges, "Options", "DisplayRanges", 1, 0, 1},
    {ProfileKeys::kRollSpeed, "Options", "RollSpeed", 100, 50, 150},
    {ProfileKeys::kScrollSpeed, "Options", "ScrollSpeed", 100, 50, 150},
    {ProfileKeys::kRollSpeedAtPlay, "Options", "RollSpeed", 100, 50, 150},
    {ProfileKeys::kScrollSpeedAtPlay, "Options", "ScrollSpeed", 100, 50, 150},
    {ProfileKeys::kScrollSpeedGeneralScale, "Options", "ScrollSpeed", 8, 0, 15},
    {ProfileKeys::kInvertYAxis, "Options", "InvertYAxis", 0, 0, 1},
    {ProfileKeys::kResolution, "Options", "Resolution", 2, 0, 4},
    {ProfileKeys::kBrightness, "Options", "Brightness", 8, 0, 15},
    {ProfileKeys::kColorDepth, "Options", "ColorDepth", 1, 0, 1},
    {ProfileKeys::kSwapLeftRight, "Options", "SwapLeftRight", 0, 0, 1},
    {ProfileKeys::kMouseSensitivity, "Options", "MouseSensitivity", 8, 0, 15},
    {ProfileKeys::kMasterVolume, "Options", "MasterVolume", 255, 0, 255},
    {ProfileKeys::kMusicVolume, "Options", "MusicVolume", 128, 0, 255},
    {ProfileKeys::kFXVolume, "Options", "FXVolume", 255, 0, 255},
    {ProfileKeys::kSpeechVolume, "Options", "SpeechVolume", 128, 0, 255},
    {ProfileKeys::kCurrentBrush, "Editor", "CurrentBrush", 0, INT32_MIN, INT32_MAX},
    {ProfileKeys::kCurrentModifier, "Editor", "CurrentModifier", 0, INT32_MIN, INT32_MAX},
    {ProfileKeys::kActualTool, "Editor", "ActualTool", 32018, INT32_MIN, INT32_MAX},
};

TEST_F(PlayerOptionsTest, EveryKeyHasItsSectionDefaultAndRangeAndAFreshProfileReadsTheDefault)
{
    for (const IntCase& c : kIntCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.key.section, c.section);
        EXPECT_STREQ(c.key.key, c.name);
        EXPECT_EQ(c.key.fallback, c.fallback);
        EXPECT_EQ(c.key.low, c.low);
        EXPECT_EQ(c.key.high, c.high);
        // No earlier row may have left a value that this key would accept in place of its default.
        EXPECT_EQ(ReadProfileInt(c.key), c.fallback);
        // Every value inside the range reads back as written.
        WriteProfileInt(c.key, c.high);
        EXPECT_EQ(ReadProfileInt(c.key), c.high);
        WriteProfileInt(c.key, c.low);
        EXPECT_EQ(ReadProfileInt(c.key), c.low);
        // Puts the default back for later keys on the same entry. After the scroll speed rows 100
        // is stored; kScrollSpeedGeneralScale then finds 100 outside 0 to 15 and still reads its
        // default of 8.
        WriteProfileInt(c.key, c.fallback);
    }
    EXPECT_EQ(ReadProfileText(ProfileKeys::kUserName), "Unnamed");
    EXPECT_EQ(ReadProfileText(ProfileKeys::kUserNameAtClientStart), "");
    EXPECT_EQ(ReadProfileText(ProfileKeys::kGameName), "");
    EXPECT_EQ(ReadProfileText(ProfileKeys::kPassword), "");
    EXPECT_EQ(ReadProfileText(ProfileKeys::kLevelFileName), "");
    // Without a stored value no flag is set, although stored flags are masked.
    EXPECT_EQ(ReadProgressFlags(), 0u);
}

TEST_F(PlayerOptionsTest, StoredValuesOutOfRangeReadAsTheirReaderKeepsThem)
{
    struct Case
    {
        const sProfileIntKey& key;
        int32_t stored;
        int32_t read;
    };
    // A value out of range is replaced by the key's default, not moved to the nearest bound:
    // difficulty 7 reads 1, not 2. Some readers check only one side or none, so the same kind of
    // error may also come back unchanged, as with model detail 5.
    const Case cases[] = {
        {ProfileKeys::kDifficulty, 7, 1},
        {ProfileKeys::kDifficulty, -1, 1},
        {ProfileKeys::kRollSpeed, 30, 100},
        {ProfileKeys::kScrollSpeed, 30, 100},
        // Above the range the controls screen keeps what it finds.
        {ProfileKeys::kScrollSpeed, 170, 170},
        // The play start applies it without the lower bound.
        {ProfileKeys::kRollSpeedAtPlay, 30, 30},
        {ProfileKeys::kScrollSpeedGeneralScale, 100, 8},
        {ProfileKeys::kResolution, 7, 2},
        {ProfileKeys::kBrightness, -1, 8},
        {ProfileKeys::kColorDepth, 2, 1},
        {ProfileKeys::kMouseSensitivity, 16, 8},
        {ProfileKeys::kTextureDetail, 3, 2},
        {ProfileKeys::kModelDetail, 5, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key.key) + " " + std::to_string(c.stored));
        WriteProfileInt(c.key, c.stored);
        EXPECT_EQ(ReadProfileInt(c.key), c.read);
        // Reading never rewrites the profile.
        EXPECT_EQ(Profile().GetInt(c.key.section, c.key.key, 0), c.stored);
    }
}

TEST_F(PlayerOptionsTest, ProgressFlagsAreStoredMaskedAndSetOneBitAtATime)
{
    // Scenario 3 is bit 3, the value 8.
    SetScenarioAvailable(3);
    EXPECT_EQ(ReadProgressFlags(), 1u << 3);
    // The profile holds the flags combined with the mask by exclusive or; applying the mask again
    // gives the flags back. Code that reads the entry directly has to do the same.
    EXPECT_EQ(uint32_t(Profile().GetInt("Game", "Flags", 0)), (1u << 3) ^ kProgressFlagsMask);
    // 31 and -1 are not accepted as scenario numbers. They leave the flags as they are, which also
    // avoids a shift by a negative count.
    SetScenarioAvailable(31);
    SetScenarioAvailable(-1);
    EXPECT_EQ(ReadProgressFlags(), 1u << 3);
    SetCampaignCompleted();
    // The second call must not switch the bit off again: the flag is set, not toggled.
    SetCampaignCompleted();
    EXPECT_EQ(ReadProgressFlags(), (1u << 3) | kCampaignCompletedFlag);
}

TEST_F(PlayerOptionsTest, TextsReadBackAsWritten)
{
    WriteProfileText(ProfileKeys::kUserName, "Red 7");
    EXPECT_EQ(ReadProfileText(ProfileKeys::kUserName), "Red 7");
    // Both keys read the same entry and differ only in the default they give when nothing is
    // stored.
    EXPECT_EQ(ReadProfileText(ProfileKeys::kUserNameAtClientStart), "Red 7");
}
} // namespace

namespace
{
using GamePasswordTest = GameTest::cGameTest;

TEST_F(GamePasswordTest, ThePasswordIsStoredProtectedAndReadBackPlain)
{
    // The write reports success, and everything below depends on it, so a failure ends the test
    // here.
    ASSERT_TRUE(WriteGamePassword("tiger 7"));
    const std::string stored = Profile().GetString("Multiplayer", "Password", "");
    // The prefix marks a protected value and tells the reader to open it; a value without it is
    // taken as plain text.
    EXPECT_EQ(stored.rfind("prot1:", 0), 0u) << stored;
    EXPECT_EQ(stored.find("tiger"), std::string::npos);
    EXPECT_EQ(ReadGamePassword(), "tiger 7");
    // Every write seals afresh.
    ASSERT_TRUE(WriteGamePassword("tiger 7"));
    // The same password gives a different stored text each time, so stored values cannot be
    // compared to find out whether two passwords are equal.
    EXPECT_NE(Profile().GetString("Multiplayer", "Password", ""), stored);
    EXPECT_EQ(ReadGamePassword(), "tiger 7");
    // The key is the user's alone.
    const std::filesystem::path key = std::filesystem::path(Profile().GetPath()).parent_path() / "user.key";
    ASSERT_TRUE(std::filesystem::exists(key));
    // The mask removes the bits that are not permissions. What remains must be exactly read and
    // write for the owner, with nothing for group or others.
    EXPECT_EQ(std::filesystem::status(key).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(GamePasswordTest, APlainValueIsTakenAsItIsAndADamagedOneReadsEmpty)
{
    Profile().WriteString("Multiplayer", "Password", "old plain");
    EXPECT_EQ(ReadGamePassword(), "old plain");
    ASSERT_TRUE(WriteGamePassword("secret"));
    std::string stored = Profile().GetString("Multiplayer", "Password", "");
    const struct
    {
        const char* name;
        // Each value breaks the protected form in another way. The changed byte turns a final '0'
        // into '1' and anything else into '0', so it always differs. Cutting to 20 characters
        // leaves the 6 of the prefix and 14 of the content.
        std::string value;
    } damaged[] = {{"a changed byte", stored.substr(0, stored.size() - 1) + (stored.back() == '0' ? "1" : "0")},
                   {"cut short", stored.substr(0, 20)},
                   {"not hexadecimal", "prot1:zz"},
                   {"nothing sealed", "prot1:"}};
    for (const auto& d : damaged)
    {
        // All of these are expected to begin with the prefix, so they must not fall back to being
        // taken as plain text.
        Profile().WriteString("Multiplayer", "Password", d.value);
        EXPECT_EQ(ReadGamePassword(), "") << d.name;
    }
    // Another user's key cannot open it.
    Profile().WriteString("Multiplayer", "Password", stored);
    const std::filesystem::path key = std::filesystem::path(Profile().GetPath()).parent_path() / "user.key";
    // The stored value is intact here; only the key it was sealed with is gone. The reader then
    // gives an empty password instead of failing.
    std::filesystem::remove(key);
    EXPECT_EQ(ReadGamePassword(), "");
    EXPECT_TRUE(WriteGamePassword(""));
    EXPECT_EQ(Profile().GetString("Multiplayer", "Password", "x"), "");
}
} // namespace
