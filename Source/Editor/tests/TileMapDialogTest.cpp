/*
 * Runs the tile window against a real tile set, renderer and map, with small image files in a
 * temporary working folder. Clicks go to the list or a button, scripted answers stand in for the
 * file dialogs, and the outcome is compared in the list, the tile set and the map cells. Two
 * numberings must be kept apart: a cell stores a tile's position in the set, while the list
 * follows the tile's index, which can change without touching a cell. Cells written directly need
 * a Recount before use counts are compared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/tests/ControlTestSupport.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Editor/Terrain/TileMapDialog.h"
#include "Libs/Objects/InfFile.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TgaImage.h"

namespace
{
// Each tile image one grey: its first letter's code, so a picture tells which file it came from.
uint32_t TileMapTestColour(const char* name)
{
    // The multiplication copies one byte into all three colour channels: 'a' is 0x61 and gives
    // 0xFF616161. A byte cannot carry into its neighbour, so the letter can be read back from any
    // channel.
    return 0xFF000000u | uint32_t(uint8_t(name[0])) * 0x010101u;
}

// A level of 8 x 8 cells with a plain byte "TileMap".
std::unique_ptr<cTerrainMapTable> MakeTileMapDialogMaps()
{
    const char* text = "[TileMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n}\r\n";
    cInfFile description{cString("TerrainMaps.inf"), cString(text)};
    return std::make_unique<cTerrainMapTable>(description, 8.0f, 8.0f);
}

// The tile set a, b, c (indices 0, 1, 2 at positions 0, 1, 2), its renderer, the tool and its window.
struct tTileMapDialogScene
{
    tTileMapDialogScene()
    {
        for (const char* name : {"a.tga", "b.tga", "c.tga"})
            tiles.InsertTile(new cTileHolder(name), -1);
        tool.Activate();
        // Tile 0 everywhere, tile 2 in a 2 x 2 corner; tile 1 shows nowhere.
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x)
                tool.GetMap()->SetValue(x, y, 2);
        // SetValue alone leaves the use counts behind, so they are brought up to date before the
        // window is built on them.
        tool.Recount();
        dialog = std::make_unique<cTileMapDialog>(tool, context);
        // The tool was first activated before the window existed. This second call shows the
        // window, so that it can take clicks.
        tool.Activate();
    }
    ~tTileMapDialogScene() { dialog.reset(); }

    // The declaration order is the construction order and has to follow the dependencies: the
    // renderer takes maps and tiles, the context takes pointers to all three, and the tool takes
    // the context. The window comes last, from the constructor body.
    std::unique_ptr<cTerrainMapTable> maps = MakeTileMapDialogMaps();
    cTileServer tiles;
    cMapVisualization renderer{*maps, tiles};
    tTerrainEditContext context{maps.get(), &renderer, &tiles};
    cTileMapModifier tool{context};
    std::unique_ptr<cTileMapDialog> dialog;
};

class TileMapDialogTest : public UiTest::ControlTest
{
protected:
    // The base class is set up before any window is made, and the images are written before Remake
    // builds the scene. File d is written too but stays out of the starting set, which leaves it
    // free for Add and Replace.
    void SetUp() override
    {
        ControlTest::SetUp();
        m_Before = std::filesystem::current_path();
        // The tile paths are relative, so the temporary folder has to be the working directory.
        // That setting belongs to the whole process, which is why the previous one is kept for
        // TearDown.
        std::filesystem::current_path(m_Folder.GetPath());
        std::filesystem::create_directories("gfx/terrain");
        for (const char* name : {"a", "b", "c", "d"})
        {
            cPixelBuffer image;
            // A fatal failure here ends SetUp before Remake. The test body is then skipped, but
            // TearDown still runs, with an empty m_Scene.
            ASSERT_TRUE(image.Allocate(32, 32));
            image.Fill(TileMapTestColour(name));
            WriteBytesToFile(cString("gfx/terrain/") + name + ".tga", EncodeTgaImage(image, 32));
        }
        // Not an image at all.
        WriteBytesToFile(cString("gfx/terrain/broken.tga"), {1, 2, 3});
        Remake();
    }
    // The scene goes while the base class is still set up. The working directory is left before
    // m_Folder is destroyed with the fixture, since some platforms refuse to remove a directory
    // that is in use.
    void TearDown() override
    {
        m_Scene.reset();
        std::filesystem::current_path(m_Before);
        ControlTest::TearDown();
    }
    // The set, the cells and the window as at first.
    void Remake()
    {
        // Without this reset the new scene would be built while the old one still lived, and two
        // tile windows would exist at once.
        m_Scene.reset();
        m_Scene = std::make_unique<tTileMapDialogScene>();
    }

    // These shorthands need a scene, and the references they return end with it: fetch them again
    // after each Remake.
    cTileServer& Tiles() { return m_Scene->tiles; }
    cTileMapModifier& Tool() { return m_Scene->tool; }
    cTileMapDialog& Dialog() { return *m_Scene->dialog; }
    cTerrainMap& Map() { return *Tool().GetMap(); }

    std::vector<std::string> Entries()
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < Dialog().GetList().GetCount(); ++i)
            texts.push_back(Dialog().GetList().GetText(i));
        return texts;
    }
    // Each entry's picture, by the first letter its grey stands for; '-' for none.
    std::string Pictures()
    {
        std::string letters;
        for (int32_t i = 0; i < Dialog().GetList().GetCount(); ++i)
        {
            const cPixelBuffer* picture = Dialog().GetPicture(i);
            // The images are plain grey, so the low byte of the first pixel is the letter itself:
            // 0xFF626262 gives 'b'.
            letters += picture != nullptr && !picture->IsEmpty() ? char(picture->Pixels[0] & 0xFFu) : '-';
        }
        return letters;
    }
    // What the picture shows at its middle, as 0xAARRGGBB.
    uint32_t PictureMiddle()
    {
        const Platform::Canvas& canvas = Dialog().GetPictureCanvas();
        std::vector<uint32_t> pixels;
        canvas.Rasterise(pixels);
        // Pixels lie row by row, so the middle is half the height in full rows plus half a row; 64
        // x 64 would give 32 * 64 + 32 = 2080. An empty canvas has no such pixel and yields 0.
        const size_t middle = size_t(canvas.GetHeight() / 2) * size_t(canvas.GetWidth()) + size_t(canvas.GetWidth() / 2);
        return middle < pixels.size() ? pixels[middle] : 0u;
    }
    // The tile files in index order.
    std::vector<std::string> FilesByIndex()
    {
        // Looks for the holder of index 0, then 1 and so on, over all positions, and stops at the
        // first index nobody has. A gap in the numbering therefore cuts the list short and shows
        // up as a mismatch.
        std::vector<std::string> files;
        for (int32_t index = 0;; ++index)
        {
            const cTileHolder* found = nullptr;
            for (int32_t i = 0; i < Tiles().GetTileCount(); ++i)
                if (const cTileHolder* holder = Tiles().GetTile(i); holder != nullptr && holder->GetId() == index)
                    found = holder;
            if (found == nullptr)
                return files;
            files.push_back(found->GetFilename().GetText());
        }
    }
    // Recounts the cells of each tile by hand and compares with its stored use count. Cells are
    // matched by position t, not by index, and positions without a holder are passed over.
    void ExpectCountsEqualCells()
    {
        for (int32_t t = 0; t < Tiles().GetTileCount(); ++t)
        {
            const cTileHolder* holder = Tiles().GetTile(t);
            if (holder == nullptr)
                continue;
            int32_t cells = 0;
            for (int32_t y = 0; y < Map().GetHeight(); ++y)
                for (int32_t x = 0; x < Map().GetWidth(); ++x)
                    cells += Map().GetValue(x, y) == uint32_t(t) ? 1 : 0;
            EXPECT_EQ(holder->m_UseCount, cells) << "position " << t;
        }
    }
    // A person clicks the entry, then the button.
    void ClickEntry(int32_t entry)
    {
        // Aims at the middle of the entry's row: entry 2 is hit at two and a half item heights.
        // This counts from the top of the list, so it needs a list that is not scrolled.
        Click(Dialog().GetList().GetHandle(), {10, entry * Platform::kControlItemHeight + Platform::kControlItemHeight / 2});
    }
    void ClickButton(int32_t id) { Click(desktop.GetChildWithId(Dialog().GetHandle(), id), {3, 3}); }
    // Queues the answer to a file dialog with the given title; a null path means it is cancelled.
    // Call it before the click, because the dialog is answered while the click is being handled.
    void AnswerFile(const char* title, const char* path)
    {
        Platform::ScriptedModalHost::Expectation answer;
        answer.kind = Platform::ModalKind::OpenFile;
        answer.text = title;
        answer.answer.result = path != nullptr ? Platform::kAnswerOk : Platform::kAnswerCancel;
        answer.answer.path = path != nullptr ? path : "";
        modal.Expect(answer);
    }

    Platform::TemporaryDirectory m_Folder;
    std::filesystem::path m_Before;
    std::unique_ptr<tTileMapDialogScene> m_Scene;
    Platform::ScriptedModalHost modal;
};

TEST(TileMapTitle, IsTheNameAfterTheLastSeparatorUpToItsFirstDot)
{
    const struct
    {
        // The cases cover both kinds of separator, a second dot, which is cut off with the rest, a
        // dot in a folder name, which does not count, and a path ending in a separator, which
        // gives an empty title.
        const char* path;
        const char* title;
    } cases[] = {{"gfx/terrain/sand1.tga", "sand1"}, {"Gfx\\Terrain\\grass.old.tga", "grass"},
                 {"rock", "rock"},                   {"a.b/c", "c"},
                 {"dir/", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(GetTileFileTitle(cString(c.path)), cString(c.title)) << c.path;
}

TEST_F(TileMapDialogTest, TheListShowsTheTilesInIndexOrderAndAChosenEntryIsPainted)
{
    // Swaps the indices of the tiles, not their positions: c now comes first in the list, while
    // the corner cells still hold 2. Fill then rebuilds the list in the new order.
    m_Scene->renderer.SwapTiles(0, 2);
    Dialog().Fill();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(Pictures(), "cba");
    // Nothing is selected yet, so there is no picture to show, although every entry has one.
    EXPECT_EQ(Dialog().GetShownPicture(), nullptr);
    EXPECT_NE(PictureMiddle(), TileMapTestColour("c"));

    // Entry 0 is the tile at position 2 now, shown in the corner's four cells.
    ClickEntry(0);
    EXPECT_EQ(Tool().GetCurrentTile(), 2);
    EXPECT_EQ(Dialog().GetUsageText(), "4");
    EXPECT_EQ(Dialog().GetShownPicture(), Dialog().GetPicture(0));
    EXPECT_EQ(PictureMiddle(), TileMapTestColour("c"));
    ClickEntry(1);
    EXPECT_EQ(Tool().GetCurrentTile(), 1);
    EXPECT_EQ(Dialog().GetUsageText(), "0");

    // Without a renderer the list stays empty.
    tTerrainEditContext bare{m_Scene->maps.get(), nullptr, &Tiles()};
    cTileMapModifier other{bare};
    cTileMapDialog empty(other, bare);
    empty.Fill();
    EXPECT_EQ(empty.GetList().GetCount(), 0);
}

TEST_F(TileMapDialogTest, TheRightButtonSelectsTheTileUnderTheCentre)
{
    // A 3 x 3 gather around (1, 1): the centre shows tile 2 (index 2, entry 2).
    Tool().SetCurrentTile(0);
    // The whole brush is gathered before any cell is applied, in the order a brush stroke uses.
    Tool().BeginGather();
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x)
            Tool().Gather(x, y, 1.0f);
    // The negative strength makes this a pick instead of a stroke. The centre of the 3 x 3 brush
    // is (1, 1), inside the 2 x 2 corner of tile 2.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x)
            Tool().ApplyCell(x, y, -1.0f);
    EXPECT_EQ(Dialog().GetList().GetCurSel(), 2);
    EXPECT_EQ(Tool().GetCurrentTile(), 2);
    EXPECT_EQ(Dialog().GetUsageText(), "4");
    // Cell (2, 2) lies under the brush but outside the corner, so a stroke with the picked tile
    // would have changed it to 2.
    EXPECT_EQ(Map().GetValue(2, 2), 0u); // a pick paints nothing
}

TEST_F(TileMapDialogTest, ButtonsChangeTheListTheSetAndTheCellsTogether)
{
    struct Case
    {
        const char* name;
        int32_t entry; // clicked first, -1 for none
        int32_t button;
        std::vector<std::string> entries;
        std::string pictures;
        std::vector<std::string> files;
        int32_t selected;
        uint32_t corner; // the tile position the corner cells show after
    };
    // Up and Down change only indices, so the corner keeps position 2. Deleting a keeps it as
    // well, since c does not move down into the freed position. Only deleting c itself changes the
    // corner, to position 0.
    const Case cases[] = {
        {"Up from the top does nothing", 0, kTileMapUpId, {"a", "b", "c"}, "abc", {"a.tga", "b.tga", "c.tga"}, 0, 2},
        {"Up", 2, kTileMapUpId, {"a", "c", "b"}, "acb", {"a.tga", "c.tga", "b.tga"}, 1, 2},
        {"Down from the bottom does nothing", 2, kTileMapDownId, {"a", "b", "c"}, "abc", {"a.tga", "b.tga", "c.tga"},
         2, 2},
        {"Down", 0, kTileMapDownId, {"b", "a", "c"}, "bac", {"b.tga", "a.tga", "c.tga"}, 1, 2},
        {"Delete without a selection does nothing", -1, kTileMapDeleteId, {"a", "b", "c"}, "abc",
         {"a.tga", "b.tga", "c.tga"}, -1, 2},
        // The first other tile of the set, a, takes the cells; the entry before the last is selected.
        {"Delete the last", 2, kTileMapDeleteId, {"a", "b"}, "ab", {"a.tga", "b.tga"}, 1, 0},
        {"Delete the first", 0, kTileMapDeleteId, {"b", "c"}, "bc", {"b.tga", "c.tga"}, 0, 2},
        // b shows nowhere; a and c are used.
        {"Purge", -1, kTileMapPurgeId, {"a", "c"}, "ac", {"a.tga", "c.tga"}, 0, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The set, the cells and the window as the fixture made them.
        Remake();
        // With -1 nothing is clicked, and the window just made has no selection of its own.
        if (c.entry >= 0)
            ClickEntry(c.entry);
        ClickButton(c.button);
        EXPECT_EQ(Entries(), c.entries);
        EXPECT_EQ(Pictures(), c.pictures);
        EXPECT_EQ(FilesByIndex(), c.files);
        EXPECT_EQ(Dialog().GetList().GetCurSel(), c.selected);
        EXPECT_EQ(Map().GetValue(0, 0), c.corner);
        ExpectCountsEqualCells();
    }
}

TEST_F(TileMapDialogTest, DeleteLeavesTheLastTileAndPurgeTakesOneUnusedTileAPass)
{
    // Tiles 0 and 1 unused: one purge takes 0, the former 1 waits at entry 0 for the next.
    for (int32_t y = 0; y < Map().GetHeight(); ++y)
        for (int32_t x = 0; x < Map().GetWidth(); ++x)
            Map().SetValue(x, y, 2);
    // Gives tiles 0 and 1 a use count of zero after the direct writes, which is what makes them
    // unused for Purge.
    Tool().Recount();
    ClickButton(kTileMapPurgeId);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"b", "c"}));
    ClickButton(kTileMapPurgeId);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"c"}));
    // The surviving tile is selected without a click, and its usage covers the whole map: 8 * 8 =
    // 64.
    EXPECT_EQ(Dialog().GetUsageText(), std::to_string(Map().GetWidth() * Map().GetHeight()));
    // The last tile stays.
    ClickEntry(0);
    ClickButton(kTileMapDeleteId);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"c"}));
    EXPECT_EQ(FilesByIndex(), (std::vector<std::string>{"c.tga"}));
    ExpectCountsEqualCells();
}

TEST_F(TileMapDialogTest, AddTakesReadableLowerCaseTgaFilesAfterTheSelection)
{
    struct Case
    {
        const char* name;
        const char* path; // null: cancelled
        std::vector<std::string> entries;
        std::vector<std::string> files;
        // True when a message box must follow the file dialog. An upper-case extension or a file
        // already in the set is turned down without one.
        bool reported;
    };
    const Case cases[] = {
        {"cancelled", nullptr, {"a", "b", "c"}, {"a.tga", "b.tga", "c.tga"}, false},
        {"after the selected b", "gfx/terrain/d.tga", {"a", "b", "d", "c"}, {"a.tga", "b.tga", "d.tga", "c.tga"}, false},
        {"an upper-case extension", "gfx/terrain/d.TGA", {"a", "b", "c"}, {"a.tga", "b.tga", "c.tga"}, false},
        {"a file already in the set", "gfx/terrain/a.tga", {"a", "b", "c"}, {"a.tga", "b.tga", "c.tga"}, false},
        {"no image", "gfx/terrain/broken.tga", {"a", "b", "c"}, {"a.tga", "b.tga", "c.tga"}, true},
        {"a missing file", "gfx/terrain/gone.tga", {"a", "b", "c"}, {"a.tga", "b.tga", "c.tga"}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Remake();
        // Selects b at entry 1, so an added tile lands at entry 2, before c.
        ClickEntry(1);
        // The two answers are queued in the order the click raises them: first the file dialog,
        // then the message about the unreadable image.
        AnswerFile("Add", c.path);
        if (c.reported)
            modal.ExpectMessageBox(std::string("The tile image ") + c.path + " cannot be read.", "TileMap",
                                   Platform::kAnswerOk);
        ClickButton(kTileMapAddId);
        // Shows that each queued answer was used up, so an expected message box that never
        // appeared is caught here.
        EXPECT_EQ(modal.GetPendingCount(), 0u);
        EXPECT_EQ(Entries(), c.entries);
        EXPECT_EQ(FilesByIndex(), c.files);
        ExpectCountsEqualCells();
    }
    // The modal host belongs to the fixture and outlives Remake, so its requests pile up over the
    // cases; the front one is the file dialog of the cancelled case.
    const Platform::ModalRequest& request = modal.GetRequests().front();
    EXPECT_EQ(request.filter, "Image Files (*.tga)|*.tga||");
    EXPECT_EQ(request.extension, "tga");
    EXPECT_EQ(request.initialPath, "Gfx\\Terrain\\");
}

TEST_F(TileMapDialogTest, ReplaceByAnotherTilesTitleMergesTheTwo)
{
    // The corner's tile c replaced by a file titled "a": its cells take a, and c leaves the set.
    ClickEntry(2);
    // No such folder was created: the title "a" alone decides the merge, and no message box is
    // expected for the missing file.
    AnswerFile("Replace", "elsewhere/a.tga");
    ClickButton(kTileMapReplaceId);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(FilesByIndex(), (std::vector<std::string>{"a.tga", "b.tga"}));
    // The corner went from position 2 to position 0, and the selection below moves along to the
    // tile that took the cells.
    EXPECT_EQ(Map().GetValue(0, 0), 0u);
    EXPECT_EQ(Dialog().GetList().GetCurSel(), 0);
    ExpectCountsEqualCells();

    // A new title takes the selected tile's place and keeps its cells.
    ClickEntry(0);
    AnswerFile("Replace", "gfx/terrain/d.tga");
    ClickButton(kTileMapReplaceId);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"d", "b"}));
    EXPECT_EQ(Pictures(), "db");
    EXPECT_EQ(FilesByIndex(), (std::vector<std::string>{"d.tga", "b.tga"}));
    // Cell (5, 5) lies outside the corner and held a. It still holds position 0, which now belongs
    // to d.
    EXPECT_EQ(Map().GetValue(5, 5), 0u);
    ExpectCountsEqualCells();
}

TEST_F(TileMapDialogTest, EnterAndEscapeHideTheWindowAndTheToolShowsIt)
{
    // 1 and 2 are the standard OK and Cancel command ids, which a dialog receives for Enter and
    // Escape. They are passed straight to OnCommand, in the low word.
    for (const int32_t command : {1, 2})
    {
        Tool().Activate();
        EXPECT_TRUE(Dialog().IsWindowVisible());
        Dialog().OnCommand(Platform::MakeWParam(uint32_t(command), 0), 0);
        EXPECT_FALSE(Dialog().IsWindowVisible()) << command;
    }
    Tool().Activate();
    Tool().Deactivate();
    EXPECT_FALSE(Dialog().IsWindowVisible());
}
}

TEST_F(TileMapDialogTest, TheSheetTextsShowTheFreeSpaceOfTheSheetsInUse)
{
    // No sheets yet: all four hidden.
    NotifyTerrainEdited(0, 0, &Tiles());
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_FALSE(Dialog().GetSheetText(k).IsWindowVisible()) << k;
    // Two sheets, each holding its fallback cell of 4096.
    ASSERT_NE(Tiles().GetPage(1), nullptr);
    ClickEntry(2);
    // Adds a fifth cell to the four of the corner. Recount has to come before the notice, so that
    // the window reads the new count.
    Map().SetValue(7, 7, 2);
    Tool().Recount();
    NotifyTerrainEdited(0, 0, &Tiles());
    const struct
    {
        bool shown;
        // Checked for hidden texts too: a sheet not in use still reads "100%".
        const char* text;
    } sheets[] = {{true, "99%"}, {true, "99%"}, {false, "100%"}, {false, "100%"}};
    for (int32_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ(Dialog().GetSheetText(k).IsWindowVisible(), sheets[k].shown) << k;
        EXPECT_EQ(Dialog().GetSheetText(k).GetWindowText(), sheets[k].text) << k;
    }
    // The selected tile's count follows the edit.
    EXPECT_EQ(Dialog().GetUsageText(), "5");
}
