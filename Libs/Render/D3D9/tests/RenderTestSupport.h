// The renderer tests' program: a fresh folder as the current folder (with "inf" and "logs"), a graphics
// host whose profile a test changes before Init or OpenWindow, a scripted modal host, the scene's and
// the renderer's driver lists and a running engine.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Libs/Render/D3D9/D3D9Render.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/ModalHost.h"

class cTGroup;

namespace D3D9Test
{
constexpr Platform::WindowId kRenderWindow = 0x1000;
constexpr Platform::WindowId kMainWindow = 0x2000;

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
// A loaded tree is handed out as a copy, whose models ask for their device layouts here.
void RequestLayouts(cTGroup& group);

class RenderTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The options file's content; empty (no "OPTIONS" section) unless a test writes another.
    void WriteOptions(const std::string& content) { WriteFile("inf/td3doptions.inf", content); }
    // Init, then OpenWindow on the two test windows; both must succeed.
    void Open();
    std::string RenderLog() const { return ReadFile("logs/d3drender.log"); }
    std::string ResultLog() const { return ReadFile("logs/d3dresult.log"); }
    Platform::GfxProfile& Profile() { return m_Gfx.Profile(); }

    Platform::TemporaryDirectory m_Folder;
    std::string m_PreviousFolder;
    Platform::GfxHost m_Gfx;
    Platform::ScriptedModalHost m_Modal;
    cTD3D9Render* m_Render = nullptr;
};
} // namespace D3D9Test
