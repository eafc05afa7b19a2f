// The player's selection and groups in the sample battle: three riflemen selected and set as group 3 are
// written with a save and are the selection and group 3 again once it is loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/tests/WorkFolderTestSupport.h"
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
        Game()->SetUserInterface(nullptr);
        SamplePlay::cSamplePlayTest::TearDown();
        SetWorldInterfaceHooks(nullptr);
        SetLevelServiceMaker("RangeManager", nullptr);
        SetGameMarkersLoader(nullptr);
    }
    static cSelectionManager& Manager() { return *dynamic_cast<cIngameUI*>(Game()->GetUserInterface())->GetSelectionManager(); }
    // The StringIDs of a group's members, sorted.
    static std::vector<std::string> Members(const char* group)
    {
        std::vector<std::string> ids;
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
        std::sort(found.begin(), found.end(), [](cSoldier* a, cSoldier* b) {
            return a->GetStringID() < b->GetStringID();
        });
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
    Manager().SetSelectionGroup(3);
    const std::vector<std::string> chosen = Members("Selection");
    ASSERT_EQ(chosen.size(), 3u);
    EXPECT_EQ(Members("SelectionGroup3"), chosen);
    ASSERT_TRUE(Game()->SaveGame("selection", kSavePlayer)) << QvTest::ToStdString(GetLastSaveGameError());

    // Written right after the world as eleven records, all groups included.
    cInfFile level("Save/Save01.save");
    EXPECT_NO_THROW(CheckSavedGameLevel(level));
    const cInfSection* records = level.GetRoot().GetSection(2);
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(QvTest::ToStdString(records->Name), "Selection : cSelectionManager::cSelectonsForSave");
    ASSERT_EQ(records->GetSectionCount(), 1);
    EXPECT_EQ(records->GetSection(0)->GetSectionCount(), 11);
    // The check before a load takes the section only as those records, right after "Random".
    const std::string saved = WorkFolderTest::ReadBytes("Save/Save01.save");
    const std::string firstRecord = "[: cSelectionManager::cSelectonForSave]";
    const std::string header = "[Selection : cSelectionManager::cSelectonsForSave]";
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
        const size_t at = text.find(d.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, d.from.size(), d.to);
        std::ofstream("damaged.save", std::ios::binary) << text;
        cInfFile file("damaged.save");
        EXPECT_TRUE(QvTest::ThrowsException<cFileException>([&] { CheckSavedGameLevel(file); }, "FileException", d.why,
                                                             QvTest::TextMatch::Contains));
    }

    Manager().ClearSelection();
    Game()->DestroyWorld();
    EXPECT_TRUE(Members("Selection").empty());
    ASSERT_TRUE(Game()->LoadGame("Save/Save01.desc")) << QvTest::ToStdString(GetLastSaveGameError());
    EXPECT_EQ(Members("Selection"), chosen);
    EXPECT_EQ(Members("SelectionGroup3"), chosen);
    for (int32_t i = 0; i < cSelectionManager::kGroupCount; ++i)
        if (i != 3)
            EXPECT_TRUE(Members(cSelectionManager::GroupName(i).GetText()).empty()) << i;
    World()->Activate();
    Run(25);
    Game()->DeleteSave("Save01.desc");
}
} // namespace
