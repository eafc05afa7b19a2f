/*
 * Exercises the preloading of a level's sounds into the resource cache. A test writes a list file
 * and some of the sounds it names, preloads by the level's file name, and then looks at the cache
 * and at the number of progress messages the world has sent. Progress follows the entries of the
 * list, whether or not their files exist or are cached already.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Libs/Engine/World/World.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Game/SoundResourceList.h"
#include "Source/Game/Game/tests/GameTestSupport.h"

namespace
{
// The size is passed explicitly, as the data is raw bytes without a terminator to rely on.
std::string Bytes(const cCachedResource* resource)
{
    return std::string(reinterpret_cast<const char*>(resource->GetData()), resource->GetSize());
}

class cProgressListener : public cReferencedObject
{
public:
    void OnMessage(cRoutedMessage* message)
    {
        // Listening is by sender, so other messages of the world arrive here too and are left out
        // of the count.
        if (message->GetMessageNumber() == kWorldMsgResourceProgress)
            ++progress;
    }
    int32_t progress = 0;
};

class SoundResourceListTest : public GameTest::cGameTest
{
protected:
    void SetUp() override
    {
        cGameTest::SetUp();
        // The filter on m_World means that progress counts only when it is sent in the name of the
        // world handed to the preload.
        GetMessageManager()->AddListener(cMessageListener::Make<&cProgressListener::OnMessage>(
            &m_Listener, cMessageListener::kFilterSender, &m_World, 0, 0));
        std::filesystem::create_directories("sounds");
    }
    // A list with the entries given (file paths, a third of them existing).
    static void WriteList(const char* level, int32_t entries, int32_t existing)
    {
        std::string text = "[Sounds]\r\n{\r\n";
        for (int32_t i = 0; i < entries; ++i)
        {
            // Numbered from 0, and each existing file holds its own number after "RIFF", so a test
            // can tell which file a sample came from.
            const std::string path = "sounds/s" + std::to_string(i) + ".wav";
            text += "\tEntry = \"" + path + "\"\r\n";
            if (i < existing)
                std::ofstream(path, std::ios::binary) << "RIFF" << i;
        }
        text += "}\r\n";
        // The list is named after the level with the extension "res", while the preload is given
        // the name ending in "lvl".
        std::ofstream(std::string(level) + ".res", std::ios::binary) << text;
    }

    cWorld m_World;
    cProgressListener m_Listener;
};

TEST_F(SoundResourceListTest, EverySoundOfTheListIsPreloadedWithOneProgressMessagePerWholePercent)
{
    struct Case
    {
        const char* level;
        int32_t entries;
        int32_t messages;
    };
    // Fifty entries add two percent each; three hundred add a third, one message per whole point at most.
    for (const Case& c : {Case{"fifty", 50, 50}, Case{"many", 300, 100}})
    {
        // Both cases share the listener, so its count starts afresh.
        m_Listener.progress = 0;
        WriteList(c.level, c.entries, 3);
        PreloadLevelSounds(cString(c.level) + ".lvl", &m_World);
        EXPECT_LE(m_Listener.progress, c.messages) << c.level;
        // At least nine tenths of the messages must come, which leaves room for rounding when
        // percentages are summed: 46 to 50 for the first list, 91 to 100 for the second.
        EXPECT_GT(m_Listener.progress, c.messages * 9 / 10) << c.level;
    }
    // A sample's key in the cache is "Sample|" followed by its path.
    auto* sample = dynamic_cast<cMemorySample*>(cResourceCache::GetInstance()->Find("Sample|sounds/s2.wav"));
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(Bytes(sample), "RIFF2");
    // A path that names no file is passed over.
    EXPECT_EQ(cResourceCache::GetInstance()->Find("Sample|sounds/s3.wav"), nullptr);
    // Both lists name the same three existing files, so the second adds nothing to the cache.
    EXPECT_EQ(cResourceCache::GetInstance()->GetCount(), 3);
}

TEST_F(SoundResourceListTest, ASampleInTheCacheIsNotReadAgain)
{
    WriteList("level", 4, 4);
    PreloadLevelSounds("level.lvl", &m_World);
    cCachedResource* first = cResourceCache::GetInstance()->Find("Sample|sounds/s0.wav");
    ASSERT_NE(first, nullptr);
    // The file changes, the cache keeps what it read.
    std::ofstream("sounds/s0.wav", std::ios::binary) << "changed";
    m_Listener.progress = 0;
    PreloadLevelSounds("level.lvl", &m_World);
    // The same object and not merely an equal one, so the sample was not replaced.
    EXPECT_EQ(cResourceCache::GetInstance()->Find("Sample|sounds/s0.wav"), first);
    EXPECT_EQ(Bytes(first), "RIFF0");
    // Four entries are 25 percent each and send four messages, though all of them came from the
    // cache.
    EXPECT_EQ(m_Listener.progress, 4);
}

TEST_F(SoundResourceListTest, AMissingListOrSectionPreloadsNothing)
{
    // No list file exists for this level.
    PreloadLevelSounds("nothing.lvl", &m_World);
    std::ofstream("other.res", std::ios::binary) << "[Textures]\r\n{\r\n\tEntry = \"a.dds\"\r\n}\r\n";
    PreloadLevelSounds("other.lvl", &m_World);
    // The section's name is matched without regard to case.
    std::ofstream("lower.res", std::ios::binary) << "[sounds]\r\n{\r\n}\r\n";
    PreloadLevelSounds("lower.lvl", &m_World);
    EXPECT_EQ(m_Listener.progress, 0);
    EXPECT_EQ(cResourceCache::GetInstance()->GetCount(), 0);
}
} // namespace
