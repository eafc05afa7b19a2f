/*
 * Builds the effect editor's tool bars and translates between tool numbers, command ids, mouse
 * modes and view numbers. The tool number, 0 to 7, is the shared key: ToolCommand turns it into an
 * id, and ToolPressMode and ToolIdleMode into the mode with and without a button held. The options
 * bar passes its commands on to its command window.
 */
#include "Source/Editor/Effect/EffectEditorBars.h"

#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Menu.h"
#include "Platform/Ui/Resources.h"
#include "Source/Editor/Effect/EffectCmdTarget.h"

bool CreateEditorToolBar(Platform::ToolBar& bar, Platform::WindowId parent, uint32_t resource, uint32_t buttonStyle)
{
    const char* name = "";
    for (int32_t i = 0; i < kEffectBarCount; ++i)
        if (kEffectBarResources[i] == resource)
            name = kEffectBarNames[i];
    const uint32_t style = Platform::kDockTop | Platform::kBarBorderBottom | Platform::kBarTooltips;
    if (!bar.CreateBar(parent, name, style, int32_t(resource)))
        return false;
    const Platform::ResourceSet& resources = Platform::GetResources();
    // Buttons exist only once the layout is loaded, so the style loop has to come later. A
    // resource without a layout still gives a bar, just an empty one.
    if (const Platform::ToolBarTemplate* layout = resources.FindToolBar(resource))
        bar.LoadToolBar(*layout, resources);
    bar.EnableDocking(Platform::kDockTop);
    if (buttonStyle != 0)
        for (size_t i = 0; i < bar.GetButtonCount(); ++i)
            bar.SetButtonStyle(i, buttonStyle);
    return true;
}

void UncheckToolBarButtons(Platform::ToolBar& bar)
{
    for (size_t i = 0; i < bar.GetButtonCount(); ++i)
        bar.SetButtonCheck(i, 0);
}

// Appends to whatever target already holds, and recurses so that each popup is rebuilt with its
// own items.
void CopyMenuItems(Platform::Menu& target, const Platform::Menu& source)
{
    for (size_t i = 0; i < source.GetItemCount(); ++i)
    {
        const Platform::Menu::Item& item = source.GetItem(i);
        if (const Platform::Menu* popup = item.popup.get())
        {
            CopyMenuItems(target.AppendPopup(item.text), *popup);
            continue;
        }
        if (item.separator)
        {
            target.AppendSeparator();
            continue;
        }
        uint32_t flags = item.enabled ? 0u : Platform::kMenuItemGrayed;
        if (item.check != 0)
            flags |= Platform::kMenuItemChecked;
        target.AppendItem(item.id, item.text, flags);
    }
}

// Tool 0 gives 2 and tool 7 gives 9; an unknown tool gives 0.
int32_t ToolPressMode(int32_t tool)
{
    return tool >= 0 && tool <= 7 ? tool + 2 : 0;
}

int32_t ToolIdleMode(int32_t tool, bool autoScroll)
{
    if (tool >= 0 && tool <= 3)
        return autoScroll ? 1 : 0;
    // The view move tool moves the view without a button held too.
    return tool == 5 ? 7 : 0;
}

uint32_t ToolCommand(int32_t tool)
{
    // The camera bar runs Move, FOV, Zoom, Rotate; tool 4 is FOV and 5 the view's move.
    constexpr uint32_t kCommands[] = {kEffectCmdSelect, kEffectCmdMove, kEffectCmdRotate,     kEffectCmdScale,
                                      kEffectCmdFov,    kEffectCmdViewMove, kEffectCmdZoom, kEffectCmdViewRotate};
    return tool >= 0 && tool <= 7 ? kCommands[tool] : 0;
}

// Needs the switch because the order differs from the ids: Top is 2, though its id lies 4 above
// Left's. Snap shares Top's id, so pass only choices from the pop-up menu.
int32_t PopupViewOf(uint32_t command)
{
    switch (command)
    {
    case kEffectViewLeft: return 0;
    case kEffectViewRight: return 1;
    case kEffectViewTop: return 2;
    case kEffectViewBottom: return 3;
    case kEffectViewFront: return 4;
    case kEffectViewBack: return 5;
    case kEffectViewPerspective: return 6;
    case kEffectViewGame: return 7;
    default: return -1;
    }
}

bool cEffectOptionsBar::OnCommand(uintptr_t wParam, intptr_t lParam)
{
    // Without a command window, false reports the command as unhandled.
    const Platform::WindowId frame = GetCommandWindow();
    if (frame == Platform::kNoWindow)
        return false;
    Platform::GetDesktop().SendMessage(frame, Platform::kMessageCommand, wParam, lParam);
    return true;
}
