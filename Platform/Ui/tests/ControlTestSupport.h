// The dialogs' controls as a person uses them: a parent window that records what it is told, and the
// desktop's mouse and keys; and the property window's grid columns.
#pragma once

#include <string>

#include "Platform/Ui/Grid.h"
#include "Platform/Ui/tests/UiTestSupport.h"

namespace UiTest
{
// A header row and the columns "Name", an editor cell, "Value" and a hidden fourth, the tree in the first.
inline void SetUpPropertyColumns(Platform::GridControl& grid, int32_t valueTwips)
{
    grid.SetRowCount(1);
    grid.SetFixedRows(1);
    grid.SetColumnCount(4);
    grid.SetText(0, 0, "Name");
    grid.SetText(0, 2, "Value");
    grid.SetColumnWidth(0, 2000);
    grid.SetColumnWidth(1, 250);
    grid.SetColumnWidth(2, valueTwips);
    grid.SetColumnHidden(3, true);
    grid.SetOutlineColumn(0);
}

class ControlTest : public DesktopTest
{
  protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        parent = MakeWindow(recorder, Platform::kStyleOverlappedWindow | Platform::kStyleVisible, {50, 50, 650, 550});
        recorder.received.clear();
    }

    void Press(Platform::WindowId window, Platform::UiPoint client)
    {
        desktop.SetCursorPosition(desktop.ClientToScreen(window, client));
        desktop.PressMouseButton(Platform::kVirtualKeyLeftButton);
        Pump();
    }
    void Release(Platform::WindowId window, Platform::UiPoint client)
    {
        desktop.SetCursorPosition(desktop.ClientToScreen(window, client));
        desktop.ReleaseMouseButton(Platform::kVirtualKeyLeftButton);
        Pump();
    }
    // Two clicks at one place in quick succession are a double click.
    void Click(Platform::WindowId window, Platform::UiPoint client)
    {
        Press(window, client);
        Release(window, client);
    }
    void Type(const std::string& text)
    {
        for (const char c : text)
            desktop.TypeCharacter(uint8_t(c));
        Pump();
    }
    void Key(uint32_t key)
    {
        desktop.PressKey(key);
        desktop.ReleaseKey(key);
        Pump();
    }

    Recorder recorder;
    Platform::WindowId parent = Platform::kNoWindow;
};
} // namespace UiTest
