// The mission's units read into the army screen: the description's pool and default army, the game mode's
// survivors, special units and last army.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Objects/BoxedValue.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfProblems.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/DefaultArmy.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/Missions/KnownUnits.h"
#include "Source/Game/Missions/LevelDescription.h"
#include "Source/Game/Missions/Management.h"
#include "Source/Game/Missions/SpecialUnits.h"
#include "Source/Game/Missions/SurvivorUnit.h"
#include "Source/UI/Dialog/ManagementDialog/ManagementDialog.h"

namespace
{
// Indexed by the zero-based level used throughout this screen, so level 0 reads "Level1Amount" and
// level 2 reads "Level3Amount".
const char* const kMissionAmountKeys[3] = {"Level1Amount", "Level2Amount", "Level3Amount"};
// Stands in for the Limit of a special slot whose table index is negative: such a slot stays
// locked until GetPP reaches this number.
constexpr int32_t kUnlimitedSpecial = 999999;

bool IsVehicleTemplate(const cEntityBase* base) { return dynamic_cast<const cVehicleBase*>(base) != nullptr; }

// The static_cast rests on the lookup by cManagementBase's own class descriptor. A null template
// gives null, so callers can pass on the result of a failed name lookup and test once.
cManagementBase* MissionManagementOf(cEntityBase* base)
{
    return base != nullptr ? static_cast<cManagementBase*>(base->FindComponentBase(cManagementBase::GetClassDescriptor()))
                           : nullptr;
}

// A template that is not a cQVEntityBase counts as category 0, so it can't match the hero category
// 90 that ReadGameModeMemory tests for.
int32_t MissionCategoryOf(const cEntityBase* base)
{
    auto* game = dynamic_cast<const cQVEntityBase*>(base);
    return game != nullptr ? game->GetCategory() : 0;
}

// Does nothing for a unit that is no vehicle, for null and for level 0, so callers can pass
// whatever CreateArmyUnit returned together with any level already brought into 0 to 2.
void SetUnitLevel(cEntity* unit, int32_t level)
{
    if (auto* vehicle = dynamic_cast<cVehicle*>(unit); vehicle != nullptr && level != 0)
        vehicle->SetLevel(level);
}
} // namespace

// Whole units of the amount: an amount beyond kMostPoolAmount is held to it and told once per entry.
int32_t cManagementDialog::ReadAmount(cInfSection& section, int32_t level, const cString& fileName)
{
    cInfEntry* entry = section.FindEntry(cString(kMissionAmountKeys[level]));
    // A missing key and a key without a value both mean that none of this level are offered.
    if (entry == nullptr || entry->GetValueCount() == 0)
        return 0;
    const float number = entry->GetNumber(0);
    // The comparison is negated so that whatever is not at least 1 is refused: 0.5, zero and
    // negative numbers give 0, as do NaN and the infinities.
    if (!std::isfinite(number) || !(number >= 1.0f))
        return 0;
    // Compared while still a float, so that the conversion at the end sees just values that fit an
    // int32_t.
    if (number > float(kMostPoolAmount))
    {
        // File, section and key together identify the entry. Reading the mission again still holds
        // the amount to the maximum but adds no second log line or problem report.
        const cString seen = fileName + "|" + section.Name + "|" + kMissionAmountKeys[level];
        if (std::find(m_HeldAmountsSeen.begin(), m_HeldAmountsSeen.end(), seen) == m_HeldAmountsSeen.end())
        {
            m_HeldAmountsSeen.push_back(seen);
            ++m_HeldAmountReports;
            const std::string text = std::string(kMissionAmountKeys[level]) + " of \"" + section.Name.GetText() +
                                     "\" is more than " + std::to_string(kMostPoolAmount) + "; " +
                                     std::to_string(kMostPoolAmount) + " are offered";
            LogPrintf(ProgLogChannel, "Army screen: %s", text.c_str());
            cInfProblemLog::Report(fileName, section.GetLine(), cString(text.c_str()));
        }
        return kMostPoolAmount;
    }
    // Fractions are dropped, not rounded: 2.9 gives 2 units.
    return int32_t(std::trunc(number));
}

// Tells listeners that one unit section has been read: code 0 comes from the pool, code 1 from the
// default army. The value sent is the total number of sections, not the current position, so a
// listener has to count the messages itself. The parameter is released after Dispatch has
// returned.
void cManagementDialog::DispatchProgress(int32_t code, int32_t children)
{
    auto* parameter = new tMessageParameter<int32_t>(children);
    GetMessageManager()->Dispatch(this, int32_t(cDialog::GetClassDescriptor()->GetClassId()), code, cString(), parameter);
    parameter->Delete();
}

// The template a unit section names, remembered once as one of the mission's; null for a name none has.
cEntityBase* cManagementDialog::MissionTemplateOf(const cInfSection& child)
{
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    cEntityBase* base = holder != nullptr ? holder->GetBase(child.Name) : nullptr;
    // The search keeps the list free of duplicates when a template stands in both the pool and the
    // default army. ReadGameModeMemory later uses this list to tell the mission's own templates
    // from those brought along by survivors.
    if (base != nullptr && std::find(m_MissionTemplates.begin(), m_MissionTemplates.end(), base) == m_MissionTemplates.end())
        m_MissionTemplates.push_back(base);
    return base;
}

// Turns each child section, named after a template, into pool counts per level. A name without a
// template is passed over, so one bad section does not stop the rest.
void cManagementDialog::ReadPoolSection(cInfSection& units, bool multiplayer)
{
    const int32_t children = units.GetSectionCount();
    for (int32_t i = 0; i < children; ++i)
    {
        cInfSection* child = units.GetSection(i);
        cEntityBase* base = MissionTemplateOf(*child);
        if (base == nullptr)
            continue;
        cManagementBase* management = MissionManagementOf(base);
        // The support calls of a multiplayer game come with the setup's switches, which are not offered yet.
        if (multiplayer && management != nullptr && management->GetType() != kManagementNormal)
            continue;
        // Vehicles have three amount keys; for anything else Level1Amount is the one that is read.
        const int32_t levels = IsVehicleTemplate(base) ? 3 : 1;
        for (int32_t level = 0; level < levels; ++level)
            if (const int32_t amount = ReadAmount(*child, level, m_DescriptionFile); amount != 0)
                AddToPool(base, level, amount, true);
        DispatchProgress(0, children);
    }
}

// Works in one of two ways. Without a remembered army the default units are created and put
// straight into the army. With one they go into the pool and their price is added to m_CurrentMP,
// so that ReadGameModeMemory can buy the remembered army from them. m_MaxMP grows by the same
// price either way.
void cManagementDialog::ReadDefaultUnits(cInfSection& units)
{
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    cGameMode* mode = GetCurrentGameMode();
    // A remembered last army replaces the default one, so the default units must then not be
    // placed as well.
    const bool pooled = mode != nullptr && mode->GetLastManagementUnitCount() > 0;
    const int32_t children = units.GetSectionCount();
    for (int32_t i = 0; i < children; ++i)
    {
        cInfSection* child = units.GetSection(i);
        cEntityBase* base = MissionTemplateOf(*child);
        if (base == nullptr)
            continue;
        const int32_t levels = IsVehicleTemplate(base) ? 3 : 1;
        for (int32_t level = 0; level < levels; ++level)
        {
            const int32_t amount = ReadAmount(*child, level, m_DescriptionFile);
            if (amount <= 0)
                continue;
            const int32_t value = GetTemplateCost(base, true);
            if (pooled)
            {
                // Three units at 50 points raise m_CurrentMP by 150 here and m_MaxMP by 150 below.
                // In the other branch m_CurrentMP stays as it is, since the units already stand in
                // the army and nothing is left to spend.
                m_CurrentMP += amount * value;
                AddToPool(base, level, amount, true);
            }
            else
                for (int32_t n = 0; n < amount; ++n)
                    if (cEntity* unit = CreateArmyUnit(base, true, false))
                    {
                        SetUnitLevel(unit, level);
                        AddToArmy(unit);
                    }
            m_MaxMP += amount * value;
        }
        // Besides the amounts, a section can describe single units in Instance subsections, each
        // with its own level and crew. The crew is named and charged entry by entry, which is why
        // the instance itself is priced and created with false where the amounts above use true.
        for (int32_t j = 0; j < child->GetSectionCount(); ++j)
        {
            cInfSection* instance = child->GetSection(j);
            if (!(instance->Name == cString("Instance")))
                continue;
            // Stays null when the units go to the pool, and also when creation fails; the crew
            // loop below has to cope with both.
            cEntity* unit = nullptr;
            if (pooled)
            {
                m_CurrentMP += GetTemplateCost(base, false);
                AddToPool(base, 0, 1, true);
            }
            else
            {
                unit = CreateArmyUnit(base, false, false);
                cInfEntry* stated = instance->FindEntry(cString("Level"));
                if (unit != nullptr && stated != nullptr && stated->GetValueCount() > 0)
                {
                    // The file counts levels from 1, the game from 0: a stated 3 becomes level 2.
                    const int32_t value = stated->GetValueAsInt(0);
                    // Only 1 to 3 name a level; anything else is the first.
                    SetUnitLevel(unit, value >= 1 && value <= 3 ? value - 1 : 0);
                }
            }
            // The Mounted key may repeat, one entry for each crewman, so all entries are walked
            // instead of asking FindEntry for one.
            for (int32_t e = 0; e < instance->GetEntryCount(); ++e)
            {
                const cInfEntry* entry = instance->GetEntry(e);
                if (entry == nullptr || !(entry->Name == cString("Mounted")) || entry->GetValueCount() == 0)
                    continue;
                // The holder needs no null check here, because base was found through the current
                // holder. An unknown name and a template that is no actor both end at the cast
                // below, which gives null for null.
                cEntityBase* crew = holder->GetBase(entry->GetValue(0).Text);
                if (dynamic_cast<cActorEntityBase*>(crew) == nullptr)
                    continue;
                if (pooled)
                {
                    m_CurrentMP += GetTemplateCost(crew, false);
                    AddToPool(crew, 0, 1, true);
                }
                else if (cEntity* soldier = CreateArmyUnit(crew, true, false))
                {
                    // If the vehicle could not be created, its crew still joins the army on foot.
                    if (unit != nullptr)
                        OrderIntoUnit(soldier, unit);
                    else
                        AddToArmy(soldier);
                }
                m_MaxMP += GetTemplateCost(crew, true);
            }
            // The vehicle enters the army after its crew has been ordered into it.
            if (unit != nullptr)
                AddToArmy(unit);
            m_MaxMP += GetTemplateCost(base, false);
        }
        DispatchProgress(1, children);
    }
}

// Must run after the description has been read, because it needs the mission's templates, the pool
// and the points that ReadPoolSection and ReadDefaultUnits leave behind. Survivors first enlarge
// the pool, then the special slots get their state, and last the remembered army is bought out of
// both.
void cManagementDialog::ReadGameModeMemory()
{
    cGameMode* mode = GetCurrentGameMode();
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    if (mode == nullptr || holder == nullptr)
        return;
    auto isMission = [this](cEntityBase* base) {
        return std::find(m_MissionTemplates.begin(), m_MissionTemplates.end(), base) != m_MissionTemplates.end();
    };
    for (int32_t i = 0; i < mode->GetSurvivorUnitCount(); ++i)
    {
        const cGameMode::cSurvivorUnit* survivor = mode->GetSurvivorUnit(i);
        cEntityBase* base = holder->GetBase(survivor->GetBase());
        // Heroes come back by their own road, never through the pool.
        if (base == nullptr || MissionCategoryOf(base) == 90)
            continue;
        // The saved level is clamped because it indexes the three counts of a pool record. A
        // survivor without a management component is not offered itself, but its crew is still
        // looked at below.
        if (MissionManagementOf(base) != nullptr)
            AddToPool(base, std::clamp(survivor->GetLevel(), 0, 2), 1, isMission(base));
        for (int32_t c = 0; c < survivor->GetMountedUnitCount(); ++c)
        {
            cEntityBase* crew = holder->GetBase(survivor->GetMountedUnit(c)->GetBase());
            if (crew == nullptr || MissionCategoryOf(crew) == 90 || MissionManagementOf(crew) == nullptr)
                continue;
            AddToPool(crew, 0, 1, isMission(crew));
        }
    }
    const cSpecialUnitTable& table = cSpecialUnitTable::Get();
    auto* campaign = dynamic_cast<cCampaign*>(mode);
    auto* story = dynamic_cast<cStoryMode*>(mode);
    // The same acts in which NoteNewUnits shows its explanation message: act level 2 of a campaign
    // on side 0 and act level 3 of the story.
    const bool allLocked = (campaign != nullptr && mode->GetSide() == 0 && campaign->GetActLevel() == 2) ||
                           (story != nullptr && story->GetActLevel() == 3);
    for (int32_t k = 0; k < kSpecialSlots; ++k)
    {
        const int32_t index = cSpecialUnitTable::IndexOf(mode->GetSide(), k);
        const sSpecialUnitEntry& entry = table.GetEntry(index);
        // A slot opens once GetPP reaches its limit: with a Limit of 50, 49 keeps it locked and 50
        // opens it.
        const int32_t limit = index >= 0 ? entry.Limit : kUnlimitedSpecial;
        const cString name = entry.Base;
        bool taken = false;
        // A group holds units of one kind, so comparing its first unit is enough. At this point
        // the groups hold default units; the remembered army is matched against the slots further
        // down.
        for (const auto& group : m_Groups)
            taken = taken || (!group->empty() && !name.IsEmpty() &&
                              (*group)[0]->GetEntityBaseName().CompareNoCase(name) == 0);
        int32_t state = kSpecialLocked;
        // The order of the tests is the precedence: a locked act beats a unit already in the army,
        // that beats missing points, and whether the unit is alive matters last.
        if (allLocked)
            state = kSpecialLocked;
        else if (taken)
            state = kSpecialTaken;
        else if (mode->GetPP() < limit)
            state = kSpecialLocked;
        else
        {
            cSpecialUnits* specials = mode->GetSpecialUnits();
            // Without a record for this slot the unit counts as alive, so it is offered.
            const bool alive = specials == nullptr || k >= specials->GetUnitCount() || specials->GetUnit(k)->GetAlive();
            state = alive ? kSpecialAvailable : kSpecialAbsent;
        }
        m_Special[k].State = state;
        if (state == kSpecialAvailable || state == kSpecialAbsent)
            m_Special[k].Template = name.IsEmpty() ? nullptr : holder->GetBase(name);
    }
    // Buys the last army back in its saved order. A unit that costs too much is skipped and the
    // next one is tried: with 100 points and prices 60, 50 and 30, the first and third are taken
    // and 10 points remain.
    for (int32_t i = 0; i < mode->GetLastManagementUnitCount(); ++i)
    {
        const cGameMode::cSurvivorUnit* last = mode->GetLastManagementUnit(i);
        cEntityBase* base = holder->GetBase(last->GetBase());
        if (base == nullptr)
            continue;
        const int32_t cost = GetTemplateCost(base, false);
        if (m_CurrentMP < cost)
            continue;
        m_CurrentMP -= cost;
        const int32_t level = std::clamp(last->GetLevel(), 0, 2);
        // A pool record is not required. If there is one, its count goes down so that the same
        // unit is not offered twice; otherwise the unit is placed all the same.
        if (const int32_t record = FindPoolRecord(base); record >= 0)
            TakeFromPool(record, level, 1);
        // Closes the slot of a special unit that came back with the army, as the state worked out
        // above did not know of it yet.
        for (sSpecialSlot& slot : m_Special)
            if (slot.Template == base)
                slot.State = kSpecialTaken;
        cEntity* unit = CreateArmyUnit(base, false, false);
        if (unit == nullptr)
            continue;
        SetUnitLevel(unit, level);
        AddToArmy(unit);
        for (int32_t c = 0; c < last->GetMountedUnitCount(); ++c)
        {
            const cGameMode::cSurvivorUnit* seated = last->GetMountedUnit(c);
            cEntityBase* crew = holder->GetBase(seated->GetBase());
            // Crew is paid for man by man, so a vehicle can return with part of its crew when the
            // points run out.
            if (crew == nullptr || GetTemplateCost(crew, false) > m_CurrentMP)
                continue;
            m_CurrentMP -= GetTemplateCost(crew, false);
            if (const int32_t record = FindPoolRecord(crew); record >= 0)
                TakeFromPool(record, std::clamp(seated->GetLevel(), 0, 2), 1);
            cEntity* soldier = CreateArmyUnit(crew, false, false);
            if (soldier == nullptr)
                continue;
            // Something that is not a cUnit cannot be boarded; the man then stands in the army by
            // himself.
            if (dynamic_cast<cUnit*>(unit) != nullptr)
                OrderIntoUnit(soldier, unit);
            else
                AddToArmy(soldier);
        }
    }
}

// Collects the names in the listed pool and in the army that the game mode does not know yet.
// Depending on the act they are then learned at once or stay in m_NewUnitNames. A game mode
// without a known-units list leaves everything untouched.
void cManagementDialog::NoteNewUnits()
{
    cGameMode* mode = GetCurrentGameMode();
    cKnownUnits* known = mode != nullptr ? mode->GetKnownUnits() : nullptr;
    if (known == nullptr)
        return;
    for (const auto& record : m_Pool)
        if (record->Listed && !known->IsKnown(record->Template->GetStringID()))
            m_NewUnitNames.Add(record->Template->GetStringID());
    for (const auto& group : m_Groups)
        if (!group->empty() && !known->IsKnown((*group)[0]->GetEntityBaseName()))
            m_NewUnitNames.Add((*group)[0]->GetEntityBaseName());
    // Emptying the list afterwards means that the names just learned no longer count as new.
    auto learnAll = [&] {
        for (int32_t i = 0; i < m_NewUnitNames.GetCount(); ++i)
            known->InsertUnit(new cStringo(m_NewUnitNames[i]), -1);
        m_NewUnitNames.SetCount(0);
    };
    if (auto* campaign = dynamic_cast<cCampaign*>(mode))
    {
        if (campaign->GetActLevel() == 0)
            learnAll();
        else if (mode->GetSide() == 0 && campaign->GetActLevel() == 2)
            ShowMessage("#iAX03_EXPLANATION#");
    }
    else if (auto* story = dynamic_cast<cStoryMode*>(mode))
    {
        if (story->GetActLevel() == 1 || story->GetActLevel() == 12)
            learnAll();
        else if (story->GetActLevel() == 3)
            ShowMessage("#iAX03_EXPLANATION#");
    }
    else
        learnAll();
}

// Rebuilds the whole screen from the mission. The order matters: totals and lists are reset, the
// pool is read, then the default army, then the game mode's memory, which spends the points
// gathered before it. Widgets are refreshed at the end, from the finished lists.
void cManagementDialog::ReadMissionUnits()
{
    m_MissionTemplates.clear();
    ClearLists();
    m_MaxMP = m_InitialMP;
    m_CurrentMP = m_InitialMP;
    m_FirstRow = 0;
    SetWidgetText(FindWidget("Mission"), cString());
    cGameMode* mode = GetCurrentGameMode();
    // A missing game mode is what marks a multiplayer game here. The level name then has to come
    // from the running world.
    const bool multiplayer = mode == nullptr;
    cQVGame* game = cQVGame::FindInstance();
    cString level = mode != nullptr ? mode->GetLevelFileName() : cString();
    if (level.IsEmpty())
        if (auto* world = game != nullptr ? game->GetWorld() : nullptr)
            level = world->GetLevelFileName();
    // Kept as a member because ReadAmount names this file in its reports and the error text below
    // prints it.
    m_DescriptionFile = LevelDescriptionFileName(level);
    bool listRead = false;
    if (!level.IsEmpty() && FileExists(m_DescriptionFile))
    {
        // Stays null if reading fails, so a broken description ends up in the same branch as a
        // missing one.
        std::unique_ptr<cInfFile> file;
        try
        {
            file = std::make_unique<cInfFile>(m_DescriptionFile);
        }
        catch (cException* error)
        {
            LogPrintf(ProgLogChannel, "Army screen: %s cannot be read: %s", m_DescriptionFile.GetText(),
                      error->GetText().GetText());
            // The exception arrives as a pointer, so whoever catches it has to delete it.
            delete error;
        }
        cInfSection* info = file != nullptr ? file->GetRoot().FindSection(cString("Info")) : nullptr;
        if (info != nullptr)
        {
            const cString poolName = multiplayer ? cString(GetSideName(m_Side)) + "AvailableUnits" : cString("AvailableUnits");
            if (cInfSection* pool = info->FindSection(poolName))
            {
                ReadPoolSection(*pool, multiplayer);
                // Set as soon as the section exists, even if it offers nothing. An empty list is a
                // valid mission; a missing one is not.
                listRead = true;
            }
            if (multiplayer)
            {
                // The army chosen before comes with the player's client information (not kept here yet).
                for (auto& slot : m_SpecialSlotWidgets)
                    for (cVitrelWidget* widget : slot)
                        ShowWidgetPtr(widget, false);
            }
            else
            {
                if (cInfSection* units = info->FindSection(cString("DefaultUnits")))
                {
                    ReadDefaultUnits(*units);
                    listRead = true;
                }
                ReadGameModeMemory();
            }
            SetWidgetText(FindWidget("Mission"), ReadDescValue(m_DescriptionFile, cString("Name")));
        }
    }
    if (!listRead)
    {
        if (!multiplayer)
        {
            // With no units to choose from, a single player's mission starts without waiting for
            // the player. The flag is set first so that it already holds while OnStart runs.
            m_AutoStart = true;
            OnStart();
        }
        else
        {
            cString text;
            text.Format("Error at line 868\nIn file Source/UI/Dialog/ManagementDialog\n\n"
                        "Availabled units are not defined (%s)",
                        m_DescriptionFile.GetText());
            Platform::DebugOutput(text.GetText());
        }
    }
    else if (!multiplayer)
        NoteNewUnits();

    ShowPoints();
    SetFilter(kFilterAll);
    RefreshSpecialSlots();
    m_FirstArmyRow = 0;
    RefreshArmyGrid();
    // Cleared after the lists were rebuilt, because the old focus may point to a unit that is no
    // longer there.
    m_FocusedTemplate = nullptr;
    m_FocusedUnit = nullptr;
    for (sStatRow& row : m_StatRows)
        row.Shown = row.Target = 0.0f;
    ClearUnitCard();
    HideCardPages();
    // Puts the first army unit on the card without focusing it, so hovering over another unit can
    // still replace it.
    if (!m_Groups.empty() && !m_Groups[0]->empty())
    {
        cEntity* first = (*m_Groups[0])[0];
        auto* vehicle = dynamic_cast<cVehicle*>(first);
        ShowUnitCard(first->GetEntityBase(), vehicle != nullptr ? vehicle->GetLevel() : 0, first, false);
    }
}
