/*
 * Checks the way from image bytes to atlas cells. The TGA tests build files byte by byte, write
 * them into the test folder and read them back through cFile, so bad input takes the same path as
 * good input. The blend tests run the pixel routines on plain arrays. The tile set tests put what
 * files they need under gfx/terrain before a tile holder or the tile server looks for them, and
 * the atlas tests follow corner combinations into 32-texel cells of a 2048-texel page. The tile
 * data table and the list of edit listeners belong to the whole process, so whatever a test leaves
 * in them can reach the next one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Libs/Runtime/File.h"
#include "Source/Game/Terrain/TgaImage.h"
#include "Source/Game/Terrain/TileServer.h"
#include "Source/Game/Terrain/tests/TerrainTestSupport.h"

namespace TerrainTest
{
namespace
{
// An 18-byte TGA header as the format gives it.
std::vector<uint8_t> TgaHeader(uint8_t idLength, uint8_t mapType, uint8_t imageType, int16_t width, int16_t height,
                               uint8_t depth)
{
    // Sizes go out low byte first. A height of -2 becomes 0xFE, 0xFF, which is how the negative
    // size case gets into a file. The casts are needed because a braced list does not accept
    // narrowing from int.
    return {idLength, mapType, imageType, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            uint8_t(width), uint8_t(uint16_t(width) >> 8), uint8_t(height), uint8_t(uint16_t(height) >> 8), depth, 8};
}

// Takes the first vector by value, so the append changes only this function's copy and a shared
// pixel vector can serve many cases.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A tile image of one colour, written by our writer.
void WriteTile(const std::string& path, int32_t width, int32_t height, uint32_t colour)
{
    cPixelBuffer image;
    // A failed ASSERT leaves only this helper. The test is marked as failed but its body goes on,
    // without the tile file.
    ASSERT_TRUE(image.Allocate(width, height));
    image.Fill(colour);
    WriteFileBytes(path, EncodeTgaImage(image, 24));
}

class TgaTest : public InFolderTest
{
protected:
    bool Read(const std::vector<uint8_t>& bytes, cPixelBuffer& image)
    {
        // Each call writes the same t.tga anew, so a test may call this in a loop and the reader
        // sees only the latest bytes.
        WriteFileBytes(Path("t.tga"), bytes);
        cFile file(Path("t.tga").c_str(), cFile::kAccessRead);
        return ReadTgaImage(file, image);
    }
};

// Six bytes make a row of two pixels, so 2 x 2 pixels need exactly the 12 bytes given and no
// padding between rows.
TEST_F(TgaTest, TwentyFourBitRowsComeBottomUpWithAlphaZero)
{
    // Row 0 of the file is the image's last row.
    const std::vector<uint8_t> bytes = Concat(TgaHeader(0, 0, 2, 2, 2, 24), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    cPixelBuffer image;
    ASSERT_TRUE(Read(bytes, image));
    ASSERT_EQ(image.Width, 2);
    ASSERT_EQ(image.Height, 2);
    // The file's second row starts with bytes 7, 8, 9, stored blue first: blue 0x07, green 0x08,
    // red 0x09 give 0x00090807.
    EXPECT_EQ(image.Pixels[0], 0x00090807u);
    EXPECT_EQ(image.Pixels[1], 0x000C0B0Au);
    EXPECT_EQ(image.Pixels[2], 0x00030201u);
    EXPECT_EQ(image.Pixels[3], 0x00060504u);
}

TEST_F(TgaTest, ThirtyTwoBitPixelsAreCopied)
{
    cPixelBuffer image;
    // Bytes 44 33 22 11 read as a little-endian word are 0x11223344, so the fourth byte ends up as
    // alpha.
    ASSERT_TRUE(Read(Concat(TgaHeader(0, 0, 2, 1, 1, 32), {0x44, 0x33, 0x22, 0x11}), image));
    EXPECT_EQ(image.Pixels[0], 0x11223344u);
}

TEST_F(TgaTest, FilesTheReaderDoesNotReadAreRejectedAndTheImageStays)
{
    // Twelve bytes are the whole pixel data of a 2 x 2 image at 24 bits, so most cases below
    // differ from a readable file in their header alone.
    const std::vector<uint8_t> fourPixels(12, 7);
    // Three cases are about length. "short pixels" lacks one byte of the 12, and "short header"
    // one of the 18. "huge and short" claims 32767 x 32767 x 4 = 4294705156 bytes, more than a
    // signed 32-bit size can hold, with 12 present. The run-length packet 0x83 stands for four
    // equal pixels, a full 2 x 2 image, so it is the image type that must be refused.
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } kCases[] = {
        {"run-length", Concat(TgaHeader(0, 0, 10, 2, 2, 24), {0x83, 1, 2, 3})},
        {"image id", Concat(TgaHeader(1, 0, 2, 2, 2, 24), fourPixels)},
        {"colour map", Concat(TgaHeader(0, 1, 2, 2, 2, 24), fourPixels)},
        {"grey", Concat(TgaHeader(0, 0, 3, 2, 2, 8), fourPixels)},
        {"16 bits", Concat(TgaHeader(0, 0, 2, 2, 2, 16), fourPixels)},
        {"zero width", Concat(TgaHeader(0, 0, 2, 0, 2, 24), fourPixels)},
        {"negative height", Concat(TgaHeader(0, 0, 2, 2, -2, 24), fourPixels)},
        {"short pixels", Concat(TgaHeader(0, 0, 2, 2, 2, 24), std::vector<uint8_t>(11, 7))},
        {"huge and short", Concat(TgaHeader(0, 0, 2, 32767, 32767, 32), fourPixels)},
        {"short header", std::vector<uint8_t>(17, 0)},
        {"empty", {}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.what);
        cPixelBuffer image;
        ASSERT_TRUE(image.Allocate(1, 1));
        // A marker in a 1 x 1 image shows whether the reader touched its output before it knew
        // that the whole file was good.
        image.Pixels[0] = 0xCAFEu;
        EXPECT_FALSE(Read(c.bytes, image));
        EXPECT_EQ(image.Width, 1);
        EXPECT_EQ(image.Pixels[0], 0xCAFEu);
    }
}

// The generator starts from a fixed seed, so the 200 damaged files are the same in each run and a
// failure can be repeated.
TEST_F(TgaTest, TruncatedAndBitFlippedTilesNeverCrash)
{
    cPixelBuffer tile;
    ASSERT_TRUE(tile.Allocate(32, 32));
    for (int i = 0; i < 32 * 32; ++i)
        tile.Pixels[i] = uint32_t(i * 2654435761u);
    const std::vector<uint8_t> good = EncodeTgaImage(tile, 32);
    uint32_t seed = 7;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int read = 0;
    for (int round = 0; round < 200; ++round)
    {
        // Even rounds cut the file to a length from 0 to one byte less than full. Odd rounds flip
        // one to three bits, all within the 18 header bytes, where sizes, type and depth are
        // decided.
        std::vector<uint8_t> bytes = good;
        if (round % 2 == 0)
            bytes.resize(next() % bytes.size());
        else
            for (int flips = 1 + int(next() % 3); flips > 0; --flips)
                bytes[next() % 18] ^= uint8_t(1u << (next() % 8));
        cPixelBuffer image;
        if (Read(bytes, image))
        {
            ++read;
            EXPECT_GT(image.Width, 0);
        }
    }
    // Some flips must leave a readable file. Without this check a reader that refused everything
    // would pass.
    EXPECT_GT(read, 0);
}

TEST(TileBlend, FarCornerWeightsComeFromSixtyFourBitProducts)
{
    // Corner (1, 1) white, the others black: at i = j = 31 (fx = fy = 64512) w11 = 63504 and the
    // texel is (255 x 63504) >> 16 = 247.
    std::vector<uint32_t> black(32 * 32, 0xFF000000u);
    std::vector<uint32_t> white(32 * 32, 0xFFFFFFFFu);
    // Index 3 is corner (1, 1), the one weighted by the product of both fractions. 64512 x 64512 =
    // 4161798144 does not fit a signed 32-bit integer, so a narrower product would spoil this
    // texel.
    const uint32_t* sources[4] = {black.data(), black.data(), black.data(), white.data()};
    const int32_t strides[4] = {32, 32, 32, 32};
    std::vector<uint32_t> out(32 * 32, 0);
    BlendCornerTiles(sources, strides, out.data(), 32);
    EXPECT_EQ(out[31 * 32 + 31], 0xFFF7F7F7u);
    EXPECT_EQ(out[0], 0xFF000000u); // w11 = 16: (255 x 16) >> 16 = 0
    // Alpha is 255 even from sources without alpha; equal corners keep their value.
    std::vector<uint32_t> grey(32 * 32, 0x00808080u);
    const uint32_t* greys[4] = {grey.data(), grey.data(), grey.data(), grey.data()};
    BlendCornerTiles(greys, strides, out.data(), 32);
    EXPECT_EQ(out[16 * 32 + 5], 0xFF808080u);
}

TEST(TileBlend, NextPowerOfTwo)
{
    // Anything up to 1 gives 1, a power of two gives itself, and other values go up to the next
    // power: 2049 gives 4096.
    const std::pair<int32_t, int32_t> kCases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {2048, 2048}, {2049, 4096}};
    for (const auto& [n, power] : kCases)
        EXPECT_EQ(NextPowerOfTwo(n), power) << n;
}

using TileSetTest = InFolderTest;

TEST_F(TileSetTest, TileDataGivesGroupAndTypeByLowerCaseTitle)
{
    MakeFolders("gfx/terrain");
    // The sections differ in case, one type has a fraction and water1 has no group, so one file
    // covers lower-casing, truncation of 3.7 to 3 and the default group 0.
    WriteFileText(Path("gfx/terrain/tiledata.inf"),
                  "[Sand1]\r\n{\r\n\tGroup = 2\r\n\tType = 3.7\r\n}\r\n[water1]\r\n{\r\n\tType = 7\r\n}\r\n");
    cTileHolder sand("SAND1.tga");
    sand.ReadTileData();
    EXPECT_EQ(sand.GetGroup(), 2);
    EXPECT_EQ(sand.GetType(), 3);
    // Folder and extension do not count: the title looked up is water1.
    cTileHolder water("sub/Water1.TGA");
    water.ReadTileData();
    EXPECT_EQ(water.GetType(), 7);
    EXPECT_EQ(water.GetGroup(), 0);
    // Find() compares the title as given. Lower-casing is the caller's part, as ReadTileData()
    // does it for SAND1.tga.
    EXPECT_EQ(cTileDataTable::GetInstance().Find("Sand1"), nullptr);
    EXPECT_NE(cTileDataTable::GetInstance().Find("sand1"), nullptr);
}

// A missing tiledata.inf is no error. The table is a single shared instance, so IsLoaded() is
// false here only if nothing loaded by an earlier test is left in it.
TEST_F(TileSetTest, WithoutTileDataEveryTileIsOfGroupAndTypeZero)
{
    cTileHolder sand("sand1.tga");
    sand.ReadTileData();
    EXPECT_EQ(sand.GetType(), 0);
    EXPECT_FALSE(cTileDataTable::GetInstance().IsLoaded());
}

TEST_F(TileSetTest, InsertedTilesAreNumberedAndValidationMakesTheNumbersDense)
{
    MakeFolders("gfx/terrain");
    // The images must exist, since validation drops tiles whose file is missing and the numbers
    // would then shift.
    for (const char* name : {"a.tga", "b.tga", "c.tga", "d.tga", "e.tga"})
        WriteTile(Path(std::string("gfx/terrain/") + name), 32, 32, 0xFF102030u);
    cTileServer server;
    // Position -1 appends, and a tile made without a number takes that of its slot.
    server.InsertTile(new cTileHolder("a.tga"), -1);
    server.InsertTile(new cTileHolder("b.tga"), -1);
    server.InsertTile(new cTileHolder("c.tga"), -1);
    server.InsertTile(new cTileHolder("d.tga"), -1);
    EXPECT_EQ(server.GetTile(3)->GetId(), 3);

    // Number 2 occurs twice, and 1, 3 and 4 are missing. Validation has to settle both and give 0,
    // 1, 2, 3 in slot order.
    const int32_t kIds[] = {0, 2, 2, 5};
    for (int i = 0; i < 4; ++i)
        server.GetTile(i)->SetId(kIds[i]);
    server.ValidateTiles(nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(server.GetTile(i)->GetId(), i);

    // A removed slot is filled by the next insertion with a position.
    server.RemoveTileAt(1);
    EXPECT_EQ(server.GetTile(1), nullptr);
    // Position 0 is where the search for an empty slot begins, not the slot to use: slot 0 is
    // taken, so the tile lands in slot 1.
    server.InsertTile(new cTileHolder("e.tga"), 0);
    EXPECT_EQ(server.GetTile(1)->GetFilename(), cString("e.tga"));
}

// Of the three tiles only b.tga has a file. Slots 0 and 2 are reported to the remover, each with a
// replacement.
TEST_F(TileSetTest, ValidationDropsTilesWhoseImageIsMissing)
{
    struct cRemover : ITileRemover
    {
        void RemoveTile(int32_t position, int32_t replacement) override
        {
            removed.push_back({position, replacement});
            // The slot is emptied inside the callback, while ValidateTiles() is still at work, so
            // validation must cope with slots that become null under it.
            server->RemoveTileAt(position);
        }
        cTileServer* server = nullptr;
        std::vector<std::pair<int32_t, int32_t>> removed;
    };
    MakeFolders("gfx/terrain");
    WriteTile(Path("gfx/terrain/b.tga"), 32, 32, 0xFF000000u);
    cTileServer server;
    server.InsertTile(new cTileHolder("a.tga"), -1);
    server.InsertTile(new cTileHolder("b.tga"), -1);
    server.InsertTile(new cTileHolder("gone.tga"), -1);
    cRemover remover;
    remover.server = &server;
    server.ValidateTiles(&remover);
    // The second replacement is 0 although slot 0 is empty by then. It matches the number b.tga
    // has at the end, while it still sits in slot 1.
    EXPECT_EQ(remover.removed, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {2, 0}}));
    ASSERT_NE(server.GetTile(1), nullptr);
    EXPECT_EQ(server.GetTile(1)->GetId(), 0);
}

class AtlasTest : public EngineFolderTest
{
protected:
    // A one-cell entry for corner tiles 1, 0, 0, 0 on the first page of the fixture's tile set.
    cTileAtlasEntry* CreateOne(tCellUV& uv)
    {
        // Corners 1 to 3 keep their default 0. The last argument false asks for nullptr instead of
        // the fallback entry when the page is full.
        m_Combination.tiles[0] = 1;
        return m_Server->GetPage(0)->CreateCombination(m_Combination, uv, false);
    }
    // The pages hold engine objects: gone before the engine stops.
    void TearDown() override
    {
        m_Server.reset();
        EngineFolderTest::TearDown();
    }

    // Made while the fixture is constructed, before SetUp(). The first GetPage() call comes in the
    // test body.
    std::unique_ptr<cTileServer> m_Server = std::make_unique<cTileServer>();
    tTileCombination m_Combination;
};

// A cell is 32 texels, so a page has 64 x 64 = 4096 of them. The fallback takes one and 4095
// remain.
TEST_F(AtlasTest, FreshPageStartsWithTheRedFallbackAtTheOriginAndHolds4095More)
{
    cTileServer server;
    cTileAtlasPage* page = server.GetPage(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetMaterial()->GetName(), cString("TERRAIN.MAT"));
    EXPECT_EQ(page->GetTexture()->GetName(), cString("!!! Tile image"));
    EXPECT_EQ(page->GetTexture()->GetWidth(), 2048);
    EXPECT_EQ(page->GetMaterial()->m_Textures[0], page->GetTexture());
    cTileAtlasEntry* fallback = page->GetFallbackEntry();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->U, 0.0f);
    EXPECT_EQ(fallback->V, 0.0f);
    EXPECT_EQ(page->GetPixels().Pixels[0], cTileAtlasPage::kFallbackColour);
    EXPECT_EQ(page->GetPixels().Pixels[31 * 2048 + 31], cTileAtlasPage::kFallbackColour);
    // Texel 32 of the first row is the first one to the right of the fallback cell.
    EXPECT_EQ(page->GetPixels().Pixels[32], cTileAtlasPage::kBackground);

    int created = 0;
    tCellUV uv;
    for (int n = 0;; ++n)
    {
        tTileCombination combination;
        // The counter is spread over two corners to make each combination different, and the 1 in
        // the third keeps them all apart from the combination tried on the full page below.
        combination.tiles[0] = uint8_t(n);
        combination.tiles[1] = uint8_t(n >> 8);
        combination.tiles[2] = 1;
        if (page->CreateCombination(combination, uv, false) == nullptr)
            break;
        ++created;
    }
    EXPECT_EQ(created, 4095);
    tTileCombination more;
    more.tiles[3] = 9;
    // With true as the last argument a full page answers its red entry, so the caller still has
    // something to draw.
    EXPECT_EQ(page->CreateCombination(more, uv, true), fallback);
    EXPECT_TRUE(page->IsDirty());
    server.UploadDirtyPages();
    EXPECT_FALSE(page->IsDirty());
}

TEST_F(AtlasTest, OneCellEntryCoordinatesAreInsetByOneTexel)
{
    tCellUV uv;
    cTileAtlasEntry* entry = CreateOne(uv);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->UseCount, 1);
    // One texel in page units. The coordinates run from texel 1 to texel 31 of the 32-texel cell,
    // which keeps filtering away from the neighbouring cells.
    const float t = 1.0f / 2048.0f;
    EXPECT_FLOAT_EQ(uv[0].x, entry->U + t);
    EXPECT_FLOAT_EQ(uv[0].y, entry->V + t);
    EXPECT_FLOAT_EQ(uv[3].x, entry->U + 1.0f / 64.0f - t);
    EXPECT_FLOAT_EQ(uv[3].y, entry->V + 1.0f / 64.0f - t);
    // Corners 1 and 3 share the far U edge, corners 2 and 3 the far V edge.
    EXPECT_FLOAT_EQ(uv[1].x, uv[3].x);
    EXPECT_FLOAT_EQ(uv[2].y, uv[3].y);
}

TEST_F(AtlasTest, UnusedPageIsDroppedWholeAndStartsAgainAtTheTopLeft)
{
    tCellUV uv;
    cTileAtlasEntry* entry = CreateOne(uv);
    cTileAtlasPage* page = m_Server->GetPage(0);
    // The page goes only when no entry is in use, and the fallback counts as one, so both counts
    // are brought to 0 first.
    --entry->UseCount;
    page->GetFallbackEntry()->UseCount = 0;
    // After this the page holds neither entry, so the old entry pointer must not be read again.
    // The page itself stays usable.
    page->ReleaseUnusedEntries();
    EXPECT_EQ(page->GetFallbackEntry(), nullptr);
    EXPECT_EQ(page->GetEntryCount(), 0);
    EXPECT_FLOAT_EQ(page->GetFreeArea(), 1.0f);
    cTileAtlasEntry* again = page->Allocate(0, m_Combination);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->U, 0.0f);
    EXPECT_EQ(again->V, 0.0f);
}

TEST_F(AtlasTest, PeriodOfTheWidestCornerDecidesWhichCellsShare)
{
    MakeFolders("gfx/terrain");
    WriteTile(Path("gfx/terrain/big.tga"), 256, 256, 0xFF806040u);
    WriteTile(Path("gfx/terrain/narrow.tga"), 16, 32, 0xFF000000u);
    cTileServer server;
    server.InsertTile(new cTileHolder("big.tga"), -1);
    server.InsertTile(new cTileHolder("narrow.tga"), -1);
    cTileAtlasPage* page = server.GetPage(0);
    // Looks for a shared entry first and creates one only if there is none. All four corners are
    // tile 0, big.tga.
    auto entryAt = [&](int32_t x) {
        tTileCombination combination;
        combination.x = x;
        tCellUV uv;
        if (cTileAtlasEntry* found = page->FindCombination(combination, uv))
            return found;
        return page->CreateCombination(combination, uv, false);
    };
    cTileAtlasEntry* three = entryAt(3);
    // The tile is 256 / 32 = 8 cells wide, so columns 3 and 11 show the same part of it (11 - 8 =
    // 3) and column 4 another.
    EXPECT_EQ(entryAt(11), three);
    EXPECT_NE(entryAt(4), three);
    // U and V are multiples of 1/64, which a float holds exactly, so the products are whole texel
    // positions. The 5 picks a texel inside the cell's first row.
    EXPECT_EQ(page->GetPixels().Pixels[size_t(three->V * 2048) * 2048 + size_t(three->U * 2048) + 5], 0xFF806040u);
    // A tile narrower than 32 texels is drawn red and never divides by zero.
    tTileCombination narrow;
    narrow.x = 5;
    narrow.tiles[0] = narrow.tiles[1] = narrow.tiles[2] = narrow.tiles[3] = 1;
    // In whole cells the tile's width is 16 / 32 = 0, which cannot serve as a divisor. The column
    // is set to 0 instead.
    server.NormaliseCombination(narrow);
    EXPECT_EQ(narrow.x, 0);
    tCellUV uv;
    cTileAtlasEntry* red = page->CreateCombination(narrow, uv, false);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(page->GetPixels().Pixels[size_t(red->V * 2048) * 2048 + size_t(red->U * 2048)] & 0xFFFFFF, 0xFF0000u);
}

// The level stores the tile list through reflection: a copy of the set has the same tiles in the same
// slots, with their numbers.
TEST_F(TileSetTest, TileListIsReflectedSoThatCopiesKeepIt)
{
    cTileServer server;
    server.InsertTile(new cTileHolder("sand1.tga"), -1);
    // A number given to the constructor survives the insertion: the tile keeps 7 although it lies
    // in slot 1.
    server.InsertTile(new cTileHolder("water1.tga", 7), -1);
    // Clone() returns a bare pointer to the base class. The unique_ptr owns the copy, and the cast
    // below only looks at it.
    std::unique_ptr<cObject> copy(server.Clone(0));
    auto* tiles = dynamic_cast<cTileServer*>(copy.get());
    ASSERT_NE(tiles, nullptr);
    ASSERT_EQ(tiles->GetTileCount(), 2);
    EXPECT_EQ(tiles->GetTile(0)->GetFilename(), cString("sand1.tga"));
    EXPECT_EQ(tiles->GetTile(1)->GetId(), 7);
}

TEST(TerrainEdit, ListenersAreCalledInRegistrationOrder)
{
    struct cListener : ITerrainEditListener
    {
        void OnTerrainEdited(int32_t a, int32_t b, cTileServer* tiles) override { calls->push_back(id); }
        std::vector<int>* calls = nullptr;
        int id = 0;
    };
    std::vector<int> calls;
    cListener first, second;
    // Both listeners write to one vector, so it records the order between them and not just the
    // number of calls.
    first.calls = second.calls = &calls;
    first.id = 1;
    second.id = 2;
    AddTerrainEditListener(&first);
    AddTerrainEditListener(&second);
    NotifyTerrainEdited(0, 0, nullptr);
    // Listeners live on this test's stack while the list outlives it. Each must be removed before
    // the test ends, or a later notification would call a destroyed object.
    RemoveTerrainEditListener(&first);
    NotifyTerrainEdited(0, 0, nullptr);
    RemoveTerrainEditListener(&second);
    // The first notification adds 1 and 2, the second only 2.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
}
} // namespace
} // namespace TerrainTest
