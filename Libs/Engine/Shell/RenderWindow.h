// cRenderWindow: the child of the main frame into which the renderer draws (window class "ZmRenderWindow",
// name "RenderWindow", the frame's main pane). Every queued message for it is first sent to its listener windows
// (the input translator is one) and the input system's translators, then dispatched as usual. A size change resizes the windowed renderer and the
// mouse scale, which is the back buffer's (the parent's client area, where the bars take their share). Main
// thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Platform/Ui/Framework.h"

inline constexpr const char* kRenderWindowClass = "ZmRenderWindow";
inline constexpr const char* kRenderWindowName = "RenderWindow";

class cRenderWindow : public Platform::WindowObject
{
public:
    static const Platform::MessageMapBase* ThisMessageMap();
    const Platform::MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    // Registers the window class when needed and makes the window as a visible child of the parent with an empty
    // rectangle. False when it cannot be made.
    bool CreateRenderWindow(Platform::WindowId parent);

    // Hands the window's own message to the input system's translators, then sends it to every listener
    // in list order; never swallows it.
    bool PreTranslateMessage(Platform::QueuedMessage& message) override;
    // Buttons (positions in this window's client coordinates), wheel, characters and keys.
    static void HandToInputTranslators(const Platform::QueuedMessage& message);

    // A window is listed once.
    void AddListener(Platform::WindowId window);
    // The last entry takes the place of the removed one.
    void RemoveListener(Platform::WindowId window);
    const tArray<Platform::WindowId>& GetListeners() const { return m_Listeners; }

    // A point of the window's client area in the back buffer, the parent's client area that the viewports'
    // screen fractions and the mouse positions are of.
    Platform::UiPoint ToBackBuffer(Platform::UiPoint client) const;

private:
    void OnSize(uint32_t type, int32_t width, int32_t height);

    tArray<Platform::WindowId> m_Listeners{1};
};

// Hands the mouse scale of a window of that size (the virtual screen over it) to the input state's feed and the
// input system's mouse. A zero size changes nothing.
void SetMouseScale(int32_t width, int32_t height);
// The same for the input state's feed alone (the input system's mouse has a translator of its own).
void SetFeedMouseScale(int32_t width, int32_t height);
// The input state's feed is told the focus left; the input system that it came back.
void NotifyFocusLost();
void NotifyFocusRegained();
// True while the current application mode is the level editor (index 1).
bool IsLevelEditorMode();
