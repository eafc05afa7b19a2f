// Script message texts: every input is the text of a "ShowMessage" on the message window of a layout of our own
// (fonts of fixed glyphs, a long text of four lines, a picture), scrolled through its lines, each scroll picking
// a picture, and then a line of the short-message list. The anchors must stay sorted, the picture chosen must be
// one of them, and the text shown must not be longer than the text given.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Libs/Interface/Font.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelLongText.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TRender.h"
#include "Platform/Font/GlyphRasterizer.h"
#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/UI/MessagePanels.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
void WriteMessageFuzzFile(const std::string& name, const std::string& text)
{
    std::string lines;
    for (char c : text)
        lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::ofstream(QvFuzz::Folder() + "/" + name, std::ios::binary) << lines;
}

void CheckPanel(const cMessagePanel& panel, int32_t givenLength)
{
    for (int32_t i = 1; i < panel.GetAnchorCount(); ++i)
        if (panel.GetAnchor(i - 1).Position > panel.GetAnchor(i).Position)
            __builtin_trap();
    if (panel.GetChosenAnchor() < -1 || panel.GetChosenAnchor() >= panel.GetAnchorCount())
        __builtin_trap();
    if (panel.GetLongText() != nullptr && panel.GetLongText()->GetText().GetLength() > givenLength)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    std::filesystem::create_directories(QvFuzz::Folder() + "/inf/fonts");
    WriteMessageFuzzFile("inf/fonts/simple.inf", "[Resolution]\n{\nXres = 1024\nTTFSize = 14\n}\n");
    WriteMessageFuzzFile("inf/fonts/fonts.inf", "simple = \"inf/fonts/simple.inf\"\n");
    WriteMessageFuzzFile("layout.inf", "[InGameUI2]\n{\n"
                                       "[MsgPanel_BackGround]\n{\ntype = Text\n}\n"
                                       "[MsgPanel_Image]\n{\ntype = Image\nTwoDArea = 100, 50, 40, 20\n}\n"
                                       "[MsgPanel_Text]\n{\ntype = LongText\nTwoDArea = 200, 0, 300, 67\n}\n"
                                       "[MsgPanel_Button]\n{\ntype = Button\nTwoDArea = 10, 10, 20, 20\n}\n"
                                       "[ShortMsgPanel]\n{\ntype = Text\n}\n}\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const cString text = QvFuzz::ToText(data, size);
    // The exit list, run after every input, takes the drivers and the interface along.
    RegisterSceneDrivers();
    StartEngine("");
    if (g_Engine != nullptr)
    {
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetRenderer(cTRender::kTypeName);
        SetFontRasterizer(std::make_unique<cFixedGlyphRasterizer>(8, 14));
        SetFontScreenSize(1024, 768);
        SetInterfaceLayoutFile(cString("layout.inf"));
        {
            cMessagePanel panel(cString("MsgPanel_BackGround"), cString("MsgPanel_Image"), cString("MsgPanel_Text"),
                                cString("MsgPanel_Button"));
            panel.ShowMessage(text);
            CheckPanel(panel, text.GetLength());
            if (cVitrelLongText* longText = panel.GetLongText())
                for (int32_t line = 0; line < 40 && line * longText->GetLineHeight() <= longText->GetTextHeight(); ++line)
                {
                    longText->SetFirstLine(line);
                    panel.OnTextRepeat();
                    CheckPanel(panel, text.GetLength());
                }
            panel.OnOkPressed();
            cShortMessagePanel list(cString("ShortMsgPanel"));
            list.AddMessageLine(cWString(text.GetText()));
            if (list.GetCount() != 1)
                __builtin_trap();
        }
        cVitrel::DestroyInstance();
        RunAtExitFunctions();
        SetFontScreenSize(0, 0);
    }
    StopEngine();
    return 0;
}
