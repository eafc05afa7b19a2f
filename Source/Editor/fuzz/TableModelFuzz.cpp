// libFuzzer target for the level editor's damage, hit-effect and alliance table models: every input is a
// run of edits, each a model, a column, a row and a typed text (a length byte, then its bytes). Whatever is
// typed, every damage factor stays finite, every alliance entry one of the three relations, and the two
// weapon tables written and read again show the same cells.
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Libs/Runtime/File.h"
#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "Source/Editor/Tables/TableModels.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Terrain/Alliance.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
bool SameTableCells(const cTableModel& a, const cTableModel& b)
{
    for (int32_t row = 0; row < a.GetRowCount(); ++row)
        for (int32_t column = 0; column < a.GetColumnCount(); ++column)
            if (a.GetCellValue(column, row).Text() != b.GetCellValue(column, row).Text())
                return false;
    return true;
}

template <class TTable>
void WriteAndReadTable(TTable& table, TTable& again, const char* name)
{
    {
        cFile out(cString(name), cFile::kAccessWrite);
        table.Serialize(out);
    }
    cFile in(cString(name), cFile::kAccessRead);
    again.Serialize(in);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Game>();
    // The tables are written in a folder of the target's own.
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cDamageTable damage;
    cHitEffectTable effects;
    cAlliance alliances;
    cDamageTableModel damageModel(damage);
    cHitEffectTableModel effectModel(effects, {cString("Smoke"), cString("Sparks")});
    cAllianceTableModel allianceModel(alliances);
    cTableModel* models[] = {&damageModel, &effectModel, &allianceModel};
    size_t at = 0;
    while (at + 4 <= size)
    {
        cTableModel& model = *models[data[at] % 3];
        // Columns and rows a little past each grid, and the headers.
        const int32_t column = int32_t(data[at + 1] % 56) - 2;
        const int32_t row = int32_t(data[at + 2] % 56) - 2;
        const size_t length = data[at + 3];
        at += 4;
        const std::string typed(reinterpret_cast<const char*>(data + at), std::min(length, size - at));
        at += typed.size();
        model.SetCellValue(column, row, Platform::Variant(typed));
        (void)model.GetCellValue(column, row).Text();
    }
    for (int32_t damageLevel = 0; damageLevel < cDamageTable::kLevels; ++damageLevel)
        for (int32_t armour = 0; armour < cDamageTable::kLevels; ++armour)
            if (!std::isfinite(damage.GetValue(damageLevel, armour)))
                std::abort();
    const cAlliance fresh;
    for (int32_t i = 0; i < cAlliance::kTeamCount * cAlliance::kTeamCount; ++i)
        if (alliances.Relations[i] != fresh.Relations[i] && alliances.Relations[i] != 1 &&
            alliances.Relations[i] != 0 && alliances.Relations[i] != -1)
            std::abort();
    cDamageTable damageAgain;
    cHitEffectTable effectsAgain;
    WriteAndReadTable(damage, damageAgain, "TableModelFuzz-damage.dat");
    WriteAndReadTable(effects, effectsAgain, "TableModelFuzz-effects.dat");
    cDamageTableModel damageAgainModel(damageAgain);
    cHitEffectTableModel effectAgainModel(effectsAgain, {});
    if (!SameTableCells(damageModel, damageAgainModel) || !SameTableCells(effectModel, effectAgainModel))
        std::abort(); // a written table must read back as it was edited
    return 0;
}
