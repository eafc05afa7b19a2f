/*
 * Checks how an effect texture record turns its counts into atlas cells and how it binds a texture
 * to its material. The cell tests give the texture a size and the record its counts, then read
 * back a cell's size, index and corner in texture coordinates. The binding tests change the name,
 * material and flags and look at what the material holds afterwards.
 */
#include <gtest/gtest.h>

#include "Libs/Effects/EffectTexture.h"
#include "Libs/Effects/tests/EffectsTestSupport.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"

using namespace EffectsTest;

class EffectTexture : public cEffectsFixture
{
protected:
    // A record holding a texture of the size given.
    void Sized(cEffectTexture& record, int32_t w, int32_t h)
    {
        // The name has to be set first: it gives the record its texture, and without one there is
        // nothing to size.
        record.SetName(cString("gfx\\effects\\sized.dds"));
        record.GetTexture()->SetSize(w, h);
    }
};

// A cell is a whole number of pixels wide: 250 / 4 is 62, and 62 / 250 gives 0.248 rather than
// 0.25.
TEST_F(EffectTexture, CellsAreTheTexturesSizeOverItsCounts)
{
    struct Case
    {
        int32_t w, h, columns, rows;
        tVec2 cell;
    };
    const Case cases[] = {
        {256, 256, 4, 2, {0.25f, 0.5f}},
        {250, 250, 4, 1, {0.248f, 1.0f}}, // the remainder pixels lie outside every cell
        {256, 256, 0, 0, {1.0f, 1.0f}},   // a file's 0 counts as 1, not a division by zero
        {0, 0, 4, 4, {1.0f, 1.0f}},       // no size yet: the whole texture
    };
    for (const Case& c : cases)
    {
        cEffectTexture record;
        Sized(record, c.w, c.h);
        record.SetUVColumn(c.columns);
        record.SetUVRow(c.rows);
        EXPECT_FLOAT_EQ(record.GetCellSize().x, c.cell.x) << c.w << " " << c.columns;
        EXPECT_FLOAT_EQ(record.GetCellSize().y, c.cell.y) << c.h << " " << c.rows;
    }
    // A record never named has no texture to take a size from and falls back to the full 1 by 1.
    cEffectTexture none;
    EXPECT_EQ(none.GetCellSize(), tVec2(1.0f, 1.0f));
}

// The index is the start plus the whole part of value times number: 0.99 * 8 is 7.92, so 2 + 7 =
// 9. In 4 columns that is row 2, column 1, and with cells of 0.25 the corner is (0.25, 0.5).
TEST_F(EffectTexture, AValuePicksItsCellRowByRow)
{
    struct Case
    {
        int32_t num, start, columns, rows;
        float v;
        int32_t cell;
        tVec2 corner;
    };
    // In the last case the index stays 3 although the grid has one cell, yet the corner is (0, 0)
    // and so not outside the texture.
    const Case cases[] = {
        {8, 2, 4, 4, 0.99f, 9, {0.25f, 0.5f}},
        {4, 0, 4, 4, 0.5f, 2, {0.5f, 0.0f}},
        {4, 1, 4, 4, 1.0f, 1, {0.25f, 0.0f}}, // 1 wraps to the cell of 0
        {0, 3, 0, 0, 0.7f, 3, {0.0f, 0.0f}},  // counts of 0 count as 1
    };
    for (const Case& c : cases)
    {
        cEffectTexture record;
        Sized(record, 256, 256);
        record.SetUVNum(c.num);
        record.SetUVStart(c.start);
        record.SetUVColumn(c.columns);
        record.SetUVRow(c.rows);
        EXPECT_EQ(record.GetCellIndex(c.v), c.cell) << c.v;
        const tAtlasCell cell = record.GetCell(c.v);
        EXPECT_FLOAT_EQ(cell.Corner.x, c.corner.x);
        EXPECT_FLOAT_EQ(cell.Corner.y, c.corner.y);
    }
}

TEST_F(EffectTexture, TheRecordBindsItsMaterialAndTexture)
{
    cEffectTexture record;
    EXPECT_EQ(record.GetMaterialName(), "ADD.MAT");
    EXPECT_EQ(record.GetMaterial()->GetName(), "ADD.MAT");
    record.SetName(cString("gfx\\effects\\smoke.dds"));
    ASSERT_TRUE(record.GetTexture());
    // The extension goes but the dot stays, which is why a .dds and a .tga can share one engine
    // name.
    EXPECT_EQ(record.GetTexture()->GetName(), "gfx\\effects\\smoke.");
    EXPECT_EQ(record.GetMaterial()->m_Textures[1], record.GetTexture());
    // A new material must take over the texture the record already has, in the same slot 1.
    record.SetMaterial(cString("SPRITE.MAT"));
    EXPECT_EQ(record.GetMaterial()->GetName(), "SPRITE.MAT");
    EXPECT_EQ(record.GetMaterial()->m_Textures[1], record.GetTexture());
    // Further flag bits are set first, so the checks notice if SetTwoSided overwrites more than
    // its own flag.
    const uint32_t flags = record.GetMaterial()->GetFlags() | 6u;
    record.GetMaterial()->SetFlags(flags);
    record.SetTwoSided(true);
    EXPECT_EQ(record.GetMaterial()->GetFlags(), flags | kMaterialTwoSided);
    record.SetTwoSided(false);
    EXPECT_EQ(record.GetMaterial()->GetFlags(), flags & ~kMaterialTwoSided);
    record.SetZBias(0.25f);
    EXPECT_EQ(record.GetMaterial()->m_DepthBias, 0.25f);
    record.SetName(cString());
    EXPECT_FALSE(record.GetTexture());
}

TEST_F(EffectTexture, TheNameItHoldsGivenAgainLoadsATextureOfItsOwnAndAnotherNameSharesTheFound)
{
    // The engine's object manager finds the textures made by name.
    RegisterSceneDrivers();
    StartEngine("");
    ASSERT_NE(g_Engine, nullptr);
    g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
    // Stops the engine on each way out from here, a failed ASSERT included. Declared before the
    // records, it is destroyed after them, so they let go of their textures while the engine still
    // runs.
    struct sStop
    {
        ~sStop() { StopEngine(); }
    } stop;
    cEffectTexture first;
    cEffectTexture second;
    first.SetName(cString("gfx\\effects\\shared.dds"));
    second.SetName(cString("gfx\\effects\\shared.tga")); // the same engine name
    // This reference keeps the old texture alive, so the reloaded one cannot turn up at the same
    // address and spoil the comparisons.
    const tRefPtr<cTTexture> held = first.GetTexture();
    ASSERT_NE(held.Get(), nullptr);
    ASSERT_EQ(second.GetTexture().Get(), held.Get());
    first.SetName(cString("gfx\\effects\\shared.dds"));
    EXPECT_NE(first.GetTexture().Get(), held.Get()); // reloaded
    EXPECT_EQ(second.GetTexture().Get(), held.Get());
    EXPECT_EQ(first.GetTexture()->GetName(), held->GetName());
    second.SetName(cString("gfx\\effects\\other.dds"));
    EXPECT_NE(second.GetTexture().Get(), first.GetTexture().Get());
}
