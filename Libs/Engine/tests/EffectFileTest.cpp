// The effect server reads the effect file's templates: one per top-level section, in file order, each with its
// own settings; a section that gives no template is reported and skipped, a missing file leaves none.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Libs/Engine/Effects/EffectServer.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/System/TemporaryDirectory.h"

namespace
{
// Four sections, of which two give templates. Odd carries the name "Dust" as well, so taking it in
// would show as a second Dust; Flash leaves out RefTime and Loop, which lets a test see the
// defaults.
constexpr const char* kEffects = "[Dust : cEffectBase]\r\n{\r\n"
                                 "\tName = \"Dust\"\r\n\tRefTime = \"AnimLogic\"\r\n\tPriority = 2\r\n\tMaxNum = 3\r\n"
                                 "\tBoundingSphereRadius = 4\r\n\tDuration = 1.5, 2\r\n\tLoop = 0, 1\r\n}\r\n"
                                 "[Odd : cECSimpleBase]\r\n{\r\n\tName = \"Dust\"\r\n}\r\n"
                                 "[Nowhere : cNoSuchClass]\r\n{\r\n}\r\n"
                                 "[Flash : cEffectBase]\r\n{\r\n\tName = \"Flash\"\r\n\tUseOwnerModel = 1\r\n}\r\n";

class EffectFile : public ::testing::Test
{
protected:
    // The sink is in place before the server exists, so its reports are caught from the beginning.
    void SetUp() override
    {
        m_Previous = Platform::SetDebugOutputSink(&Collect, this, &m_PreviousContext);
        m_Server = new cEffectServer;
        cEffectServer::SetInstance(m_Server);
    }
    // The sink holds a pointer to this fixture and has to be taken out before the fixture dies.
    void TearDown() override
    {
        cEffectServer::SetInstance(nullptr);
        Platform::SetDebugOutputSink(m_Previous, m_PreviousContext);
    }
    std::string Write(const char* name, const char* text)
    {
        // Binary mode keeps the line ends as given; text mode on Windows would turn "\r\n" into
        // "\r\r\n". The stream is a temporary, so the file is closed and complete when the path is
        // returned.
        const std::string path = m_Temp.GetPath() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Static because the sink is a plain function; the fixture comes back through the context
    // pointer.
    static void Collect(const char* text, void* context) { static_cast<EffectFile*>(context)->m_Reports.push_back(text); }
    // Counts reports that contain the words, so one report that has them twice counts once.
    int32_t ReportsWith(const char* words) const
    {
        int32_t count = 0;
        for (const std::string& report : m_Reports)
            count += report.find(words) != std::string::npos ? 1 : 0;
        return count;
    }

    Platform::TemporaryDirectory m_Temp;
    cEffectServer* m_Server = nullptr;
    std::vector<std::string> m_Reports;
    Platform::DebugOutputSink m_Previous = nullptr;
    void* m_PreviousContext = nullptr;
};
} // namespace

TEST_F(EffectFile, TheFilesTemplatesReplaceTheServersInFileOrderWithTheirSettings)
{
    // Present before the load, to show that a load replaces the server's templates and does not
    // add to them.
    m_Server->AddEffectBase(new cEffectBase("Old"));
    const cString path(Write("QV_effects.fx", kEffects).c_str());
    m_Server->LoadEffectFile(path);
    ASSERT_EQ(m_Server->GetEffectBaseCount(), 2);
    EXPECT_EQ(m_Server->FindEffectBase(cString("Old")), nullptr);
    cEffectBase* dust = m_Server->GetEffectBaseAt(0);
    EXPECT_EQ(dust->GetName(), "Dust");
    EXPECT_EQ(dust->GetRefTime(), "AnimLogic");
    EXPECT_EQ(dust->GetPriority(), 2);
    EXPECT_EQ(dust->GetMaxNum(), 3);
    EXPECT_EQ(dust->GetBoundingSphereRadius(), 4.0f);
    EXPECT_EQ(dust->GetDuration().x, 1.5f);
    EXPECT_EQ(dust->GetDuration().y, 2.0f);
    EXPECT_TRUE(dust->IsLooping());
    cEffectBase* flash = m_Server->FindEffectBase(cString("FLASH"));
    ASSERT_EQ(flash, m_Server->GetEffectBaseAt(1));
    EXPECT_TRUE(flash->GetUseOwnerModel());
    EXPECT_EQ(flash->GetRefTime(), "EffectSystem");
    EXPECT_FALSE(flash->IsLooping());
    // The section of another class and the one of an unknown class are each named in a report.
    EXPECT_EQ(ReportsWith("holds no effect template"), 2);
    EXPECT_EQ(ReportsWith("Odd : cECSimpleBase"), 1);
    EXPECT_EQ(ReportsWith("Nowhere : cNoSuchClass"), 1);

    // The remembered name is not read again; forgotten, it is.
    m_Server->GetEffectBaseAt(0)->SetName("Renamed");
    // The new name exists only in memory, so it works as a marker: it survives while the file is
    // not read again and is lost with the second real load.
    m_Server->LoadEffectFile(path);
    EXPECT_EQ(m_Server->GetEffectFileLoads(), 1);
    EXPECT_NE(m_Server->FindEffectBase(cString("Renamed")), nullptr);
    m_Server->ForgetEffectFile();
    m_Server->LoadEffectFile(path);
    EXPECT_EQ(m_Server->GetEffectFileLoads(), 2);
    EXPECT_EQ(m_Server->FindEffectBase(cString("Renamed")), nullptr);
    EXPECT_EQ(m_Server->GetEffectBaseCount(), 2);
}

TEST_F(EffectFile, ALoadDropsTheLiveEffectsOfTheTemplatesItReplaces)
{
    const cString path(Write("a.fx", kEffects).c_str());
    m_Server->LoadEffectFile(path);
    cEffect* effect = m_Server->FindEffectBase(cString("Dust"))->CreateEffect();
    // Dust has priority 2, and the server has to be set to at least that or AddEffect would refuse
    // the effect.
    m_Server->SetEffectPriority(2);
    ASSERT_TRUE(m_Server->AddEffect(effect));
    // Another file name is needed, as a remembered one is not read again. The empty file has no
    // section and so leaves no template.
    m_Server->LoadEffectFile(cString(Write("b.fx", "").c_str()));
    EXPECT_FALSE(effect->IsActive());
    EXPECT_EQ(effect->GetTemplate(), nullptr);
    EXPECT_EQ(m_Server->GetLiveEffects().GetCount(), 0);
    EXPECT_EQ(m_Server->GetEffectBaseCount(), 0);
    // The effect outlives its template: the load detached it from both template and server, and
    // ending it is left to the test.
    effect->Destroy();
}

TEST_F(EffectFile, AMissingOrBrokenFileLeavesWhatItCouldRead)
{
    m_Server->AddEffectBase(new cEffectBase("Old"));
    // A file that is not there still counts as a load and still clears the old templates.
    m_Server->LoadEffectFile(cString((m_Temp.GetPath() + "/none.fx").c_str()));
    EXPECT_EQ(m_Server->GetEffectBaseCount(), 0);
    EXPECT_EQ(m_Server->GetEffectFileLoads(), 1);
    // An unclosed last section: the complete one before it is kept.
    const std::string broken = std::string(kEffects).substr(0, std::string(kEffects).size() - 8);
    // The 8 characters cut off are "= 1", its line end, the closing brace and the last line end,
    // so Flash breaks off in the middle of an entry.
    m_Server->LoadEffectFile(cString(Write("broken.fx", broken.c_str()).c_str()));
    EXPECT_NE(m_Server->FindEffectBase(cString("Dust")), nullptr);
}
