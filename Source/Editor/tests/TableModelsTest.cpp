// The level editor's damage, hit-effect and alliance table models over fresh tables: the headers and cells
// they show, what an edit stores, and edits the table cannot hold leaving the cell and the modified flag.
#include <gtest/gtest.h>

#include <string>

#include "Source/Editor/Tables/TableModels.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Terrain/Alliance.h"

namespace
{
// Column comes before row here, as in the model, while the damage table's own GetValue takes the
// row first.
std::string CellText(const cTableModel& model, int32_t column, int32_t row)
{
    return model.GetCellValue(column, row).Text();
}
} // namespace

TEST(TableModels, TheDamageGridShowsTwoDecimalsAndKeepsOnlyFiniteNumbers)
{
    cDamageTable table;
    cDamageTableModel model(table);
    // Fifty levels each way plus a header column and a header row, so level n sits at index n + 1.
    EXPECT_EQ(model.GetColumnCount(), 51);
    EXPECT_EQ(model.GetRowCount(), 51);
    EXPECT_EQ(CellText(model, 0, 0), "DamageTable");
    EXPECT_EQ(CellText(model, 0, 1), "Damage_0");
    EXPECT_EQ(CellText(model, 50, 0), "Armor_49");
    // 0.125 is exact in binary, so at two decimals it is a tie, and the expected 0.12 keeps the
    // even digit. 1e39 fits a double but not a float, and 1e999 fits neither. A refused text
    // leaves the 7.00 set before the edit.
    const struct
    {
        const char* typed;
        bool kept;
        const char* shown;
    } cases[] = {
        {"1", true, "1.00"},      {" 0.125 ", true, "0.12"}, {"-2.5", true, "-2.50"}, {"abc", false, "7.00"},
        {"1.5x", false, "7.00"},  {"nan", false, "7.00"},    {"inf", false, "7.00"},  {"1e39", false, "7.00"},
        {"1e999", false, "7.00"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        table.SetValue(2, 4, 7.0f);
        // Cleared after the direct SetValue, so only the edit through the model can raise the
        // flag.
        table.SetModified(false);
        // Column 5 is armour level 4, row 3 damage level 2.
        model.SetCellValue(5, 3, Platform::Variant(c.typed));
        EXPECT_EQ(CellText(model, 5, 3), c.shown);
        EXPECT_EQ(table.IsModified(), c.kept);
        if (c.kept)
        {
            // Read from the table itself: a model that swapped row and column both when reading
            // and when writing would still show the right text.
            EXPECT_NE(table.GetValue(2, 4), 7.0f) << "stored at damage row, armour column";
        }
    }
    table.SetModified(false);
    // Column 0 is the header and column 51 is one past the last level, which is at 50.
    model.SetCellValue(0, 3, Platform::Variant("2"));
    model.SetCellValue(51, 3, Platform::Variant("2"));
    EXPECT_FALSE(table.IsModified()) << "headers and cells past the grid hold nothing";
}

TEST(TableModels, AHitEffectCellTakesTheChosenNameAndNoneClearsIt)
{
    cHitEffectTable table;
    cHitEffectTableModel model(table, {cString("Smoke"), cString("Sparks")});
    EXPECT_EQ(CellText(model, 0, 0), "HitEffects");
    EXPECT_EQ(CellText(model, 1, 0), "SmallBlast");
    EXPECT_EQ(CellText(model, 5, 0), "Anti-aircraft");
    EXPECT_EQ(CellText(model, 0, 1), "Human");
    EXPECT_EQ(CellText(model, 0, 9), "Wood") << "the surfaces as the table names them";
    EXPECT_TRUE(model.HasChoiceList(2, 3));
    // Each effect gives one "#name;name" entry; an empty entry and NONE follow the last one.
    EXPECT_EQ(std::string(model.GetChoiceList(2, 3).GetText()), "#Smoke;Smoke|#Sparks;Sparks||NONE");
    // Column 3 is hit kind 2, row 2 surface 1: cell 1 x 10 + 2.
    model.SetCellValue(3, 2, Platform::Variant("Sparks"));
    EXPECT_EQ(std::string(table.GetCell(12).GetText()), "Sparks");
    EXPECT_TRUE(*table.GetModified());
    table.SetModified(false);
    model.SetCellValue(3, 2, Platform::Variant("NONE"));
    // NONE is a word of the choice list only: the cell then shows empty text, not "NONE".
    EXPECT_EQ(CellText(model, 3, 2), "");
    EXPECT_TRUE(*table.GetModified());
    table.SetModified(false);
    model.SetCellValue(3, 2, Platform::Variant(std::string(300, 'x')));
    EXPECT_FALSE(*table.GetModified()) << "a name longer than a cell keeps is refused";
}

TEST(TableModels, AnAllianceCellShowsItsWordAndColoursAndTakesOnlyTheThreeWords)
{
    cAlliance table;
    cAllianceTableModel model(table);
    // Eight teams plus the header, so team n is at index n + 1.
    EXPECT_EQ(model.GetColumnCount(), 9);
    EXPECT_EQ(CellText(model, 0, 0), "Alliances");
    EXPECT_EQ(CellText(model, 3, 0), "Team 2");
    EXPECT_EQ(CellText(model, 0, 8), "Team 7");
    EXPECT_EQ(std::string(model.GetChoiceList(1, 1).GetText()), "Friendly|Enemy|Neutral");
    // The stored 7 stands for none of the three words, so a refused text shows as an empty cell
    // without colours. A first colour of 0 marks those cases. The words must match in case:
    // "enemy" is refused.
    const struct
    {
        const char* typed;
        int32_t stored;
        const char* shown;
        uint32_t first;
    } cases[] = {
        {"Friendly", 1, "Friendly", 0xFF00FF00u}, {"Neutral", 0, "Neutral", 0xFFFFFF00u},
        {"Enemy", -1, "Enemy", 0xFFFF0000u},      {"enemy", 7, "", 0u},
        {"Ally", 7, "", 0u},                      {"1", 7, "", 0u},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Row 2 views as team 1, column 4 is team 3: entry 1 x 8 + 3.
        table.Relations[11] = 7;
        model.SetCellValue(4, 2, Platform::Variant(c.typed));
        EXPECT_EQ(table.Relations[11], c.stored);
        EXPECT_EQ(CellText(model, 4, 2), c.shown);
        // Start at 0, so a colour written for a cell that has none would show up.
        uint32_t first = 0;
        uint32_t second = 0;
        EXPECT_EQ(model.GetCellColors(4, 2, first, second), c.first != 0u);
        EXPECT_EQ(first, c.first);
    }
    // Only the low byte counts: a stored 255 reads as an enemy.
    table.Relations[11] = 0x1FF;
    // The low byte of 0x1FF is 0xFF, which is -1 as a signed byte, the value stored for Enemy.
    EXPECT_EQ(CellText(model, 4, 2), "Enemy");
}
