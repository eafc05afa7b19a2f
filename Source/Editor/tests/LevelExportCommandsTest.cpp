// The level editor's exports and camera commands over a recording host: the names the exports take from
// the level, what a level never saved or a cancelled dialog leaves, the game tables written by Save global
// params, the compass views on a real editor control, the zoom switch and the camera files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Views/EditorView.h"
#include "Libs/Engine/Cameras/CameraKeyframer.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/MessageMap.h"
#include "Platform/Ui/ModalHost.h"
#include "Source/Editor/Frame/QVEditorFunc.h"
#include "Source/Editor/tests/LevelEditorHostStub.h"
#include "Source/Game/Game/GameTables.h"

namespace
{
using tExportCalls = std::vector<std::string>;

// Stands in for the editor behind the commands: each export or store call appends one line to
// calls, so a test compares a single list for both the arguments and the order. The flags choose
// how an export ends: cacheSaves and hasMaps make it return false, imageThrows makes it throw. The
// fixture below builds the command handler over this host and scripts the dialogs. A test sets the
// host's fields, queues the boxes it expects, runs a command and then compares the list.
class cExportRecordingHost final : public cStubLevelEditorHost
{
public:
    // The sides differ on purpose: a command that swapped width and length would show 129 x 257,
    // or a centre of (64.5, 128.5) instead of (128.5, 64.5).
    cExportRecordingHost()
    {
        levelPath = "levels/abc.level";
        size = tVec2(257.0f, 129.0f);
    }
    // The call is noted before the outcome is chosen, so a refused save still shows in calls. The
    // failure text is set only on refusal, and the command has to carry it into its message.
    bool SaveTerrainCache(const cString& fileName, std::string& failure) override
    {
        calls.push_back("cache " + std::string(fileName.GetText()));
        if (!cacheSaves)
            failure = "the disk is full";
        return cacheSaves;
    }
    // A throw wins over hasMaps, so a test that wants the plain false must first switch
    // imageThrows off. The strength is set even when false is returned.
    bool ExportTerrainMapImage(const char* mapName, const cString& fileName, float& strength) override
    {
        calls.push_back(std::string("image ") + mapName + " " + fileName.GetText());
        // Thrown as a pointer to a heap object, so only a handler that catches a pointer gets it.
        if (imageThrows)
            throw new cFileException(fileName, "the image could not be written");
        strength = 12.345f;
        return hasMaps;
    }
    // Each notes whether the tables were written before it ran.
    void SaveEntityTemplates() override { NoteGlobal("templates"); }
    void SaveSettings() override { NoteGlobal("settings"); }
    void SaveScriptSetups() override { NoteGlobal("script setups"); }
    void SaveSpeechActors() override { NoteGlobal("speech actors"); }
    void WriteResourceList(const cString& path) override { calls.push_back("resources " + std::string(path.GetText())); }
    void WriteInputRecording(const cString& path) override { calls.push_back("input " + std::string(path.GetText())); }
    cEditorCtrl* GetEditorControl() override { return control; }
    cCameraKeyframer* GetCameraKeyframer() override { return framer; }

    // The hit effect file serves as the sign that the tables were written, because each save
    // writes it whether edited or not. The path is relative, so the answer depends on the current
    // folder, which the test using it moves to a temporary one.
    void NoteGlobal(const char* what)
    {
        calls.push_back(std::string(what) + (FileExists("inf/hiteffecttable.dat") ? " after the tables" : ""));
    }

    tExportCalls calls;
    bool cacheSaves = true;
    bool hasMaps = true;
    bool imageThrows = false;
    // Both pointers are borrowed from locals of the test that sets them. Null stands for an editor
    // without that part, which the camera file test uses for its first load.
    cEditorCtrl* control = nullptr;
    cCameraKeyframer* framer = nullptr;
};

class LevelExportCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::GetDesktop().Reset();
        // A dialog the script did not foresee, or one that differs from it, is turned into a test
        // failure here.
        m_Modal.onFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
    }
    // An expectation still pending means that a command stayed silent where a dialog or message
    // was due.
    void TearDown() override { EXPECT_EQ(m_Modal.GetPendingCount(), 0u); }

    // Also checks that the command has a handler at all; an unrouted command would otherwise look
    // like one that did nothing.
    void Run(uint32_t command) { EXPECT_TRUE(m_Commands.OnCommandMessage(command, Platform::kCommandNotify, nullptr)); }
    // Queues the box and shows nothing itself, so it has to come before the Run that causes it.
    // When a file dialog precedes the message, that dialog is queued first.
    void ExpectError(std::string text) { m_Modal.ExpectMessageBox(std::move(text), kExportFailureCaption, Platform::kAnswerOk); }
    // The path is what the dialog hands back. It can be given together with a cancel, to show that
    // the answer and not the path decides.
    void ExpectFileDialog(Platform::ModalKind kind, int32_t result, std::string path)
    {
        Platform::ScriptedModalHost::Expectation expected;
        expected.kind = kind;
        expected.text = kind == Platform::ModalKind::OpenFile ? "Open" : "Save As";
        expected.answer.result = result;
        expected.answer.path = std::move(path);
        m_Modal.Expect(std::move(expected));
    }
    // Needs at least one request to have been made, since back() on an empty list is undefined.
    const Platform::ModalRequest& LastRequest() const { return m_Modal.GetRequests().back(); }

    cExportRecordingHost m_Host;
    // Takes m_Host by reference, so the host has to stay declared above it: members are built in
    // order of declaration and destroyed in reverse.
    cQVEditorFunc m_Commands{m_Host};
    Platform::ScriptedModalHost m_Modal;
};

// The files go where the level's loading looks for them; a level never saved is told and nothing is written.
TEST_F(LevelExportCommands, ExportsAreNamedAfterTheLevelAndRefusedForALevelNeverSaved)
{
    // A null refusal marks a case that writes. "Camp.v2.level" becoming "Camp.v2.opt" shows that
    // just the last extension is replaced and the backslash is kept. The resource list and the
    // input recording are handed the level's own path, with no name derived from it.
    const struct
    {
        uint32_t command;
        const char* level;
        tExportCalls calls;
        const char* refusal;
    } cases[] = {
        {kLevelCommandSaveOptimized, "levels/abc.level", {"cache levels/abc.opt"}, nullptr},
        {kLevelCommandSaveOptimized, "Levels\\Camp.v2.level", {"cache Levels\\Camp.v2.opt"}, nullptr},
        {kLevelCommandSaveVertexColours, "levels/abc.level", {"image VertexColor levels/abc_vc.tga"}, nullptr},
        {kLevelCommandSaveResourceList, "levels/abc.level", {"resources levels/abc.level"}, nullptr},
        {kLevelCommandSaveInputRecording, "levels/abc.level", {"input levels/abc.level"}, nullptr},
        {kLevelCommandSaveOptimized, "", {}, "the terrain cache"},
        {kLevelCommandSaveVertexColours, "", {}, "the landscape's vertex colour image"},
        {kLevelCommandSaveResourceList, "", {}, "the resource list"},
        {kLevelCommandSaveInputRecording, "", {}, "the input recording"},
    };
    for (const auto& c : cases)
    {
        m_Host.calls.clear();
        m_Host.levelPath = c.level;
        // The requests add up over the whole test, so each case compares against the count from
        // before its own run: one more for a refusal, none otherwise.
        const size_t requests = m_Modal.GetRequests().size();
        if (c.refusal != nullptr)
            ExpectError(std::string("Save the level first: ") + c.refusal + " is named after the level file.");
        Run(c.command);
        EXPECT_EQ(m_Host.calls, c.calls) << c.command << " " << c.level;
        EXPECT_EQ(m_Modal.GetRequests().size(), requests + (c.refusal != nullptr ? 1u : 0u)) << c.command << " " << c.level;
    }
}

// A cache or image that could not be written is said, never passed over as done.
TEST_F(LevelExportCommands, AnExportThatFailsSaysWhy)
{
    m_Host.cacheSaves = false;
    // The end of the message is the host's own failure text, so a command that dropped the reason
    // would fail here.
    ExpectError("The terrain cache levels/abc.opt was not written: the disk is full");
    Run(kLevelCommandSaveOptimized);

    m_Host.imageThrows = true;
    // The expected text comes from an equal exception built here, so the test follows the
    // exception's wording and still requires that nothing is added to it.
    ExpectError(cFileException(cString("levels/abc_vc.tga"), "the image could not be written").GetText().GetText());
    Run(kLevelCommandSaveVertexColours);
    // The height map's file is asked for before anything is written, so the dialog is queued ahead
    // of the error.
    ExpectFileDialog(Platform::ModalKind::SaveFile, Platform::kAnswerOk, "out/height.tga");
    ExpectError(cFileException(cString("out/height.tga"), "the image could not be written").GetText().GetText());
    Run(kLevelCommandExportHeightMap);

    // With the throw off, the host returns false, which means that there is no map rather than
    // that the write failed, and the messages below differ accordingly.
    m_Host.imageThrows = false;
    m_Host.hasMaps = false;
    ExpectError("The level has no vertex colours to write to levels/abc_vc.tga");
    Run(kLevelCommandSaveVertexColours);
    ExpectFileDialog(Platform::ModalKind::SaveFile, Platform::kAnswerOk, "out/height.tga");
    ExpectError("The level has no height map to export.");
    Run(kLevelCommandExportHeightMap);
}

// The height map goes where the person says and the box tells the level's size and the image's range;
// a cancelled dialog writes nothing and shows nothing.
TEST_F(LevelExportCommands, ExportHeightmapAsksForTheFileAndTellsSizeAndStrength)
{
    ExpectFileDialog(Platform::ModalKind::SaveFile, Platform::kAnswerCancel, "");
    Run(kLevelCommandExportHeightMap);
    // The one request is the file dialog itself.
    EXPECT_EQ(m_Modal.GetRequests().size(), 1u) << "no message after a cancel";
    EXPECT_EQ(LastRequest().filter, kHeightMapFileFilter);
    EXPECT_EQ(LastRequest().extension, "tga");
    EXPECT_TRUE(m_Host.calls.empty());

    ExpectFileDialog(Platform::ModalKind::SaveFile, Platform::kAnswerOk, "out/height.tga");
    // The host's strength 12.345 is shown with two decimals as 12.35, and the size is the host's
    // 257 by 129.
    m_Modal.ExpectMessageBox("Image size: 257 x 129, strength: 12.35", kHeightMapExporterCaption, Platform::kAnswerOk);
    Run(kLevelCommandExportHeightMap);
    EXPECT_EQ(m_Host.calls, tExportCalls{"image HeightMap out/height.tga"});
    // The last request is now the message box and no longer the file dialog, so style and owner
    // are those of the box.
    EXPECT_EQ(LastRequest().style, uint32_t(Platform::kBoxOk));
    EXPECT_EQ(LastRequest().owner, Platform::kNoWindow);
}

// In order: the host's four stores, then the damage table only when edited, the hit effects and the
// nations every time, each in the form the game's start reads.
TEST_F(LevelExportCommands, SaveGlobalParamsWritesTheDamageTableOnlyWhenEditedAndTheOthersEveryTime)
{
    Platform::TemporaryDirectory folder;
    // The tables are written under the relative folder "inf", so the test works from a temporary
    // folder. It goes back before the first ASSERT, because a failing ASSERT leaves the test at
    // once and would skip the return.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.GetPath());
    std::filesystem::create_directories("inf");
    GetDamageTable().SetValue(3, 4, 2.5f);
    GetDamageTable().SetModified(true);
    GetHitEffectTable().SetCell(7, "Sparks");
    // The cell is changed but the mark is taken off, so finding the file afterwards proves that
    // the hit effects do not wait for an edit.
    GetHitEffectTable().SetModified(false);
    auto* nation = new cNationalityItem();
    nation->SetName("Tribe");
    nation->SetRace(3);
    GetNationalityTable().InsertNationality(nation, -1);

    Run(kLevelCommandSaveGlobalParams);
    const bool firstDamage = std::filesystem::exists("inf/damagetable.dat");
    // file_size throws for a file that is not there, hence the guard; a missing file then fails as
    // a plain expectation.
    const auto firstDamageSize = firstDamage ? std::filesystem::file_size("inf/damagetable.dat") : 0;
    // The float of damage level 3 and armour level 4 at byte 4 x (50 x 3 + 4), little-endian.
    std::string damageBytes;
    {
        std::ifstream in("inf/damagetable.dat", std::ios::binary);
        damageBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // All three files are removed so that whatever exists after the second save was written by it.
    // Removing the hit effect file also resets the sign that NoteGlobal looks for.
    std::filesystem::remove("inf/damagetable.dat");
    std::filesystem::remove("inf/hiteffecttable.dat");
    std::filesystem::remove("inf/NationalityTable.inf");
    Run(kLevelCommandSaveGlobalParams);
    const bool secondDamage = std::filesystem::exists("inf/damagetable.dat");
    // 100 cells in order, each its characters and one zero byte.
    std::string effectBytes;
    {
        std::ifstream in("inf/hiteffecttable.dat", std::ios::binary);
        effectBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    cNationalityTable nations;
    // Without the file the table stays empty and the count check below fails, instead of an
    // exception ending the test.
    if (FileExists("inf/NationalityTable.inf"))
    {
        cInfFile file{cString("inf/NationalityTable.inf")};
        nations.Read(file.GetRoot());
    }
    std::filesystem::current_path(before);
    // These tables are reached through global accessors and outlive the test, so the nation and
    // the cell are taken out again for whichever test runs next.
    GetNationalityTable().Clear();
    GetHitEffectTable().SetCell(7, "");
    GetHitEffectTable().SetModified(false);

    const tExportCalls stores = {"templates", "settings", "script setups", "speech actors"};
    // The plain names, without " after the tables", are what proves the order in both runs.
    tExportCalls twice = stores;
    twice.insert(twice.end(), stores.begin(), stores.end());
    EXPECT_EQ(m_Host.calls, twice) << "the host's stores come first, before any table";
    EXPECT_TRUE(firstDamage);
    EXPECT_EQ(firstDamageSize, uintmax_t(cDamageTable::kByteSize));
    // Has to be an ASSERT: 10000 bytes are 50 x 50 floats of 4 bytes, and substr below would throw
    // if the data ended before its offset.
    ASSERT_EQ(damageBytes.size(), 10000u);
    // The offset is 4 x 154 = 616. 2.5f has the bits 0x40200000, lowest byte first 00 00 20 40.
    // The length is given because the text starts with zero bytes and would otherwise end there.
    EXPECT_EQ(damageBytes.substr(4 * (50 * 3 + 4), 4), std::string("\x00\x00\x20\x40", 4)) << "2.5f";
    EXPECT_FALSE(secondDamage) << "the first save cleared the edit";
    // Cells 0 to 6 are empty and give 7 zero bytes, cell 7 gives six letters and its zero, and
    // cells 8 to 99 give 92 more: 106 bytes in all.
    EXPECT_EQ(effectBytes, std::string(7, '\0') + std::string("Sparks", 7) + std::string(92, '\0'))
        << "hit effects are written though not edited";
    ASSERT_EQ(nations.GetCount(), 1);
    EXPECT_EQ(nations.GetItem(0).GetName(), "Tribe");
    EXPECT_EQ(nations.GetItem(0).GetRace(), 3);
}

// Each compass button on a real game view: the angle, 45 degrees down, 80 away, the level's centre, 60
// degrees wide; the top view looks straight down (as far as the control's pitch limits let it).
TEST_F(LevelExportCommands, CompassViewsTurnTheCurrentViewAroundTheLevelsCentre)
{
    cEditorCtrl control;
    control.SetView(kEditorViewGame);
    // The lower limit of -89 is why the top view is expected at -89 in the table below.
    control.SetCameraPitchMinMax(tVec2(-89.0f, 0.0f));
    m_Host.control = &control;
    constexpr float kRadians = 3.14159265358979f / 180.0f;
    const struct
    {
        uint32_t command;
        float yaw;
        float pitch;
    } cases[] = {
        {kLevelCommandCameraNorth, 0.0f, -45.0f}, {kLevelCommandCameraEast, 90.0f, -45.0f},
        {kLevelCommandCameraSouth, 180.0f, -45.0f}, {kLevelCommandCameraWest, -90.0f, -45.0f},
        {kLevelCommandCameraTop, 0.0f, -89.0f},
    };
    for (const auto& c : cases)
    {
        cEditorView& view = control.GetCurrentView();
        // Rotation, distance and width of view start at values that no case expects, so each one
        // has to be set by the command, also when two cases in a row share a value.
        view.SetRotation(tVec2(33.0f, -10.0f));
        view.SetDistance(7.0f);
        view.SetFov(20.0f);
        Run(c.command);
        EXPECT_NEAR(view.GetRotation().x, c.yaw * kRadians, 1e-5f) << c.command;
        EXPECT_NEAR(view.GetRotation().y, c.pitch * kRadians, 1e-5f) << c.command;
        EXPECT_FLOAT_EQ(view.GetDistance(), 80.0f) << c.command;
        // Half of the host's 257 by 129, at height 0.
        EXPECT_EQ(view.GetPosition(), tVec3(128.5f, 64.5f, 0.0f)) << c.command;
        EXPECT_FLOAT_EQ(view.GetFov(), 60.0f) << c.command;
    }
    // The values fit atan2(y, x) in degrees plus 90: (3, -3) gives -45 + 90 = 45, and (-1, 1)
    // gives 135 + 90 = 225, which is brought back to -135. (0, 0) has no direction and yields 0,
    // not the 90 this sum would give.
    EXPECT_FLOAT_EQ(cQVEditorFunc::CompassAngle(0.0f, 0.0f), 0.0f);
    EXPECT_NEAR(cQVEditorFunc::CompassAngle(3.0f, -3.0f), 45.0f, 1e-4f);
    EXPECT_NEAR(cQVEditorFunc::CompassAngle(-1.0f, -1.0f), -45.0f, 1e-4f);
    EXPECT_NEAR(cQVEditorFunc::CompassAngle(-1.0f, 1.0f), -135.0f, 1e-4f) << "above 180 comes back by 360";
}

// Alt+Z: above 200 the game's (15, 50), else unlimited; the game view then keeps the compass distance in.
TEST_F(LevelExportCommands, ZoomLimitSwitchesBetweenTheGamesLimitsAndNone)
{
    cEditorCtrl control;
    control.SetView(kEditorViewGame);
    m_Host.control = &control;
    // Only the far limit decides. 300 with a near limit of 10 still becomes (15, 50), so the old
    // near limit is not kept. Exactly 200 does not count as above, while 200.5 does.
    const struct
    {
        tVec2 from;
        tVec2 to;
    } cases[] = {
        {{15.0f, 50.0f}, {0.0f, kUnlimitedCameraDistance}},
        {{0.0f, kUnlimitedCameraDistance}, {15.0f, 50.0f}},
        {{10.0f, 300.0f}, {15.0f, 50.0f}},
        {{0.0f, 200.0f}, {0.0f, kUnlimitedCameraDistance}},
        {{0.0f, 200.5f}, {15.0f, 50.0f}},
    };
    for (const auto& c : cases)
    {
        control.SetCameraDistanceMinMax(c.from);
        Run(kLevelCommandZoomLimit);
        EXPECT_EQ(control.GetCameraDistanceMinMax(), c.to) << c.from.x << " " << c.from.y;
    }
    // From unlimited, one switch gives (15, 50). The compass command then asks for 80, and the
    // control cuts that to 50.
    control.SetCameraDistanceMinMax(tVec2(0.0f, kUnlimitedCameraDistance));
    Run(kLevelCommandZoomLimit);
    Run(kLevelCommandCameraEast);
    EXPECT_FLOAT_EQ(control.GetCurrentView().GetDistance(), 50.0f) << "80 is beyond the game's zoom";
    Run(kLevelCommandZoomLimit);
    Run(kLevelCommandZoomLimit);
    EXPECT_EQ(control.GetCameraDistanceMinMax(), tVec2(15.0f, 50.0f)) << "twice comes back";
}

// The camera bar's files: a path written by hand is read, a saved one reads back the same keys, a
// cancel or a missing key framer changes nothing, and a file that cannot be read is said.
TEST_F(LevelExportCommands, CameraFilesLoadAndSaveTheKeyFramersKeys)
{
    Platform::TemporaryDirectory folder;
    const std::string handPath = folder.GetPath() + "/Hand.cam";
    {
        // Binary mode keeps the written line ends as they are; text mode could change them on some
        // platforms.
        std::ofstream out(handPath, std::ios::binary);
        out << "[Key]\r\n{\r\n\tKey = 1.5, 0, 0, 0, 0, 0\r\n\tCameraTarget = 10, 20, 3\r\n\tCameraDistance = 40\r\n"
               "\tCameraRotate = 90\r\n\tCameraPitch = -45\r\n\tCameraRoll = 0\r\n\tCameraFov = 60\r\n}\r\n"
               "[Key]\r\n{\r\n\tKey = 4, 0.5, 0, 0, 0, 0\r\n\tCameraTarget = 11, 21, 0\r\n\tCameraDistance = 50\r\n"
               "\tCameraRotate = 180\r\n\tCameraPitch = -30\r\n\tCameraRoll = 5\r\n\tCameraFov = 45\r\n}\r\n";
    }
    const std::string savedPath = folder.GetPath() + "/New.cam";

    // Without a key framer the dialog is still shown, and nothing happens.
    ExpectFileDialog(Platform::ModalKind::OpenFile, Platform::kAnswerOk, handPath);
    // The host's framer is still null here, so the chosen path has nowhere to go.
    Run(kLevelCommandLoadCameraFile);

    cCameraKeyframer framer;
    m_Host.framer = &framer;
    ExpectFileDialog(Platform::ModalKind::OpenFile, Platform::kAnswerOk, handPath);
    Run(kLevelCommandLoadCameraFile);
    EXPECT_EQ(LastRequest().filter, kCameraFileFilter);
    EXPECT_EQ(LastRequest().style, 0u) << "loading asks for a file that is there";
    // An ASSERT, because the lines below index both keys.
    ASSERT_EQ(framer.GetKeys().GetCount(), 2);
    EXPECT_EQ(framer.GetKeys()[0].m_Time, 1.5f);
    EXPECT_EQ(framer.GetKeys()[1].m_State.GetTarget(), tVec3(11, 21, 0));
    EXPECT_EQ(framer.GetKeys()[1].m_State.GetDistance(), 50.0f);

    // The save names a file that is not there yet, through the same open dialog.
    ExpectFileDialog(Platform::ModalKind::OpenFile, Platform::kAnswerOk, savedPath);
    Run(kLevelCommandSaveCameraFile);
    EXPECT_EQ(LastRequest().style, Platform::kFileDialogAnyName);
    ASSERT_TRUE(std::filesystem::exists(savedPath));

    // An empty framer takes over, so its keys can come from nowhere but the saved file.
    cCameraKeyframer reread;
    m_Host.framer = &reread;
    // The cancel carries a valid path on purpose: a command that looked at the path and not at the
    // answer would load two keys.
    ExpectFileDialog(Platform::ModalKind::OpenFile, Platform::kAnswerCancel, savedPath);
    Run(kLevelCommandLoadCameraFile);
    EXPECT_EQ(reread.GetKeys().GetCount(), 0) << "cancelled";
    ExpectFileDialog(Platform::ModalKind::OpenFile, Platform::kAnswerOk, savedPath);
    Run(kLevelCommandLoadCameraFile);
    ASSERT_EQ(reread.GetKeys().GetCount(), 2);
    // The 0.5 is the second number of the hand-written "Key = 4, 0.5, ..." and has by now gone
    // through one load, one save and another load.
    EXPECT_EQ(reread.GetKeys()[1].m_Tension, 0.5f);
    EXPECT_EQ(reread.GetKeys()[1].m_State.GetTarget(), tVec3(11, 21, 0));

    const std::string gone = folder.GetPath() + "/Gone.cam";
    std::string why;
    // Opens the missing file directly to learn the exact text of its exception, which the command
    // is then expected to show. The exception arrives as a pointer, so it is deleted here.
    try
    {
        cInfFile missing{cString(gone.c_str())};
    }
    catch (cException* error)
    {
        why = error->GetText().GetText();
        delete error;
    }
    // If no exception came, the text would be empty and the expected message below would mean
    // nothing.
    ASSERT_FALSE(why.empty());
    ExpectFileDialog(Platform::ModalKind::OpenFile, Platform::kAnswerOk, gone);
    ExpectError(why);
    Run(kLevelCommandLoadCameraFile);
    EXPECT_EQ(reread.GetKeys().GetCount(), 2) << "a file that is not there keeps the keys";
}
} // namespace
