// The unit sheet's tables: every input is read as "Inf/levels.inf" and as "Inf/maxvalues.inf" through the
// process's one table of each, made afresh. A level name beyond the list is its last name, a list without
// names gives the empty text, and every scale is a number a bar can divide by.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "Libs/Runtime/ExitList.h"
#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "Source/Game/Missions/LevelNames.h"
#include "Source/Game/Missions/MaxValues.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::GameMode>();
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    std::filesystem::create_directories(QvFuzz::Folder() + "/Inf");
    return 0;
}

namespace
{
void CheckNames(int32_t count, cString (cLevelNames::*name)(int32_t) const)
{
    const cLevelNames& names = cLevelNames::Get();
    for (int32_t level : {-2147483647 - 1, -1, 0, 1, 2, count - 1, count, 1000000, 2147483647})
    {
        const cString text = (names.*name)(level);
        if (count == 0 && !text.IsEmpty())
            std::abort();
        if (count > 0 && level >= count && text != (names.*name)(count - 1))
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const char* name : {"Inf/levels.inf", "Inf/maxvalues.inf"})
        if (QvFuzz::WriteInput(name, data, size).empty())
            return 0;
    cLevelNames::Forget();
    ForgetMaxValues();
    const cLevelNames& names = cLevelNames::Get();
    CheckNames(names.GetWeaponLevelCount(), &cLevelNames::GetWeaponLevelName);
    CheckNames(names.GetArmorLevelCount(), &cLevelNames::GetArmorLevelName);
    const cMaxValues& scales = GetMaxValues();
    for (float scale : {scales.SoldierHP, scales.VehicleHP, scales.BuildingHP, scales.Speed, scales.Detection,
                        scales.Damage, scales.Range})
        if (!std::isfinite(scale) || scale != std::trunc(scale) || !std::isfinite(cMaxValues::BarFraction(1.0f, scale)))
            std::abort();
    // The exit list destroys both tables.
    RunAtExitFunctions();
    return 0;
}
