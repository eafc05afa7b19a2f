/*
 * Checks cursor pictures from their bytes on disk up to what a back end is told to show. Header
 * and File build the bytes of a cursor file by hand, valid or damaged, while Picture builds the
 * image in memory, so reading and writing can each be tested against data the other did not make.
 * One test runs the sample generator and compares its output with the files in the data folder.
 * The later tests drive Cursors, which holds the pictures, the current cursor and its visibility,
 * and follow both its list of changes and the calls made to a back end.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/System/ChildProcess.h"
#include "Platform/System/FileStream.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Cursor.h"
#include "Platform/Ui/Desktop.h"

using namespace Platform;

namespace Platform
{
// Lets a failed comparison show changes in words. It stands in namespace Platform because
// GoogleTest finds it through the namespace of its argument.
void PrintTo(const CursorChange& change, std::ostream* out)
{
    // Indexed by the kind's number, so the order must match the enumeration in CursorChange.
    static const char* const kinds[] = {"Set", "Shown", "Hidden"};
    *out << kinds[change.kind] << " " << change.cursor;
}
} // namespace Platform

namespace
{
// A header as the format describes it, every field little-endian.
std::vector<uint8_t> Header(uint16_t width, uint16_t height, uint16_t hotX, uint16_t hotY, uint16_t version = 1)
{
    std::vector<uint8_t> bytes = {'Q', 'V', 'C', 'U'};
    // The version is the last parameter but the first field after the magic. Five fields of two
    // bytes and the four magic bytes make a header of 14 bytes; 257 is stored as 1, 1.
    for (const uint16_t field : {version, width, height, hotX, hotY})
    {
        bytes.push_back(uint8_t(field));
        bytes.push_back(uint8_t(field >> 8));
    }
    return bytes;
}

// The number of pixel bytes is given apart from the width and height, so a test can make a file
// whose data is too short or too long for its header.
std::vector<uint8_t> File(uint16_t width, uint16_t height, uint16_t hotX, uint16_t hotY, size_t pixelBytes)
{
    std::vector<uint8_t> bytes = Header(width, height, hotX, hotY);
    for (size_t i = 0; i < pixelBytes; ++i)
        bytes.push_back(uint8_t(i * 7));
    return bytes;
}

// Gives no bytes when the file cannot be opened, the same as for an empty file, so a caller that
// needs the file has to check for an empty result.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    FileStream file;
    std::vector<uint8_t> bytes;
    if (!file.Open(path, FileAccess::Read))
        return bytes;
    uint8_t block[4096];
    // Reads block by block until a read gives 0 bytes; the last block may be partly filled, so
    // just the bytes that were read are added.
    while (const size_t got = file.Read(block, sizeof block))
        bytes.insert(bytes.end(), block, block + got);
    return bytes;
}

// The repository's data folder, from this folder's test data path.
std::string DataFolder()
{
    const std::string testData = QV_TEST_DATA_DIR;
    // Cuts at the last place where the folder's path occurs and adds "data", so
    // "/x/Platform/Ui/tests/data" becomes "/x/data".
    return testData.substr(0, testData.rfind("Platform/Ui/tests/data")) + "data";
}

// Four bytes per pixel in a repeating pattern. Nothing is checked, so tests can also ask for
// pictures that must be refused, such as one with its hot spot outside.
CursorImage Picture(uint32_t width, uint32_t height, uint32_t hotX, uint32_t hotY)
{
    CursorImage image;
    image.width = width;
    image.height = height;
    image.hotX = hotX;
    image.hotY = hotY;
    for (uint32_t i = 0; i < width * height * 4; ++i)
        image.pixels.push_back(uint8_t(i * 13 + 1));
    return image;
}
} // namespace

TEST(CursorFile, TheDescribedExampleReads)
{
    // The magic, version 1, width 1, height 2 and hot spot (0, 1), then two pixels of four bytes
    // each.
    const std::vector<uint8_t> bytes = {0x51, 0x56, 0x43, 0x55, 1, 0, 1, 0, 2, 0, 0, 0, 1, 0,
                                        0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0};
    CursorImage image;
    std::string error;
    ASSERT_TRUE(ReadCursorImage(bytes.data(), bytes.size(), image, error)) << error;
    EXPECT_EQ(image.width, 1u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(image.hotX, 0u);
    EXPECT_EQ(image.hotY, 1u);
    EXPECT_EQ(image.pixels, std::vector<uint8_t>({0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0}));
    EXPECT_EQ(WriteCursorImage(image), bytes);
}

TEST(CursorFile, DamagedFilesAreRefusedWithTheirReasonAndLeaveTheImageAlone)
{
    std::vector<uint8_t> badMagic = File(2, 2, 0, 0, 16);
    badMagic[3] = 'X';
    // Carries all of its 257 pixels, so the width is the one thing wrong with it.
    std::vector<uint8_t> wide = Header(257, 1, 0, 0);
    wide.resize(wide.size() + 257 * 4);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // The reason also shows the order of the checks: the file with height 65535 has just four
    // pixel bytes, yet its size is what gets reported. Hot spots count from 0, so x = 4 is already
    // outside a width of 4. A 2 x 2 picture needs 16 bytes, and both 15 and 17 are refused.
    const Case cases[] = {
        {"empty", {}, "bad magic"},
        {"three bytes of the magic", {'Q', 'V', 'C'}, "bad magic"},
        {"bad magic", badMagic, "bad magic"},
        {"header cut short", {'Q', 'V', 'C', 'U', 1, 0, 2, 0, 2, 0, 0, 0, 0}, "header truncated"},
        {"version 2", Header(1, 1, 0, 0, 2), "version 2"},
        {"width 0", File(0, 2, 0, 0, 0), "0 x 2"},
        {"height 0", File(2, 0, 0, 0, 0), "2 x 0"},
        {"width 257", wide, "257 x 1"},
        {"height 65535", File(1, 65535, 0, 0, 4), "1 x 65535"},
        {"hot spot right of the picture", File(4, 3, 4, 0, 48), "hot spot (4, 0) outside the 4 x 3"},
        {"hot spot below the picture", File(4, 3, 0, 3, 48), "hot spot (0, 3) outside the 4 x 3"},
        {"no pixels", File(2, 2, 1, 1, 0), "pixel data truncated: 0 of 16"},
        {"last pixel cut", File(2, 2, 1, 1, 15), "pixel data truncated: 15 of 16"},
        {"a byte after the pixels", File(2, 2, 1, 1, 17), "1 bytes after the pixel data"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts with a real picture rather than an empty one, so that a reader which clears or
        // half fills the image before failing is noticed.
        CursorImage image = Picture(1, 1, 0, 0);
        const CursorImage before = image;
        std::string error;
        EXPECT_FALSE(ReadCursorImage(c.bytes.data(), c.bytes.size(), image, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(image.pixels, before.pixels);
        EXPECT_EQ(image.width, before.width);
    }
}

TEST(CursorFile, WrittenPicturesReadBackAndUnwritableOnesWriteNothing)
{
    // Includes 256 x 256 with the hot spot in its last column, at the upper limit; a width of 257
    // is refused below.
    for (const CursorImage& image : {Picture(1, 1, 0, 0), Picture(3, 5, 2, 4), Picture(256, 256, 255, 0)})
    {
        SCOPED_TRACE(std::to_string(image.width) + " x " + std::to_string(image.height));
        const std::vector<uint8_t> bytes = WriteCursorImage(image);
        ASSERT_EQ(bytes.size(), 14 + image.pixels.size());
        CursorImage back;
        std::string error;
        ASSERT_TRUE(ReadCursorImage(bytes.data(), bytes.size(), back, error)) << error;
        EXPECT_EQ(back.width, image.width);
        EXPECT_EQ(back.height, image.height);
        EXPECT_EQ(back.hotX, image.hotX);
        EXPECT_EQ(back.hotY, image.hotY);
        EXPECT_EQ(back.pixels, image.pixels);
    }
    // One byte short of the 16 that its size calls for, while the size and the hot spot are valid.
    CursorImage shortPixels = Picture(2, 2, 0, 0);
    shortPixels.pixels.pop_back();
    for (const CursorImage& bad : {Picture(257, 1, 0, 0), Picture(2, 2, 2, 0), Picture(0, 0, 0, 0), shortPixels})
        EXPECT_TRUE(WriteCursorImage(bad).empty());
}

// The sample's cursors are what the generator makes, and the program loads each by its name however
// it is spelt.
TEST(CursorFile, TheSampleCursorsAreTheGeneratorsAndLoad)
{
    TemporaryDirectory folder;
    ChildProcessRun run;
    run.program = "/usr/bin/env";
    // The generator writes into the temporary folder, so the files in the data folder are compared
    // and never overwritten. It needs python3 on the path.
    run.arguments = {"python3", DataFolder() + "/../scripts/make-sample-hud.py", folder.GetPath()};
    int32_t exitCode = -1;
    std::string failure;
    ASSERT_TRUE(RunChildProcess(run, exitCode, &failure)) << failure;
    // Checked apart from the call above, since a program that starts can still end with an error.
    ASSERT_EQ(exitCode, 0);
    Cursors cursors;
    for (const char* name : {"N_Default1", "N_Default2", "E_Move1", "T_Attack1", "T_Attack2", "N_Disabled1", "N_Border1",
                             "E_NeedsMove1", "T_AttackMove1", "T_AttackMove2", "N_TemporaryDisabled1", "T_Melee1",
                             "T_JoinMelee1", "N_EndHaul1"})
    {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> made = ReadBytes(folder.GetPath() + "/gfx/cursors/" + name + ".cur");
        ASSERT_FALSE(made.empty());
        EXPECT_TRUE(made == ReadBytes(DataFolder() + "/gfx/cursors/" + name + ".cur"))
            << "run scripts/make-sample-hud.py";
        std::string upper = name;
        // Through unsigned char, because toupper is undefined for negative values other than EOF.
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        std::string error;
        // Backslashes and capitals, where the same file was opened just above with slashes and
        // small letters, so the load has to match the path whatever its case.
        const CursorId cursor = cursors.LoadFromFile(DataFolder() + "\\GFX\\Cursors\\" + upper + ".CUR", error);
        ASSERT_NE(cursor, kNoCursor) << error;
        // Writing the loaded picture back must give the generator's bytes, which compares the
        // size, hot spot and pixels at once.
        EXPECT_EQ(WriteCursorImage(*cursors.Find(cursor)), made);
        EXPECT_EQ(cursors.Find(cursor)->width, 32u);
    }
    std::string error;
    EXPECT_EQ(cursors.LoadFromFile(DataFolder() + "/gfx/cursors/None.cur", error), kNoCursor);
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

namespace
{
// A back end that notes each call as a line of text, so a test can compare the calls and their
// order with one list. A null image is noted as the arrow, which comes without a picture.
class Told final : public CursorBackEnd
{
  public:
    void CursorMade(CursorId cursor, const CursorImage* image) override
    {
        lines.push_back("made " + std::to_string(cursor) + (image ? " picture" : " arrow"));
    }
    void CursorReleased(CursorId cursor) override { lines.push_back("released " + std::to_string(cursor)); }
    void CursorShown(CursorId cursor) override { lines.push_back("shown " + std::to_string(cursor)); }
    std::vector<std::string> lines;
};
} // namespace

TEST(Cursors, ChangesOfTheCurrentCursorAndItsVisibilityAreRecordedOnce)
{
    Cursors cursors;
    const CursorId arrow = cursors.Arrow();
    EXPECT_EQ(cursors.Get(), arrow) << "the arrow shows at start";
    EXPECT_TRUE(cursors.IsShown());
    const CursorId a = cursors.Create(Picture(2, 2, 1, 1));
    const CursorId b = cursors.Create(Picture(3, 3, 0, 0));
    ASSERT_NE(a, kNoCursor);
    ASSERT_NE(b, a);
    EXPECT_EQ(cursors.Create(Picture(2, 2, 5, 5)), kNoCursor) << "a hot spot outside is refused";

    // Set returns the cursor that was current before, and Show, below, whether the cursor was
    // shown before.
    EXPECT_EQ(cursors.Set(a), arrow);
    EXPECT_EQ(cursors.Set(a), a) << "setting the current one again";
    EXPECT_TRUE(cursors.Show(false));
    EXPECT_FALSE(cursors.Show(false)) << "hiding again";
    // Hiding does not stop the current cursor from being changed; b is what appears at the next
    // Show(true).
    EXPECT_EQ(cursors.Set(b), a) << "while hidden";
    EXPECT_FALSE(cursors.Show(true));
    EXPECT_EQ(cursors.Set(kNoCursor), b);
    // None was current already, so this call adds nothing to the list of changes.
    EXPECT_EQ(cursors.Set(9999), kNoCursor) << "an unknown handle is none";
    EXPECT_EQ(cursors.Set(arrow), kNoCursor);
    cursors.Set(b);
    EXPECT_TRUE(cursors.Release(b));
    EXPECT_EQ(cursors.Get(), kNoCursor) << "the released current cursor leaves none";
    EXPECT_FALSE(cursors.Release(b));
    EXPECT_FALSE(cursors.Release(arrow)) << "the arrow is never released";
    EXPECT_FALSE(cursors.Release(kNoCursor));

    // Calls that change nothing leave no entry: the second Set(a), the second Show(false) and the
    // unknown handle. Releasing b while it is current is recorded as a Set to no cursor, which is
    // the last entry.
    const std::vector<CursorChange> expected = {
        {CursorChange::Set, a},         {CursorChange::Hidden, a},     {CursorChange::Set, b},
        {CursorChange::Shown, b},       {CursorChange::Set, kNoCursor}, {CursorChange::Set, arrow},
        {CursorChange::Set, b},         {CursorChange::Set, kNoCursor},
    };
    EXPECT_EQ(cursors.Changes(), expected);
    EXPECT_TRUE(cursors.IsHeld(a));
    EXPECT_FALSE(cursors.IsHeld(b));
    // Reset also drops a, which was never released, and makes the arrow current again.
    cursors.Reset();
    EXPECT_TRUE(cursors.Changes().empty());
    EXPECT_FALSE(cursors.IsHeld(a));
    EXPECT_EQ(cursors.Get(), arrow);
}

TEST(Cursors, TheBackEndHearsEveryPictureAndWhatIsShown)
{
    Cursors cursors;
    const CursorId before = cursors.Create(Picture(1, 1, 0, 0));
    Told told;
    // The back end joins after a cursor was already made, so it must first be told of the arrow,
    // of that cursor and of what is showing now.
    EXPECT_EQ(cursors.SetBackEnd(&told), nullptr);
    const CursorId after = cursors.Create(Picture(1, 1, 0, 0));
    cursors.Set(after);
    cursors.Show(false);
    cursors.Set(before);
    cursors.Show(true);
    cursors.Release(before);
    const auto n = [](CursorId cursor) { return std::to_string(cursor); };
    // A hidden cursor is told as "shown 0", and told again when the current one changes while
    // hidden. Releasing the current cursor sends "shown 0" before "released", so the back end
    // stops showing a picture before it has to let go of it.
    const std::vector<std::string> expected = {
        "made " + n(cursors.Arrow()) + " arrow", "made " + n(before) + " picture", "shown " + n(cursors.Arrow()),
        "made " + n(after) + " picture",        "shown " + n(after),              "shown 0",
        "shown 0",                              "shown " + n(before),             "shown 0",
        "released " + n(before),
    };
    EXPECT_EQ(told.lines, expected);
    // The back end is destroyed before cursors, being declared after it, so it is taken out here
    // while both still exist.
    EXPECT_EQ(cursors.SetBackEnd(nullptr), &told);
}

TEST(Cursors, TheDesktopReportsTheSystemCursorSize)
{
    Desktop& desktop = GetDesktop();
    EXPECT_EQ(desktop.GetSystemMetric(kMetricCursorWidth), kSystemCursorSide);
    EXPECT_EQ(desktop.GetSystemMetric(kMetricCursorHeight), kSystemCursorSide);
    // Checks the numbers themselves, since comparing the names with each other would not notice a
    // renumbering.
    EXPECT_EQ(kMetricCursorWidth, 13);
    EXPECT_EQ(kMetricCursorHeight, 14);
    EXPECT_EQ(kSystemCursorSide, 32);
}
