#include "Source/Game/Entities/DefaultArmy.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfProblems.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/StartLocation.h"
#include "Source/Game/Entities/Vehicle.h"

namespace
{
// A description that asks for more units than this of one kind and level is cut to it.
constexpr int32_t kMostDefaultUnits = 200;
const char* const kAmountKeys[] = {"Level1Amount", "Level2Amount", "Level3Amount"};

// What a description asks that the army cannot give goes to the person (the open problem log of a level run).
void ReportDescription(const cString& fileName, const cInfSection& section, const std::string& what)
{
    cInfProblemLog::Report(fileName, section.GetLine(), cString(what.c_str()));
}

int32_t AmountOf(cInfSection& section, const char* key, const cString& templateName, const cString& fileName)
{
    cInfEntry* entry = section.FindEntry(cString(key));
    if (entry == nullptr || entry->GetValueCount() == 0)
        return 0;
    const float number = entry->GetNumber(0);
    const std::string named = std::string(key) + " of \"" + templateName.GetText() + "\" is ";
    if (!std::isfinite(number) || number < 0.0f)
    {
        ReportDescription(fileName, section, named + "not a count of units; none are made");
        return 0;
    }
    if (!(number >= 1.0f))
        return 0;
    if (number > float(kMostDefaultUnits))
    {
        LogPrintf(ProgLogChannel, "Default army: %s of \"%s\" is more than %d; %d are made", key,
                  templateName.GetText(), kMostDefaultUnits, kMostDefaultUnits);
        ReportDescription(fileName, section, named + "more than " + std::to_string(kMostDefaultUnits) + "; " +
                                                 std::to_string(kMostDefaultUnits) + " are made");
        return kMostDefaultUnits;
    }
    return int32_t(std::trunc(number));
}

// Whether the soldier sits in the unit once ordered in.
bool OrderIntoSeat(cEntity* soldier, cEntity* unit)
{
    OrderToMountAtOnce(*soldier, *unit);
    return IsSeatedInUnit(soldier, unit);
}

// The instance's crew, each "Mounted" entry one soldier of that template, ordered into his seat at once.
// One who finds no seat (or no unit to sit in) joins the army on foot rather than being left where he
// was made. Answers how many were seated.
int32_t MakeCrew(cInfSection& instance, cEntity* unit, int32_t team, tArray<cEntity*>& army)
{
    int32_t seated = 0;
    int32_t made = 0;
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    for (int32_t i = 0; i < instance.GetEntryCount(); ++i)
    {
        const cInfEntry* entry = instance.GetEntry(i);
        if (entry == nullptr || entry->Name != cString("Mounted") || entry->GetValueCount() == 0)
            continue;
        if (made == kMostDefaultUnits)
        {
            LogPrintf(ProgLogChannel, "Default army: an instance's crew is more than %d; %d are made", kMostDefaultUnits,
                      kMostDefaultUnits);
            break;
        }
        cEntityBase* base = holder->GetBase(entry->GetValue(0).Text);
        if (dynamic_cast<cActorEntityBase*>(base) == nullptr)
            continue;
        cEntity* soldier = MakeArmyUnit(*base, team, 0);
        if (soldier == nullptr)
            continue;
        ++made;
        if (unit != nullptr && OrderIntoSeat(soldier, unit))
        {
            ++seated;
            continue;
        }
        army.Add(soldier);
    }
    return seated;
}

// A unit of the amounts comes with its default crew: as many of its team's default soldier as its seats
// have drivers and crew members, at most its room. Answers how many were seated.
int32_t MakeDefaultCrew(cEntity& unit, int32_t team, tArray<cEntity*>& army)
{
    const cMountPoint* seats = FindEntityComponent<cMountPoint>(&unit);
    const auto* seatsBase = seats != nullptr ? dynamic_cast<const cMountPointBase*>(seats->GetBase()) : nullptr;
    if (seatsBase == nullptr)
        return 0;
    const int32_t crew = std::min(seatsBase->GetNDrivers() + seatsBase->GetNCrewMembers(), seatsBase->GetRoom());
    if (crew <= 0)
        return 0;
    cEntityBase* base = cBaseHolder::GetCurrent()->GetBase(GetReinforcementSystem().GetDefaultSoldierOfTeam(team));
    if (dynamic_cast<cActorEntityBase*>(base) == nullptr)
        return 0;
    int32_t seated = 0;
    for (int32_t i = 0; i < crew; ++i)
        if (cEntity* soldier = MakeArmyUnit(*base, team, 0))
        {
            if (OrderIntoSeat(soldier, &unit))
                ++seated;
            else
                army.Add(soldier);
        }
    return seated;
}
} // namespace

cEntity* MakeArmyUnit(cEntityBase& base, int32_t team, int32_t level)
{
    auto* unit = dynamic_cast<cQVEntity*>(base.CreateEntity(true));
    if (unit == nullptr)
        return nullptr;
    unit->SetTeam(team);
    if (auto* vehicle = dynamic_cast<cVehicle*>(unit); vehicle != nullptr && level > 0)
        vehicle->SetLevel(level);
    return unit;
}

bool IsSeatedInUnit(cEntity* soldier, cEntity* carrier)
{
    cMountPoint* seats = carrier != nullptr ? FindEntityComponent<cMountPoint>(carrier) : nullptr;
    for (int32_t i = 0; seats != nullptr && i < seats->GetMountedCount(); ++i)
        if (seats->GetMountedRecord(i)->GetSoldierRef().Get() == soldier)
            return true;
    return false;
}

void OrderToMountAtOnce(cEntity& soldier, cEntity& unit)
{
    // Flag 2 seats the soldier at once, without the walk.
    constexpr int32_t kMountAtOnce = 2;
    auto* mount = new cCmdMount;
    mount->SetQueuing(kQueuingClassDefault);
    mount->SetTarget(&unit);
    mount->SetMovementGroupSize(1);
    mount->SetCmdFlags(kMountAtOnce);
    if (auto* actor = dynamic_cast<cActorEntity*>(&soldier))
        actor->ReceiveCommand(mount, true);
    else
        delete mount;
    soldier.SetVisible(unit.IsVisible());
}

cString LevelDescriptionFileName(const cString& levelFileName)
{
    const int32_t dot = levelFileName.ReverseFind('.');
    const int32_t slash = levelFileName.ReverseFind('/');
    const int32_t backslash = levelFileName.ReverseFind('\\');
    const int32_t separator = slash > backslash ? slash : backslash;
    // A dot in a folder's name is no extension.
    if (dot < 0 || dot < separator)
        return levelFileName + ".desc";
    return levelFileName.Left(dot) + ".desc";
}

int32_t PlaceDefaultArmy(const cString& levelFileName, int32_t team)
{
    const cString name = LevelDescriptionFileName(levelFileName);
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    if (holder == nullptr || !FileExists(name))
        return 0;
    std::unique_ptr<cInfFile> file;
    try
    {
        file = std::make_unique<cInfFile>(name);
    }
    catch (cException* error)
    {
        LogPrintf(ProgLogChannel, "Default army: %s cannot be read: %s", name.GetText(), error->GetText().GetText());
        delete error;
        return 0;
    }
    cInfSection* info = file->GetRoot().FindSection(cString("Info"));
    cInfSection* units = info != nullptr ? info->FindSection(cString("DefaultUnits")) : nullptr;
    if (units == nullptr)
        return 0;
    tArray<cEntity*> army(1);
    int32_t seated = 0;
    for (int32_t i = 0; i < units->GetSectionCount(); ++i)
    {
        cInfSection* kind = units->GetSection(i);
        // Only game entities make an army; anything else the holder knows stands for no unit, though the
        // crews of its instances are still made.
        cEntityBase* base = holder->GetBase(kind->Name);
        if (dynamic_cast<cQVEntityBase*>(base) == nullptr)
            base = nullptr;
        // Only vehicles come in upgrade levels.
        const int32_t levels = dynamic_cast<cVehicleBase*>(base) != nullptr ? 3 : 1;
        for (int32_t level = 0; base != nullptr && level < levels; ++level)
            for (int32_t n = AmountOf(*kind, kAmountKeys[level], kind->Name, name); n > 0; --n)
                if (cEntity* unit = MakeArmyUnit(*base, team, level))
                {
                    seated += MakeDefaultCrew(*unit, team, army);
                    army.Add(unit);
                }
        for (int32_t j = 0; j < kind->GetSectionCount(); ++j)
        {
            cInfSection* instance = kind->GetSection(j);
            if (instance->Name != cString("Instance"))
                continue;
            int32_t level = 0;
            if (cInfEntry* stated = instance->FindEntry(cString("Level")); stated != nullptr && stated->GetValueCount() > 0)
            {
                const int32_t value = stated->GetValueAsInt(0);
                level = value >= 1 && value <= 3 ? value - 1 : 0;
                if (value < 1 || value > 3)
                    ReportDescription(name, *instance, "an instance of \"" + std::string(kind->Name.GetText()) +
                                                           "\" has the Level " + std::to_string(value) +
                                                           ", not 1 to 3; it comes at level 1");
            }
            cEntity* unit = base != nullptr ? MakeArmyUnit(*base, team, level) : nullptr;
            // The crew is seated before the army is placed: a carrier with a hero aboard takes the hero's
            // start locations.
            seated += MakeCrew(*instance, unit, team, army);
            if (unit != nullptr)
                army.Add(unit);
        }
    }
    const int32_t placed = army.GetCount() + seated;
    cStartLocation::PlaceEntities(army);
    return placed;
}
