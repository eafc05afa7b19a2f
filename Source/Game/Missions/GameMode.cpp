/*
 * Holds the state and the level steps that the kinds of play share. The mode owns its mission, its
 * record objects and the units in its three lists, so setters and list helpers delete what they
 * displace, while moving units between lists hands over the pointers. LoadLevel builds the new
 * world and trims it to the current form; BeginPlay then clears the level's points and sets the
 * world going. Points are booked twice, in a running total and a per-level count, which lets a
 * restart take back just the abandoned attempt.
 */
#include "Source/Game/Missions/GameMode.h"

#include <algorithm>
#include <cstdint>

#include "Source/Game/Missions/MultiplayerMode.h"

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Entities/DefaultArmy.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/StartLocation.h"
#include "Source/Game/Game/AutoHints.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/KnownUnits.h"
#include "Source/Game/Missions/LevelDescription.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Missions/MissionSeams.h"
#include "Source/Game/Missions/SpecialUnits.h"
#include "Source/Game/Missions/SurvivorUnit.h"

namespace
{
// Indexed by eGameModeSide, so the order must follow that enum; the last name also serves any
// index out of range.
constexpr const char* kSideNames[] = {"Axis", "Allied", "Undefined"};
constexpr const char* kScenarioItemsFile = "Inf/Vitrel/ScenarioItems.inf";
constexpr int32_t kEffectPriorityInPlay = 2;
// DororizireMode: 1 only in the Dororizire form, 2 only outside it.
constexpr int32_t kOnlyInDororizire = 1;
constexpr int32_t kOnlyOutsideDororizire = 2;

// The length must be the prefix's own character count. With "Story" and 5, "StoryMode" is cut to
// "Story" and matches; a shorter text fails before it is cut.
bool StartsWith(const cString& text, const char* prefix, int32_t length)
{
    return text.GetLength() >= length && cString(text.GetText(), length) == cString(prefix);
}

cString Lowered(cString text)
{
    text.MakeLower();
    return text;
}
} // namespace

const char* GetSideName(int32_t side)
{
    return side >= kSideAxis && side <= kSideUndefined ? kSideNames[side] : kSideNames[kSideUndefined];
}

int32_t MusicSideOf(int32_t modeSide, int32_t playerTeamRecordSide)
{
    if (modeSide == kSideAxis || modeSide == kSideAllied)
        return modeSide;
    // The team record's side has its own constant, so it is translated to the mode's numbering and
    // not passed through.
    return playerTeamRecordSide == kAlliedSide ? kSideAllied : kSideAxis;
}

eSavedModeKind SavedModeKindOf(const cString& sectionName)
{
    if (StartsWith(sectionName, "Campaign", 8))
        return eSavedModeKind::Campaign;
    if (StartsWith(sectionName, "Story", 5))
        return eSavedModeKind::Story;
    if (StartsWith(sectionName, "Scenario", 8))
        return eSavedModeKind::Scenario;
    if (StartsWith(sectionName, "Tutorial", 8))
        return eSavedModeKind::Tutorial;
    return eSavedModeKind::None;
}

void cGameMode::DescribeClass(cClassDescriptor& descriptor)
{
    using G = cGameMode;
    descriptor.AddProperty(cProperty::InitObjectPtr<&G::GetMission, &G::SetMission>("Mission"));
    // Setting a property by name runs the virtual setter with its side effects: Side also selects
    // the music, and Difficulty also reaches the game class.
    descriptor.AddProperty(cProperty::InitInt<&G::GetSide, &G::SetSide>("Side"));
    descriptor.AddProperty(cProperty::InitInt<&G::GetMP, &G::SetMP>("MP"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&G::GetAutoHintsProperty, &G::SetAutoHintsProperty>("AutoHints"));
    descriptor.AddProperty(
        cProperty::InitObjectPtrList<&G::GetSurvivorUnitCount, &G::GetSurvivorUnit, &G::InsertSurvivorUnit,
                                     &G::RemoveSurvivorUnitAt, &G::SwapSurvivorUnits>("SurvivorUnits"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cGameMode::cSurvivorUnit"));
    descriptor.AddProperty(
        cProperty::InitObjectPtrList<&G::GetRemainingXPUnitCount, &G::GetRemainingXPUnit, &G::InsertRemainingXPUnit,
                                     &G::RemoveRemainingXPUnitAt, &G::SwapRemainingXPUnits>("RemainingXPUnits"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cGameMode::cSurvivorUnit"));
    descriptor.AddProperty(cProperty::InitObjectPtrList<&G::GetLastManagementUnitCount, &G::GetLastManagementUnit,
                                                        &G::InsertLastManagementUnit, &G::RemoveLastManagementUnitAt,
                                                        &G::SwapLastManagementUnits>("LastManagementUnits"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cGameMode::cSurvivorUnit"));
    descriptor.AddProperty(cProperty::InitInt<&G::GetPP, &G::SetPP>("PP"));
    descriptor.AddProperty(cProperty::InitInt<&G::GetActLevelPP, &G::SetActLevelPP>("ActLevelPP"));
    descriptor.AddProperty(cProperty::InitInt<&G::GetActLevelMaxPP, &G::SetActLevelMaxPP>("ActLevelMaxPP"));
    descriptor.AddProperty(cProperty::InitBool<&G::GetDororizire, &G::SetDororizire>("Dororizire"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&G::GetMedals, &G::SetMedals>("Medals"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&G::GetSpecialUnits, &G::SetSpecialUnits>("SpecialUnits"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cSpecialUnits"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&G::GetKnownUnits, &G::SetKnownUnits>("KnownUnits"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cKnownUnits"));
    descriptor.AddProperty(cProperty::InitInt<&G::GetDifficulty, &G::SetDifficulty>("Difficulty"));
}

QV_DEFINE_DESCRIPTOR(cGameMode, cReferencedObject, NotCreatable, &cGameMode::DescribeClass)

cGameMode::cGameMode()
    : cGameModeSeam(false, true), m_Mission(new cMission), m_SpecialUnits(new cSpecialUnits),
      m_KnownUnits(new cKnownUnits)
{
    // A mode can be made without a game and then takes difficulty 1. The member is assigned
    // directly, so construction writes nothing back to the game.
    const cQVGame* game = cQVGame::FindInstance();
    m_Difficulty = game != nullptr ? game->GetDifficulty() : 1;
}

bool cGameMode::IsMultiplayer() const
{
    return GetDescriptor()->IsKindOf(cMultiplayer::GetClassDescriptor());
}

cGameMode::~cGameMode()
{
    delete m_Mission;
    ClearUnits(m_SurvivorUnits);
    ClearUnits(m_RemainingXPUnits);
    ClearUnits(m_LastManagementUnits);
    delete m_Medals;
    delete m_SpecialUnits;
    delete m_KnownUnits;
}

// The pointer comes by reference so that the member itself is updated. The identity test must come
// first, or setting the held object again would delete it and keep a dangling pointer.
void cGameMode::ReplaceOwned(cObject*& held, cObject* object)
{
    if (object == held)
        return;
    delete held;
    held = object;
}

// The list takes ownership. With three units, index 1 inserts before the second, while -1 or 3
// appends.
void cGameMode::InsertUnit(tUnitList& list, cSurvivorUnit* unit, int32_t index)
{
    if (index < 0 || index >= list.GetCount())
        list.Add(unit);
    else
        list.Insert(unit, index);
}

// Deletes the record as well as its slot, so a caller must not keep the pointer. An index out of
// range is ignored.
void cGameMode::RemoveUnitAt(tUnitList& list, int32_t index)
{
    if (index < 0 || index >= list.GetCount())
        return;
    delete list[index];
    list.RemoveAt(index);
}

void cGameMode::ClearUnits(tUnitList& list)
{
    for (cSurvivorUnit* unit : list)
        delete unit;
    // The slots still hold deleted pointers at this point, so the count has to be reset before the
    // list is used again.
    list.SetCount(0);
}

void cGameMode::SetMission(cMission* mission)
{
    // Null is accepted and leaves the mode without a mission, a case EndCurrentMission tests for.
    if (mission == m_Mission)
        return;
    delete m_Mission;
    m_Mission = mission;
}

// A value outside the enum is stored as given, but its music is chosen under the name "Undefined".
void cGameMode::SetSide(int32_t side)
{
    m_Side = side;
    GetGameSound()->SetSideMusic(GetSideName(side));
}

void cGameMode::SetSpecialUnits(cSpecialUnits* units)
{
    if (units == m_SpecialUnits)
        return;
    delete m_SpecialUnits;
    m_SpecialUnits = units;
}

void cGameMode::SetKnownUnits(cKnownUnits* units)
{
    if (units == m_KnownUnits)
        return;
    delete m_KnownUnits;
    m_KnownUnits = units;
}

cString cGameMode::ReadDescInfo(const cString& key) const
{
    return ReadDescValue(LevelDescriptionFileName(GetLevelFileName()), key);
}

void cGameMode::SetDifficulty(int32_t difficulty)
{
    m_Difficulty = difficulty;
    if (cQVGame* game = cQVGame::FindInstance())
        game->SetDifficulty(difficulty);
}

namespace
{
// Points come from scripts and saves: a sum past the counter's range stays at its end.
int32_t SaturatedSum(int64_t a, int64_t b)
{
    // The arguments are 64 bits wide, so two 32-bit values cannot overflow before the clamp:
    // 2147483647 + 1 gives 2147483647.
    return int32_t(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}
} // namespace

void cGameMode::AddPrestigePoints(int32_t points)
{
    // Both counters must rise together, because a restart subtracts the second from the first.
    // From 50 points, adding 20 gives 70 and 20, and the restart returns to 50.
    m_PP = SaturatedSum(m_PP, points);
    m_ActLevelPP = SaturatedSum(m_ActLevelPP, points);
}

void cGameMode::MoveRemainingXPUnitsToSurvivors()
{
    for (cSurvivorUnit* unit : m_RemainingXPUnits)
        m_SurvivorUnits.Add(unit);
    // Resets the count without deleting, since the survivors now own these records; ClearUnits
    // here would destroy them.
    m_RemainingXPUnits.SetCount(0);
}

void cGameMode::RestartWithLastArmy()
{
    // Widened before the minus sign, because negating the smallest 32-bit value would overflow.
    // The per-level count itself is cleared in BeginPlay.
    m_PP = SaturatedSum(m_PP, -int64_t(m_ActLevelPP));
    LoadCurrentLevel();
    tArray<cEntity*> army{1};
    // Entities are made only after the load, as LoadLevel destroys the previous world. A record
    // that yields no entity is skipped, and the records stay in the list for another restart.
    for (cSurvivorUnit* unit : m_LastManagementUnits)
        if (cEntity* entity = unit->CreateEntity())
            army.Add(entity);
    // Placing also recounts the support units, which an empty army leaves alone.
    if (army.GetCount() > 0)
        cStartLocation::PlaceEntities(army);
}

void cGameMode::EndCurrentMission(int32_t result)
{
    if (m_Mission != nullptr)
        m_Mission->End(result);
}

void cGameMode::TakeSideFromDescription()
{
    const cString description = ChangeExtension(GetLevelFileName(), "desc");
    if (!FileExists(description))
        return;
    // This default stands if the section or entry is missing, the name is anything but "allied",
    // or reading throws.
    int32_t side = kSideAxis;
    try
    {
        cInfFile file(description);
        cInfSection* info = file.GetRoot().FindSection("Info");
        cInfEntry* entry = info != nullptr ? info->FindEntry("Side") : nullptr;
        if (entry != nullptr)
        {
            const cString name = Lowered(entry->GetValue(0).Text);
            if (name == cString("allied"))
                side = kSideAllied;
        }
    }
    catch (cException* error)
    {
        // Exceptions are thrown as pointers, so the handler has to delete them. The side is still
        // set afterwards.
        delete error;
    }
    SetSide(side);
}

bool cGameMode::LoadLevel(const cString& levelFile, bool synchronised)
{
    cQVGame* game = cQVGame::GetInstance();
    // The old world and mission are given up before the load is tried, so a failure does not bring
    // them back. It also returns before the scenario flags are touched.
    game->DestroyWorld();
    SetMission(new cMission);
    if (!game->LoadLevel(levelFile, synchronised))
        return false;
    RemoveOtherFormEntities();
    MarkScenarioItems(levelFile);
    return true;
}

void cGameMode::RemoveOtherFormEntities()
{
    cWorld* world = cQVGame::GetInstance()->GetWorld();
    if (world == nullptr || world->GetRegistry() == nullptr)
        return;
    // In the Dororizire form the entities of mode 2 go, otherwise those of mode 1; any other mode
    // value stays in both forms.
    const int32_t removed = m_Dororizire ? kOnlyOutsideDororizire : kOnlyInDororizire;
    // Collected first and released in a second pass, so the registry's list is not changed while
    // it is being walked.
    tArray<cQVEntity*> doomed{1};
    for (const tObjectRef<cEntity>& held : world->GetRegistry()->GetEntities())
    {
        cEntity* entity = held.Get();
        if (entity == nullptr || !entity->GetDescriptor()->IsKindOf(cQVEntity::GetClassDescriptor()))
            continue;
        auto* qvEntity = static_cast<cQVEntity*>(entity);
        if (qvEntity->GetDororizireMode() == removed)
            doomed.Add(qvEntity);
    }
    for (cQVEntity* entity : doomed)
    {
        if (entity->GetDescriptor()->IsKindOf(cSoldier::GetClassDescriptor()))
        {
            auto* soldier = static_cast<cSoldier*>(entity);
            if (soldier->IsMounted())
            {
                // The unmount is sent as an interrupt before Release, while the soldier still
                // exists to carry it out.
                auto* unmount = new cCmdUnmount;
                unmount->SetFlags(0);
                unmount->SetQueuing(kQueuingInterrupt);
                soldier->ReceiveCommand(unmount, false);
            }
        }
        entity->Release();
    }
}

void cGameMode::MarkScenarioItems(const cString& levelFile)
{
    uint32_t flags = ReadProgressFlags();
    const cString levelTitle = Lowered(GetFileTitle(levelFile));
    try
    {
        cInfFile file(kScenarioItemsFile);
        if (cInfSection* items = file.GetRoot().FindSection("ScenarioItems"))
        {
            // The bit is the entry's position in the section, counting entries of other names too:
            // an item at index 3 sets bit 3, value 8. Reordering the section would therefore
            // change the meaning of stored flags.
            for (int32_t e = 0; e < items->GetEntryCount() && e < kScenarioFlagCount; ++e)
            {
                const cInfEntry* entry = items->GetEntry(e);
                // Both titles are lowered, so a difference in case does not prevent a match. Bits
                // are only added, so items marked earlier stay marked.
                if (entry->Name == cString("Item") && Lowered(GetFileTitle(entry->GetValue(0).Text)) == levelTitle)
                    flags |= 1u << uint32_t(e);
            }
        }
    }
    catch (cException* error)
    {
        // A failed read is dropped, and the flags gathered so far are still written below.
        delete error;
    }
    WriteProgressFlags(flags);
}

void cGameMode::BeginPlay()
{
    // From here on the count belongs to the new attempt, so RestartWithLastArmy has to do its
    // subtraction before this runs.
    m_ActLevelPP = 0;
    m_ActLevelMaxPP = 0;
    cQVGame* game = cQVGame::GetInstance();
    if (cWorld* world = game->GetWorld())
        world->Activate();
    if (cEffectServer* effects = cEffectServer::GetInstance())
    {
        // Effects take their clock from the current animation logic time. World and effect server
        // may be missing, but the game instance must exist.
        effects->SetClock(GetTimeManager()->GetTime(kAnimLogicDomain));
        effects->SetEffectPriority(kEffectPriorityInPlay);
    }
    game->SetGameState(kGameStatePlaying);
    GetMissionScreens()->ReactivateDuringCutScene();
}

cGameMode* GetCurrentGameMode()
{
    cQVGame* game = cQVGame::FindInstance();
    cGameModeSeam* mode = game != nullptr ? game->GetGameMode() : nullptr;
    // The game stores its mode as the base seam type, so the descriptor is checked before the
    // static cast. No game, no mode or a mode of another kind gives null.
    return mode != nullptr && mode->GetDescriptor()->IsKindOf(cGameMode::GetClassDescriptor())
               ? static_cast<cGameMode*>(mode)
               : nullptr;
}

void EndCurrentMission(int32_t result)
{
    cGameMode* mode = GetCurrentGameMode();
    if (mode == nullptr)
    {
        Platform::DebugOutput("EndMission: there is no game mode, so no mission to end\n");
        return;
    }
    mode->EndCurrentMission(result);
}
