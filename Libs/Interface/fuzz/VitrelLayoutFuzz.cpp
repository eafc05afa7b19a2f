// Interface layouts: every input is read as a root layout file and as a screen's extra layout (through the
// factory, under a row's name and offset), its screens are activated, drawn and driven with the mouse, its
// buttons and keys (every widget kind: lists, menus, sliders, spinners, check boxes); the input's bytes also
// give rectangles for a mouse map. The engine runs with the renderer that draws nothing, so images,
// movies, made scenes and every widget's sprites are made as in the game.
#include <cstdint>
#include <cstring>
#include <string>

#include <memory>

#include "Libs/Interface/Font.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelMouseMap.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TRender.h"
#include "Platform/Font/GlyphRasterizer.h"
#include "Source/ClassLists.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Interface>();
    return 0;
}

namespace
{
void Drive(cVitrel& root, cInputState& input)
{
    for (int32_t i = 0; i < root.GetScreenCount(); ++i)
        root.GetScreen(i)->ActivateScreen();
    const int32_t points[][2] = {{0, 0}, {100, 100}, {512, 384}, {1023, 767}, {5, 700}};
    for (const auto& p : points)
    {
        input.MouseMove(p[0], p[1]);
        root.UpdateHover();
        root.DrawScreens();
        input.KeyDown(1);
        input.KeyUp(1);
        // The left and right mouse buttons (1, 2) held while the mouse moves: a right press opens menus.
        for (int32_t button : {1, 2})
        {
            input.KeyDown(button);
            input.MouseMove(p[0] + 7, p[1] + 9);
            root.UpdateHover();
            input.KeyUp(button);
        }
        input.KeyDown(65);
        root.OnShortcutTick(0.1f);
        input.KeyUp(65);
        for (int32_t code : {int32_t('x'), int32_t('#'), 8, 0x123})
            input.Character(code);
        for (int32_t key : {36, 46, 38, 13, 27})
        {
            input.KeyDown(key);
            input.KeyUp(key);
        }
        input.SetRecordValue(kRecordWheel, 120);
        for (int32_t t = 0; t < 7; ++t)
            root.CountHoverTick(0.1f);
        root.CheckToolTip();
    }
    for (int32_t i = 0; i < root.GetScreenCount(); ++i)
        for (int32_t w = 0; w < root.GetScreen(i)->GetWidgetCount(); ++w)
            root.GetScreen(i)->GetWidget(w)->Deactivate();
    for (int32_t i = 0; i < root.GetScreenCount(); ++i)
        root.GetScreen(i)->DeactivateScreen();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const cString content(std::string(reinterpret_cast<const char*>(data), size).c_str());
    cInputState input;
    SetInputFeed(&input);
    SetInputQuery(&input);
    // The exit list, run after every input, takes the drivers along.
    RegisterSceneDrivers();
    StartEngine("");
    if (g_Engine != nullptr)
    {
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetRenderer(cTRender::kTypeName);
        SetFontRasterizer(std::make_unique<cFixedGlyphRasterizer>(12, 20));
    }
    try
    {
        cInfFile file(cString("inf/vitrel/vitrel.inf"), content);
        {
            cVitrel root(file.GetRoot());
            Drive(root, input);
        }
        cInfFile empty(cString("screen.inf"), cString("[Rows]\r\n{\r\n}\r\n"));
        cVitrel root(empty.GetRoot());
        cVitrelScreen* screen = root.FindScreen("Rows");
        const tVec2 offset(10.0f, 20.0f);
        screen->CreateWidgets(file.GetRoot(), cString("%s_3"), &offset);
        for (int32_t i = 0; i < file.GetRoot().GetSectionCount(); ++i)
            screen->CreateWidgets(*file.GetRoot().GetSection(i), cString("%s"), nullptr);
        Drive(root, input);
    }
    catch (cException* error)
    {
        delete error;
    }
    // Rectangles of raw bytes: four floats and the widget's number.
    cVitrelMouseMap map;
    for (size_t at = 0; at + 20 <= size && at < 20 * 400; at += 20)
    {
        float v[4];
        int32_t index = 0;
        std::memcpy(v, data + at, sizeof(v));
        std::memcpy(&index, data + at + sizeof(v), sizeof(index));
        map.AddRect(v[0], v[1], v[2], v[3], index);
        (void)map.HitTest(v[1], v[0]);
    }
    SetInputFeed(nullptr);
    SetInputQuery(nullptr);
    RunAtExitFunctions();
    StopEngine();
    return 0;
}
