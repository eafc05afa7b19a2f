// The level editor's file commands over a recording host: what New, Open, Save, Save as, Revert and the
// rescale ask, in which order they touch the world, the title and the save state, and what a refused size,
// a cancelled dialog, a declined overwrite or a failed load or write leave untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfProblems.h"
#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/FileStream.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Menu.h"
#include "Platform/Ui/MessageMap.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/UiDriver.h"
#include "Source/Editor/Frame/LevelSizeDialogs.h"
#include "Source/Editor/Frame/QVEditorFunc.h"
#include "Libs/Editor/Windows/TableEditor.h"
#include "Libs/Editor/Properties/PropertyWindow.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Script/LevelVariable.h"
#include "Source/Editor/Frame/VariableEditor.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Terrain/Alliance.h"

namespace
{
// Notes each action the commands take on the world in one list, so a test compares a whole run at
// once, including what must not happen. Title, level path and size are plain values that the
// commands read, and the title is compared on its own. The switches let a load, a write, the
// interface parameters or the army's description go wrong. The tests set this state, script the
// message boxes and file dialogs through the modal host, let cLevelDialogHands work the size
// dialogs, and then run a command.
class cRecordingLevelHost final : public ILevelEditorHost
{
public:
    // The path is taken over only on success, so after a failed load the host still names the old
    // level, as the commands may rely on.
    bool LoadLevel(const cString& path) override
    {
        Note("load " + std::string(path.GetText()));
        if (loads)
            levelPath = path;
        return loads;
    }
    // Leaves levelPath alone; the list and the title are what a test sees of a new world.
    void NewWorld(uint32_t width, uint32_t length) override
    {
        Note("new " + std::to_string(width) + "x" + std::to_string(length));
    }
    // A refused write is noted too, so the failed case still lists its save. What it lacks is the
    // "reset" after it.
    bool SaveLevel(const cString& path, std::string& failure) override
    {
        Note("save " + std::string(path.GetText()));
        if (!saves)
            failure = "the disk is full";
        return saves;
    }
    cString GetLevelPath() const override { return levelPath; }
    tVec2 GetLevelSize() const override { return size; }
    // The numbers are cut to integers to keep the text short. The sizes in the tests are odd and
    // grow or shrink by even amounts, so even a halved shift stays whole.
    void RescaleLevel(float width, float height, float x, float y) override
    {
        Note("rescale " + std::to_string(int(width)) + "x" + std::to_string(int(height)) + " at " +
             std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    void ClearSelection() override { Note("clear"); }
    void SelectTool(uint32_t command) override { Note("tool " + std::to_string(command)); }
    void CopyGameCameraToView() override { Note("camera to view"); }
    void CopyViewToGameCamera() override { Note("view to camera"); }
    void RestartMode() override { Note("restart"); }
    cString GetTitle() const override { return title; }
    // Not noted in calls: tests compare the resulting title instead, so its place among the other
    // steps goes unchecked.
    void SetTitle(const cString& text) override { title = text; }
    void ResetSaveState() override { Note("reset"); }
    void ToggleDebugMode() override { Note("debug"); }
    Platform::WindowId GetOwnerWindow() const override { return Platform::kNoWindow; }
    int32_t PlaceLevelDefaultArmy(const cString& path) override
    {
        Note("army of " + std::string(path.GetText()));
        if (!armyProblem.empty())
            cInfProblemLog::Report(cString("levels/x.desc"), 7, cString(armyProblem.c_str()));
        return 3;
    }
    void SetSavingNotAdvised() override { Note("not advised"); }
    void MarkDefaultArmyPlaced() override { Note("army placed"); }
    cAlliance* GetAllianceTable() override { return alliances; }
    // Noted before the throw, so a refused attempt counts as a call as well.
    void SaveGameInterfaceParams(const cString& name) override
    {
        Note(std::string("interface ") + name.GetText());
        if (interfaceRefused)
            throw new cFileException(name, "Cannot write file");
    }
    std::vector<cEntity*> GetSelectedEntities() override { return selected; }

    void Note(std::string what) { calls.push_back(std::move(what)); }
    std::vector<std::string> calls;
    cString levelPath;
    // Message boxes in several tests use this title as their caption, so changing it means
    // changing those expectations too.
    cString title = "Qvandor - levels/Old.level";
    tVec2 size{257.0f, 257.0f};
    bool loads = true;
    bool saves = true;
    std::string armyProblem;
    cAlliance* alliances = nullptr;
    bool interfaceRefused = false;
    // Order matters: Edit Variables goes by the last entry. The entities belong to the test.
    std::vector<cEntity*> selected;
};

using tCalls = std::vector<std::string>;

// Works every modal dialog the command opens as the hands say.
class cLevelDialogHands
{
public:
    // Replaces the runner of modal dialogs while the object lives. The hands run in its place, and
    // the command goes on once they return. The runner holds this object's address, so the object
    // must not be moved or copied, and two of them have to end in reverse order of their making.
    explicit cLevelDialogHands(std::function<void(cModalDialog&, Platform::UiDriver&)> hands)
    {
        m_Previous = SetModalDialogRunner([this, hands](cModalDialog& dialog) {
            // Counted before the hands act, so 0 afterwards means that the command never opened a
            // dialog.
            ++runs;
            Platform::UiDriver driver;
            driver.Pump();
            hands(dialog, driver);
        });
    }
    // Puts the earlier runner back; otherwise the next dialog would call into an object that is
    // gone.
    ~cLevelDialogHands() { SetModalDialogRunner(std::move(m_Previous)); }
    int32_t runs = 0;

private:
    ModalDialogRunner m_Previous;
};

// A failing ASSERT leaves only this helper. The test goes on, and the dialog has then not been
// clicked.
void ClickLevelDialogItem(Platform::UiDriver& driver, cModalDialog& dialog, int32_t id)
{
    const Platform::WindowId item = dialog.GetDialogItem(id);
    ASSERT_NE(item, Platform::kNoWindow) << id;
    driver.Click(item, {3, 3});
}

// Sets the whole text at once rather than typing it, replacing what the field held. Unlike the
// click helper, it does not check that the id exists.
void SetLevelDialogText(cModalDialog& dialog, int32_t id, const std::string& text)
{
    Platform::GetDesktop().SetWindowText(dialog.GetDialogItem(id), text);
}

// Builds the expectation without queueing it. The path is passed on even with a cancel, so a
// command has to go by the result.
Platform::ScriptedModalHost::Expectation FileDialogAnswer(bool save, int32_t result, std::string path)
{
    Platform::ScriptedModalHost::Expectation expected;
    expected.kind = save ? Platform::ModalKind::SaveFile : Platform::ModalKind::OpenFile;
    expected.text = save ? "Save As" : "Open";
    expected.answer.result = result;
    expected.answer.path = std::move(path);
    return expected;
}

class LevelFileCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::GetDesktop().Reset();
        Platform::GetDesktop().ActivateApplication();
        m_Modal.onFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
    }
    // Pending expectations are boxes that never came. The desktop is reset here as well as in
    // SetUp, so no window is left for tests that use another fixture.
    void TearDown() override
    {
        EXPECT_EQ(m_Modal.GetPendingCount(), 0u);
        Platform::GetDesktop().Reset();
    }

    cRecordingLevelHost m_Host;
    // Keeps a reference to m_Host, which therefore has to be declared before it.
    cQVEditorFunc m_Commands{m_Host};
    Platform::ScriptedModalHost m_Modal;
};
} // namespace

// New asks, then takes the dialog's size only when the world can be made of it; anything refused leaves the
// running world, the title and the save state alone.
TEST_F(LevelFileCommands, NewMakesAWorldOnlyOfASizeTheRuleAndTheWorldAccept)
{
    // The title is not in this list because the host does not note it; it is checked separately as
    // "Qvandor - Untitled".
    const tCalls made = {"new 257x129", "clear", "tool 32018", "view to camera", "restart", "reset"};
    // 256 is 4 x 64 and lacks the 1. 33 lies in the dialog's range but is half of 64 plus 1. 1089
    // is 17 x 64 + 1, so it has the form but exceeds 1025, which is 16 x 64 + 1. Two different
    // messages tell these refusals apart.
    const struct
    {
        const char* what;
        int32_t discard;
        const char* width;
        const char* length;
        int32_t button;
        const char* refusal;
        tCalls calls;
    } cases[] = {
        {"257 x 129", Platform::kAnswerYes, "257", "129", kDialogOk, nullptr, made},
        {"256", Platform::kAnswerYes, "256", "257", kDialogOk, "Invalid level size! Must be n*64+1!", {}},
        {"33 passes the dialog", Platform::kAnswerYes, "33", "257", kDialogOk, "Invalid level size! Must be n*64+1!", {}},
        {"1089 is of the form", Platform::kAnswerYes, "1089", "257", kDialogOk, "Invalid level size! At most 1025 a side!", {}},
        {"cancelled", Platform::kAnswerYes, "257", "129", kDialogCancel, nullptr, {}},
        {"kept", Platform::kAnswerNo, "257", "129", kDialogOk, nullptr, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Host.calls.clear();
        // A case that makes a world leaves "Untitled" behind, so the title is set anew; it is also
        // the caption of the boxes below.
        m_Host.title = "Qvandor - levels/Old.level";
        m_Modal.ExpectMessageBox("Discard current world", "Qvandor - levels/Old.level", c.discard);
        // Queued after the discard question, the order in which the command is to show them.
        if (c.refusal != nullptr)
            m_Modal.ExpectMessageBox(c.refusal, "Qvandor - levels/Old.level", Platform::kAnswerOk);
        std::string caption;
        cLevelDialogHands hands([&](cModalDialog& dialog, Platform::UiDriver& driver) {
            caption = dialog.GetWindowText();
            // Read before the field is overwritten: the dialog proposes 257 by itself.
            EXPECT_EQ(Platform::GetDesktop().GetWindowText(dialog.GetDialogItem(CNewWorldDialog::kWidthId)), "257");
            SetLevelDialogText(dialog, CNewWorldDialog::kWidthId, c.width);
            SetLevelDialogText(dialog, CNewWorldDialog::kLengthId, c.length);
            ClickLevelDialogItem(driver, dialog, c.button);
        });
        m_Commands.OnFileNew();
        // Answering No to the discard question must stop the command before the size dialog opens.
        EXPECT_EQ(hands.runs, c.discard == Platform::kAnswerYes ? 1 : 0);
        if (hands.runs == 1)
        {
            EXPECT_EQ(caption, "Create new world");
        }
        EXPECT_EQ(m_Host.calls, c.calls);
        // An empty call list stands for a case that was refused, where the old title has to
        // remain.
        EXPECT_EQ(std::string(m_Host.title.GetText()),
                  c.calls.empty() ? "Qvandor - levels/Old.level" : "Qvandor - Untitled");
    }
}

// The dialog's own range (33..2049) keeps it open with its message; 2049 passes it and meets the rule.
TEST_F(LevelFileCommands, TheNewWorldDialogKeepsASizeOutsideItsRangeOpen)
{
    // The three boxes come in this order: the question, the dialog's range message for 2050, then
    // the command's refusal of 2049. The second has the dialog's caption and the third the title,
    // which shows who refused.
    m_Modal.ExpectMessageBox("Discard current world", "Qvandor - levels/Old.level", Platform::kAnswerYes);
    m_Modal.ExpectMessageBox("Please enter an integer between 33 and 2049.", "Create new world", Platform::kAnswerOk);
    m_Modal.ExpectMessageBox("Invalid level size! At most 1025 a side!", "Qvandor - levels/Old.level",
                             Platform::kAnswerOk);
    bool stayedOpen = false;
    cLevelDialogHands hands([&](cModalDialog& dialog, Platform::UiDriver& driver) {
        SetLevelDialogText(dialog, CNewWorldDialog::kWidthId, "2050");
        ClickLevelDialogItem(driver, dialog, kDialogOk);
        // Read between the two clicks, since by the end of the hands the dialog has been closed by
        // the second OK.
        stayedOpen = dialog.IsRunning();
        // 2049 is 32 x 64 + 1, so it passes both the range and the form and fails on the limit of
        // 1025 alone.
        SetLevelDialogText(dialog, CNewWorldDialog::kWidthId, "2049");
        ClickLevelDialogItem(driver, dialog, kDialogOk);
    });
    m_Commands.OnFileNew();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(m_Host.calls, tCalls{});
}

// Only a load that succeeded names the level in the title and the recent files and starts the count anew;
// a cancelled Open starts the count anew and loads nothing.
TEST_F(LevelFileCommands, OpenAndRevertFollowOnlyALoadThatSucceeded)
{
    // After a failed load the selection is already cleared and the tool chosen, but the count is
    // not reset, the camera not copied and the mode not restarted. A cancel stops before the
    // selection is cleared. After a successful load "reset" comes twice, once before the camera
    // and the restart and once after them, so what those change does not count as an edit.
    const struct
    {
        const char* what;
        bool revert;
        int32_t button;
        bool loads;
        tCalls calls;
        const char* title;
        size_t recent;
    } cases[] = {
        {"opened", false, Platform::kAnswerOk, true,
         {"clear", "load levels/New.level", "tool 32018", "reset", "camera to view", "restart", "reset"},
         "Qvandor - levels/New.level", 1},
        {"not loaded", false, Platform::kAnswerOk, false, {"clear", "load levels/New.level", "tool 32018"},
         "Qvandor - levels/Old.level", 0},
        {"cancelled", false, Platform::kAnswerCancel, true, {"reset"}, "Qvandor - levels/Old.level", 0},
        {"reverted", true, 0, true,
         {"clear", "load levels/Old.level", "tool 32018", "reset", "camera to view", "restart", "reset"},
         "Qvandor - levels/Old.level", 1},
        {"revert not loaded", true, 0, false, {"clear", "load levels/Old.level", "tool 32018"},
         "Qvandor - Untitled", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Host.calls.clear();
        m_Host.loads = c.loads;
        // A successful load changed it in the case before. Revert reloads this path, so it has to
        // name the old level again.
        m_Host.levelPath = "levels/Old.level";
        // Revert starts from a title that does not name the level, so a success is visible as a
        // change to "levels/Old.level".
        m_Host.title = c.revert ? "Qvandor - Untitled" : "Qvandor - levels/Old.level";
        // Emptied so that the size afterwards, 0 or 1, is the doing of this case alone.
        m_Commands.SetRecentFiles({});
        if (c.revert)
        {
            m_Host.title = c.loads ? "Qvandor - Untitled" : "Qvandor - Untitled";
            m_Commands.OnRevertToSaved();
        }
        else
        {
            m_Modal.Expect(FileDialogAnswer(false, c.button, "levels/New.level"));
            m_Commands.OnFileOpen();
        }
        EXPECT_EQ(m_Host.calls, c.calls);
        EXPECT_EQ(std::string(m_Host.title.GetText()), c.title);
        EXPECT_EQ(m_Commands.GetRecentFiles().size(), c.recent);
    }
    const std::vector<Platform::ModalRequest>& requests = m_Modal.GetRequests();
    ASSERT_FALSE(requests.empty());
    // The first request is the Open dialog of the first case; the filter and extension are checked
    // once, for that one.
    EXPECT_EQ(requests.front().filter, "Level Files (*.level)|*.level|All Files (*.*)|*.*||");
    EXPECT_EQ(requests.front().extension, "level");
}

// Save stores the view as the level's camera, then writes; a level never saved goes through Save as. Only a
// write that succeeded starts the count anew; a declined overwrite writes nothing.
TEST_F(LevelFileCommands, SaveWritesAndOnlyAWholeWriteStartsTheCountAnew)
{
    Platform::TemporaryDirectory folder;
    const std::string existing = (std::filesystem::path(folder.GetPath()) / "Taken.level").string();
    // The temporary stream closes at the end of the statement, so the file is on disk before any
    // case looks for it. Its being there is what raises the overwrite question.
    std::ofstream(existing) << "an older level";
    const std::string fresh = (std::filesystem::path(folder.GetPath()) / "Fresh.level").string();
    // The camera is stored before a name is asked for, so a declined overwrite still lists "view
    // to camera" but no save and no reset. The failed write also ends without the reset, and the
    // level then still counts as changed.
    const struct
    {
        const char* what;
        const char* levelPath;
        std::string chosen; // empty: no dialog
        int32_t overwrite;  // 0: no question
        bool saves;
        tCalls calls;
        bool failureShown;
    } cases[] = {
        {"saved in place", "levels/Old.level", "", 0, true, {"view to camera", "save levels/Old.level", "reset"}, false},
        {"failed write", "levels/Old.level", "", 0, false, {"view to camera", "save levels/Old.level"}, true},
        {"untitled", "", fresh, 0, true, {"view to camera", "save " + fresh, "reset"}, false},
        {"overwrite", "", existing, Platform::kAnswerYes, true, {"view to camera", "save " + existing, "reset"}, false},
        {"declined overwrite", "", existing, Platform::kAnswerNo, true, {"view to camera"}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Host.calls.clear();
        m_Host.levelPath = c.levelPath;
        m_Host.saves = c.saves;
        // Queued in the order the person meets them: the file dialog, the overwrite question, the
        // failure box.
        if (!c.chosen.empty())
            m_Modal.Expect(FileDialogAnswer(true, Platform::kAnswerOk, c.chosen));
        if (c.overwrite != 0)
            m_Modal.ExpectMessageBox(c.chosen + " is already exists. Overwrite?", "Qvandor - levels/Old.level",
                                     c.overwrite);
        // The path in this text is fixed, so it fits only a case that saves "levels/Old.level" in
        // place. The reason after the colon is the host's failure text.
        if (c.failureShown)
            m_Modal.ExpectMessageBox("The level levels/Old.level could not be saved: the disk is full", "Error",
                                     Platform::kAnswerOk);
        m_Commands.OnFileSave();
        EXPECT_EQ(m_Host.calls, c.calls);
        EXPECT_EQ(std::string(m_Host.title.GetText()), "Qvandor - levels/Old.level") << "Save keeps the title";
    }
    // Save as neither stores the camera nor changes the title or the recent files.
    m_Host.calls.clear();
    // An empty path with a cancel must end the command without a call to the host.
    m_Modal.Expect(FileDialogAnswer(true, Platform::kAnswerCancel, ""));
    m_Commands.OnFileSaveAs();
    EXPECT_EQ(m_Host.calls, tCalls{});
    EXPECT_TRUE(m_Commands.GetRecentFiles().empty());
}

// The rescale reads its fields and anchors as the window closes; a size the rule or the world refuses, a
// rescale to 1 among them, changes nothing.
TEST_F(LevelFileCommands, TheRescaleTakesTheCheckedAnchorAndRefusesSizesBeforeAnythingChanges)
{
    // From 257 to 513 the width gains 256. Centred, the old land moves by half, 128; held at the
    // left, the shift is the whole 256; held at the right, it is 0. Bottom right shrinks the
    // height from 257 to 129, which gives 129 - 257 = -128. A size of 1 would be 0 x 64 + 1, so
    // the rule needs n to be at least 1. Text that is no number gets the same message as a wrong
    // size.
    const struct
    {
        const char* what;
        const char* width;
        const char* height;
        int32_t anchorClicked; // 0: the centre as it starts
        int32_t button;
        const char* refusal;
        tCalls calls;
    } cases[] = {
        {"centre", "513", "257", 0, kDialogOk, nullptr, {"rescale 513x257 at 128,0"}},
        {"top left", "513", "257", 1099, kDialogOk, nullptr, {"rescale 513x257 at 256,0"}},
        {"top right", "513", "257", 1101, kDialogOk, nullptr, {"rescale 513x257 at 0,0"}},
        {"bottom right", "257", "129", 1107, kDialogOk, nullptr, {"rescale 257x129 at 0,-128"}},
        {"to 1", "1", "1", 0, kDialogOk, "Invalid level size! Must be n*64+1!", {}},
        {"not a number", "big", "257", 0, kDialogOk, "Invalid level size! Must be n*64+1!", {}},
        {"too large", "1089", "257", 0, kDialogOk, "Invalid level size! At most 1025 a side!", {}},
        {"cancelled", "513", "257", 0, kDialogCancel, nullptr, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Host.calls.clear();
        // The caption here is "Error", unlike the refusals of New, which use the title.
        if (c.refusal != nullptr)
            m_Modal.ExpectMessageBox(c.refusal, "Error", Platform::kAnswerOk);
        std::string shown;
        cLevelDialogHands hands([&](cModalDialog& dialog, Platform::UiDriver& driver) {
            // Taken before the fields are changed: the present width is shown, and the new height
            // starts as the present one, both 257.
            shown = Platform::GetDesktop().GetWindowText(dialog.GetDialogItem(CRescaleLevel::kCurrentWidthId)) + " " +
                    Platform::GetDesktop().GetWindowText(dialog.GetDialogItem(CRescaleLevel::kNewHeightId));
            SetLevelDialogText(dialog, CRescaleLevel::kNewWidthId, c.width);
            SetLevelDialogText(dialog, CRescaleLevel::kNewHeightId, c.height);
            // The dialog opens with the centre checked, so 0 leaves it that way.
            if (c.anchorClicked != 0)
                ClickLevelDialogItem(driver, dialog, c.anchorClicked);
            ClickLevelDialogItem(driver, dialog, c.button);
        });
        m_Commands.OnRescaleLevel();
        // Also proves that the dialog ran, because the text stays empty if the hands were never
        // called.
        EXPECT_EQ(shown, "257 257");
        EXPECT_EQ(m_Host.calls, c.calls);
    }
}

// The main frame's route reaches the handlers by command; the commands of pieces not built have none.
TEST_F(LevelFileCommands, CommandsReachTheirHandlersAndTheOthersStayUnhandled)
{
    m_Host.levelPath = "levels/Old.level";
    // Asks for a command's state the way a menu does and returns two answers: whether a handler
    // took the question and whether the entry is enabled.
    const auto update = [&](uint32_t id) {
        Platform::CommandUpdate u(id);
        const bool handled = m_Commands.OnCommandMessage(id, Platform::kCommandUpdate, &u);
        return std::make_pair(handled, u.IsEnabled());
    };
    EXPECT_TRUE(m_Commands.OnCommandMessage(kLevelCommandSave, Platform::kCommandNotify, nullptr));
    // The same list as a direct OnFileSave gives, so the route adds no step and skips none.
    EXPECT_EQ(m_Host.calls, (tCalls{"view to camera", "save levels/Old.level", "reset"}));
    m_Host.calls.clear();
    EXPECT_TRUE(m_Commands.OnCommandMessage(kLevelCommandDebugMode, Platform::kCommandNotify, nullptr));
    EXPECT_EQ(m_Host.calls, tCalls{"debug"});
    EXPECT_TRUE(update(kLevelCommandRevert).second);
    m_Host.levelPath = "";
    EXPECT_FALSE(update(kLevelCommandRevert).second) << "nothing to go back to";
    EXPECT_FALSE(update(kLevelCommandFirstRecent).second) << "no recent file yet";
    // These commands must be reported as handled. This test does not look at what they do.
    for (const uint32_t quiet : {32852u, 32853u, 32883u})
        EXPECT_TRUE(m_Commands.OnCommandMessage(quiet, Platform::kCommandNotify, nullptr)) << quiet;
    // The switch starts off and one command turns it on, with the state kept in the command object
    // itself.
    EXPECT_FALSE(m_Commands.GetSunTestMove());
    m_Commands.OnCommandMessage(kLevelCommandSunTestMove, Platform::kCommandNotify, nullptr);
    EXPECT_TRUE(m_Commands.GetSunTestMove());
}

// Place default army: a missing ".desc" is said and places nothing, yet the army counts as placed; a file
// read leaves saving not advised, and what it held wrongly reaches the designer with its file and line.
TEST_F(LevelFileCommands, PlaceDefaultArmyReadsTheDescriptionBesideTheLevelAndSaysWhatWentWrong)
{
    Platform::TemporaryDirectory folder;
    const std::string stem = (std::filesystem::path(folder.GetPath()) / "Hill").string();
    // Its contents are the bare minimum because the recording host does not parse it. What counts
    // for the command is that the file exists beside the level.
    std::ofstream(stem + ".desc") << "[Info]\n{\n}\n";
    // "Hill" without an extension still finds "Hill.desc". "HillGone.level" has no such file: the
    // host is then not asked to place anything and saving is not marked as unadvised, but "army
    // placed" is still noted.
    const struct
    {
        const char* what;
        std::string level;
        std::string problem;
        tCalls calls;
        std::string box; // empty: none
    } cases[] = {
        {"missing", stem + "Gone.level", "", {"army placed"},
         "The file " + stem + "Gone.desc is missing!, \nDefault army will not be placed!"},
        {"no extension", stem, "", {"army of " + stem, "not advised", "army placed"}, ""},
        {"read", stem + ".level", "", {"army of " + stem + ".level", "not advised", "army placed"}, ""},
        {"amount cut", stem + ".level", "Level1Amount is more than 200",
         {"army of " + stem + ".level", "not advised", "army placed"},
         "levels/x.desc(7): Level1Amount is more than 200\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Host.calls.clear();
        m_Host.levelPath = c.level.c_str();
        m_Host.armyProblem = c.problem;
        if (!c.box.empty())
        {
            // Filled in by hand because the style matters here too: the box must carry the warning
            // icon.
            Platform::ScriptedModalHost::Expectation box;
            box.text = c.box;
            box.caption = "Warning!";
            box.style = Platform::kBoxOk | Platform::kBoxIconWarning;
            box.answer.result = Platform::kAnswerOk;
            m_Modal.Expect(box);
        }
        // Static so that the lambda below can write to it without capturing. It starts at -2, a
        // value that neither outcome gives, so a report that never came is told apart from the -1
        // for a missing file.
        static int32_t reported;
        reported = -2;
        cQVEditorFunc::SetDefaultArmyReport([](int32_t made) { reported = made; });
        EXPECT_TRUE(m_Commands.OnCommandMessage(kLevelCommandPlaceDefaultArmy, Platform::kCommandNotify, nullptr));
        // Taken off right after the command, so no later command reports into this test.
        cQVEditorFunc::SetDefaultArmyReport(nullptr);
        // rfind with position 0 asks whether the text starts with "The file ", which is true only
        // for the missing description.
        EXPECT_EQ(reported, c.box.rfind("The file ", 0) == 0 ? -1 : 3) << "the host's count, -1 for no file";
        EXPECT_EQ(m_Host.calls, c.calls);
        // Checked inside the loop as well as in TearDown, so a box that did not come is charged to
        // the case that owed it.
        EXPECT_EQ(m_Modal.GetPendingCount(), 0u);
    }
}

// The View menu's tables: each command shows its window over the game's table, the next hides it; the
// alliance table is greyed without a world; a typed damage value is written back at the end, an untouched
// table is not.
TEST_F(LevelFileCommands, TheTableCommandsShowTheGamesTablesAndTheEditedOnesAreWrittenBack)
{
    // Drops the handled flag, which this test does not need; an unhandled command shows as
    // whatever a new CommandUpdate starts with.
    const auto update = [this](uint32_t id) {
        Platform::CommandUpdate u(id);
        m_Commands.OnCommandMessage(id, Platform::kCommandUpdate, &u);
        return u.IsEnabled();
    };
    EXPECT_FALSE(update(kLevelCommandAllianceTable)) << "no world";
    cAlliance alliances;
    // The host lends a local table. The entry is enabled as soon as there is one, with no restart
    // or reload in between.
    m_Host.alliances = &alliances;
    EXPECT_TRUE(update(kLevelCommandAllianceTable));
    for (const uint32_t command :
         {kLevelCommandDamageTable, kLevelCommandHitEffectTable, kLevelCommandAllianceTable, kLevelCommandResourceTable})
    {
        SCOPED_TRACE(command);
        // The window is made by the first command, not with the command object.
        EXPECT_EQ(m_Commands.GetTableWindow(command), nullptr);
        EXPECT_TRUE(m_Commands.OnCommandMessage(command, Platform::kCommandNotify, nullptr));
        cTableEditor* window = m_Commands.GetTableWindow(command);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->GetModel(), nullptr);
        EXPECT_TRUE(window->IsWindowVisible());
        // The second command hides the window without destroying it: the pointer taken before is
        // still used on the next line, and the models are read after the loop.
        m_Commands.OnCommandMessage(command, Platform::kCommandNotify, nullptr);
        EXPECT_FALSE(window->IsWindowVisible());
    }
    EXPECT_EQ(m_Commands.GetTableWindow(kLevelCommandAllianceTable)->GetModel()->GetCellValue(1, 1).Text(), "Friendly");
    EXPECT_EQ(m_Commands.GetTableWindow(kLevelCommandResourceTable)->GetModel()->GetCellValue(3, 0).Text(),
              "Approx. mem usage (Base)Entity");

    Platform::TemporaryDirectory folder;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.GetPath());
    std::filesystem::create_directories("inf");
    // Both marks are cleared first, so that the damage table's mark can come only from the cell
    // typed below.
    GetDamageTable().SetModified(false);
    GetHitEffectTable().SetModified(false);
    // Goes through the window's model, as typing would, and not through the table. The model's
    // cell (2, 1) is the table's value (0, 1), as the read at the end shows.
    m_Commands.GetTableWindow(kLevelCommandDamageTable)->GetModel()->SetCellValue(2, 1, Platform::Variant("1"));
    m_Commands.WriteGameFilesAtEnd();
    const bool damageWritten = std::filesystem::exists("inf/damagetable.dat");
    const bool effectsWritten = std::filesystem::exists("inf/hiteffecttable.dat");
    // A second table is filled from the file, so the 1.0 found in it was on disk and not merely in
    // memory.
    cDamageTable again;
    if (damageWritten)
    {
        // The path is relative, so the file has to be read before the current folder changes back.
        cFile in(cString("inf/damagetable.dat"), cFile::kAccessRead);
        again.Serialize(in);
    }
    std::filesystem::current_path(before);
    EXPECT_TRUE(damageWritten);
    EXPECT_FALSE(effectsWritten) << "an untouched table keeps its file";
    EXPECT_EQ(again.GetValue(0, 1), 1.0f);
    EXPECT_FALSE(*GetDamageTable().GetModified()) << "written, the table is saved";
}

// The edited tables written back on a full disk: each keeps its old file byte for byte, the person is told
// which could not be written, and the table stays changed, so it is not taken for saved.
TEST_F(LevelFileCommands, AnEditedTableTheDiskCannotTakeKeepsItsOldFileAndIsReported)
{
    Platform::TemporaryDirectory folder;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.GetPath());
    std::filesystem::create_directories("inf");
    const std::string oldDamage(10000, '\x01');
    // The length 13 is needed because the text holds zero bytes: "Blood" and its zero are 6,
    // "Sparks" and its zero are 7.
    const std::string oldEffects("Blood\0Sparks\0", 13);
    std::ofstream("inf/damagetable.dat", std::ios::binary) << oldDamage;
    std::ofstream("inf/hiteffecttable.dat", std::ios::binary) << oldEffects;
    GetDamageTable().SetModified(true);
    GetHitEffectTable().SetModified(true);
    // One box for each table, damage first. The second box also shows that the first failure does
    // not stop the write of the next table.
    for (const char* name : {"inf/damagetable.dat", "inf/hiteffecttable.dat"})
        m_Modal.ExpectMessageBox(std::string(name) + ": File Error: " + name +
                                     "\nDetail: the table could not be written whole",
                                 kDefaultArmyWarningCaption, Platform::kAnswerOk);
    // With no space left the writes fail. The limit applies beyond this test, so -1 lifts it again
    // straight after the command.
    Platform::SetDiskSpaceForTests(0);
    m_Commands.WriteGameFilesAtEnd();
    Platform::SetDiskSpaceForTests(-1);
    const std::string damage = WorkFolderTest::ReadBytes("inf/damagetable.dat");
    const std::string effects = WorkFolderTest::ReadBytes("inf/hiteffecttable.dat");
    // A partly written file under another name would show up here as a third entry.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator("inf"))
        left.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before the comparison.
    std::sort(left.begin(), left.end());
    std::filesystem::current_path(before);
    EXPECT_EQ(damage, oldDamage);
    EXPECT_EQ(effects, oldEffects);
    EXPECT_EQ(left, (std::vector<std::string>{"damagetable.dat", "hiteffecttable.dat"})) << "no part left behind";
    EXPECT_TRUE(*GetDamageTable().GetModified());
    EXPECT_TRUE(*GetHitEffectTable().GetModified());
    // The tables outlive the test. Left marked, they would be written by the next test that ends
    // the editor.
    GetDamageTable().SetModified(false);
    GetHitEffectTable().SetModified(false);
}

// The game's files at the editor's end: a nation that changed writes the nationality table, which is then
// saved; the interface parameters go to "inf/Game.inf" every time; a file the disk refuses keeps its old
// contents and is told, its nations stay changed, and the others are still written.
TEST_F(LevelFileCommands, AtTheEndTheChangedNationsAndTheInterfaceParametersAreWritten)
{
    Platform::TemporaryDirectory folder;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.GetPath());
    std::filesystem::create_directories("inf");
    // With both marks off, these tables play no part, and the boxes expected later belong to the
    // nations and the interface parameters alone.
    GetDamageTable().SetModified(false);
    GetHitEffectTable().SetModified(false);
    auto* nation = new cNationalityItem();
    nation->SetName("Tribe");
    // The table works on this very object and keeps no copy: the test changes the nation through
    // its own pointer later, and the file follows. The pointer must not be used after Clear.
    GetNationalityTable().InsertNationality(nation, -1);
    // Reads the file with a new table and returns the country of its single nation. "none" means
    // no file or another count, while an empty string means that the file is there with no country
    // set, as after the first write.
    const auto nationsRead = [] {
        cNationalityTable nations;
        if (FileExists("inf/NationalityTable.inf"))
        {
            cInfFile file{cString("inf/NationalityTable.inf")};
            nations.Read(file.GetRoot());
        }
        return nations.GetCount() == 1 ? std::string(nations.GetItem(0).GetCountry().GetText()) : "none";
    };

    m_Commands.WriteGameFilesAtEnd();
    const std::string first = nationsRead();
    // Asked now, because the nation is changed again further down.
    const bool firstSaved = !nation->IsChanged();
    // Removed so that a second write without a change would be seen by the file coming back.
    std::filesystem::remove("inf/NationalityTable.inf");
    m_Commands.WriteGameFilesAtEnd();
    const std::string unchanged = nationsRead();

    // Puts a known whole file on disk, which the refused write has to leave as it is.
    nation->SetCountry("Old");
    m_Commands.WriteGameFilesAtEnd();
    nation->SetCountry("New");
    // The two failures have different sources: this flag makes the host throw for the interface
    // parameters, and the disk limit below stops the nationality table.
    m_Host.interfaceRefused = true;
    // The nations are written first, so their box comes first; the second shows that the command
    // went on after it.
    m_Modal.ExpectMessageBox("inf/NationalityTable.inf: File Error: inf/NationalityTable.inf\nDetail: Cannot write file",
                             kDefaultArmyWarningCaption, Platform::kAnswerOk);
    m_Modal.ExpectMessageBox("inf/Game.inf: File Error: inf/Game.inf\nDetail: Cannot write file",
                             kDefaultArmyWarningCaption, Platform::kAnswerOk);
    Platform::SetDiskSpaceForTests(0);
    m_Commands.WriteGameFilesAtEnd();
    Platform::SetDiskSpaceForTests(-1);
    const std::string refused = nationsRead();
    const bool refusedStaysChanged = nation->IsChanged();
    m_Host.interfaceRefused = false;
    // No edit happens between the refused run and this one. "New" reaches the disk only because
    // the nation stayed changed.
    m_Commands.WriteGameFilesAtEnd();
    const std::string later = nationsRead();
    std::filesystem::current_path(before);
    // Done before the checks, so that even a failing run leaves the global table empty for other
    // tests.
    GetNationalityTable().Clear();

    EXPECT_EQ(first, "");
    EXPECT_TRUE(firstSaved) << "written, the nations are saved";
    EXPECT_EQ(unchanged, "none") << "no nation changed: the table is not written";
    EXPECT_EQ(refused, "Old") << "the old file stays whole";
    EXPECT_TRUE(refusedStaysChanged);
    EXPECT_EQ(later, "New");
    // The test ends the editor five times, and the refused run counts because the host notes the
    // call before it throws.
    EXPECT_EQ(m_Host.calls, tCalls(5, "interface inf/Game.inf")) << "the interface parameters every time";
}

// The recent files: newest first, each once whatever its letters' case or separators, four at most; the
// Open button's menu is the File menu without what makes or saves, with the recent files in their place.
TEST_F(LevelFileCommands, TheRecentFilesKeepFourAndFillTheOpenButtonsMenu)
{
    // The second entry is the first in other letters and with a backslash, so it is dropped, as is
    // the empty one. That leaves five, and "levels/e.level", the last, falls off the end.
    m_Commands.SetRecentFiles({"levels/a.level", "LEVELS\\A.LEVEL", "levels/b.level", "", "levels/c.level",
                               "levels/d.level", "levels/e.level"});
    EXPECT_EQ(m_Commands.GetRecentFiles(),
              (std::vector<std::string>{"levels/a.level", "levels/b.level", "levels/c.level", "levels/d.level"}));
    // The first number of a row is its depth: the popup at 0 holds the entries at 1. The last
    // entry is a placeholder, and its command 57616 is also that of the first recent file.
    const Platform::MenuTemplateItem file[] = {
        {0, 0, "&File", Platform::kMenuItemPopup},
        {1, 57600, "&New\tCtrl+N"},
        {1, 57601, "&Open\tCtrl+O"},
        {1, 57603, "&Save\tCtrl+S"},
        {1, 32778, "Save &as\tCtrl+A"},
        {1, 32866, "Save o&ptimized"},
        {1, 32891, "Save landscape &vertex color"},
        {1, 32843, "&Revert to Saved\tCtrl+R"},
        {1, 0, "", Platform::kMenuItemSeparator},
        {1, 57616, "Recent File"},
    };
    const std::unique_ptr<Platform::Menu> bar = Platform::Menu::FromTemplate(file);
    ASSERT_NE(bar->GetPopup(0), nullptr);
    std::string dump;
    // Each recent file takes the next command, 57616 and then 57617, with its number as the access
    // key. New, Save, Save as, Save optimized and the separator are gone, while the vertex colour
    // entry stays.
    MakeOpenDropDownMenu(*bar->GetPopup(0), {"levels/b.level", "levels/a.level"})->Dump(dump, 0);
    EXPECT_EQ(dump, "[ ] \"&Open\\tCtrl+O\" 57601\n[ ] \"Save landscape &vertex color\" 32891\n"
                    "[ ] \"&Revert to Saved\\tCtrl+R\" 32843\n[ ] \"&1 levels/b.level\" 57616\n"
                    "[ ] \"&2 levels/a.level\" 57617\n");
    dump.clear();
    MakeOpenDropDownMenu(*bar->GetPopup(0), {})->Dump(dump, 0);
    // With no recent files the placeholder has to stay, as nothing takes its place.
    EXPECT_NE(dump.find("\"Recent File\" 57616"), std::string::npos) << dump;
}

// Edit Variables opens the last selected entity's variables, and nothing when that one has none.
TEST_F(LevelFileCommands, EditVariablesOpensTheLastSelectedEntitysVariablesOnly)
{
    // The variables come from the entity base: entities given this base get the component, while
    // "plain" is given no base and has none. The base is declared before the entities and so
    // outlives them.
    cEntityBase scripted;
    scripted.AddComponentBase(new cCpScriptVariableBase);
    cEntity first, second, plain;
    first.SetEntityBase(&scripted);
    second.SetEntityBase(&scripted);
    first.SetName("Scout");
    second.SetName("Truck");
    // Checks the setup itself: without the component, the test would find no window for the wrong
    // reason.
    ASSERT_NE(first.GetComponent<cCpScriptVariable>(), nullptr);
    // In the second selection the first two entities have variables but the last has none. The
    // command must not fall back to an earlier one.
    for (const std::vector<cEntity*>& selection : {std::vector<cEntity*>{}, std::vector<cEntity*>{&first, &second, &plain}})
    {
        m_Host.selected = selection;
        EXPECT_TRUE(m_Commands.OnCommandMessage(kLevelCommandEditVariables, Platform::kCommandNotify, nullptr));
        EXPECT_EQ(m_Commands.GetVariableWindow(), nullptr) << selection.size();
    }
    // Two of the three have variables, so the title "Scout" shows that the last was taken and not
    // the first that fits.
    m_Host.selected = {&plain, &second, &first};
    m_Commands.OnCommandMessage(kLevelCommandEditVariables, Platform::kCommandNotify, nullptr);
    cPropertyWindow* window = m_Commands.GetVariableWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_STREQ(window->GetTitle().GetText(), "Scout");
    ASSERT_NE(m_Commands.GetVariableEditor(), nullptr);
    // The window shows the editor object, and that object points at the entity's own component and
    // not at a copy of it.
    EXPECT_EQ(window->GetObject(), m_Commands.GetVariableEditor());
    EXPECT_EQ(m_Commands.GetVariableEditor()->GetComponent(), first.GetComponent<cCpScriptVariable>());
    Platform::UiRect rect;
    // Fills rect through a reference. It is an ASSERT because the comparison below means nothing
    // if no rectangle was returned.
    ASSERT_TRUE(window->GetWindowRect(rect));
    EXPECT_EQ(rect, (Platform::UiRect{100, 100, 400, 400}));
}
