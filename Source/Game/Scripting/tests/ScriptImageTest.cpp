// The level script saved with the file its archive writes: its data section goes into an image file beside
// that file, and reading loads the program again and puts the saved values back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Libs/Objects/ArchiveFilePath.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Exception.h"
#include "TestSupport/ExceptionTest.h"
#include "Source/Game/Scripting/ScriptEvents.h"
#include "Source/Game/Scripting/tests/ScriptingTestSupport.h"

using namespace ScriptingTest;

namespace
{
// main counts its runs in "runs"; "tally" starts at 40; "bump" adds its argument to it.
constexpr const char* kTallyProgram = R"(
.public main
.public bump
.pubvar runs
.pubvar tally
main:
    proc
    load.pri runs
    add.c 1
    stor.pri runs
    zero.pri
    retn
bump:
    proc
    load.pri tally
    load.s.alt 12
    add
    stor.pri tally
    zero.pri
    retn
.data
runs: .cell 0
tally: .cell 40
)";

// The same program with one global more: its data section is 4 bytes longer.
constexpr const char* kLongerProgram = R"(
.public main
.pubvar runs
.pubvar tally
main:
    proc
    zero.pri
    retn
.data
runs: .cell 0
tally: .cell 40
extra: .cell 0
)";

// Without a .data part the section is empty, so the image is nothing but its count.
constexpr const char* kNoDataProgram = R"(
.public main
main:
    proc
    zero.pri
    retn
)";

// The usual path is Ran, Save, Restore: Loaded writes script.amx, Save adds the archive's file and
// the image, and Restore builds a new script from these three files. A test that changes one of
// them in between sees what the restore makes of it.
class ScriptImageTest : public cScriptingTest
{
protected:
    // Searches the public variables by name, then turns the address found into a pointer into the
    // machine's memory. A name that is not there fails the test and gives -1, so a mistyped name
    // is not taken for a value.
    static Cell Global(cGameScript& script, const char* name)
    {
        Platform::Amx::Machine& machine = *script.GetMachine();
        for (int32_t i = 0; i < machine.NumPubVars(); ++i)
        {
            std::string found;
            Cell address = 0;
            Cell* cell = nullptr;
            if (machine.GetPubVar(i, found, address) == Platform::Amx::Error::None && found == name &&
                machine.GetAddr(address, cell) == Platform::Amx::Error::None)
                return *cell;
        }
        ADD_FAILURE() << "no global " << name;
        return -1;
    }
    // The script written as the one section of a file at path, the way a level writes it.
    static void Save(cGameScript& script, const char* path)
    {
        cInfArchive archive;
        // Never named again, but it has to live while the script is written: it gives the archive
        // the path from which the image's name is made.
        const cArchiveFilePath named(archive, path);
        cInfFile file;
        cInfArchiveContext context{&archive, &file.GetRoot(), cInfArchiveContext::kWriting};
        archive.WriteNamed(context, &script, cString());
        file.WriteFile(path);
    }
    static std::unique_ptr<cGameScript> Restore(const char* path)
    {
        cInfFile file{cString(path)};
        cInfArchive archive;
        const cArchiveFilePath named(archive, path);
        auto script = std::make_unique<cGameScript>();
        // The unique_ptr owns the script. Unless it is marked as claimed, DeleteUnclaimedObjects
        // below would destroy it and the caller would get a dangling pointer.
        archive.MarkClaimed(script.get());
        // Registered first, as the script was on saving, so it has the number 1 that stands in the
        // image's name, as in level.1.SCVM.save.
        archive.RegisterObject(script.get());
        // Save writes the script as the only section under the root, hence section 0.
        cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
        script->Serialize(context);
        // As a level load ends: what no owner took goes.
        archive.ResolveForwardReferences();
        archive.DeleteUnclaimedObjects();
        return script;
    }
    static std::unique_ptr<cGameScript> Ran(const char* program)
    {
        std::unique_ptr<cGameScript> script = Loaded(program);
        // The result is an error code and not what the public returns: main of kRecordingProgram
        // returns 1, and 0 is still expected here.
        EXPECT_EQ(script->Run(cString(), 0), 0);
        return script;
    }
};
} // namespace

// The number and SCVM go between the stem and the extension. A path without an extension gets
// .sav, and with an empty stem the name starts at the number, without a dot in front: ".save" with
// 2 gives "2.SCVM.save".
TEST_F(ScriptImageTest, TheImageIsNamedAfterTheFileTheArchiveWrites)
{
    const struct
    {
        const char* path;
        uint32_t id;
        const char* image;
    } cases[] = {
        {"Save/Save03.desc", 5, "Save/Save03.5.SCVM.desc"},
        {"Save/Save03.save", 12, "Save/Save03.12.SCVM.save"},
        {"Save/Save03", 5, "Save/Save03.5.SCVM.sav"},
        {"", 1, "1.SCVM.sav"},
        {".save", 2, "2.SCVM.save"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QvTest::ToStdString(MakeScriptImageName(c.path, c.id)), c.image) << c.path;
}

TEST_F(ScriptImageTest, TheImageHoldsTheDataSizeThenTheDataInLittleEndianOrder)
{
    // Two cells are 8 bytes, so the count reads 8, 0, 0, 0. The first cell's lowest byte, 1, comes
    // first, and -1 is four bytes of 0xFF.
    const Cell data[] = {0x04030201, -1};
    EXPECT_EQ(EncodeScriptImage(data), (std::vector<uint8_t>{8, 0, 0, 0, 1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(EncodeScriptImage({}), (std::vector<uint8_t>{0, 0, 0, 0}));

    // Only exactly N = the section's size, followed by N bytes, is taken; anything else writes nothing.
    const struct
    {
        // The larger and smaller counts agree with the bytes that follow them and are refused only
        // because the section has 8 bytes. The last case has its top bit set, so it is negative
        // when read as signed and far above 8 when read as unsigned.
        const char* name;
        std::vector<uint8_t> bytes;
        bool taken;
    } cases[] = {
        {"whole", {8, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, true},
        {"empty file", {}, false},
        {"count cut", {8, 0}, false},
        {"data cut", {8, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0}, false},
        {"bytes past the data", {8, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3}, false},
        {"count of a larger section", {12, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}, false},
        {"count of a smaller section", {4, 0, 0, 0, 1, 0, 0, 0}, false},
        {"count past 32 bits signed", {8, 0, 0, 0x80, 1, 0, 0, 0, 2, 0, 0, 0}, false},
    };
    for (const auto& c : cases)
    {
        // Filled with 7, a value in none of the images, so that even a partial write by a refused
        // image would show.
        Cell section[2] = {7, 7};
        EXPECT_EQ(DecodeScriptImage(c.bytes, section), c.taken) << c.name;
        if (c.taken)
            EXPECT_TRUE(section[0] == 1 && section[1] == 2) << c.name;
        else
            EXPECT_TRUE(section[0] == 7 && section[1] == 7) << c.name;
    }
}

// main runs once before the save and bump adds 2 to 40, so the image holds runs 1 and tally 42. If
// the restore ran main again, runs would be 2; if it only loaded the program, tally would be 40.
TEST_F(ScriptImageTest, ARestoredScriptHasItsGlobalsBackAndDoesNotRunMainAgain)
{
    std::unique_ptr<cGameScript> saved = Ran(kTallyProgram);
    ASSERT_EQ(saved->Run("bump", 2), 0);
    ASSERT_EQ(Global(*saved, "tally"), 42);
    Save(*saved, "level.save");

    // Saving stores the image's name in the script itself.
    const std::string image = QvTest::ToStdString(saved->GetSaveName());
    EXPECT_EQ(image, "level.1.SCVM.save");
    ASSERT_TRUE(std::filesystem::exists(image));
    // The extra four bytes are the count in front of the data.
    EXPECT_EQ(std::filesystem::file_size(image), 4u + uint32_t(saved->GetMachine()->MemInfo().dataBytes));

    std::unique_ptr<cGameScript> restored = Restore("level.save");
    ASSERT_TRUE(restored->GetVoltInit()) << QvTest::ToStdString(restored->GetRestoreFailure());
    EXPECT_EQ(Global(*restored, "runs"), 1);
    EXPECT_EQ(Global(*restored, "tally"), 42);
    // The publics run on the restored values.
    ASSERT_EQ(restored->Run("bump", 3), 0);
    EXPECT_EQ(Global(*restored, "tally"), 45);
    EXPECT_TRUE(restored->GetRestoreFailure().IsEmpty());
    // The public variables' table was taken again from the restored values: putting it back undoes the bump.
    restored->RestorePublicVariables();
    EXPECT_EQ(Global(*restored, "runs"), 1);
    EXPECT_EQ(Global(*restored, "tally"), 42);
}

TEST_F(ScriptImageTest, AProgramWithoutDataWritesFourZeroBytes)
{
    std::unique_ptr<cGameScript> script = Ran(kNoDataProgram);
    Save(*script, "empty.save");
    // If the file were missing, the stream would yield no bytes and the comparison would fail, so
    // this also checks that an image is written for an empty section.
    std::ifstream in("empty.1.SCVM.save", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes, (std::vector<char>{0, 0, 0, 0}));
    EXPECT_TRUE(Restore("empty.save")->GetVoltInit());
}

// With no program loaded there is no data to save. The name set before must stay, and reading such
// a script back is no failure: it is left uninitialised without a reason given.
TEST_F(ScriptImageTest, AnUnloadedScriptWritesNoImageAndKeepsItsSaveName)
{
    cGameScript script;
    script.SetSaveName("kept.name");
    Save(script, "none.save");
    EXPECT_EQ(QvTest::ToStdString(script.GetSaveName()), "kept.name");
    EXPECT_FALSE(std::filesystem::exists("none.1.SCVM.save"));
    std::unique_ptr<cGameScript> restored = Restore("none.save");
    EXPECT_FALSE(restored->GetVoltInit());
    EXPECT_TRUE(restored->GetRestoreFailure().IsEmpty());
}

TEST_F(ScriptImageTest, AnImageThatCannotBeWrittenFailsTheSave)
{
    std::unique_ptr<cGameScript> script = Ran(kTallyProgram);
    EXPECT_THROW(
        {
            try
            {
                Save(*script, "no/such/folder/level.save");
            }
            catch (cFileException* error)
            {
                // The exception is thrown as a pointer, so whoever catches it must delete it.
                // Throwing an int instead lets EXPECT_THROW tell this case from any other
                // exception.
                delete error;
                throw 1;
            }
        },
        int);
}

// Whatever fails on the way back leaves the script uninitialised, its memory untouched by the image, and says
// why; the load of the rest goes on.
TEST_F(ScriptImageTest, ARestoreThatCannotBeTakenLeavesTheScriptUninitialised)
{
    const struct
    {
        const char* name;
        // Changes the files between the save and the restore.
        void (*damage)();
        // Whether a reason is expected. A deleted program gives none, though the script stays
        // uninitialised as in the other cases.
        bool reported;
    } cases[] = {
        {"the compiled program was deleted", [] { std::filesystem::remove("script.amx"); }, false},
        {"the image is missing", [] { std::filesystem::remove("level.1.SCVM.save"); }, true},
        {"the image is cut short", [] { std::filesystem::resize_file("level.1.SCVM.save", 6); }, true},
        {"the image is longer", [] { std::ofstream("level.1.SCVM.save", std::ios::app) << "xxxx"; }, true},
        {"the program's data grew", [] { Write(kLongerProgram); }, true},
        {"the program no longer loads", [] { WriteBytes({0xE0, 0xF1}); }, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            // Writes script.amx and the image afresh for each case, so the damage done by one does
            // not reach the next. The block ends the saved script before its files are touched.
            std::unique_ptr<cGameScript> saved = Ran(kTallyProgram);
            Save(*saved, "level.save");
        }
        c.damage();
        std::unique_ptr<cGameScript> restored;
        ASSERT_NO_THROW(restored = Restore("level.save"));
        EXPECT_FALSE(restored->GetVoltInit());
        EXPECT_EQ(restored->GetRestoreFailure().IsEmpty(), !c.reported);
        // An uninitialised script must refuse to run, not start on memory that was only half
        // restored.
        EXPECT_NE(restored->Run(cString(), 0), 0);
    }
}

TEST_F(ScriptImageTest, AScriptReadBackKeepsItsEventsAndTheirTimerFiresOnTime)
{
    std::unique_ptr<cGameScript> saved = Ran(kRecordingProgram);
    saved->BuildPublicTable();
    const int32_t on = saved->FindPublicIndex("on");
    ASSERT_GE(on, 0);
    RunMs(200);
    // A frequency of 0.5 means a call each 2 s, so after 700 ms about 1.3 s are left. The image
    // test needs this remainder to be well above the 100 ms margins used below.
    auto* timer = new cScriptTimerEvent(saved.get(), on, 0.5f, kGameLogicDomain, true);
    new cScriptUserEvent(saved.get(), on, 9);
    RunMs(700);
    const float left = GetTimeManager()->GetTimeToNextCall(timer, &cScriptTimerEvent::OnTimer);
    ASSERT_GT(left, 1.0f);
    Save(*saved, "events.save");
    // Otherwise the old timer and user event would answer too, and the counts below would be
    // doubled.
    saved.reset(); // its events go with it

    std::unique_ptr<cGameScript> restored = Restore("events.save");
    ASSERT_TRUE(restored->GetVoltInit()) << QvTest::ToStdString(restored->GetRestoreFailure());
    ASSERT_EQ(restored->GetScriptListenerCount(), 2);
    Calls().clear();
    restored->PostUserEvent(9, 77);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].second, 77);
    Calls().clear();
    // RunMs rounds up to whole 50 ms updates, so stopping 100 ms early still ends before the call
    // is due. The next 200 ms pass that moment, and the following call is 2 s away.
    RunMs(int32_t(left * 1000.0f) - 100);
    EXPECT_TRUE(Calls().empty());
    RunMs(200);
    EXPECT_EQ(Calls().size(), 1u);
    // The events are the script's: they go with it.
    tObjectRef<> first(restored->GetScriptListener(0).Get());
    restored.reset();
    EXPECT_EQ(first.Get(), nullptr);
}
