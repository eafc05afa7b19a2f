// A small interface layout of the screens the modes and pointers name, written to a temporary folder, with
// cursors of the format written by hand: the root is made from it for each test and destroyed after.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Objects/Scheduler.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Cursor.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/UI/InterfaceLookup.h"

class InterfaceLayoutFixture : public ::testing::Test
{
protected:
    // A 1 x 1 cursor as the format describes it: magic, version 1, width, height, hot spot, one pixel.
    static std::vector<char> OnePixelCursor()
    {
        const unsigned char bytes[] = {'Q', 'V', 'C', 'U', 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff};
        return std::vector<char>(bytes, bytes + sizeof(bytes));
    }

    std::string Cursor(const std::string& name)
    {
        const std::string path = m_Folder.GetPath() + "/" + name + ".cur";
        std::ofstream out(path, std::ios::binary);
        const std::vector<char> bytes = OnePixelCursor();
        out.write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    }

    // The pointer's widget lists its cursors under their names, as the sample's "Pointer" screen does.
    std::string PointerWidget(const std::string& pointer, const std::vector<std::string>& cursors)
    {
        std::string text = "[" + pointer + "]\n{\ntype = Image\nVisible = 0\n";
        for (const std::string& cursor : cursors)
            text += cursor + " = \"" + Cursor(cursor) + "\"\n";
        return text + "}\n";
    }

    // The widgets of "InGameUI" may be given too.
    void MakeLayout(const std::string& pointerWidgets, const std::string& inGameWidgets = std::string())
    {
        std::string text;
        text += "[MainViewport]\n{\n[Background]\n{\ntype = Button\nTwoDArea = 0, 0, 1024, 768\n}\n}\n";
        text += "[InGameUI]\n{\n" + inGameWidgets + "}\n";
        for (const char* screen : {"InGameUI2", "ShortCuts", "MiniMap", "MiniMapClip", "MiniMapButtonScreen",
                                   "SoundMessage", "InGameMenu", "HintsDialog"})
            text += std::string("[") + screen + "]\n{\n}\n";
        text += "[PointerBack]\n{\n[SelectionBox]\n{\ntype = Image\n}\n}\n";
        text += "[Pointer]\n{\n" + pointerWidgets + "}\n";
        const std::string path = m_Folder.GetPath() + "/layout.inf";
        // Layout files end their lines as the sample's do.
        std::string lines;
        for (char c : text)
            lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
        std::ofstream(path, std::ios::binary) << lines;
        cVitrel::DestroyInstance();
        ForgetInterfaceReports();
        SetInterfaceLayoutFile(cString(path.c_str()));
        GetInterfaceRoot();
    }

    void SetUp() override
    {
        GetTimeManager()->ResetDomain(cString(kAnimLogicDomain));
        GetTimeManager()->ResetDomain(cString(kGameLogicDomain));
        m_PreviousSink = Platform::SetDebugOutputSink(&InterfaceLayoutFixture::Keep, this, &m_PreviousContext);
    }

    void TearDown() override
    {
        Platform::SetDebugOutputSink(m_PreviousSink, m_PreviousContext);
        cVitrel::DestroyInstance();
        ForgetInterfaceReports();
        Platform::GetCursors().Reset();
    }

    static void Advance(const char* domain, float seconds, int32_t steps)
    {
        for (int32_t i = 0; i < steps; ++i)
            GetTimeManager()->FindOrCreateDomain(cString(domain))->Update(seconds);
    }

    int32_t ReportsNaming(const std::string& part) const
    {
        int32_t count = 0;
        for (const std::string& line : m_Reports)
            if (line.find(part) != std::string::npos)
                ++count;
        return count;
    }

    std::vector<std::string> m_Reports;

private:
    static void Keep(const char* text, void* context)
    {
        static_cast<InterfaceLayoutFixture*>(context)->m_Reports.emplace_back(text);
    }

    Platform::TemporaryDirectory m_Folder;
    Platform::DebugOutputSink m_PreviousSink = nullptr;
    void* m_PreviousContext = nullptr;
};
