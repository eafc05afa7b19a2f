// cMainFrame: the program's one main window, a docking frame whose main pane is the render window. It reports
// activation and size changes to the application object, asks the MFC application before it closes and routes
// commands to the command targets the editors register. Its queued messages and its size reach the input system's
// message translators (the DirectInput driver's). Made by the MFC application at start-up; it deletes
// itself with its window. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "Libs/Runtime/Array.h"
#include "Platform/Ui/Framework.h"

class cMFCApplication;
class cRenderWindow;
class cTViewport;

class cMainFrame : public Platform::FrameWindow
{
public:
    // Creates the frame at (x, y) with that outer size (a popup in full screen, else an overlapped window docking
    // on all sides) and the render window in it, hands both handles to the application object, then shows it.
    cMainFrame(cMFCApplication* application, std::string_view title, int32_t x, int32_t y, int32_t width,
               int32_t height);
    ~cMainFrame() override;

    static const Platform::MessageMapBase* ThisMessageMap();
    const Platform::MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    // Hands a queued message for the frame or one of its windows (the render window's too) to the input system's
    // translators of the main window; they only listen. The framework application calls it for every message
    // before the windows' own pre-translation, so that a capture the render window takes after them holds. A
    // press outside the main pane (on a bar or the menu strip) is the bar's alone.

    // The viewport's screen fractions made the main pane's rectangle in the client area, which is the back
    // buffer: the whole area while no menu or bar takes a side.
    void PlaceViewportInMainPane(cTViewport& viewport) const;

    // The further target first (its answer is not used), then the frame and the application, then each registered
    // target in order until one handles the command.
    bool OnCommandMessage(uint32_t id, int32_t code, Platform::CommandUpdate* update) override;

    void AddCommandTarget(Platform::CommandTarget* target);
    // Later entries move down; the storage shrinks to the new count.
    void RemoveCommandTarget(Platform::CommandTarget* target);
    const tArray<Platform::CommandTarget*>& GetCommandTargets() const { return m_CommandTargets; }
    // Sees every command first; null for none.
    void SetFirstCommandTarget(Platform::CommandTarget* target)
    {
        m_FirstCommandTarget = target;
        Platform::InvalidateCommandRoutes();
    }

    // The editors' window furniture while their mode is current: the menu bar (null takes it away; the
    // frame holds it by pointer), the layout of the menu bar, bars and render window after a change, and
    // the sides bars may dock at (the frame's dock manager made on first use).
    void SetMainFrameMenu(Platform::Menu* menu);
    void RecalcMainFrameLayout() { RecalcLayout(); }
    void EnableMainFrameDocking(uint32_t sides) { EnableDocking(sides); }

    // A message box owned by the frame, captioned with its window text.
    int32_t MessageBox(std::string_view text, uint32_t type);

    cMFCApplication* GetMFCApplication() const { return m_Application; }

private:
    void OnActivateApp(bool active);
    void OnClose();
    void OnSize(uint32_t type, int32_t width, int32_t height);

    tArray<Platform::CommandTarget*> m_CommandTargets{1};
    Platform::CommandTarget* m_FirstCommandTarget = nullptr;
    cMFCApplication* m_Application;
    std::unique_ptr<cRenderWindow> m_OwnedView;
};
