// Marked-up texts: every input (UTF-16LE) is measured and drawn by a text renderer over two fonts of
// fixed-size glyphs, from line 0 and from line 1 with a height limit.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TRender.h"
#include "Platform/Font/GlyphRasterizer.h"
#include "Source/ClassLists.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
// Filled in once by the initializer and only read afterwards; each input makes its renderer from
// this path.
std::string g_FontsFile;

// The unnamed stream closes at the end of its statement, so the text is on disk before the path is
// returned to the caller.
std::string Write(const std::string& name, const std::string& text)
{
    const std::string path = QvFuzz::Folder() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Interface>();
    const std::string description = "[Resolution]\r\n{\r\nXres = 1024\r\nTTFSize = 14\r\n}\r\n";
    const std::string first = Write("first.inf", description);
    const std::string second = Write("second.inf", description + ";\r\n");
    g_FontsFile = Write("fonts.inf", "simple = \"" + first + "\"\r\nmenu_8_white = \"" + second + "\"\r\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One unit more than the input has pairs, all zero at first, so the text ends in a zero even
    // for empty input. Five bytes give three units: two are filled, the odd last byte is dropped
    // and the third stays as the terminator.
    std::vector<char16_t> units(size / 2 + 1, 0);
    for (size_t i = 0; i + 1 < size; i += 2)
        units[i / 2] = char16_t(data[i] | data[i + 1] << 8);
    const cWString text(units.data());
    // The exit list, run after every input, takes the drivers along.
    RegisterSceneDrivers();
    StartEngine("");
    if (g_Engine != nullptr)
    {
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetRenderer(cTRender::kTypeName);
        SetFontRasterizer(std::make_unique<cFixedGlyphRasterizer>(12, 20));
        {
            // The inner block ends the renderer and the scene root while the engine still runs,
            // before the exit functions and StopEngine.
            cTextRenderer renderer{cString(g_FontsFile.c_str())};
            tRefPtr<cTNode> root = new cTNode();
            root->Register();
            renderer.SetSceneRoot(root);
            // The flag is given again before each of the next three calls as well, so none of them
            // depends on what the call before it left set.
            renderer.SetExpandTags(false);
            renderer.MeasureTextSize(text);
            renderer.SetExpandTags(false);
            renderer.MeasureWrappedTextSize(text);
            renderer.SetExpandTags(false);
            renderer.LayoutMarkedUpText(text, 10.0f, 20.0f);
            renderer.SetExpandTags(false);
            renderer.LayoutMarkedUpText(text, 0.0f, 0.0f, false, 1, 40);
            renderer.MeasurePlainText(text, 50);
            renderer.HideUnusedNodes();
        }
        RunAtExitFunctions();
    }
    StopEngine();
    return 0;
}
