// A long text fed line by line, as the chat boxes feed it from peers' lines: the input's first byte is the
// number of lines kept (1 to 16), the rest its lines apart at NUL bytes; a line that begins with byte 1 is
// set whole instead. Each line goes into the box and the box is drawn at its end; at the end a twin is
// given the box's joined text and both are measured and drawn from several first lines. Where every
// line's tags close within it (the joined text then pairs them alike) and the text fits the layout's
// character buffer, the two must agree, or the target stops.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Interface/Font.h"
#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelLongText.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Objects/InfFile.h"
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
constexpr char kLongTextLinesLayout[] =
    "[Chat]\r\n{\r\n[Box]\r\n{\r\ntype = LongText\r\nTwoDArea = 0, 0, 300, 95\r\nScrollBar = BoxBar\r\n}\r\n"
    "[Twin]\r\n{\r\ntype = LongText\r\nTwoDArea = 0, 0, 300, 95\r\nScrollBar = TwinBar\r\n}\r\n"
    "[BoxBar]\r\n{\r\ntype = ScrollBar\r\nTwoDArea = 300, 0, 16, 95\r\n}\r\n"
    "[TwinBar]\r\n{\r\ntype = ScrollBar\r\nTwoDArea = 300, 0, 16, 95\r\n}\r\n}\r\n";

// Tags that close on their own line (a CR LF inside a given line parts it too): an even number of "#" and
// no "#i" that the text server would pair with a "#" further on.
bool LongTextLineClosesItsTags(const std::string& line)
{
    size_t marks = 0;
    for (size_t i = 0; i < line.size(); ++i)
    {
        if (line[i] == '\r' && i + 1 < line.size() && line[i + 1] == '\n' && marks % 2 != 0)
            return false;
        if (line[i] != '#')
            continue;
        ++marks;
        if (i + 1 < line.size() && line[i + 1] == 'i')
            return false;
    }
    return marks % 2 == 0;
}

std::vector<tLaidOutChar> LongTextDrawn(cVitrelLongText& text, int32_t first)
{
    std::vector<tLaidOutChar> drawn;
    cTextRenderer* renderer = text.GetScreen()->GetTextRenderer();
    text.SetFirstLine(first);
    renderer->CaptureDrawn(&drawn);
    text.Draw();
    renderer->CaptureDrawn(nullptr);
    return drawn;
}

bool SameDrawn(const std::vector<tLaidOutChar>& a, const std::vector<tLaidOutChar>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Character != b[i].Character || a[i].Color != b[i].Color || a[i].Font != b[i].Font ||
            a[i].X != b[i].X || a[i].Y != b[i].Y)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Interface>();
    const std::string folder = QvFuzz::Folder();
    std::filesystem::create_directories(folder + "/inf/fonts");
    std::ofstream(folder + "/inf/fonts/simple.inf", std::ios::binary)
        << "[Resolution]\r\n{\r\nXres = 1024\r\nTTFSize = 14\r\n}\r\n";
    std::ofstream(folder + "/inf/fonts/fonts.inf", std::ios::binary)
        << "simple = \"" << folder << "/inf/fonts/simple.inf\"\r\n";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t kept = 1 + data[0] % 16;
    std::vector<std::string> lines(1);
    for (size_t i = 1; i < size; ++i)
    {
        if (data[i] == 0)
            lines.emplace_back();
        else
            lines.back() += char(data[i]);
    }
    RegisterSceneDrivers();
    StartEngine("");
    if (g_Engine != nullptr)
    {
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetRenderer(cTRender::kTypeName);
        SetFontRasterizer(std::make_unique<cFixedGlyphRasterizer>(8, 14));
        SetFontScreenSize(1024, 768);
        {
            cInfFile file(cString("chat.inf"), cString(kLongTextLinesLayout));
            // The interface reads "inf/fonts/fonts.inf" from the current folder as it starts.
            const std::filesystem::path previous = std::filesystem::current_path();
            std::filesystem::current_path(QvFuzz::Folder());
            cVitrel root(file.GetRoot());
            std::filesystem::current_path(previous);
            cVitrelScreen* screen = root.GetScreen(0);
            screen->ActivateScreen();
            auto* box = dynamic_cast<cVitrelLongText*>(screen->FindWidget("Box"));
            auto* twin = dynamic_cast<cVitrelLongText*>(screen->FindWidget("Twin"));
            bool comparable = true;
            size_t firstKept = 0;
            for (const std::string& line : lines)
            {
                if (!line.empty() && line[0] == '\1')
                {
                    box->SetText(cWString(line.c_str() + 1));
                    continue;
                }
                box->AppendLine(cString(line.c_str()), kept);
                box->ScrollToEnd();
                box->Draw();
            }
            // Only the lines the box still holds matter for the comparison.
            firstKept = lines.size() > size_t(kept) ? lines.size() - size_t(kept) : 0;
            for (size_t i = firstKept; i < lines.size(); ++i)
                comparable = comparable && LongTextLineClosesItsTags(lines[i]) && lines[i].find('\1') == std::string::npos;
            const cWString joined = box->GetText();
            comparable = comparable && joined.GetLength() < cTextRenderer::kMaxCharacters / 2;
            twin->SetText(joined);
            const int32_t steps = twin->GetScrollBar()->GetSteps();
            if (comparable && box->GetScrollBar()->GetSteps() != steps)
                std::abort();
            if (comparable && box->GetTextHeight() != twin->GetTextHeight())
                std::abort();
            for (int32_t first : {0, 1, steps / 2, steps - 1})
            {
                const std::vector<tLaidOutChar> a = LongTextDrawn(*box, first);
                const std::vector<tLaidOutChar> b = LongTextDrawn(*twin, first);
                if (comparable && !SameDrawn(a, b))
                    std::abort();
            }
        }
        SetFontScreenSize(0, 0);
        RunAtExitFunctions();
    }
    StopEngine();
    return 0;
}
