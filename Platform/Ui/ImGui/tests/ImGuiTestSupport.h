// The editor frame's model (menu bar, tool bars docked and floating, status bar) on a recording graphics
// device of the frame's client size, with the front end attached to it, and a scripted person who acts
// in the nested frames of modal loops: each step runs at one nested frame.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Ui/ImGui/ImGuiFrontEnd.h"
#include "Platform/Ui/tests/FrameModelTestSupport.h"

namespace UiTest
{
constexpr uintptr_t kPictureWindow = 0x5150;

class ImGuiFrameTest : public MenuFrameTest
{
  protected:
    void SetUp() override
    {
        MenuFrameTest::SetUp();
        host.SetBackend(backend);
        OpenDevice(640, 480);
        frontEnd.Attach(Platform::GetDesktop(), frame->GetHandle());
        frontEnd.SetNestedFramePause(0);
        frontEnd.SetNestedFrameObserver([this](int32_t depth) {
            ++nestedFrames;
            if (!steps.empty())
            {
                auto step = std::move(steps.front());
                steps.pop_front();
                step(depth);
            }
            // A loop still open when the script is done fails the test and ends the run's loops.
            else if (++idleFrames == 50)
            {
                ADD_FAILURE() << "the modal loop waited for a person with nothing left to do";
                Platform::GetDesktop().PostQuitMessage(0);
            }
        });
    }

    void TearDown() override
    {
        frontEnd.Detach();
        if (device)
            device->Release();
        if (system)
            system->Release();
        MenuFrameTest::TearDown();
    }

    void OpenDevice(uint32_t width, uint32_t height)
    {
        host.SetWindowClientSize(kPictureWindow, width, height);
        system = Platform::CreateGfxSystem();
        ASSERT_NE(system, nullptr);
        Platform::GfxPresentParameters params;
        params.backBufferFormat = Platform::GfxFormat::A8R8G8B8;
        params.windowed = true;
        params.deviceWindow = kPictureWindow;
        params.enableAutoDepthStencil = true;
        params.autoDepthStencilFormat = Platform::GfxFormat::D24S8;
        ASSERT_EQ(system->CreateDevice(0, kPictureWindow, Platform::kGfxCreateHardwareVertexProcessing, &params, &device),
                  Platform::kGfxOk);
    }

    // One frame of the program: its views, then the front end, then the picture shown.
    void DrawOne()
    {
        device->BeginScene();
        EXPECT_TRUE(frontEnd.DrawFrame(*device));
        device->EndScene();
        device->Present();
    }

    const Platform::ImGuiDrawnItem& Drawn(std::string_view path)
    {
        const Platform::ImGuiDrawnItem* item = frontEnd.FindDrawnItem(path);
        static const Platform::ImGuiDrawnItem kMissing;
        if (!item)
        {
            std::string drawn;
            for (size_t i = 0; i < frontEnd.GetDrawnItemCount(); ++i)
                drawn += "  " + frontEnd.GetDrawnItems()[i].path + "\n";
            ADD_FAILURE() << path << " was not drawn; drawn:\n" << drawn;
            return kMissing;
        }
        return *item;
    }

    // The screen point at the middle of a drawn item.
    Platform::UiPoint Middle(const Platform::ImGuiDrawnItem& item) const
    {
        return frontEnd.PictureToScreen({(item.rect.left + item.rect.right) / 2, (item.rect.top + item.rect.bottom) / 2});
    }

    // A person's click: a frame to see it (a new window takes its size in its first frame), pressed at
    // the next, let go at the one after.
    void ClickAt(std::string path)
    {
        steps.push_back([](int32_t) {});
        steps.push_back([this, path](int32_t) {
            Platform::GetDesktop().SetCursorPosition(Middle(Drawn(path)));
            Platform::GetDesktop().PressMouseButton(Platform::kVirtualKeyLeftButton);
        });
        steps.push_back([](int32_t) { Platform::GetDesktop().ReleaseMouseButton(Platform::kVirtualKeyLeftButton); });
    }

    // Pressed and let go between two nested frames, as a quick person's click comes in one poll.
    void QuickClickAt(std::string path)
    {
        steps.push_back([](int32_t) {});
        steps.push_back([this, path](int32_t) {
            Platform::GetDesktop().SetCursorPosition(Middle(Drawn(path)));
            Platform::GetDesktop().PressMouseButton(Platform::kVirtualKeyLeftButton);
            Platform::GetDesktop().ReleaseMouseButton(Platform::kVirtualKeyLeftButton);
        });
    }

    // A person typing into the focused field, a frame apart from the frame before and from the Return after.
    void TypeThenReturn(std::string text)
    {
        steps.push_back([](int32_t) {});
        steps.push_back([text](int32_t) {
            for (const char c : text)
                Platform::GetDesktop().TypeCharacter(uint8_t(c));
        });
        steps.push_back([](int32_t) {});
        steps.push_back([](int32_t) {
            Platform::GetDesktop().PressKey(0x0D);
            Platform::GetDesktop().ReleaseKey(0x0D);
        });
    }

    Platform::GfxHost host;
    // What shows the pixels: the recording device's headless back end unless a test gives another.
    Platform::GfxBackend* backend = nullptr;
    Platform::GfxSystem* system = nullptr;
    Platform::GfxDevice* device = nullptr;
    Platform::ImGuiFrontEnd frontEnd;
    std::deque<std::function<void(int32_t)>> steps;
    int32_t nestedFrames = 0;
    int32_t idleFrames = 0;
};
} // namespace UiTest
