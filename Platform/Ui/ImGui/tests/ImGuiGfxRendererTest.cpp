#include <gtest/gtest.h>

#include <imgui.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Gfx/GfxBackend.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Ui/ImGui/ImGuiGfxRenderer.h"

namespace Platform
{
namespace
{
constexpr uintptr_t kRendererWindow = 0x6160;

class ImGuiGfxRendererTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        host.SetWindowClientSize(kRendererWindow, 320, 200);
        system = CreateGfxSystem();
        ASSERT_NE(system, nullptr);
        GfxPresentParameters params;
        params.backBufferFormat = GfxFormat::A8R8G8B8;
        params.windowed = true;
        params.deviceWindow = kRendererWindow;
        ASSERT_EQ(system->CreateDevice(0, kRendererWindow, kGfxCreateHardwareVertexProcessing, &params, &device), kGfxOk);
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(320, 200);
        io.DeltaTime = 1.0f / 60.0f;
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        io.Fonts->AddFontDefault();
        io.Fonts->Build();
    }

    void TearDown() override
    {
        renderer.Release();
        ImGui::DestroyContext(context);
        device->Release();
        system->Release();
    }

    // The base vertex of each indexed draw, as the call log recorded it.
    std::vector<int32_t> BaseVertices() const
    {
        std::vector<int32_t> bases;
        for (const GfxCall& call : host.Calls())
        {
            int base = 0;
            if (call.name == "DrawIndexedPrimitive" && std::sscanf(call.arguments.c_str(), "type %*u, base %d", &base) == 1)
                bases.push_back(base);
        }
        return bases;
    }

    GfxHost host;
    GfxSystem* system = nullptr;
    GfxDevice* device = nullptr;
    ImGuiContext* context = nullptr;
    ImGuiGfxRenderer renderer;
};

// A draw list past what 16-bit indices reach is drawn whole: every command from its own base vertex, each
// index of the list submitted once.
TEST_F(ImGuiGfxRendererTest, DrawDataPastSixteenBitIndicesIsDrawnWithABaseVertexPerCommand)
{
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    // Four vertices a rectangle: 20000 of them are 80000 vertices in one list.
    for (int i = 0; i < 20000; ++i)
    {
        const float x = float(i % 300);
        const float y = float((i / 300) % 190);
        list.AddRectFilled(ImVec2(x, y), ImVec2(x + 4, y + 4), IM_COL32(255, 0, 0, 255));
    }
    ImGui::Render();
    const ImDrawData& data = *ImGui::GetDrawData();
    ASSERT_GT(data.TotalVtxCount, 65536);
    device->BeginScene();
    ASSERT_TRUE(renderer.Render(*device, data, *ImGui::GetIO().Fonts));
    device->EndScene();
    const ImGuiRenderCounts& counts = renderer.LastCounts();
    EXPECT_EQ(counts.vertices, uint32_t(data.TotalVtxCount));
    EXPECT_EQ(counts.indices, uint32_t(data.TotalIdxCount));
    EXPECT_EQ(host.CountCalls("DrawIndexedPrimitive"), int32_t(counts.drawCalls));
    const std::vector<int32_t> bases = BaseVertices();
    ASSERT_GE(bases.size(), 2u);
    EXPECT_EQ(bases.front(), 0);
    EXPECT_GT(bases.back(), 0);
    EXPECT_LE(bases.back(), data.TotalVtxCount);
    for (const GfxCall& call : host.Calls())
    {
        if (call.name == "DrawIndexedPrimitive")
        {
            EXPECT_EQ(call.result, kGfxOk) << call.arguments;
        }
    }
}

// What the back end is handed at each draw: the state it draws with and the first vertex it reads.
class ImGuiDrawCapture final : public GfxBackend
{
  public:
    struct Seen
    {
        float x = 0, y = 0, rhw = 0;
        uint32_t colour = 0;
        uint32_t blend = 0, scissorTest = 0, lighting = 0, zEnable = 0, fvf = 0;
        GfxTexture* texture = nullptr;
        GfxRect scissor;
    };
    GfxResult OpenSwapChain(const GfxPresentParameters&) override { return kGfxOk; }
    void CloseSwapChain() override {}
    void ReadBack(GfxSurface&) override {}
    void ContentsChanged(GfxResource&) override {}
    void ResourceDestroyed(GfxResource&) override {}
    void Present(GfxSurface&) override {}
    void Draw(const GfxDeviceState& state, const GfxDrawCall& call) override
    {
        Seen seen;
        const GfxStreamBinding& stream = state.streams[0];
        const uint8_t* bytes = stream.buffer->Bytes() + stream.offset + size_t(call.baseVertex) * stream.stride;
        std::memcpy(&seen.x, bytes, 4);
        std::memcpy(&seen.y, bytes + 4, 4);
        std::memcpy(&seen.rhw, bytes + 12, 4);
        std::memcpy(&seen.colour, bytes + 16, 4);
        seen.blend = state.renderStates[kGfxRsAlphaBlendEnable];
        seen.scissorTest = state.renderStates[kGfxRsScissorTestEnable];
        seen.lighting = state.renderStates[kGfxRsLighting];
        seen.zEnable = state.renderStates[kGfxRsZEnable];
        seen.fvf = state.fvf;
        seen.texture = state.textures[0];
        seen.scissor = state.scissor;
        draws.push_back(seen);
    }
    std::vector<Seen> draws;
};

// Colours go to the device as it packs them, positions half a pixel up and left (its pixel centres are
// on whole coordinates), pre-transformed and blended with the font atlas bound and the clip rectangle on;
// a command cut to nothing by its clip rectangle is not drawn.
TEST_F(ImGuiGfxRendererTest, VerticesReachTheDeviceInItsFormatAndEmptyClipsDrawNothing)
{
    ImGuiDrawCapture capture;
    host.SetBackend(&capture);
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    list.PushClipRect(ImVec2(5, 6), ImVec2(100, 90), false);
    list.AddRectFilled(ImVec2(10, 20), ImVec2(30, 40), IM_COL32(0x11, 0x22, 0x33, 0x44));
    list.PopClipRect();
    list.PushClipRect(ImVec2(400, 300), ImVec2(500, 400), false);
    list.AddRectFilled(ImVec2(410, 310), ImVec2(430, 330), IM_COL32(255, 255, 255, 255));
    list.PopClipRect();
    ImGui::Render();
    device->BeginScene();
    ASSERT_TRUE(renderer.Render(*device, *ImGui::GetDrawData(), *ImGui::GetIO().Fonts));
    device->EndScene();
    host.SetBackend(nullptr);
    ASSERT_EQ(capture.draws.size(), 1u);
    const ImGuiDrawCapture::Seen& seen = capture.draws[0];
    EXPECT_EQ(seen.colour, 0x44112233u);
    EXPECT_FLOAT_EQ(seen.x, 9.5f);
    EXPECT_FLOAT_EQ(seen.y, 19.5f);
    EXPECT_FLOAT_EQ(seen.rhw, 1.0f);
    EXPECT_EQ(seen.fvf, 0x144u);
    EXPECT_EQ(seen.blend, 1u);
    EXPECT_EQ(seen.scissorTest, 1u);
    EXPECT_EQ(seen.lighting, 0u);
    EXPECT_EQ(seen.zEnable, 0u);
    EXPECT_EQ(seen.texture, renderer.FontTexture());
    EXPECT_EQ((std::vector<int32_t>{seen.scissor.left, seen.scissor.top, seen.scissor.right, seen.scissor.bottom}),
              (std::vector<int32_t>{5, 6, 100, 90}));
    EXPECT_EQ(renderer.LastCounts().drawCalls, 1u);
    EXPECT_EQ(device->State().streams[0].buffer, nullptr); // given back as it was
}

} // namespace
} // namespace Platform
