// Two level editors meet over loopback as two people would, each at a real window under a private X server
// and in a folder of its own: one creates a server on a port the system chooses, the other, told that port,
// joins 127.0.0.1 by typing it, and the server's "Start Game!" takes both into the game on the level loaded
// again, with the same ids and the same world.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "Source/tests/SampleDataRun.h"

namespace
{
constexpr const char* kNetworkDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                               "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

class QvEditorNetworkProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kNetworkDesignerSwitch);
        std::filesystem::copy(QV_SAMPLE_DATA, Joiner(), std::filesystem::copy_options::recursive);
        WorkFolderTest::WriteCrLfFile((Joiner() / "Settings.ini").string(), kNetworkDesignerSwitch);
    }
    std::filesystem::path Joiner() const { return Folder() / "joiner"; }
};

std::string FirstMatch(const std::string& output, const std::regex& pattern)
{
    std::smatch found;
    return std::regex_search(output, found, pattern) ? found[1].str() : std::string();
}
} // namespace

TEST_F(QvEditorNetworkProcess, TwoEditorsCreateAndJoinAGameAndEnterItWithTheSameIdsAndWorld)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string output = RunUnderXvfb("editor-network-under-xvfb.sh", {Joiner().string()});
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    const size_t split = output.find("--- joiner\n");
    ASSERT_NE(split, std::string::npos) << output;
    const std::string host = output.substr(0, split);
    const std::string joiner = output.substr(split);

    EXPECT_FALSE(FirstMatch(host, std::regex("Qv: editor: network: hosting on port: ([1-9][0-9]*)\n")).empty()) << host;
    for (const char* line : {"Qv: editor: network: status: Joining...\n",
                             "Qv: editor: network: status: Joined, waiting for server to start the game\n",
                             "Qv: editor: network: game started as client: levels/Sample.level\n"})
        EXPECT_NE(joiner.find(line), std::string::npos) << line << "\n" << joiner;
    for (const char* line : {"Qv: editor: network: status: Waiting for clients to join.\n",
                             "Qv: editor: network: client joined: 127.0.0.1\n",
                             "Qv: editor: network: game started as server: levels/Sample.level\n"})
        EXPECT_NE(host.find(line), std::string::npos) << line << "\n" << host;

    // The same entities under the same ids, and the same world.
    static const std::regex ids("(Qv: editor: network game ids: [0-9]+ entities, highest [0-9]+, sum [0-9]+)\n");
    static const std::regex checksum("Qv: world checksum ([0-9A-F]{8} after [0-9]+ frames, [1-9][0-9]* entities), ");
    const std::string hostIds = FirstMatch(host, ids);
    const std::string hostChecksum = FirstMatch(host, checksum);
    EXPECT_FALSE(hostIds.empty()) << host;
    EXPECT_EQ(FirstMatch(joiner, ids), hostIds) << joiner;
    ASSERT_FALSE(hostChecksum.empty()) << host;
    const std::string joinerChecksum = FirstMatch(joiner, checksum);
    ASSERT_FALSE(joinerChecksum.empty()) << joiner;
    // The frames each ran in the editor before differ; the world and its entities do not.
    EXPECT_EQ(joinerChecksum.substr(0, 8), hostChecksum.substr(0, 8)) << host << joiner;
    EXPECT_EQ(joinerChecksum.substr(joinerChecksum.find(", ")), hostChecksum.substr(hostChecksum.find(", ")));
    EXPECT_EQ(host.find("game left"), std::string::npos) << host;
    EXPECT_EQ(joiner.find("game left"), std::string::npos) << joiner;
    EXPECT_NE(host.find("exit 0\n"), std::string::npos) << host;
    EXPECT_NE(joiner.find("exit 0\n"), std::string::npos) << joiner;
}
