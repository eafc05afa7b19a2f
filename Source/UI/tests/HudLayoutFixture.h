// What the tests of the in-game interface's panels share: a running engine, fixed-size fonts and a layout of
// the test's own written to its work folder; the panel messages (class id of cHUDPanel) they post are kept.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Libs/Interface/Font.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/tests/InterfaceTestSupport.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TRender.h"
#include "Libs/Scene/TTexture.h"
#include "Platform/Font/GlyphRasterizer.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/HudPanels.h"
#include "Source/UI/InterfaceLookup.h"

namespace HudTest
{
// The panel messages heard, with the text each carried.
struct cPanelMessages : cReferencedObject
{
    void OnMessage(cRoutedMessage* message)
    {
        const cString* text = GetParameterValue<cString>(message->GetParameter());
        heard.push_back({message->GetMessageNumber(), text != nullptr ? std::string(text->GetText()) : "(none)"});
    }
    int32_t Count(int32_t number) const
    {
        int32_t n = 0;
        for (const auto& message : heard)
            n += message.first == number ? 1 : 0;
        return n;
    }
    std::vector<std::pair<int32_t, std::string>> heard;
};

inline std::string Narrow(const cWString& text)
{
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += char(text[i] & 0xFF);
    return out;
}


// A running engine drawing nothing, fonts of fixed glyphs of 8 x 14 ("simple"), and the interface root made
// from the layout the test gives, in a work folder of the test's own; the panel messages are heard.
class HudLayoutFixture : public WorkFolderTest::cWorkFolderTest
{
protected:
    virtual std::string Layout() = 0;

    void SetUp() override
    {
        cWorkFolderTest::SetUp();
        InterfaceTest::StartFontEngine(8, 14);
        WorkFolderTest::WriteCrLfFile("layout.inf", Layout());
        cVitrel::DestroyInstance();
        ForgetInterfaceReports();
        SetInterfaceLayoutFile(cString("layout.inf"));
        ASSERT_NE(GetInterfaceRoot()->FindScreen("InGameUI2"), nullptr);
        for (const char* domain : {kGameLogicDomain, kGameLogicConstDomain, kAnimLogicDomain})
            GetTimeManager()->ResetDomain(cString(domain));
        const int32_t panelClass = int32_t(cHUDPanel::GetClassDescriptor()->GetClassId());
        for (int32_t number : {kHUDPanelMsgOkPressed, kHUDPanelMsgSpeechFinished})
            GetMessageManager()->AddListener(cMessageListener::Make<&cPanelMessages::OnMessage>(
                &m_Heard, cMessageListener::kFilterType, nullptr, panelClass, number));
    }
    void TearDown() override
    {
        GetMessageManager()->RemoveListeners(&m_Heard, MessageCallback<&cPanelMessages::OnMessage>());
        cVitrel::DestroyInstance();
        ForgetInterfaceReports();
        m_Textures.clear();
        InterfaceTest::StopFontEngine();
        cWorkFolderTest::TearDown();
    }

    static cVitrelWidget* Hud(const char* name) { return GetInterfaceRoot()->FindWidget("InGameUI2", name); }
    static cVitrelScreen* HudScreen() { return GetInterfaceRoot()->FindScreen("InGameUI2"); }
    static void Advance(const char* domain, float seconds, int32_t steps)
    {
        for (int32_t i = 0; i < steps; ++i)
            GetTimeManager()->FindOrCreateDomain(cString(domain))->Update(seconds);
    }
    // Game time in frames of 1/25 second, as the program steps it.
    static void AdvanceFrames(float seconds)
    {
        for (int32_t frame = 0; frame < int32_t(seconds * 25.0f + 0.5f); ++frame)
            GetTimeManager()->FindOrCreateDomain(cString(kGameLogicDomain))->Update(0.04f);
    }
    // The game time until the condition held (stepped frame by frame), or the limit.
    template <typename TCondition>
    static float AdvanceFramesUntil(TCondition condition, float limit)
    {
        int32_t frames = 0;
        while (!condition() && float(frames) * 0.04f < limit)
        {
            GetTimeManager()->FindOrCreateDomain(cString(kGameLogicDomain))->Update(0.04f);
            ++frames;
        }
        return float(frames) * 0.04f;
    }
    // A picture the renderer has read: registered under its texture name with its size.
    void Picture(const char* textureName, int32_t w, int32_t h)
    {
        tRefPtr<cTTexture> texture(new cTTexture());
        texture->Register();
        texture->SetName(textureName);
        texture->SetSize(w, h);
        m_Textures.push_back(texture);
    }

    cPanelMessages m_Heard;
    std::vector<tRefPtr<cTTexture>> m_Textures;
};
} // namespace HudTest
