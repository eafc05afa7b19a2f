// A layout written for each test from the screens it names (lines ending as the sample's do), the root made
// from it, the interface's reports kept; the root and the reports are gone after the test.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Objects/Scheduler.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/UI/Dialog/Dialog.h"
#include "Source/UI/InterfaceLookup.h"

class DialogLayoutFixture : public ::testing::Test
{
protected:
    static std::string Screen(const std::string& name, const std::string& body = std::string())
    {
        return "[" + name + "]\n{\n" + body + "}\n";
    }
    static std::string Widget(const std::string& name, const std::string& type, const std::string& more = std::string())
    {
        return "[" + name + "]\n{\ntype = " + type + "\n" + more + "}\n";
    }

    // Plain buttons of those names, each 10 x 10 at the corner.
    static std::string Buttons(std::initializer_list<const char*> names)
    {
        std::string text;
        for (const char* name : names)
            text += "[" + std::string(name) + "]\n{\ntype = Button\nTwoDArea = 0, 0, 10, 10\n}\n";
        return text;
    }
    // A press of the widget's left button, and the shortcuts of the name fired, as the root hands them on.
    static void Press(const char* screen, const char* widget)
    {
        ScreenNamed(screen)->FindWidget(cString(widget))->GetEvents().FireEventToListeners(kDialogLeftPressed);
    }
    static void PressShortcut(const char* screen, const char* name)
    {
        cVitrelShortcutTable& table = ScreenNamed(screen)->GetShortcuts();
        for (int32_t i = 0; i < table.GetCount(); ++i)
            if (table.GetAt(i)->GetName() == name)
                table.GetAt(i)->GetHandlers().FireEventToListeners(kDialogShortcut);
    }

    void MakeLayout(const std::string& text)
    {
        const std::string path = m_Folder.GetPath() + "/layout.inf";
        std::string lines;
        for (char c : text)
            lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
        std::ofstream(path, std::ios::binary) << lines;
        cVitrel::DestroyInstance();
        ForgetInterfaceReports();
        SetInterfaceLayoutFile(cString(path.c_str()));
        // Every screen of a test starts hidden: what shows is what the test's step showed.
        SetScreenStartsHidden([](const cString&) { return true; });
        GetInterfaceRoot();
        SetScreenStartsHidden(nullptr);
    }

    static cVitrelScreen* ScreenNamed(const char* name) { return cVitrel::Instance()->FindScreen(cString(name)); }

    void SetUp() override
    {
        GetTimeManager()->ResetDomain(cString(kAnimLogicDomain));
        GetTimeManager()->ResetDomain(cString(kGameLogicDomain));
        m_PreviousSink = Platform::SetDebugOutputSink(&DialogLayoutFixture::Keep, this, &m_PreviousContext);
    }

    void TearDown() override
    {
        Platform::SetDebugOutputSink(m_PreviousSink, m_PreviousContext);
        cVitrel::DestroyInstance();
        ForgetInterfaceReports();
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
        static_cast<DialogLayoutFixture*>(context)->m_Reports.emplace_back(text);
    }

    Platform::TemporaryDirectory m_Folder;
    Platform::DebugOutputSink m_PreviousSink = nullptr;
    void* m_PreviousContext = nullptr;
};
