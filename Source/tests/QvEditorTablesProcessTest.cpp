// The level editor's table windows at a real window under a private X server, as a person opens them: the
// designers' key enters the editor, "&View" / "Entity Stats" shows the entity statistics bar and "&View" /
// "Query Table" the query table; the desktop at the last frame holds both, shown.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Source/tests/SampleDataRun.h"

namespace
{
constexpr const char* kTablesDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                              "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

class QvEditorTablesProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kTablesDesignerSwitch);
    }
};
} // namespace

TEST_F(QvEditorTablesProcess, InARealWindowAPersonShowsTheStatisticsBarAndTheQueryTable)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    // Frames enough for the level to load and the two items to be chosen at the window's real pace, also on
    // a loaded machine.
    const std::string output = RunUnderXvfb("editor-tables-under-xvfb.sh", {"3600"});
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    const size_t entered = output.find("Qv: input: key 0x6a scan 0x37 down\n");
    const size_t stats = output.find("Qv: input: button 1 down at 150,294\n");
    const size_t query = output.find("Qv: input: button 1 down at 150,243\n");
    const size_t desktop = output.find("Qv: desktop at frame 3600:\n");
    for (size_t at : {entered, stats, query, desktop})
        ASSERT_NE(at, std::string::npos) << output;
    EXPECT_LT(entered, stats);
    EXPECT_LT(stats, query);
    const std::string tree = output.substr(desktop);
    // Shown: each window's line without " hidden".
    for (const char* start : {"FrameworkWindow \"Table editor\" [", "FrameworkWindow \"Entity Statistics\" id 998 ["})
    {
        const size_t at = tree.find(start);
        ASSERT_NE(at, std::string::npos) << start << "\n" << tree;
        const std::string line = tree.substr(at, tree.find('\n', at) - at);
        EXPECT_EQ(line.find(" hidden"), std::string::npos) << line;
    }
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
}

// A person places the default army, types 1 into a cell of the damage table and goes back into the game:
// the one cell typed is what changed in "inf/damagetable.dat" when the program ends.
TEST_F(QvEditorTablesProcess, InARealWindowATypedDamageCellReachesTheTablesFileAfterTheArmyIsPlaced)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string table = (Folder() / "inf" / "damagetable.dat").string();
    const std::string before = WorkFolderTest::ReadBytes(table);
    const std::string output = RunUnderXvfb("editor-damage-table-under-xvfb.sh");
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    const size_t army = output.find("Qv: editor: default army of 5 placed\n");
    const size_t view = output.find("Qv: opened: menu \"&View\"\n");
    const size_t typed = output.find("Qv: input: char 0x31\n");
    for (size_t at : {army, view, typed})
        ASSERT_NE(at, std::string::npos) << output;
    EXPECT_LT(army, view);
    EXPECT_LT(view, typed);
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
    const std::string after = WorkFolderTest::ReadBytes(table);
    ASSERT_EQ(after.size(), before.size());
    int32_t changed = 0;
    for (size_t at = 0; at + 4 <= after.size(); at += 4)
    {
        if (after.compare(at, 4, before, at, 4) == 0)
            continue;
        ++changed;
        float value = 0;
        std::memcpy(&value, after.data() + at, 4);
        EXPECT_EQ(value, 1.0f) << "cell " << at / 4;
    }
    EXPECT_EQ(changed, 1) << output;
}
