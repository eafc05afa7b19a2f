// Shared by tests whose code reads and writes files by names relative to the working folder (the
// settings store, log channels): a fixture that works in a fresh folder of its own, a whole-file reader and a
// writer of text-format files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/System/TemporaryDirectory.h"

namespace WorkFolderTest
{
// Every byte of the file; empty when it cannot be read.
inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the text with every line feed turned into CR LF, as the bracketed text format wants its lines.
inline void WriteCrLfFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    for (char c : text)
    {
        if (c == '\n')
            out << '\r';
        out << c;
    }
}

// The working folder is a fresh temporary folder during the test and is put back afterwards.
class cWorkFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_Root.GetPath().empty());
        std::filesystem::current_path(m_Root.GetPath());
    }
    void TearDown() override { std::filesystem::current_path(m_Saved); }

private:
    Platform::TemporaryDirectory m_Root;
    std::filesystem::path m_Saved = std::filesystem::current_path();
};
} // namespace WorkFolderTest
