// The game's interface root: the screens of "inf/vitrel/vitrel.inf" made by cVitrel::GetOrCreate on first
// use, with the screens the game draws through switched on ("MainViewport", "InGameUI", "InGameUI2",
// "ShortCuts", "MiniMap", "MainMenu", "MainScene2d"; the dialogs "StartServerDialog" and "JoinGameDialog"
// wait until they are shown). The scene widget "MainScene" of "MainViewport" shows the world's view; the
// text widgets lay their texts out at their rectangles. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelEditField.h"
#include "Libs/Interface/VitrelScene.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Runtime/String.h"

inline constexpr int32_t kScreenEventBeforeDraw = kVitrelScreenBeforeDraw;
inline constexpr int32_t kScreenEventAfterDraw = kVitrelScreenAfterDraw;
inline constexpr int32_t kSceneEventPrepare = kVitrelSceneEventPrepare;
inline constexpr int32_t kSceneEventViewBegun = kVitrelSceneEventViewBegun;
inline constexpr int32_t kSceneEventSceneDrawn = kVitrelSceneEventSceneDrawn;

// The layout the root is read from (tests point it at the sample's).
void SetInterfaceLayoutFile(const cString& fileName);
// The root, made on first use (its deletion in the exit list).
cVitrel* GetInterfaceRoot();
// The screens the root leaves hidden when it is made besides the two waiting dialogs (the screens' library
// names its own; null: only the two).
void SetScreenStartsHidden(bool (*startsHidden)(const cString& name));
// The root when it exists; makes nothing (for code that may run after the exit list took it).
cVitrel* FindInterfaceRoot();
// The text widget of the screen, null when there is none (or the widget is of another kind).
cVitrelText* FindTextWidget(const char* screen, const char* widget);
cVitrelScene* FindSceneWidget(const char* screen, const char* widget);
// Sets the text of a text widget (widened byte by byte) or an edit field when screen and widget exist.
void SetWidgetText(const char* screen, const char* widget, const cString& text);
// The narrow text of a text widget or an edit field; empty when there is none.
cString GetWidgetText(const char* screen, const char* widget);
void ShowWidget(const char* screen, const char* widget, bool shown);
