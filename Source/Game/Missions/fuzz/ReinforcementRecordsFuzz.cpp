// The reinforcement rules' reader over level text: every input is read as the rules of a world (their team
// records, loser reinforcements and wave settings) and as a scripted reinforcement record with its units and
// crews; what was read is written and read back with as many records, and the team lookup answers each
// team with a record of that team, its default soldier filled.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/ExitList.h"
#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Missions/Reinforcements.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Reinforcement>();
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    return 0;
}

namespace
{
// The object read from the file's first section; false when the text was refused.
bool ReadInto(const std::string& path, cObject& object)
{
    bool read = false;
    QvFuzz::ReadTolerating([&] {
        cInfFile file{cString(path.c_str())};
        if (file.GetRoot().GetSectionCount() == 0)
            return;
        cInfArchive archive;
        cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
        archive.ReadObject(context, &object);
        archive.ResolveForwardReferences();
        archive.DeleteUnclaimedObjects();
        read = true;
    });
    return read;
}

void CheckRules(const std::string& path)
{
    cReinforcementSystem rules;
    if (!ReadInto(path, rules))
        return;
    for (int32_t i = 0; i < rules.GetTeamRecordCount(); ++i)
    {
        const cTeamRace* record = rules.GetTeamRecordAt(i);
        cTeamRace* found = rules.GetDefaultSoldier(record->GetTeam());
        if (found == nullptr || found->GetTeam() != record->GetTeam() || found->GetDefaultSoldier().IsEmpty())
            std::abort();
        if (found->GetSupport() == nullptr || found->GetSupport()->GetOwnerTeam() != found->GetTeam())
            std::abort();
    }
    QvFuzz::ReadTolerating([&] {
        rules.SaveToFile("Rules.inf");
        cReinforcementSystem again;
        if (ReadInto("Rules.inf", again) && (again.GetTeamRecordCount() != rules.GetTeamRecordCount() ||
                                             again.GetLooserReinforcementCount() != rules.GetLooserReinforcementCount()))
            std::abort();
    });
}

void CheckRecord(const std::string& path)
{
    cReinforcement record;
    if (!ReadInto(path, record))
        return;
    for (int32_t i = 0; i < record.GetUnitCount(); ++i)
        if (record.GetUnitAt(i) == nullptr)
            std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = QvFuzz::WriteInput("Reinforcements.inf", data, size);
    if (path.empty())
        return 0;
    CheckRules(path);
    CheckRecord(path);
    RunAtExitFunctions();
    return 0;
}
