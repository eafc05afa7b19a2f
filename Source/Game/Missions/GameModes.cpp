/*
 * Moves the player through levels. The two modes with acts look the act number up in their act
 * file, keep the level file found there and take an empty one as the end of the acts. Setting the
 * act also picks the music, so the ActLevel property restores the level file and the music from
 * the number alone. AdvanceLevel sets the next act first and saves afterwards, so the automatic
 * save already holds the new act.
 */
#include "Source/Game/Missions/GameModes.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Source/Game/Game/AutoHints.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/SaveGames.h"
#include "Source/Game/Missions/SpecialUnits.h"

namespace
{
// The acts of a section of an act file: entry n's first value is act n's level; a missing file or section
// has no acts.
struct sActList
{
    sActList(const char* fileName, const cString& sectionName)
    {
        if (!FileExists(fileName))
            return;
        try
        {
            cInfFile file(fileName);
            if (cInfSection* section = file.GetRoot().FindSection(sectionName))
                for (int32_t i = 0; i < section->GetEntryCount(); ++i)
                    levels.Add(section->GetEntry(i)->GetValue(0).Text);
        }
        catch (cException* error)
        {
            // The exception arrives as a heap pointer, so the handler frees it; acts added before
            // the throw stay in the list.
            delete error;
        }
    }
    // With three entries acts 0 to 2 have a level; act 3 or a negative act gives the empty string
    // that callers read as no such act.
    cString LevelOf(int32_t act) const { return act >= 0 && act < levels.GetCount() ? levels[act] : cString(); }

    tArray<cString> levels{1};
};

void ActivateHints(cGameMode& mode)
{
    if (cAutoHints* hints = mode.GetAutoHints())
        hints->Activate();
}

template <typename M>
void DescribeActLevel(cClassDescriptor& descriptor)
{
    // The setter is the class's own SetActLevel, so writing the property runs the whole choice of
    // an act instead of storing a number.
    descriptor.AddProperty(cProperty::InitInt<&M::GetActLevel, &M::SetActLevel>("ActLevel"));
}
} // namespace

cString MakeAutoSaveName(const cString& levelFile)
{
    // The name comes from the current mode, not from the levelFile argument, which serves only as
    // the fallback title.
    cGameMode* current = GetCurrentGameMode();
    cString name = current != nullptr ? current->ReadDescInfo("Name") : cString();
    if (name.IsEmpty())
        name = GetFileTitle(levelFile);
    return "#iLOADSAVE_AUTOSAVE# - " + name + " - #iLOADSAVE_POSTFIX_BRIEFING#";
}

// ---- acts ----

cActsGameMode::cActsGameMode() { ActivateHints(*this); }

void cActsGameMode::TakeAct(int32_t act, const char* actFile, const cString& section)
{
    // The number is stored even when the file has no such act; only the empty level file tells the
    // two cases apart.
    m_ActLevel = act;
    m_LevelFile = sActList(actFile, section).LevelOf(act);
}

void cActsGameMode::SaveBeforeNextAct(const cString& levelFile)
{
    if (cQVGame* game = cQVGame::FindInstance())
        game->SaveGame(MakeAutoSaveName(levelFile), kSaveAutomatic);
}

// ---- campaign ----

void cCampaign::DescribeClass(cClassDescriptor& descriptor) { DescribeActLevel<cCampaign>(descriptor); }

QV_DEFINE_DESCRIPTOR(cCampaign, cGameMode, NotCreatable, &cCampaign::DescribeClass)

cCampaign::cCampaign(int32_t side)
{
    // The side comes first because SetActLevel uses its name as the section to search.
    SetSide(side);
    SetActLevel(0);
}

void cCampaign::SetActLevel(int32_t act)
{
    TakeAct(act, kCampaignsFile, GetSideName(GetSide()));
    GetGameSound()->SetLevelMusic(m_LevelFile, GetSide());
}

// With three acts, a call at act 2 moves to act 3, finds no level file, marks the campaign
// completed and answers false without saving; the act number stays at 3.
bool cCampaign::AdvanceLevel()
{
    SetActLevel(m_ActLevel + 1);
    if (m_LevelFile.IsEmpty())
    {
        SetCampaignCompleted();
        return false;
    }
    SaveBeforeNextAct(m_LevelFile);
    return true;
}

bool cCampaign::IsLastLevel() const
{
    // With three entries act 1 gives 2 >= 3, false, and act 2 gives 3 >= 3, true. A missing file
    // counts as zero acts, so act 0 is then already the last.
    return m_ActLevel + 1 >= sActList(kCampaignsFile, GetSideName(GetSide())).levels.GetCount();
}

// ---- story ----

void cStoryMode::DescribeClass(cClassDescriptor& descriptor) { DescribeActLevel<cStoryMode>(descriptor); }

QV_DEFINE_DESCRIPTOR(cStoryMode, cGameMode, NotCreatable, &cStoryMode::DescribeClass)

cStoryMode::cStoryMode() { SetActLevel(0); }

void cStoryMode::SetActLevel(int32_t act)
{
    TakeAct(act, kStoryModeFile, kStoryModeSection);
    // The level file must be set before its description is asked for the side, and the music after
    // it needs that side.
    TakeSideFromDescription();
    GetGameSound()->SetLevelMusic(m_LevelFile, GetSide());
}

bool cStoryMode::AdvanceLevel()
{
    SetActLevel(m_ActLevel + 1);
    // The fresh start happens before the save, so the automatic save for act 9 already holds the
    // cleared points and units.
    if (m_ActLevel == kStorySecondPartAct)
    {
        SetPP(0);
        ClearSurvivorUnits();
        ClearRemainingXPUnits();
        SetSpecialUnits(new cSpecialUnits);
    }
    if (m_LevelFile.IsEmpty())
        return false;
    SaveBeforeNextAct(m_LevelFile);
    return true;
}

bool cStoryMode::IsLastLevel() const
{
    // Act 8 closes the first part and answers true although AdvanceLevel can still go on to act 9.
    if (m_ActLevel == kStorySecondPartAct - 1 || m_ActLevel == kStoryLastAct)
        return true;
    return m_ActLevel + 1 >= sActList(kStoryModeFile, kStoryModeSection).levels.GetCount();
}

// ---- scenario ----

void cScenario::DescribeClass(cClassDescriptor& descriptor)
{
    using S = cScenario;
    descriptor.AddProperty(cProperty::InitString<&S::GetActLevelFileName, &S::SetActLevelFileName>("ActLevelFileName"));
}

QV_DEFINE_DESCRIPTOR(cScenario, cGameMode, NotCreatable, &cScenario::DescribeClass)

cScenario::cScenario(const cString& levelFile) : m_ActLevelFileName(levelFile)
{
    GetGameSound()->SetLevelMusic(m_ActLevelFileName, GetSide());
    TakeSideFromDescription();
}

void cScenario::SetActLevelFileName(cString levelFile)
{
    m_ActLevelFileName = levelFile;
    // Only the music follows the new level; unlike in the constructor, the side is not read from
    // the description again.
    GetGameSound()->SetLevelMusic(m_ActLevelFileName, GetSide());
}

// ---- tutorial ----

QV_DEFINE_DESCRIPTOR(cTutorial, cGameMode, NotCreatable)

cTutorial::cTutorial() { ActivateHints(*this); }

void cTutorial::StartPlay()
{
    if (cAutoHints* hints = GetAutoHints())
        hints->ResetShownHints();
    BeginPlay();
}
