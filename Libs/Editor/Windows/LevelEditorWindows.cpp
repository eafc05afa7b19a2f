/*
 * Maps the editor's three window commands to methods that create, show or hide a tool window, and
 * sets the menu checks from what is visible at that moment. Enter puts this object on the main
 * frame's command route and Leave takes it off, and both then pass the change on to
 * ShowWithEditor.
 */
#include "Libs/Editor/Windows/LevelEditorWindows.h"

#include <algorithm>

#include "Libs/Editor/Windows/EditInfoDialog.h"
#include "Libs/Editor/Windows/LogDialog.h"
#include "Libs/Editor/Windows/MessageDumpDialog.h"
#include "Libs/Engine/Shell/MainFrame.h"
#include "Platform/Ui/Framework.h"

cLevelEditorWindows::cLevelEditorWindows(Platform::FrameWindow& main, cEditorCtrl& ctrl)
    : m_Main(main), m_Ctrl(ctrl), m_Log(std::make_unique<cLogDialog>())
{
    // The log bar exists from here on, so m_Log is used without a null test, while the other two
    // pointers stay null until their first command and are tested.
    m_Log->Create(&main);
}

// Defined here because the unique_ptr members need the complete window classes, which the header
// only declares.
cLevelEditorWindows::~cLevelEditorWindows() = default;

// The map is static, built at the first call and shared by all instances, so its handlers get the
// object as self. Commands not listed go on to the base map.
const Platform::MessageMapBase* cLevelEditorWindows::ThisMessageMap()
{
    using Map = Platform::MessageMap<cLevelEditorWindows>;
    static const Map map(
        Platform::CommandTarget::ThisMessageMap(),
        {
            Map::Command(kEditorCommandEditInfo, [](cLevelEditorWindows& self, uint32_t) { self.ToggleEditInfo(); }),
            Map::Update(kEditorCommandEditInfo,
                        [](cLevelEditorWindows& self, Platform::CommandUpdate& u) {
                            // A window that was never made counts as unchecked.
                            u.SetCheck(self.m_EditInfo && self.m_EditInfo->IsWindowVisible() ? 1 : 0);
                        }),
            Map::Command(kEditorCommandLogWindow, [](cLevelEditorWindows& self, uint32_t) { self.ToggleLog(); }),
            Map::Update(kEditorCommandLogWindow,
                        [](cLevelEditorWindows& self, Platform::CommandUpdate& u) {
                            u.SetCheck(self.m_Log->IsWindowVisible() ? 1 : 0);
                        }),
            Map::Command(kEditorCommandMessageLogger,
                         [](cLevelEditorWindows& self, uint32_t) { self.ShowMessageDump(); }),
            Map::Update(kEditorCommandMessageLogger, [](cLevelEditorWindows&, Platform::CommandUpdate&) {}),
        });
    return &map;
}

void cLevelEditorWindows::Enter(cMainFrame& main)
{
    main.AddCommandTarget(this);
    ShowWithEditor(true);
}

void cLevelEditorWindows::Leave(cMainFrame& main)
{
    main.RemoveCommandTarget(this);
    ShowWithEditor(false);
}

// The two directions differ: the edit-info window is told of both, but the log and the message
// dump are only hidden on leaving. Entering does not bring them back; their commands do.
void cLevelEditorWindows::ShowWithEditor(bool shown)
{
    if (m_EditInfo)
        m_EditInfo->ShowHide(shown);
    if (!shown)
    {
        m_Log->Hide();
        if (m_MessageDump)
            m_MessageDump->ShowWindow(Platform::kShowHide);
    }
}

void cLevelEditorWindows::ToggleEditInfo()
{
    // Made at its first command, so the desktop holds no window of it before anyone asked.
    if (!m_EditInfo)
    {
        m_EditInfo = std::make_unique<cEditInfoDialog>(m_Main.GetHandle(), &m_Ctrl);
        // Over the lower left of the 3D view, clear of the menu and the tool bars.
        Platform::UiRect frame;
        Platform::UiRect window;
        m_Main.GetWindowRect(frame);
        m_EditInfo->GetWindowRect(window);
        // With a frame bottom at 900 and a window 150 high, the top is 900 - 150 - 48 = 702. In a
        // frame too short for that, max holds the window at the frame's top edge.
        m_EditInfo->SetWindowPosition(Platform::kNoWindow, frame.left + 8,
                                      std::max(frame.top, frame.bottom - window.Height() - 48), window.Width(),
                                      window.Height(), Platform::kPlaceNoZOrder | Platform::kPlaceNoActivate);
    }
    // This also runs right after creation: the new window is still hidden, so the first command
    // shows it.
    m_EditInfo->ShowWindow(m_EditInfo->IsWindowVisible() ? Platform::kShowHide : Platform::kShowNormal);
}

void cLevelEditorWindows::ToggleLog()
{
    if (m_Log->IsWindowVisible())
        m_Log->Hide();
    else
        m_Log->Show();
}

// Unlike the two toggles this never hides the window; a repeated command shows the same one again.
void cLevelEditorWindows::ShowMessageDump()
{
    if (!m_MessageDump)
    {
        m_MessageDump = std::make_unique<cMessageDumpDialog>();
        m_MessageDump->Create(m_Main.GetHandle());
    }
    m_MessageDump->ShowWindow(Platform::kShowNormal);
}
