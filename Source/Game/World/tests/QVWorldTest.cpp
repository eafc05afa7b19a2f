/*
 * Tests how a world is stored as text, which level sizes it accepts and how it takes its tuning
 * values from the settings. The storing tests go in a circle: a world is written to text, the text
 * is read into a second world, and the values are compared there. The settings tests work on the
 * settings object that GetSettings returns: a value put there before Initialise is kept, a missing
 * one gets its default, and the world then holds copies of the ones it needs itself.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Game/ConquerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/SoundMessageManager.h"
#include "Source/Game/Game/tests/GameTestSupport.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
using QVWorldTest = GameTest::cGameTest;

// The world's own stored properties, in the order they are written.
const char* const kStoredOrder[] = {
    "Size",           "ShortMissionDescription", "LongMissionDescription", "PlayerTeam",
    "AmbientColor",   "AmbientIntensity",        "DirLightColor",          "DirLightDirection",
    "DirLightIntensity", "GlobalFOWMultiplier",  "BorderWidth",            "ShadowMapTexture",
    "ShadowMapScale", "ShadowMapSpeed",          "SunActiveInEditor",      "DamageMultiplier",
    "BoundingModelMinZ", "BoundingModelMaxZ",    "ElapsedTime",            "AIRefreshFrequencyMultiplier",
    "SaveCounter",    "ShortInfo",               "MessagePanel",           "MiniMapAxisFlip",
    "MiniMapAxisNegX", "MiniMapAxisNegY",        "CountDownSecondsF",
};

// Writes the world under the root of an empty file held in memory, so the result starts with the
// world's own section and can be parsed again by cInfFile. The context only points at the archive
// and the file, which both have to live until the writing is done. The returned std::string is a
// copy, since the text object from WriteText ends with the statement.
std::string WriteWorld(cQVWorld& world)
{
    cInfFile written;
    cInfArchive archive;
    cInfArchiveContext context{&archive, &written.GetRoot(), cInfArchiveContext::kWriting};
    archive.WriteNamed(context, &world, "");
    return written.WriteText().GetText();
}

TEST_F(QVWorldTest, ThePropertiesAreWrittenInTheirOrderWithTheirDefaultsAndReadBack)
{
    cQVWorld world;
    const std::string text = WriteWorld(world);
    size_t previous = 0;
    for (const char* name : kStoredOrder)
    {
        // The tab before and the " = " after the name make it match a whole key, not a part of a
        // longer one or a section's head.
        const size_t at = text.find("\t" + std::string(name) + " = ");
        ASSERT_NE(at, std::string::npos) << name << "\n" << text;
        // Holds for the first name too, although previous starts at 0: the section's head stands
        // before the first key, so its position is above 0.
        EXPECT_GT(at, previous) << name;
        previous = at;
    }
    // The message type is not stored.
    EXPECT_EQ(text.find("MessageType"), std::string::npos);
    // Each line is matched up to its line end, so "BoundingModelMaxZ = 40" does not pass for a 400
    // or a 40.5.
    for (const char* line : {"\tSize = 0, 0\r\n", "\tPlayerTeam = 1\r\n", "\tAmbientColor = 255, 80, 80, 80\r\n",
                             "\tDirLightColor = 255, 255, 255, 255\r\n", "\tDirLightDirection = 1, 1, -1\r\n",
                             "\tShadowMapSpeed = 0.1, 0.1, 0.1\r\n", "\tBoundingModelMinZ = -20\r\n",
                             "\tBoundingModelMaxZ = 40\r\n", "\tCountDownSecondsF = -1\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;

    cQVWorld changed;
    changed.SetSize(tVec2(257.0f, 129.0f));
    changed.SetPlayerTeam(3);
    changed.SetShortMissionDescription("Hold the bridge");
    // The four bytes all differ (128, 16, 32, 48), so two swapped channels would show after the
    // reading, and the top bit is set, which a signed conversion on the way could spoil.
    changed.SetAmbientColor(0x80102030u);
    changed.SetDirLightDirection(tVec3(0.5f, -1.0f, -2.0f));
    changed.SetSunActiveInEditor(true);
    changed.SetSaveCounter(4);
    changed.SetMiniMapAxisNegY(true);
    changed.SetCountDownSecondsF(90.5f);
    cInfFile file("world.inf", cString(WriteWorld(changed).c_str()));
    cQVWorld read;
    cInfArchive archive;
    // Reading starts at the world's own section, the first under the root, while writing starts at
    // the root because WriteNamed adds the section itself.
    cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    archive.ReadObject(context, &read);
    EXPECT_EQ(read.GetSize().x, 257.0f);
    EXPECT_EQ(read.GetSize().y, 129.0f);
    EXPECT_EQ(read.GetPlayerTeam(), 3);
    EXPECT_EQ(read.GetShortMissionDescription(), "Hold the bridge");
    EXPECT_EQ(read.GetAmbientColor(), 0x80102030u);
    EXPECT_EQ(read.GetDirLightDirection().z, -2.0f);
    EXPECT_TRUE(read.GetSunActiveInEditor());
    EXPECT_EQ(read.GetSaveCounter(), 4);
    EXPECT_TRUE(read.GetMiniMapAxisNegY());
    // Left unset above while its neighbour was set, so the check fails if the two axis flags are
    // mixed up.
    EXPECT_FALSE(read.GetMiniMapAxisNegX());
    EXPECT_EQ(read.GetCountDownSecondsF(), 90.5f);
}

// Reads a world section's text into the world.
void ReadWorld(const std::string& text, cQVWorld& world)
{
    cInfFile file("world.inf", cString(text.c_str()));
    cInfArchive archive;
    cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    archive.ReadObject(context, &world);
}

TEST_F(QVWorldTest, TheVictoryRulesAndTheSoundMessagesAreStoredWithTheWorld)
{
    cQVWorld plain;
    const std::string defaults = WriteWorld(plain);
    // A missing object is still written, as a section with the class NULL, while the sound
    // messages are there in a world nobody has changed.
    EXPECT_NE(defaults.find("[ConquerOptions : NULL]"), std::string::npos) << defaults;
    EXPECT_NE(defaults.find("[SoundMessages : cSoundMessageManager]"), std::string::npos) << defaults;

    cQVWorld changed;
    auto* options = new cConquerOptions();
    options->SetOption(2);
    options->SetHQNum(3);
    options->SetTime(600.0f);
    changed.SetConquerOptions(options);
    changed.GetSoundMessages()->AddMessage("Hold the bridge", "speech/hold.wav");
    changed.GetSoundMessages()->GetMessage(0)->SetPassedTime(1.5f);
    const std::string text = WriteWorld(changed);
    // Object sections follow the keys, in the order of their properties.
    const size_t conquer = text.find("[ConquerOptions : cConquerOptions]");
    const size_t messages = text.find("[SoundMessages : cSoundMessageManager]");
    ASSERT_NE(conquer, std::string::npos) << text;
    ASSERT_NE(messages, std::string::npos) << text;
    // A missing key fails here as well: find then gives npos, the largest size_t, which is not
    // below conquer.
    EXPECT_LT(text.find("\tCountDownSecondsF = "), conquer);
    EXPECT_LT(conquer, messages);

    cQVWorld read;
    // Only shows that a new world has a manager before anything is read. After the reading the
    // manager is fetched again, so the checks hold whether the reading fills this one or puts
    // another in its place.
    cSoundMessageManager* first = read.GetSoundMessages();
    ASSERT_NE(first, nullptr);
    ReadWorld(text, read);
    ASSERT_NE(read.GetConquerOptions(), nullptr);
    EXPECT_EQ(read.GetConquerOptions()->GetOption(), 2);
    EXPECT_EQ(read.GetConquerOptions()->GetHQNum(), 3);
    EXPECT_EQ(read.GetConquerOptions()->GetTime(), 600.0f);
    ASSERT_NE(read.GetSoundMessages(), nullptr);
    ASSERT_EQ(read.GetSoundMessages()->GetMessageCount(), 1);
    const cSoundMessageManager::cSoundMessage* message = read.GetSoundMessages()->GetMessage(0);
    EXPECT_EQ(message->GetText(), "Hold the bridge");
    EXPECT_EQ(message->GetSoundFileName(), "speech/hold.wav");
    EXPECT_EQ(message->GetPassedTime(), 1.5f);

    // A level without victory rules leaves the world without them.
    cQVWorld none;
    ReadWorld(defaults, none);
    EXPECT_EQ(none.GetConquerOptions(), nullptr);
    EXPECT_NE(none.GetSoundMessages(), nullptr);
}

TEST_F(QVWorldTest, ALevelSizeNoMapCouldHaveIsReportedAndNotApplied)
{
    std::string output;
    void* previous = nullptr;
    // The sink writes into the local string, so it has to be put back before the test returns,
    // together with its old context. Use EXPECT and not ASSERT up to that point: a failed ASSERT
    // returns at once and would leave the sink pointing at a dead string.
    const Platform::DebugOutputSink old = Platform::SetDebugOutputSink(
        [](const char* text, void* context) { *static_cast<std::string*>(context) += text; }, &output, &previous);
    // Each side may be at most 1025: 1025 passes, 1026 does not, and 1025.5 is refused and not cut
    // down to 1025. The limit is on the side and not on the area, as 16384 by 2 shows: its 32768
    // cells are far fewer than the 1050625 of the accepted 1025 by 1025.
    const struct
    {
        const char* size;
        bool applied;
    } cases[] = {
        {"33, 17", true},
        {"1025, 1025", true},
        {"-3, 129", false},
        {"5, 100000", false},
        {"100000, 100000", false},
        {"1026, 129", false},
        {"129, 1025.5", false},
        {"16384, 2", false},
    };
    for (const auto& c : cases)
    {
        output.clear();
        cQVWorld world;
        // No case uses 9 as its width, so a width still at 9 after the reading means that the size
        // was refused.
        world.SetSize(tVec2(9.0f, 9.0f));
        ReadWorld(std::string("[World : cQVWorld]\r\n{\r\n\tSize = ") + c.size + "\r\n}\r\n", world);
        EXPECT_EQ(world.GetSize().x != 9.0f, c.applied) << c.size;
        EXPECT_EQ(output.find("cQVWorld: the level size") != std::string::npos, !c.applied) << c.size << output;
        if (!c.applied)
        {
            EXPECT_EQ(world.GetSize().y, 9.0f) << c.size;
        }
    }
    cQVWorld world;
    // NaN compares false with every number, so a check that only asks whether a side is too small
    // or too large would let it through. The other side is a valid 5 in both calls; the zeros
    // below show that a refused size is not applied by halves.
    world.SetSize(tVec2(std::numeric_limits<float>::quiet_NaN(), 5.0f));
    world.SetSize(tVec2(5.0f, std::numeric_limits<float>::infinity()));
    EXPECT_EQ(world.GetSize().x, 0.0f);
    EXPECT_EQ(world.GetSize().y, 0.0f);
    Platform::SetDebugOutputSink(old, previous);
}

TEST_F(QVWorldTest, TheMessageTypesAreOfferedWithTheirNumbers)
{
    EXPECT_STREQ(kQVWorldMessageTypesText,
                 "#3;3 - Group Died|#4;4 - MessagePanel: OK Pressed|#5;5 - MessagePanel: Speech Finished|");
    EXPECT_FALSE(cQVWorld::GetClassDescriptor()->IsCreatable());
}

struct NumberCase
{
    const char* section;
    const char* key;
    float fallback;
    int32_t view;
};

// The defaults and views are written out again on purpose of comparison, so a change in
// WorldSettings.h fails here until it is repeated. DefaultGameSpeed is registered by Initialise
// too but has no handle in that header; DetectionDuration is absent because it is not registered.
const NumberCase kNumbers[] = {
    {"Interface/Ingame", "RelativeHPBarWidth", 0.6f, kSettingDeveloper},
    {"Interface/Ingame", "RelativeHPBarHeight", 0.08f, kSettingDeveloper},
    {"Interface/Ingame", "HPBarZOffsetMultiplier", 1.05f, kSettingDeveloper},
    {"Interface/Ingame", "HPBarZOffset", 0.0f, kSettingDeveloper},
    {"Interface/Ingame", "RelativeStateIconSize", 0.2f, kSettingDeveloper},
    {"Interface/Ingame", "RelativeStateIconGap", 0.04f, kSettingDeveloper},
    {"Interface/Ingame", "StateIconZOffsetMultiplier", 0.2f, kSettingDeveloper},
    {"Interface/Ingame", "StateIconZOffset", 0.0f, kSettingDeveloper},
    {"GameLogic/AI", "OutOfScreenRefreshFrequencyMultiplier", 0.5f, kSettingUser},
    {"GameLogic/AI", "RefreshCommandBoostTime", 1.0f, kSettingUser},
    {"GameLogic/AI", "RefreshCommandBoostFrequencyMultiplier", 2.0f, kSettingUser},
    {"GameLogic/AI", "PlayerUnitMinRFM", 0.5f, kSettingUser},
    {"GameLogic/Support", "SupportDisableTime", 15.0f, kSettingDeveloper},
    {"GameLogic/Support", "AirStrikeDelay", 5.0f, kSettingDeveloper},
    {"GameLogic/Support", "ReconDelay", 5.0f, kSettingDeveloper},
    {"GameLogic/Support", "ReconTime", 20.0f, kSettingDeveloper},
    {"GameLogic/Support", "ArtilleryDelay", 10.0f, kSettingDeveloper},
    {"GameLogic/Support", "ArtilleryDelayRandom", 2.0f, kSettingDeveloper},
    {"GameLogic/Support", "ArtilleryShotsPerAttack", 20.0f, kSettingDeveloper},
    {"GameLogic/Support", "NAirStrikes", 1000.0f, kSettingDeveloper},
    {"GameLogic/Support", "NRecons", 1000.0f, kSettingDeveloper},
    {"GameLogic/Support", "NArtilleryAttacks", 1000.0f, kSettingDeveloper},
    {"GameLogic", "DefaultGameSpeed", 1.0f, kSettingDeveloper},
    {"GameLogic", "MaxHeightDiff", 1.0f, kSettingDeveloper},
    {"GameLogic", "GlobalFOWHeightModifierLimit", 10.0f, kSettingDeveloper},
};

// Has no section because the test looks all of these up under "GameLogic/Support", and no default
// because only the registration, view and storage are checked.
struct TextCase
{
    const char* key;
    int32_t view;
};

const TextCase kTexts[] = {
    {"AxisAirStrikePlane", kSettingDeveloper},   {"AlliedAirStrikePlane", kSettingDeveloper},
    {"AxisReconPlane", kSettingUser},            {"AlliedReconPlane", kSettingUser},
    {"AxisArtillery", kSettingDeveloper},        {"AlliedArtillery", kSettingDeveloper},
    {"DefaultAxisAirStrikePlane", kSettingUser}, {"DefaultAlliedAirStrikePlane", kSettingUser},
};

TEST_F(QVWorldTest, InitialiseRegistersEveryTuningValueWithItsDefaultAndCopiesTheWorldsOwn)
{
    cQVWorld world;
    // The world is built with 0.5, not with the setting's default of 0.6, so the 0.6 expected
    // further down proves that Initialise copied the value.
    EXPECT_EQ(world.GetRelativeHPBarWidth(), 0.5f);
    world.Initialise();
    cSettings* settings = GetSettings();
    for (const NumberCase& c : kNumbers)
    {
        SCOPED_TRACE(c.key);
        // The cast gives null both for a missing setting and for one registered as another type,
        // so the next check covers both.
        auto* setting = dynamic_cast<cNumberSetting*>(settings->FindSetting(c.section, c.key));
        ASSERT_NE(setting, nullptr);
        EXPECT_EQ(setting->GetValue(), c.fallback);
        EXPECT_EQ(setting->GetViewState(), c.view);
        EXPECT_EQ(setting->GetLocalState(), kSettingGlobal);
    }
    for (const TextCase& c : kTexts)
    {
        SCOPED_TRACE(c.key);
        cSetting* setting = settings->FindSetting("GameLogic/Support", c.key);
        ASSERT_NE(setting, nullptr);
        EXPECT_EQ(setting->GetViewState(), c.view);
        EXPECT_EQ(setting->GetLocalState(), kSettingGlobal);
    }
    EXPECT_EQ(world.GetRelativeHPBarWidth(), 0.6f);
    EXPECT_EQ(world.GetRelativeHPBarHeight(), 0.08f);
    EXPECT_EQ(world.GetHPBarZOffsetMultiplier(), 1.05f);
    EXPECT_EQ(world.GetHPBarZOffset(), 0.0f);
    EXPECT_EQ(world.GetRelativeStateIconSize(), 0.2f);
    EXPECT_EQ(world.GetRelativeStateIconGap(), 0.04f);
    EXPECT_EQ(world.GetStateIconZOffsetMultiplier(), 0.2f);
    EXPECT_EQ(world.GetStateIconZOffset(), 0.0f);
    EXPECT_EQ(world.GetGlobalFOWHeightModifierLimit(), 10.0f);
    EXPECT_EQ(world.GetDetectionDuration(), 20);
    EXPECT_GT(m_Interface.speedTextWrites, 0);
}

TEST_F(QVWorldTest, ASavedValueWinsAndTheDetectionDurationIsTruncated)
{
    cSettings* settings = GetSettings();
    // Has to come before Initialise, which registers the same key with 0.6 and must leave the 0.8
    // in place.
    settings->SetNumber("Interface/Ingame", "RelativeHPBarWidth", 0.8f, kSettingDeveloper, kSettingGlobal);
    settings->SetNumber("GameLogic/WeaponSystem", "DetectionDuration", 12.9f, kSettingDeveloper, kSettingGlobal);
    cQVWorld world;
    world.Initialise();
    EXPECT_EQ(world.GetRelativeHPBarWidth(), 0.8f);
    // 12.9 becomes 12, not 13: the fraction is dropped when the float goes into the world's whole
    // number.
    EXPECT_EQ(world.GetDetectionDuration(), 12);
}

TEST_F(QVWorldTest, EveryInitialisationPutsTheGameSpeedBackToOne)
{
    // Both factors start away from one, so a reset that forgets either of them fails.
    cQVGame::GetInstance()->SetGameSpeed(3.0f);
    cQVGame::GetInstance()->SetSpeedMultiplier(2.0f);
    cQVWorld world;
    world.Initialise();
    EXPECT_EQ(cQVGame::GetInstance()->GetGameSpeed(), 1.0f);
    EXPECT_EQ(cQVGame::GetInstance()->GetSpeedMultiplier(), 1.0f);
    EXPECT_EQ(GetTimeManager()->GetSpeed(kGameLogicDomain), 1.0f);
}
} // namespace
