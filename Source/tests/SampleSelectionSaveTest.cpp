// The player's selection and groups in the sample battle: three riflemen selected and set as group 3 are
// written with a save and are the selection and group 3 again once it is loaded; a box on the screen selects
// what the view shows of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Cameras/CameraState.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/Viewport.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/SaveGames.h"
#include "Source/Game/World/WorldSeams.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/InterfaceWorldHooks.h"
#include "Source/UI/SelectionManager.h"
#include "Source/tests/SamplePlaySupport.h"
#include "TestSupport/ExceptionTest.h"

namespace
{
// Plays the sample battle with the in-game interface attached, so that the selection manager works
// on real units. Selections are compared as sorted StringIDs read from the object groups, not as
// pointers, which lets a list taken before a save be compared with the units a load creates. The
// interface hooks must be in place before the level is set up, and the interface itself is
// attached only afterwards.
class SampleSelectionSave : public SamplePlay::cSamplePlayTest
{
protected:
    void SetUp() override
    {
        InstallInterfaceWorldHooks();
        SamplePlay::cSamplePlayTest::SetUp();
        Game()->SetUserInterface(new cIngameUI);
    }
    void TearDown() override
    {
        // The interface is detached before the level goes down. The hooks, the maker and the
        // loader are set through free functions and would outlast the fixture, so they are reset
        // for the next test.
        Game()->SetUserInterface(nullptr);
        SamplePlay::cSamplePlayTest::TearDown();
        SetWorldInterfaceHooks(nullptr);
        SetLevelServiceMaker("RangeManager", nullptr);
        SetGameMarkersLoader(nullptr);
    }
    // The cast is used unchecked, so this may be called only while the cIngameUI set in SetUp is
    // the game's interface.
    static cSelectionManager& Manager() { return *dynamic_cast<cIngameUI*>(Game()->GetUserInterface())->GetSelectionManager(); }
    // The StringIDs of a group's members, sorted.
    static std::vector<std::string> Members(const char* group)
    {
        std::vector<std::string> ids;
        // A group that does not exist gives the same empty list as a group without members, so the
        // checks for emptiness accept either.
        if (const cSelectorItem* found = cObjectGroups::GetInstance()->FindGroup(cString(group)))
            for (tClassSetIterator<cEntity> it(found->GetMembers(), cEntity::GetClassDescriptor()); cEntity* e = it.Next();)
                ids.push_back(e->GetStringID().GetText());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The player's first three riflemen by StringID.
    static tArray<cQVEntity*> ThreeRiflemen()
    {
        std::vector<cSoldier*> found;
        for (const tObjectRef<cEntity>& entity : World()->GetRegistry()->GetEntities())
            if (auto* soldier = dynamic_cast<cSoldier*>(entity.Get());
                soldier != nullptr && soldier->GetEntityBaseName() == "Rifleman" && soldier->GetTeam() == World()->GetPlayerTeam())
                found.push_back(soldier);
        // Registry order is not relied on: sorting by StringID makes the choice of three the same
        // for the same units.
        std::sort(found.begin(), found.end(), [](cSoldier* a, cSoldier* b) {
            return a->GetStringID() < b->GetStringID();
        });
        // The 3 is room, not a count: the array is filled by Add, and with fewer than three
        // riflemen it stays shorter, which the caller catches by asserting a count of 3.
        tArray<cQVEntity*> three{3};
        for (size_t i = 0; i < found.size() && i < 3; ++i)
            three.Add(found[i]);
        return three;
    }
};

TEST_F(SampleSelectionSave, ThreeRiflemenSelectedAsGroupThreeAreSoAgainAfterTheSaveIsLoaded)
{
    Run(25);
    const tArray<cQVEntity*> three = ThreeRiflemen();
    ASSERT_EQ(three.GetCount(), 3);
    Manager().SelectList(three);
    // The group is made from the current selection, so the selection has to be set first. Both
    // groups must then list the same three StringIDs.
    Manager().SetSelectionGroup(3);
    const std::vector<std::string> chosen = Members("Selection");
    ASSERT_EQ(chosen.size(), 3u);
    EXPECT_EQ(Members("SelectionGroup3"), chosen);
    ASSERT_TRUE(Game()->SaveGame("selection", kSavePlayer)) << QvTest::ToStdString(GetLastSaveGameError());

    // Written right after the world as eleven records, all groups included.
    cInfFile level("Save/Save01.save");
    EXPECT_NO_THROW(CheckSavedGameLevel(level));
    // Sections are counted from zero, so this is the third one at the root. It holds a single
    // section, and that one holds the eleven records.
    const cInfSection* records = level.GetRoot().GetSection(2);
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(QvTest::ToStdString(records->Name), "Selection : cSelectionManager::cSelectonsForSave");
    ASSERT_EQ(records->GetSectionCount(), 1);
    EXPECT_EQ(records->GetSection(0)->GetSectionCount(), 11);
    // The check before a load takes the section only as those records, right after "Random".
    const std::string saved = WorkFolderTest::ReadBytes("Save/Save01.save");
    const std::string firstRecord = "[: cSelectionManager::cSelectonForSave]";
    const std::string header = "[Selection : cSelectionManager::cSelectonsForSave]";
    // Each case swaps one section header in a good save for a wrong one, and names a piece of the
    // message the check must give. The rest of the text stays intact, so the refusal can only come
    // from that header.
    const struct
    {
        const char* what;
        std::string from;
        std::string to;
        const char* why;
    } damaged[] = {
        {"a record of another class", firstRecord, "[: cSoldier]", "where cSelectionManager::cSelectonsForSave.Selectons"},
        {"another class of its own", header, "[Selection : cSoldier]", "a cSoldier where the selection belongs"},
        {"a class no program has", header, "[Selection : cNoSuchRecords]", "the unknown class cNoSuchRecords"},
    };
    for (const auto& d : damaged)
    {
        SCOPED_TRACE(d.what);
        std::string text = saved;
        // Only the first match is replaced; of the eleven records the first becomes a cSoldier and
        // the other ten stay as they were. The assertion keeps a header that is not found from
        // passing unnoticed.
        const size_t at = text.find(d.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, d.from.size(), d.to);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before cInfFile opens the same file.
        std::ofstream("damaged.save", std::ios::binary) << text;
        cInfFile file("damaged.save");
        EXPECT_TRUE(QvTest::ThrowsException<cFileException>([&] { CheckSavedGameLevel(file); }, "FileException", d.why,
                                                             QvTest::TextMatch::Contains));
    }

    // Selection and world are both emptied before the load, so that whatever the groups hold
    // afterwards was brought back by the save.
    Manager().ClearSelection();
    Game()->DestroyWorld();
    EXPECT_TRUE(Members("Selection").empty());
    ASSERT_TRUE(Game()->LoadGame("Save/Save01.desc")) << QvTest::ToStdString(GetLastSaveGameError());
    EXPECT_EQ(Members("Selection"), chosen);
    EXPECT_EQ(Members("SelectionGroup3"), chosen);
    // The groups that were never set must come back empty, so a load that put the riflemen into a
    // wrong group as well would fail here.
    for (int32_t i = 0; i < cSelectionManager::kGroupCount; ++i)
        if (i != 3)
        {
            EXPECT_TRUE(Members(cSelectionManager::GroupName(i).GetText()).empty()) << i;
        }
    World()->Activate();
    Run(25);
    Game()->DeleteSave("Save01.desc");
}

// The box over the whole view, of the riflemen's kind, takes the player's riflemen the camera sees and no
// other; a box of no width takes none; with Shift held the same box takes them away again.
TEST_F(SampleSelectionSave, ABoxTakesThePlayersVisibleUnitsOfItsKindInsideTheView)
{
    Run(5);
    tRefPtr<cTCamera> camera = SamplePlay::MakeCameraOverTheMiddle(160.0f);
    cTViewport viewport;
    viewport.SetCamera(camera);
    Manager().SetViewport(&viewport);
    // What the view shows of the player's riflemen, by projecting each onto the screen.
    std::vector<std::string> expected;
    int32_t others = 0;
    for (const tObjectRef<cEntity>& entity : World()->GetRegistry()->GetEntities())
        if (auto* soldier = dynamic_cast<cSoldier*>(entity.Get()); soldier != nullptr && soldier->GetModel())
        {
            // Screen positions run from 0 to 1 across the view. A soldier at (0.4, 0.6) is inside,
            // one at (1.2, 0.5) is not.
            const tVec2 at = viewport.ProjectToScreen(soldier->GetPos());
            const bool inView = at.x > 0.0f && at.x < 1.0f && at.y > 0.0f && at.y < 1.0f;
            if (inView && soldier->GetEntityBaseName() == "Rifleman" && soldier->GetTeam() == World()->GetPlayerTeam() &&
                soldier->IsVisible() && !soldier->IsMounted())
                expected.push_back(soldier->GetStringID());
            else if (inView)
                ++others;
        }
    std::sort(expected.begin(), expected.end());
    // Both counts guard against an empty proof: the box needs riflemen to take and others to leave
    // out.
    ASSERT_GE(expected.size(), 3u);
    ASSERT_GT(others, 0) << "the view holds units the box must leave";
    Manager().SelectInRectangle(tVec2(0.0f, 0.0f), tVec2(1.0f, 1.0f), cString("Rifleman"));
    EXPECT_EQ(Members("Selection"), expected);
    // Left and right edge are both 0.5, so nothing can lie between them. The earlier selection
    // goes too, since a box without Shift replaces it.
    Manager().SelectInRectangle(tVec2(0.5f, 0.0f), tVec2(0.5f, 1.0f), cString());
    EXPECT_TRUE(Members("Selection").empty());
    Manager().SelectInRectangle(tVec2(1.0f, 1.0f), tVec2(0.0f, 0.0f), cString("Rifleman"));
    EXPECT_EQ(Members("Selection"), expected) << "the corners in either order";
    // A scripted input stands in for the real one so that Shift reads as held. It is local to the
    // test, so the previous input has to be put back before the test returns.
    cInputState input;
    IInputQuery* previous = GetInputQuery();
    SetInputQuery(&input);
    input.KeyDown(cSelectionManager::kShiftKey);
    // Starts from the selection the swapped corners just made: every unit in the box is already
    // selected, so Shift removes them all.
    Manager().SelectInRectangle(tVec2(0.0f, 0.0f), tVec2(1.0f, 1.0f), cString("Rifleman"));
    EXPECT_TRUE(Members("Selection").empty());
    SetInputQuery(previous);
    // The viewport is a local too, and the manager still holds its address until this call.
    Manager().SetViewport(nullptr);
}
} // namespace
