// A running engine in a folder of its own whose "inf/fonts/fonts.inf" names "simple" of fixed glyphs, with
// a root; the interface tests that measure texts share it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "Libs/Interface/InterfaceViewport.h"
#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/tests/InterfaceTestSupport.h"
#include "Libs/Interface/tests/VitrelTestSupport.h"

namespace VitrelTest
{
class cFontFixture : public InterfaceTest::EngineFixture
{
protected:
    // The folder becomes the current directory because the font list is looked up by the relative
    // path "inf/fonts/fonts.inf". The root is made last, once the font files are in place.
    void SetUp() override
    {
        EngineFixture::SetUp();
        UseFixedGlyphs(8, 14);
        const std::string description = WriteFile("simple.inf", WithCrLf("[Resolution]\n{\nXres = 1024\nTTFSize = 14\n}\n"));
        std::filesystem::create_directories(m_Folder.GetPath() + "/inf/fonts");
        WriteFile("inf/fonts/fonts.inf", WithCrLf("simple = \"" + description + "\"\n"));
        m_Previous = std::filesystem::current_path();
        std::filesystem::current_path(m_Folder.GetPath());
        m_Root = std::make_unique<cVitrel>();
    }
    // The screen goes before the root, and both go before the base class takes down its part. The
    // directory is process-wide, so it is put back for the tests that follow.
    void TearDown() override
    {
        m_Screen.reset();
        m_Root.reset();
        std::filesystem::current_path(m_Previous);
        EngineFixture::TearDown();
    }
    // Wraps the widgets in the single section S, which is section 0 of the file. The screen is
    // returned already activated; a further call replaces it, and widgets found in the old one are
    // gone.
    cVitrelScreen& MakeScreen(const std::string& widgets)
    {
        m_File = Layout("[S]\n{\n" + widgets + "}\n");
        m_Screen = std::make_unique<cVitrelScreen>(*m_File->GetRoot().GetSection(0), 0);
        m_Screen->ActivateScreen();
        return *m_Screen;
    }
    // Zero means not measured yet; the first call measures and later ones reuse the result. The
    // size is cut to whole pixels and one is added, so 14 gives 15.
    int32_t LineHeight()
    {
        if (m_LineHeight == 0)
        {
            cInterfaceViewport viewport;
            m_LineHeight = int32_t(viewport.GetTextRenderer().GetFontSize("simple")) + 1;
        }
        return m_LineHeight;
    }

    std::filesystem::path m_Previous;
    std::unique_ptr<cVitrel> m_Root;
    std::unique_ptr<cInfFile> m_File;
    std::unique_ptr<cVitrelScreen> m_Screen;
    int32_t m_LineHeight = 0;
};
} // namespace VitrelTest
