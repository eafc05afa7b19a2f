// The level editor's edit-info, log and message-dump windows and their View commands: "Edit Info"
// (32835) and "&Log window" (32832) show a hidden window and hide a shown one (the item is checked while
// it shows), "Message Logger" (32876) makes the dump window once, owned by the main window, and shows
// it at each command. The log bar is made at the editor's start, the two windows at their first command;
// while the game has the screen they are hidden, and the edit-info window comes back with the editor
// when it was open. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Platform/Ui/MessageMap.h"

namespace Platform
{
class FrameWindow;
}
class cEditInfoDialog;
class cMainFrame;
class cEditorCtrl;
class cLogDialog;
class cMessageDumpDialog;

constexpr uint32_t kEditorCommandLogWindow = 32832;
constexpr uint32_t kEditorCommandEditInfo = 32835;
constexpr uint32_t kEditorCommandMessageLogger = 32876;

class cLevelEditorWindows : public Platform::CommandTarget
{
public:
    // The edit-info and log windows in the main frame; ctrl is the editor's control the edit info shows.
    cLevelEditorWindows(Platform::FrameWindow& main, cEditorCtrl& ctrl);
    ~cLevelEditorWindows() override;

    static const Platform::MessageMapBase* ThisMessageMap();
    const Platform::MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    // The editor is entered or left: the commands join or leave the main frame's route, the windows
    // come back or go with the editor.
    void Enter(cMainFrame& main);
    void Leave(cMainFrame& main);
    void ShowWithEditor(bool shown);

    void ToggleEditInfo();
    void ToggleLog();
    void ShowMessageDump();

    // Null until the first "Edit Info".
    cEditInfoDialog* GetEditInfo() const { return m_EditInfo.get(); }
    cLogDialog* GetLog() const { return m_Log.get(); }
    // Null until the first "Message Logger".
    cMessageDumpDialog* GetMessageDump() const { return m_MessageDump.get(); }

private:
    Platform::FrameWindow& m_Main;
    cEditorCtrl& m_Ctrl;
    std::unique_ptr<cEditInfoDialog> m_EditInfo;
    std::unique_ptr<cLogDialog> m_Log;
    std::unique_ptr<cMessageDumpDialog> m_MessageDump;
};
