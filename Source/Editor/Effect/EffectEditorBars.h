// The effect editor's five tool bars and the helpers that build and reset them, the pop-up menu's copy,
// and the tables of the eight editing tools: the editor control's mouse mode while a button is held
// and while idle, and the view each "&View" choice of the view's pop-up menu shows.
#pragma once

#include <cstdint>

#include "Platform/Ui/ControlBars.h"
#include "Platform/Ui/Controls.h"

namespace Platform
{
class Menu;
}

// The bars in their order, with their layouts.
enum eEffectEditorBar : int32_t
{
    kEffectBarFile,
    kEffectBarObjectTools,
    kEffectBarCameraTools,
    kEffectBarZoom,
    kEffectBarOptions,
    kEffectBarCount
};
constexpr uint32_t kEffectBarResources[kEffectBarCount] = {29002, 29007, 29004, 29012, 29011};
constexpr uint32_t kEffectBarStyles[kEffectBarCount] = {0, Platform::kButtonCheckGroup, Platform::kButtonCheckGroup, 0,
                                                        Platform::kButtonCheck};
constexpr const char* kEffectBarNames[kEffectBarCount] = {"File", "Object tools", "Camera tools", "Zoom", "Options"};

// A bar of the main frame, docked at the top only, its texts from the command strings, every button of
// the given style (0: left as loaded). False (the bar without buttons) when the bar cannot be made.
bool CreateEditorToolBar(Platform::ToolBar& bar, Platform::WindowId parent, uint32_t resource, uint32_t buttonStyle);
// Unchecks every button the bar holds now.
void UncheckToolBarButtons(Platform::ToolBar& bar);
// Appends the source's items to the target: sub-menus as pop-ups with their items, separators, and
// every other item with its id, state and text.
void CopyMenuItems(Platform::Menu& target, const Platform::Menu& source);

// The editor control's mouse mode for a tool (0 select ... 7 view rotate): pressed, and idle (the object
// tools scroll while auto scroll is on). Any other tool gives 0.
int32_t ToolPressMode(int32_t tool);
int32_t ToolIdleMode(int32_t tool, bool autoScroll);
// The tool button's command and its bar; 0 for a tool outside 0 to 7.
uint32_t ToolCommand(int32_t tool);
// The editor control's view of a "&View" choice of the pop-up menu; -1 for any other command.
int32_t PopupViewOf(uint32_t command);

// The options bar: its combo boxes tell their bar of a new choice, which hands it on to the frame's
// command route as the combo's command.
class cEffectOptionsBar : public Platform::ToolBar
{
public:
    bool OnCommand(uintptr_t wParam, intptr_t lParam) override;
};
