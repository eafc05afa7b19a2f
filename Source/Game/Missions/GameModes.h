// The four single-player kinds of play. The campaign plays a side's acts from "inf/campaigns.inf" in order,
// saving automatically before each next act and marking a finished campaign in the profile; the story plays
// the acts of "inf/storymode.inf" in two parts (0 to 8, 9 to 14; the army, points and special units start
// afresh at 9), each act's side taken from its description; the scenario plays one level it is given, the
// tutorial the fixed tutorial level. Saves name them "Campaign", "Story", "Scenario" and "Tutorial". Main
// thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Source/Game/Missions/GameMode.h"

inline constexpr const char* kCampaignsFile = "inf/campaigns.inf";
inline constexpr const char* kStoryModeFile = "inf/storymode.inf";
inline constexpr const char* kStoryModeSection = "StoryMode";
inline constexpr const char* kTutorialLevel = "levels/campaign/tutorial.level";
// The story's second part begins with this act; the first part ends with the act before, the second with
// kStoryLastAct.
inline constexpr int32_t kStorySecondPartAct = 9;
inline constexpr int32_t kStoryLastAct = 14;

// "#iLOADSAVE_AUTOSAVE# - " + the current mode's description "Name" (the level file's title when it has
// none) + " - #iLOADSAVE_POSTFIX_BRIEFING#".
cString MakeAutoSaveName(const cString& levelFile);

// What the campaign and the story share: a numbered act and its level file, played as the base plays a
// level. Not a kind of its own.
class cActsGameMode : public cGameMode
{
public:
    int32_t GetActLevel() const { return m_ActLevel; }
    cString GetLevelFileName() const override { return m_LevelFile; }
    void LoadCurrentLevel() override { LoadLevel(m_LevelFile, false); }
    void StartPlay() override { BeginPlay(); }
    bool IsCampaignOrStory() const override { return true; }

protected:
    // Hints on.
    cActsGameMode();
    // The act and the level file the act file gives it ("" past its last act or without its section).
    void TakeAct(int32_t act, const char* actFile, const cString& section);
    // An automatic save under the next level's name.
    static void SaveBeforeNextAct(const cString& levelFile);

    int32_t m_ActLevel = 0;
    cString m_LevelFile;
};

class cCampaign : public cActsGameMode
{
public:
    QV_DECLARE_DESCRIPTOR(cCampaign)

    // A new campaign of the side (hints on), at act 0.
    explicit cCampaign(int32_t side);
    // For a save to fill: hints on, no act chosen.
    cCampaign() = default;

    // The act and its level file, the level's music for the side.
    virtual void SetActLevel(int32_t act);

    // The next act with an automatic save; past the last act the profile's campaign-completed mark is set
    // (once) and the answer is false.
    bool AdvanceLevel() override;
    bool IsLastLevel() const override;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
};

class cStoryMode : public cActsGameMode
{
public:
    QV_DECLARE_DESCRIPTOR(cStoryMode)

    // Hints on, act 0 (also for a save to fill, which sets the act again).
    cStoryMode();

    // The act and its level file, the side from the level's description, the level's music.
    virtual void SetActLevel(int32_t act);

    // The next act (entering act 9 starts the army, the points and the special units afresh) with an
    // automatic save; false past the last act, without a mark in the profile.
    bool AdvanceLevel() override;
    // At acts 8 and 14, and at the file's last act.
    bool IsLastLevel() const override;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
};

class cScenario : public cGameMode
{
public:
    QV_DECLARE_DESCRIPTOR(cScenario)

    // One level: its music chosen (the side still undefined), then the side from its description.
    explicit cScenario(const cString& levelFile);
    // For a save to fill.
    cScenario() = default;

    // Stores the level and chooses its music for the current side.
    virtual void SetActLevelFileName(cString levelFile);
    const cString& GetActLevelFileName() const { return m_ActLevelFileName; }

    cString GetLevelFileName() const override { return m_ActLevelFileName; }
    void LoadCurrentLevel() override { LoadLevel(m_ActLevelFileName, false); }
    void StartPlay() override { BeginPlay(); }
    bool AdvanceLevel() override { return false; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_ActLevelFileName;
};

class cTutorial : public cGameMode
{
public:
    QV_DECLARE_DESCRIPTOR(cTutorial)

    // Hints on (also for a save to fill).
    cTutorial();

    cString GetLevelFileName() const override { return cString(kTutorialLevel); }
    void LoadCurrentLevel() override { LoadLevel(GetLevelFileName(), false); }
    // Every hint may show again, then play begins.
    void StartPlay() override;
    bool AdvanceLevel() override { return false; }
};
