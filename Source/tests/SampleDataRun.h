// Runs the built program as a user would: in a fresh folder holding a copy of the sample data, with the
// maker's profile in that folder rather than the user's.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Platform/System/ChildProcess.h"
#include "Platform/System/TemporaryDirectory.h"

class SampleDataRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_Folder.GetPath().empty());
        std::filesystem::copy(QV_SAMPLE_DATA, m_Folder.GetPath(), std::filesystem::copy_options::recursive);
        ::setenv("XDG_CONFIG_HOME", (Folder() / "config").c_str(), 1);
    }

    // The program's exit code; what it wrote goes to `output`.
    int32_t Run(std::vector<std::string> arguments, std::string& output)
    {
        Platform::ChildProcessRun run;
        run.program = QV_PROGRAM;
        run.arguments = std::move(arguments);
        run.folder = m_Folder.GetPath();
        run.outputFile = (Folder() / "qv-output.txt").string();
        int32_t exitCode = -1;
        std::string failure;
        EXPECT_TRUE(Platform::RunChildProcess(run, exitCode, &failure)) << failure;
        output = WorkFolderTest::ReadBytes(run.outputFile);
        return exitCode;
    }

    std::filesystem::path Folder() const { return m_Folder.GetPath(); }

private:
    Platform::TemporaryDirectory m_Folder;
};
