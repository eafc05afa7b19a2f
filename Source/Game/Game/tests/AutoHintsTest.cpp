/*
 * Tests the auto hints from the hint file through to the hint window, with a fixture that stands
 * in for the surroundings. The fixture writes a small hint table, installs its own window seam
 * that records what is shown, and names a test class as the source of selection messages. A test
 * activates a cAutoHints, which loads the shared table, then triggers it by a direct ShowHint or
 * by Select, and reads the result from the window's list. Activation has to come first, since
 * hints that are not active ignore both ways. The save tests pass the hints through text in the
 * inf format and check that what was shown stays shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/ObjectRef.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Game/AutoHints.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/tests/GameTestSupport.h"

namespace
{
// The selection manager's messages come from this class in the tests.
class cTestSelectionManager : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTestSelectionManager)
};
} // namespace

QV_DEFINE_DESCRIPTOR(cTestSelectionManager, cReferencedObject, NotCreatable)

namespace
{
// Seven of these entries reach the table. Entity_Ignored lies inside a section, OneValue has one
// text and ThreeValues has three, so those are left out. The Entity_ names match the template
// names given to Select, and Dororizire is the entry that kHintBlitzkrieg finds.
constexpr const char* kHintFile = "[Section]\n{\n\tEntity_Ignored = \"in\", \"section\"\n}\n"
                                  "Management = \"MANAGE_TITLE\", \"MANAGE_TEXT\"\n"
                                  "Entity_Rifleman = \"RIFLE_TITLE\", \"RIFLE_TEXT\"\n"
                                  "Entity_Sniper = \"SNIPER_TITLE\", \"SNIPER_TEXT\"\n"
                                  "Entity_Medic = \"MEDIC_TITLE\", \"MEDIC_TEXT\"\n"
                                  "Command_Move = \"MOVE_TITLE\", \"MOVE_TEXT\"\n"
                                  "Dororizire = \"BLITZ_TITLE\", \"BLITZ_TEXT\"\n"
                                  "MixedCase_Hint = \"MIXED_TITLE\", \"MIXED_TEXT\"\n"
                                  "OneValue = \"ONLY\"\n"
                                  "ThreeValues = \"A\", \"B\", \"C\"\n";

// Points at the running test's report list. The sink is a plain function installed with a null
// context, so it can reach the fixture only through this pointer, which is null outside a test.
std::vector<std::string>* g_Reports = nullptr;

void CollectReport(const char* text, void*)
{
    if (g_Reports != nullptr)
        g_Reports->push_back(text);
}

class AutoHints : public GameTest::cGameTest
{
protected:
    void SetUp() override
    {
        cGameTest::SetUp();
        std::filesystem::create_directories("Inf");
        WorkFolderTest::WriteCrLfFile("Inf/autohints.inf", kHintFile);
        SetHintWindow(&m_Window);
        // The hints recognise selection messages by class id, so the id set here must be the one
        // Select dispatches with.
        SetSelectionMessageClassId(int32_t(cTestSelectionManager::GetClassDescriptor()->GetClassId()));
        g_Reports = &m_Reports;
        // Keeps the previous sink and its context, because TearDown needs both to put the earlier
        // output back.
        m_PreviousSink = Platform::SetDebugOutputSink(&CollectReport, nullptr, &m_PreviousContext);
    }
    // Undoes SetUp before the fixture's members die: the sink goes back before g_Reports is
    // cleared, and the window pointer is reset because m_Window belongs to this fixture. The base
    // class is torn down last.
    void TearDown() override
    {
        Platform::SetDebugOutputSink(m_PreviousSink, m_PreviousContext);
        g_Reports = nullptr;
        // The references are tracked, so an entity already destroyed reads null and is not
        // released a second time.
        for (tObjectRef<cEntity>& entity : m_Entities)
            if (entity.Get() != nullptr)
                entity->Release();
        m_Entities.clear();
        SetSelectionMessageClassId(kUnsetMessageType);
        SetHintWindow(nullptr);
        cGameTest::TearDown();
    }

    // Replaces the selection by entities of the templates, in order, and announces the change.
    void Select(std::vector<const char*> templates)
    {
        cObjectGroups::GetInstance()->Clear("Selection");
        for (const char* name : templates)
        {
            auto* entity = new cEntity();
            entity->SetEntityBaseName(name);
            cObjectGroups::GetInstance()->Add("Selection", entity);
            m_Entities.emplace_back(entity);
        }
        // The group is filled before the message goes out, so the hints find the new selection
        // complete when they handle it.
        GetMessageManager()->Dispatch(&m_Manager, int32_t(cTestSelectionManager::GetClassDescriptor()->GetClassId()),
                                      kSelectionMsgChanged);
    }
    // Only marks the window as closed. The list of shown hints stays, so counts in a test keep
    // adding up across closings.
    void CloseHintWindow() { m_Window.screenActive = false; }
    // Counts the reports that contain the part, each report once; the comparison is
    // case-sensitive.
    int32_t Reports(const std::string& part) const
    {
        int32_t count = 0;
        for (const std::string& report : m_Reports)
            if (report.find(part) != std::string::npos)
                ++count;
        return count;
    }

    cHintWindowSeam m_Window;
    cTestSelectionManager m_Manager;
    std::vector<tObjectRef<cEntity>> m_Entities;
    std::vector<std::string> m_Reports;
    Platform::DebugOutputSink m_PreviousSink = nullptr;
    void* m_PreviousContext = nullptr;
};

// Writes the hints into a section of their own under the root and returns the file's text, which
// ReadHints can take back.
std::string WriteHints(cAutoHints& hints)
{
    cInfFile written;
    cInfArchive archive;
    cInfArchiveContext context{&archive, &written.GetRoot(), cInfArchiveContext::kWriting};
    cInfSection* section = written.GetRoot().AddSection("AutoHints : cAutoHints", &written);
    cInfArchiveContext inner = context.WithSection(section);
    hints.Archive(inner);
    return written.WriteText().GetText();
}

// Reads the first section of the text into the hints. The unclaimed objects are deleted only after
// the archive run, when the hints have taken the entries they keep.
void ReadHints(cAutoHints& hints, const std::string& text)
{
    cInfFile file("game.inf", cString(text.c_str()));
    cInfArchive archive;
    cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    hints.Archive(context);
    archive.DeleteUnclaimedObjects();
}

TEST_F(AutoHints, TheTableHoldsTheTopLevelEntriesWithTwoValuesUnderLowerCaseNames)
{
    cAutoHints hints;
    hints.Activate();
    cHintTable* table = cHintTable::GetInstance();
    EXPECT_TRUE(table->IsLoaded());
    EXPECT_EQ(table->GetCount(), 7);
    for (const char* missing : {"OneValue", "ThreeValues", "Entity_Ignored", "Section"})
        EXPECT_EQ(table->Find(missing), nullptr) << missing;
    for (const char* name : {"MixedCase_Hint", "mixedcase_hint", "MIXEDCASE_HINT"})
    {
        const sHintRecord* record = table->Find(name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(record->First, "MIXED_TITLE");
        EXPECT_EQ(record->Second, "MIXED_TEXT");
    }
}

TEST_F(AutoHints, AHintIsShownOnceWithItsTwoTextsAndKeptUnderItsShownKey)
{
    cAutoHints hints;
    hints.ShowHint(kHintManagement, false);
    EXPECT_EQ(m_Window.shown.GetCount(), 0) << "not active before Activate";
    hints.Activate();
    // Both spellings find the same record, and the shown key is built from the two texts rather
    // than the name, so the second call shows nothing. The refused call before Activate left no
    // key behind, otherwise this one would be silent too.
    hints.ShowHint("management", false);
    hints.ShowHint(kHintManagement, false);
    ASSERT_EQ(m_Window.shown.GetCount(), 1);
    EXPECT_EQ(m_Window.shown[0], "MANAGE_TITLE|MANAGE_TEXT");
    ASSERT_EQ(hints.GetShownHintCount(), 1);
    EXPECT_EQ(hints.GetShownHint(0)->GetValue(), "MANAGE_TITLE,MANAGE_TEXT");
    EXPECT_TRUE(hints.WasShown("MANAGE_TITLE,MANAGE_TEXT"));
}

TEST_F(AutoHints, SwitchedOffByThePlayerOnlyTheForcedHintIsShown)
{
    // Written before the hints are made and activated, so they run with the player's option
    // already off.
    WriteProfileInt(ProfileKeys::kHints, 0);
    cAutoHints hints;
    hints.Activate();
    hints.ShowHint(kHintManagement, false);
    hints.ShowHint("Command_Move", false);
    Select({"Rifleman"});
    EXPECT_EQ(m_Window.shown.GetCount(), 0);
    hints.ShowHint(kHintBlitzkrieg, true);
    ASSERT_EQ(m_Window.shown.GetCount(), 1);
    EXPECT_EQ(m_Window.shown[0], "BLITZ_TITLE|BLITZ_TEXT");
}

TEST_F(AutoHints, OneSelectionChangeShowsTheFirstUnshownEntityHintOnly)
{
    cAutoHints hints;
    hints.Activate();
    // Tank has no entry in the table and is passed over, so Rifleman, second in the selection,
    // gives the hint.
    Select({"Tank", "Rifleman", "Sniper", "Medic"});
    ASSERT_EQ(m_Window.shown.GetCount(), 1);
    EXPECT_EQ(m_Window.shown[0], "RIFLE_TITLE|RIFLE_TEXT");
    // While the hint window is open, no selection hint goes on top of it.
    Select({"Sniper"});
    EXPECT_EQ(m_Window.shown.GetCount(), 1);
    // A button hint still may.
    hints.ShowHint("Command_Move", false);
    EXPECT_EQ(m_Window.shown.GetCount(), 2);
    CloseHintWindow();
    // Rifleman was shown already, so this round gives Sniper, the next gives Medic and the last
    // gives nothing. With Rifleman and Command_Move before them that makes four, Sniper at index 2
    // and Medic at index 3.
    Select({"Rifleman", "Sniper", "Medic"});
    CloseHintWindow();
    Select({"Rifleman", "Sniper", "Medic"});
    CloseHintWindow();
    Select({"Rifleman", "Sniper", "Medic"});
    ASSERT_EQ(m_Window.shown.GetCount(), 4);
    EXPECT_EQ(m_Window.shown[2], "SNIPER_TITLE|SNIPER_TEXT");
    EXPECT_EQ(m_Window.shown[3], "MEDIC_TITLE|MEDIC_TEXT");
}

TEST_F(AutoHints, AModeThatNeverActivatesItsHintsShowsNone)
{
    // Scenario and multiplayer modes leave their hints inactive.
    cAutoHints hints;
    // Forcing a hint overrides the player's option but not the missing activation.
    hints.ShowHint(kHintBlitzkrieg, true);
    Select({"Rifleman"});
    EXPECT_EQ(m_Window.shown.GetCount(), 0);
}

TEST_F(AutoHints, ANameBeyondTheTableShowsNothingAndIsReportedOnce)
{
    cAutoHints hints;
    hints.Activate();
    hints.ShowHint("Command_Dig", false);
    // The other spelling and the forced call add no further report of the same name; a different
    // unknown name, below, gets its own.
    hints.ShowHint("command_dig", false);
    hints.ShowHint("Command_Dig", true);
    EXPECT_EQ(m_Window.shown.GetCount(), 0);
    EXPECT_EQ(Reports("Command_Dig"), 1);
    hints.ShowHint("Command_Heal", false);
    EXPECT_EQ(Reports("Command_Heal"), 1);
}

TEST_F(AutoHints, AMissingHintFileLeavesTheTableEmpty)
{
    std::filesystem::remove("Inf/autohints.inf");
    cAutoHints hints;
    hints.Activate();
    // A missing file still counts as loaded, with no entries, so even a forced hint finds no texts
    // to show.
    EXPECT_TRUE(cHintTable::GetInstance()->IsLoaded());
    EXPECT_EQ(cHintTable::GetInstance()->GetCount(), 0);
    hints.ShowHint(kHintManagement, true);
    EXPECT_EQ(m_Window.shown.GetCount(), 0);
}

TEST_F(AutoHints, TheShownHintsComeBackFromTheSavedStateAndAreNotShownAgain)
{
    // The text outlives the inner scope, which destroys the first hints. Only the loaded ones are
    // then left to answer the selection messages below.
    std::string saved;
    {
        cAutoHints hints;
        hints.Activate();
        Select({"Rifleman"});
        CloseHintWindow();
        hints.ShowHint(kHintManagement, false);
        CloseHintWindow();
        saved = WriteHints(hints);
    }
    EXPECT_NE(saved.find("\tActive = 1\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("String = \"RIFLE_TITLE,RIFLE_TEXT\""), std::string::npos) << saved;

    cAutoHints loaded;
    ReadHints(loaded, saved);
    // Activate is never called on these hints; the state comes from the saved Active entry.
    EXPECT_TRUE(loaded.GetActive());
    ASSERT_EQ(loaded.GetShownHintCount(), 2);
    EXPECT_EQ(loaded.GetShownHint(0)->GetValue(), "RIFLE_TITLE,RIFLE_TEXT");
    EXPECT_EQ(loaded.GetShownHint(1)->GetValue(), "MANAGE_TITLE,MANAGE_TEXT");
    // The window still lists the two hints shown before saving, so it is emptied to count only
    // what the loaded hints show.
    m_Window.shown.SetCount(0);
    Select({"Rifleman"});
    loaded.ShowHint(kHintManagement, false);
    EXPECT_EQ(m_Window.shown.GetCount(), 0);
    // An unshown hint still appears, which proves that the silence before came from the restored
    // keys and not from inactive hints.
    Select({"Sniper"});
    EXPECT_EQ(m_Window.shown.GetCount(), 1);
}

TEST_F(AutoHints, AHandWrittenSavedStateIsReadAndResetForgetsEveryHint)
{
    // The list mixes one string with a NULL entry and a cInt. Only the string is kept, so the
    // count after reading is 1.
    const std::string saved = "[AutoHints : cAutoHints]\r\n{\r\n\tActive = 1\r\n\t[ShownHints *]\r\n\t{\r\n"
                              "\t\t[: cStringo]\r\n\t\t{\r\n\t\t\tString = \"SNIPER_TITLE,SNIPER_TEXT\"\r\n\t\t}\r\n"
                              "\t\t[: NULL]\r\n\t\t{\r\n\t\t}\r\n"
                              "\t\t[: cInt]\r\n\t\t{\r\n\t\t\tValue = 4\r\n\t\t}\r\n"
                              "\t}\r\n}\r\n";
    // The campaign's mode activates its hints before the saved state is read into them.
    cAutoHints loaded;
    loaded.Activate();
    ReadHints(loaded, saved);
    ASSERT_EQ(loaded.GetShownHintCount(), 1);
    EXPECT_TRUE(loaded.WasShown("SNIPER_TITLE,SNIPER_TEXT"));
    Select({"Sniper"});
    EXPECT_EQ(m_Window.shown.GetCount(), 0);
    loaded.ResetShownHints();
    EXPECT_EQ(loaded.GetShownHintCount(), 0);
    EXPECT_FALSE(loaded.WasShown("SNIPER_TITLE,SNIPER_TEXT"));
    // After the reset the same selection shows its hint again, as the key that held it back is
    // gone.
    Select({"Sniper"});
    EXPECT_EQ(m_Window.shown.GetCount(), 1);
}

TEST_F(AutoHints, TheGameModeOwnsItsHintsAndTheHelperReachesThem)
{
    cQVGame* game = cQVGame::GetInstance();
    // With no game mode set the helper shows nothing. Once a mode is set, its hints still need
    // activating before the same call gets through.
    ShowAutoHint(kHintManagement, false);
    EXPECT_EQ(m_Window.shown.GetCount(), 0);
    auto* mode = new cGameModeSeam();
    game->SetGameMode(mode);
    mode->GetAutoHints()->Activate();
    ShowAutoHint(kHintManagement, false);
    EXPECT_EQ(m_Window.shown.GetCount(), 1);
    // Takes the mode out of the game again while the fixture's window still exists.
    game->SetGameMode(nullptr);
}
} // namespace
