/*
 * Tests the renderer over its whole life, from Init through OpenWindow, frames, resizes and device
 * loss to CloseWindow and Shutdown, on a graphics service that the tests script. A test first
 * shapes the device profile, the options file or a planned failure, because Init and OpenWindow
 * read these, and then starts the renderer. Results are judged by the renderer's getters, by the
 * calls the service recorded and by the text of the log files. The wording, order and indentation
 * of log lines are therefore fixed here, and a changed message breaks tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Libs/Render/D3D9/RenderDriverRegistration.h"
#include "Libs/Render/D3D9/tests/RenderTestSupport.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/System/FileSystem.h"
#include "Platform/Ui/Desktop.h"

using namespace Platform;
using D3D9Test::RenderTest;
using D3D9Test::WriteFile;

namespace
{
// Only the mode list is replaced; capabilities, formats and memory stay those of the default
// profile.
GfxProfile ProfileWithModes(std::vector<GfxDisplayMode> modes)
{
    GfxProfile profile = GfxProfile::Default();
    profile.modes = std::move(modes);
    return profile;
}

// Keeps the renderer's own order, so a comparison with the result checks the order as well as the
// sizes.
std::vector<std::pair<int32_t, int32_t>> ModesOf(const cTD3D9Render& render)
{
    std::vector<std::pair<int32_t, int32_t>> modes;
    for (const tScreenMode& mode : render.GetScreenModes())
        modes.emplace_back(mode.width, mode.height);
    return modes;
}

// Removes the entries that have all the bits of usage. With usage 0 the test holds for each entry
// of that type and format, so the format goes entirely; with a usage bit, entries lacking that bit
// remain.
void RemoveFormat(GfxProfile& profile, GfxResourceType type, GfxFormat format, uint32_t usage)
{
    std::erase_if(profile.formats, [&](const GfxFormatSupport& support) {
        return support.type == type && support.format == format && (support.usage & usage) == usage;
    });
}
} // namespace

TEST_F(RenderTest, RegistrationBuildsOneDriverUntilTheExitList)
{
    // The fixture already holds a renderer. Registering here must not put another in its place:
    // the lookups below have to return the very same object.
    RegisterRenderDrivers();
    EXPECT_EQ(FindDriver(kDriverRender, "D3D9RENDER"), m_Render);
    EXPECT_EQ(FindDriver(kDriverRender, ""), m_Render); // newest renderer, ahead of "DEFAULTRENDER"
    EXPECT_STREQ(m_Render->GetTypeName().GetText(), "D3D9RENDER");
    EXPECT_EQ(m_Render->GetKind(), kDriverRender);
}

TEST_F(RenderTest, InitListsDistinct32BitResolutionsInEnumerationOrder)
{
    // Six modes shrink to three: the two R5G6B5 entries are not 32-bit, and 800 x 600 at 75 Hz
    // repeats a size already listed. 1280 x 1024 stays ahead of 1024 x 768, so the list is not
    // sorted.
    Profile() = ProfileWithModes({{800, 600, 60, GfxFormat::X8R8G8B8},
                                  {640, 480, 60, GfxFormat::R5G6B5},
                                  {800, 600, 75, GfxFormat::X8R8G8B8},
                                  {1280, 1024, 60, GfxFormat::X8R8G8B8},
                                  {1024, 768, 85, GfxFormat::X8R8G8B8},
                                  {1600, 1200, 60, GfxFormat::R5G6B5}});
    ASSERT_EQ(m_Render->Init(), 1);
    const std::vector<std::pair<int32_t, int32_t>> expected{{800, 600}, {1280, 1024}, {1024, 768}};
    EXPECT_EQ(ModesOf(*m_Render), expected);
    // The logged size is that of the last mode listed, 1024 X 768, and not of the widest one.
    EXPECT_EQ(RenderLog(), "- INFO: Creating D3D... OK\n"
                           "- INFO: Enumerating video modes... 1024 X 768 maximum resolution\n");
    EXPECT_NE(m_Render->GetFlags() & kRenderInitialised, 0u);
}

TEST_F(RenderTest, InitFailsWithoutModesOrAdapterService)
{
    // The only mode is a 16-bit one, so the list ends up empty and Init returns 0 even though the
    // system object was created.
    Profile() = ProfileWithModes({{640, 480, 60, GfxFormat::R5G6B5}});
    EXPECT_EQ(m_Render->Init(), 0);
    EXPECT_EQ(RenderLog(), "- INFO: Creating D3D... OK\n- INFO: Enumerating video modes... FAILED!\n");
    // After a failed Init, OpenWindow has to give up before it asks for a device, which the count
    // of 0 attempts proves.
    EXPECT_EQ(m_Render->OpenWindow(D3D9Test::kRenderWindow, D3D9Test::kMainWindow), 0);
    EXPECT_EQ(m_Gfx.Attempts(GfxOperation::CreateDevice), 0);
    m_Render->Shutdown();

    // One planned failure, used up by the next Init. It stops at the first stage, so no line about
    // video modes follows.
    m_Gfx.FailOperation(GfxOperation::CreateSystem, 1);
    EXPECT_EQ(m_Render->Init(), 0);
    EXPECT_EQ(RenderLog(), "- INFO: Creating D3D... FAILED!\n"); // each Init starts an empty log
}

TEST_F(RenderTest, OptionsLogTheirLinesInFileOrderOfTheTable)
{
    WriteOptions("[OPTIONS]\r\n{\r\n\tVerbose = 1\r\n}\r\n");
    ASSERT_EQ(m_Render->Init(), 1);
    // A search backwards from position 0 can match only at the start, so this asks whether the log
    // begins with the text without fixing what comes after.
    EXPECT_EQ(RenderLog().rfind("- INFO: Loading options\n"
                                "-     Enabling Verbose Mode\n"
                                "- INFO: Loading options OK\n"
                                "- INFO: Creating D3D... OK\n",
                                0),
              0u);
    EXPECT_EQ(m_Render->GetOptions().bits, kOptionVerbose);

    m_Render->Shutdown();
    // Section and option names match in any letter case, as "[Options]" and "vsync" show. The
    // expected lines follow the renderer's own table: Adapter comes first in the log though it is
    // near the end of the file. The unknown name "Other" leaves no line.
    WriteOptions("[Options]\r\n{\r\n\tvsync = 1\r\n\tRefresh = 85\r\n\tAntialias = 0.9\r\n"
                 "\tThoseInner = 2\r\n\tThoseWereTheTimes = 0\r\n\tUltraHiresShadow = 1\r\n"
                 "\tSoftwareVertexProcessing = 3\r\n\tExperimentalPostEffect = 1\r\n"
                 "\tDisableSmartManagement = 1\r\n\tAdapter = 0\r\n\tOther = 5\r\n}\r\n");
    ASSERT_EQ(m_Render->Init(), 1);
    const std::string log = RenderLog();
    EXPECT_EQ(log.substr(0, log.find("- INFO: Creating D3D")), "- INFO: Loading options\n"
                                                               "-     Adapter: 0\n"
                                                               "-     Disabling Smart Management\n"
                                                               "-     Enabling Experimental Post-Effect\n"
                                                               "-     Enabling Software Vertex Processing\n"
                                                               "-     Enabling Hires Shadows\n"
                                                               "-     Enabling Vsync\n"
                                                               "-     Enabling Custom Refresh Rate\n"
                                                               "- INFO: Loading options OK\n");
    const tRenderOptions& options = m_Render->GetOptions();
    // 0.9 is cut to the whole number 0, not rounded, so antialiasing stays off and is not logged.
    EXPECT_EQ(options.antialias, 0);
    EXPECT_EQ(options.refresh, 85);
    EXPECT_EQ(options.thoseInner, 1.0f); // the group is read only under its switch
    // Bits are only ever set: Verbose of the first reading stays.
    EXPECT_EQ(options.bits, kOptionVerbose | kOptionVsync | kOptionUltraHiresShadow |
                                kOptionSoftwareVertexProcessing | kOptionExperimentalPostEffect |
                                kOptionDisableSmartManagement);
}

TEST_F(RenderTest, ThoseWereTheTimesGroupAndOtherAdapter)
{
    WriteOptions("[OPTIONS]\r\n{\r\n\tThoseWereTheTimes = 1\r\n\tThoseInner = 2.5\r\n\tThoseColor = 7.9\r\n"
                 "\tAdapter = 1\r\n}\r\n");
    // Adapter 1 offers no modes on this device, so Init fails, but only after the options were
    // read; their values can still be checked below.
    EXPECT_EQ(m_Render->Init(), 0);
    EXPECT_EQ(RenderLog(), "- INFO: Loading options\n"
                           "-     THOSE WERE THE TIMES......\n"
                           "-     Adapter: 1\n"
                           "- INFO: Loading options OK\n"
                           "- INFO: Creating D3D... OK\n"
                           "- INFO: Enumerating video modes... FAILED!\n");
    EXPECT_EQ(m_Render->GetOptions().thoseInner, 2.5f);
    // 7.9 loses its fraction. ThoseOuter is absent from the file and so keeps its default of 1.2.
    EXPECT_EQ(m_Render->GetOptions().thoseColor, 7);
    EXPECT_EQ(m_Render->GetOptions().thoseOuter, 1.2f);
}

TEST_F(RenderTest, OptionsFileWithoutSectionLogsNothingAndMissingFileKeepsDefaults)
{
    // A readable file without the wanted section is no error: nothing is logged about options, and
    // Verbose in the other section has no effect.
    WriteOptions("[OTHER]\r\n{\r\n\tVerbose = 1\r\n}\r\n");
    ASSERT_EQ(m_Render->Init(), 1);
    EXPECT_EQ(RenderLog().rfind("- INFO: Creating D3D... OK\n", 0), 0u);
    EXPECT_EQ(m_Render->GetOptions().bits, 0u);
    m_Render->Shutdown();

    std::remove("inf/td3doptions.inf");
    // A missing file costs one error line, and Init still succeeds.
    EXPECT_EQ(m_Render->Init(), 1);
    EXPECT_EQ(RenderLog().rfind("- ERROR: Cannot read inf/td3doptions.inf, using the default options\n"
                                "- INFO: Creating D3D... OK\n",
                                0),
              0u);
    EXPECT_EQ(m_Render->GetOptions().bits, 0u);
}

TEST_F(RenderTest, OpenWindowLogsItsStagesAndChecksInVerboseMode)
{
    WriteOptions("[OPTIONS]\r\n{\r\n\tVerbose = 1\r\n}\r\n");
    // Taking away DXT5 alone is enough to fail the whole DXT query, although the DXT1 check
    // passes. The state word below must then hold the mini formats without the DXT bit.
    RemoveFormat(Profile(), GfxResourceType::Texture, GfxFormat::Dxt5, 0);
    Profile().videoMemoryBytes = 64ull << 20;
    Open();
    const std::string log = RenderLog();
    // Cuts off what Init wrote, so that the whole text of OpenWindow can be compared. The two
    // missing material files are logged as errors but do not stop the window from opening.
    const std::string open = log.substr(log.find("- INFO: Openwindow\n"));
    EXPECT_EQ(open, "- INFO: Openwindow\n"
                    "-     INFO: Detecting available videomemory... roughly 64 MB\n"
                    "-     INFO: Querying shadowmap support... nVidia\n"
                    "-     INFO: Querying miniformat support... OK\n"
                    "-     INFO: Querying DXT support... FAILED!\n"
                    "-     INFO: Initializing unmanaged resources... OK\n"
                    "-     INFO: Loading materials\n"
                    "-         ERROR: Cannot open \"inf/td3dmats.inf\", no materials read from it\n"
                    "-         ERROR: Cannot open \"inf/td3deff.inf\", no materials read from it\n"
                    "-     INFO: Loading materials OK\n"
                    "-     INFO: Loading vertex shaders\n"
                    "-     INFO: Loading vertex shaders OK\n"
                    "- INFO: Openwindow OK\n\n");
    const std::string checks = ResultLog();
    EXPECT_NE(checks.find("- CHECK: Detecting nVidia ShadowMap... OK (0)\n"), std::string::npos);
    EXPECT_NE(checks.find("- CHECK: Detecting DXT1 Texture... OK (0)\n"), std::string::npos);
    EXPECT_NE(checks.find("- CHECK: Detecting DXT5 Texture... FAILED (8876086a)\n"), std::string::npos);
    // The memory probe allocates until it is refused, so this failure is its normal end and not a
    // fault of the device.
    EXPECT_NE(checks.find("- CHECK: Detecting More Memory... FAILED (8876017c)\n"), std::string::npos);
    EXPECT_EQ(m_Render->GetStateWord() & (kD3DStateDxt | kD3DStateMiniFormats), kD3DStateMiniFormats);
    // The value left is the refusal of DXT5. The memory probe failed earlier with 8876017c, and
    // the stages after the DXT query do not overwrite the result.
    EXPECT_EQ(cTD3D9Render::GetLastDeviceResult(), int32_t(0x8876086Au));
    // The probe gave back every surface it made; only the quad index buffer is left in the pool.
    EXPECT_EQ(m_Render->GetDevice()->LiveResourceCount(GfxPool::Default), 1);
}

TEST_F(RenderTest, ChecksAreNotWrittenWithoutVerbose)
{
    // No options file is written here, so Verbose is off and the result log has to stay empty
    // after a full Open.
    Open();
    EXPECT_EQ(ResultLog(), "");
}

// Video memory in the probe's 16 MB steps, and which modes survive.
struct tProbeCase
{
    uint64_t videoMegabytes;
    // Turned into DisableSmartManagement = 1 in the options file.
    bool disableProbe;
    const char* probeLine; // null: no probe
    // True when only 640 x 480 and 1024 x 768 are expected to be left.
    bool thinned;
};

class ProbeTest : public RenderTest, public ::testing::WithParamInterface<tProbeCase>
{
};

// 1024 x 800 is in the list to test the height: it is no wider than the largest mode kept, 1024 x
// 768, yet it has to go.
TEST_P(ProbeTest, VideoMemoryProbeThinsModesBelow96Megabytes)
{
    const tProbeCase& test = GetParam();
    Profile() = ProfileWithModes({{640, 480, 60, GfxFormat::X8R8G8B8},
                                  {1024, 768, 60, GfxFormat::X8R8G8B8},
                                  {1024, 800, 60, GfxFormat::X8R8G8B8},
                                  {1152, 864, 60, GfxFormat::X8R8G8B8},
                                  {1280, 1024, 60, GfxFormat::X8R8G8B8}});
    // Megabytes to bytes: 80 becomes 83886080.
    Profile().videoMemoryBytes = test.videoMegabytes << 20;
    if (test.disableProbe)
        WriteOptions("[OPTIONS]\r\n{\r\n\tDisableSmartManagement = 1\r\n}\r\n");
    Open();
    const std::vector<std::pair<int32_t, int32_t>> whole{
        {640, 480}, {1024, 768}, {1024, 800}, {1152, 864}, {1280, 1024}};
    const std::vector<std::pair<int32_t, int32_t>> thinned{{640, 480}, {1024, 768}};
    EXPECT_EQ(ModesOf(*m_Render), test.thinned ? thinned : whole);
    const std::string log = RenderLog();
    // Without a probe the word must not appear in the log at all, neither with a size nor with a
    // failure.
    if (test.probeLine != nullptr)
        EXPECT_NE(log.find(test.probeLine), std::string::npos) << log;
    else
        EXPECT_EQ(log.find("videomemory"), std::string::npos) << log;
}

// 80 MB lies under the limit and thins the list; 96 MB is the limit itself and does not. 8 MB is
// less than one probe step, so the probe fails, and a failed probe removes no modes. The last case
// has 80 MB again but the probe is off, and the list stays whole.
INSTANTIATE_TEST_SUITE_P(
    Memory, ProbeTest,
    ::testing::Values(tProbeCase{80, false, "-     INFO: Detecting available videomemory... roughly 80 MB\n", true},
                      tProbeCase{96, false, "roughly 96 MB\n", false},
                      tProbeCase{8, false, "-     INFO: Detecting available videomemory... FAILED!\n", false},
                      tProbeCase{80, true, nullptr, false}));

TEST_F(RenderTest, FailedDeviceCreationShowsTheHardwareBox)
{
    // Only one creation fails, which lets the second OpenWindow at the end of the test succeed.
    m_Gfx.FailOperation(GfxOperation::CreateDevice, 1);
    // The answer is planned before OpenWindow, which shows the box during the call. A pending
    // count of 0 afterwards means that the box really appeared.
    m_Modal.ExpectMessageBox(kNoHardwareTnLText, "ERROR", kAnswerOk);
    ASSERT_EQ(m_Render->Init(), 1);
    EXPECT_EQ(m_Render->OpenWindow(D3D9Test::kRenderWindow, D3D9Test::kMainWindow), 0);
    EXPECT_EQ(m_Modal.GetPendingCount(), 0u);
    ASSERT_EQ(m_Modal.GetRequests().size(), 1u);
    EXPECT_EQ(m_Modal.GetRequests()[0].owner, kNoWindow);
    EXPECT_EQ(m_Modal.GetRequests()[0].style, kBoxOk);
    EXPECT_NE(RenderLog().find("- INFO: Openwindow\n-     ERROR: Openwindow FAILED! No T&L or 32bpp support\n"),
              std::string::npos);
    EXPECT_EQ(m_Render->GetDevice(), nullptr);
    EXPECT_EQ(m_Render->GetFlags() & kRenderDeviceReady, 0u);

    // Not busy afterwards: a second attempt runs again and opens.
    EXPECT_EQ(m_Render->OpenWindow(D3D9Test::kRenderWindow, D3D9Test::kMainWindow), 1);
}

TEST_F(RenderTest, DriverWithoutStreamOffsetShowsTheDx9Box)
{
    // Clears the device capability bits, stream offset among them. Unlike in the test above, the
    // device is created first and turned down afterwards, so it must also be given up again.
    Profile().caps.devCaps2 = 0;
    m_Modal.ExpectMessageBox(kNoDx9DriverText, "ERROR", kAnswerOk);
    ASSERT_EQ(m_Render->Init(), 1);
    EXPECT_EQ(m_Render->OpenWindow(D3D9Test::kRenderWindow, D3D9Test::kMainWindow), 0);
    EXPECT_EQ(m_Modal.GetPendingCount(), 0u);
    EXPECT_NE(RenderLog().find("-     ERROR: no DX9 level driver. Please update\n"), std::string::npos);
    EXPECT_EQ(m_Render->GetDevice(), nullptr); // released again
    EXPECT_EQ(m_Render->GetFlags() & kRenderDeviceReady, 0u);
}

// The first four fields describe the device, the others what the renderer must make of it.
struct tShadowCase
{
    uint32_t vertexShader;
    uint32_t pixelShader;
    bool depthTextures;
    bool floatTargets;
    int32_t method;
    const char* logWord;
    // Null when no shadow method is expected; no caster material may exist then.
    const char* caster;
    const char* alphaCaster;
    int32_t checks; // shadow-map check lines
};

class ShadowMethodTest : public RenderTest, public ::testing::WithParamInterface<tShadowCase>
{
};

// Method 1 needs depth textures, method 2 a float render target and pixel shader 2.0; without
// either the method is 0. Each method brings its own pair of caster materials.
TEST_P(ShadowMethodTest, MethodFollowsShaderVersionsAndFormats)
{
    const tShadowCase& test = GetParam();
    WriteOptions("[OPTIONS]\r\n{\r\n\tVerbose = 1\r\n}\r\n");
    Profile().caps.vertexShaderVersion = test.vertexShader;
    Profile().caps.pixelShaderVersion = test.pixelShader;
    // Removes D16 only where it can be a depth-stencil surface, the use that the first method
    // depends on.
    if (!test.depthTextures)
        RemoveFormat(Profile(), GfxResourceType::Texture, GfxFormat::D16, kGfxUsageDepthStencil);
    if (!test.floatTargets)
        RemoveFormat(Profile(), GfxResourceType::Texture, GfxFormat::R16F, kGfxUsageRenderTarget);
    Open();
    EXPECT_EQ(m_Render->GetShadowMapMethod(), test.method);
    EXPECT_EQ(m_Render->m_Capabilities & kRenderCanShadow, test.method != 0 ? kRenderCanShadow : 0u);
    EXPECT_NE(RenderLog().find(std::string("INFO: Querying shadowmap support... ") + test.logWord + "\n"),
              std::string::npos);
    const std::string checks = ResultLog();
    // Counts which of the two checks were made, from 0 to 2. It looks for the presence of each
    // name, so a repeated line would count once.
    const int32_t lines = int32_t(checks.find("nVidia ShadowMap") != std::string::npos) +
                          int32_t(checks.find("PixelShader ShadowMap") != std::string::npos);
    EXPECT_EQ(lines, test.checks) << checks;
    const tCasterDrawItem& caster = m_Render->GetCasterDrawItem();
    const tCasterDrawItem& alpha = m_Render->GetAlphaCasterDrawItem();
    // Without a method both materials must be unset, and the test ends here because the checks
    // below read through them.
    if (test.caster == nullptr)
    {
        EXPECT_FALSE(caster.material);
        EXPECT_FALSE(alpha.material);
        return;
    }
    ASSERT_TRUE(caster.material);
    ASSERT_TRUE(alpha.material);
    EXPECT_STREQ(caster.material->GetName().GetText(), test.caster);
    EXPECT_STREQ(alpha.material->GetName().GetText(), test.alphaCaster);
    EXPECT_TRUE(caster.material->IsRegistered());
}

// Case 1 supports both methods: the first wins and the second is not even checked. Case 2 falls
// back to the second after two checks. Case 3 has pixel shader 1.4, which rules out the second
// check. Case 4 has vertex shader 1.0, which rules out both, whatever the formats. Case 5 makes
// both checks and both fail.
INSTANTIATE_TEST_SUITE_P(
    Devices, ShadowMethodTest,
    ::testing::Values(
        tShadowCase{GfxVertexShaderVersion(1, 1), GfxPixelShaderVersion(2, 0), true, true, 1, "nVidia", "D3DFULL",
                    "D3DFULLALPHA", 1},
        tShadowCase{GfxVertexShaderVersion(1, 1), GfxPixelShaderVersion(2, 0), false, true, 2, "Pixel Shader",
                    "D3DSHADOWMAP", "D3DSHADOWMAPALPHA", 2},
        tShadowCase{GfxVertexShaderVersion(2, 0), GfxPixelShaderVersion(1, 4), false, true, 0, "None", nullptr,
                    nullptr, 1},
        tShadowCase{GfxVertexShaderVersion(1, 0), GfxPixelShaderVersion(2, 0), true, true, 0, "None", nullptr,
                    nullptr, 0},
        tShadowCase{GfxVertexShaderVersion(1, 1), GfxPixelShaderVersion(2, 0), false, false, 0, "None", nullptr,
                    nullptr, 2}));

TEST_F(RenderTest, PresentParametersForWindowAndFullScreen)
{
    // Both options concern full screen only: the windowed device below must present immediately
    // with refresh rate 0, and the full-screen one must use them.
    WriteOptions("[OPTIONS]\r\n{\r\n\tVsync = 1\r\n\tRefresh = 75\r\n}\r\n");
    m_Gfx.SetWindowClientSize(D3D9Test::kRenderWindow, 320, 200);
    Open();
    GfxPresentParameters params = m_Render->GetPresentParameters();
    EXPECT_TRUE(params.windowed);
    EXPECT_EQ(params.backBufferFormat, GfxFormat::A8R8G8B8);
    EXPECT_EQ(params.presentationInterval, kGfxPresentIntervalImmediate);
    EXPECT_EQ(params.fullScreenRefreshRate, 0u);
    EXPECT_EQ(params.deviceWindow, D3D9Test::kRenderWindow);
    EXPECT_EQ(params.autoDepthStencilFormat, GfxFormat::D24S8);
    EXPECT_TRUE(params.enableAutoDepthStencil);
    int32_t width = 0;
    int32_t height = 0;
    m_Render->GetScreenSize(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);

    // Each ResizeWindow that resets the device raises the generation by one, so it is compared
    // with this starting value after both changes.
    const int32_t generation = m_Render->GetGeneration();
    // A size other than zero means full screen: the main window becomes the device window, and the
    // back buffer format loses its alpha channel.
    m_Render->ResizeWindow(1024, 768);
    params = m_Render->GetPresentParameters();
    EXPECT_FALSE(params.windowed);
    EXPECT_EQ(params.backBufferFormat, GfxFormat::X8R8G8B8);
    EXPECT_EQ(params.backBufferWidth, 1024u);
    EXPECT_EQ(params.fullScreenRefreshRate, 75u);
    EXPECT_EQ(params.presentationInterval, kGfxPresentIntervalOne);
    EXPECT_EQ(params.deviceWindow, D3D9Test::kMainWindow);
    EXPECT_EQ(m_Render->GetGeneration(), generation + 1);
    m_Render->GetScreenSize(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);

    // Size 0, 0 goes back to the window, whose client size of 320 x 200 counts again.
    m_Render->ResizeWindow(0, 0);
    EXPECT_TRUE(m_Render->GetPresentParameters().windowed);
    EXPECT_EQ(m_Render->GetPresentParameters().presentationInterval, kGfxPresentIntervalImmediate);
    m_Render->GetScreenSize(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(m_Render->GetGeneration(), generation + 2);
    const std::string log = RenderLog();
    EXPECT_NE(log.find("- INFO: Resizewindow\n"
                       "-     INFO: Deinitializing unmanaged resources... OK\n"
                       "-     INFO: Initializing unmanaged resources... OK\n"
                       "- INFO: Resizewindow OK\n\n"),
              std::string::npos);
}

TEST_F(RenderTest, FailedResetInResizeLeavesTheDeviceNotReadyUntilTheNextResize)
{
    Open();
    // Only the first reset fails, so the same call with the same size can repair the device at the
    // end of the test.
    m_Gfx.FailOperation(GfxOperation::Reset, 1);
    m_Render->ResizeWindow(800, 600);
    EXPECT_EQ(m_Render->GetFlags() & kRenderDeviceReady, 0u);
    // A frame on a device that is not ready must still be opened and closed without harm, but
    // BeginFrame may not count it.
    const int32_t frame = m_Render->GetFrameCounter();
    m_Render->BeginFrame();
    EXPECT_EQ(m_Render->GetFrameCounter(), frame); // only the in-frame bit
    EXPECT_NE(m_Render->GetStateWord() & kD3DStateInFrame, 0u);
    m_Render->EndFrame();
    m_Render->ResizeWindow(800, 600);
    EXPECT_NE(m_Render->GetFlags() & kRenderDeviceReady, 0u);
}

TEST_F(RenderTest, AntialiasChoosesQualityFromTheDepthFormat)
{
    struct tCase
    {
        int32_t antialias;
        bool depthAccepts;
        GfxMultisample type;
        uint32_t quality;
    };
    // Option 1 gives quality 0 and option 3 gives quality 3. In the last case the depth format
    // refuses multisampling, and then the renderer must drop it altogether, since colour and depth
    // surfaces have to match.
    for (const tCase& test : {tCase{1, true, GfxMultisample::NonMaskable, 0},
                              tCase{3, true, GfxMultisample::NonMaskable, 3},
                              tCase{3, false, GfxMultisample::None, 0}})
    {
        SCOPED_TRACE(test.antialias);
        // Starts each pass from a fresh profile, because the loop below may have changed an entry
        // in the pass before.
        Profile() = GfxProfile::Default();
        for (GfxMultisampleSupport& support : Profile().multisample)
            if (support.format == GfxFormat::D24S8 && support.type == GfxMultisample::NonMaskable)
                support.format = test.depthAccepts ? GfxFormat::D24S8 : GfxFormat::Unknown;
        WriteOptions("[OPTIONS]\r\n{\r\n\tAntialias = " + std::to_string(test.antialias) + "\r\n}\r\n");
        Open();
        EXPECT_EQ(m_Render->GetPresentParameters().multisampleType, test.type);
        EXPECT_EQ(m_Render->GetPresentParameters().multisampleQuality, test.quality);
        // Closed and shut down within the loop, so that the next Open reads the new options file.
        m_Render->CloseWindow();
        m_Render->Shutdown();
    }
}

TEST_F(RenderTest, FramesPresentAndCountStatistics)
{
    Open();
    EXPECT_EQ(m_Render->GetFrameCounter(), 0);
    for (int32_t frame = 1; frame <= 5; ++frame)
    {
        m_Render->BeginFrame();
        EXPECT_NE(m_Render->GetStateWord() & kD3DStateInFrame, 0u);
        // The model count and the current viewport have to be clear at the start of each frame,
        // not only of the first.
        EXPECT_EQ(m_Render->GetModelCount(), 0);
        EXPECT_EQ(m_Render->GetCurrentViewport(), nullptr);
        m_Render->EndFrame();
        EXPECT_EQ(m_Render->GetStateWord() & kD3DStateInFrame, 0u);
        EXPECT_EQ(m_Render->GetFrameCounter(), frame);
    }
    // The device's own count and the renderer's count must agree: one present for each BeginFrame
    // and EndFrame pair.
    EXPECT_EQ(m_Render->GetDevice()->PresentCount(), 5);
    EXPECT_EQ(m_Render->GetPresentedFrames(), 5);
    EXPECT_FALSE(m_Render->GetDevice()->IsInScene());
}

TEST_F(RenderTest, ExperimentalPostEffectRequestsGlowEveryFrame)
{
    WriteOptions("[OPTIONS]\r\n{\r\n\tExperimentalPostEffect = 1\r\n}\r\n");
    Open();
    // Cleared by hand to show that BeginFrame itself puts the glow flag back when the option is
    // on.
    m_Render->m_RenderFlags = 0;
    m_Render->BeginFrame();
    EXPECT_EQ(m_Render->m_RenderFlags, kRenderGlow);
    m_Render->EndFrame();
}

TEST_F(RenderTest, LostDeviceAtPresentIsWaitedForAndReset)
{
    Open();
    m_Render->BeginFrame();
    m_Render->EndFrame();
    int32_t width = 0;
    int32_t height = 0;
    m_Render->GetScreenSize(width, height);

    // The loss is noticed in EndFrame, which only marks it; the recovery is left to the next
    // BeginFrame.
    m_Gfx.LoseDeviceAtPresent(1);
    m_Render->BeginFrame();
    m_Render->EndFrame();
    EXPECT_NE(m_Render->GetStateWord() & kD3DStateDeviceLost, 0u);
    EXPECT_NE(m_Render->GetFlags() & kRenderDeviceReady, 0u); // ready stays set while lost

    // Two answers say that the device is still lost, and the third that it can be reset.
    // BeginFrame has to keep asking until then, which makes the three calls counted below.
    m_Gfx.ScriptCooperativeLevel({kGfxDeviceLost, kGfxDeviceLost, kGfxDeviceNotReset});
    // Remembers the log's length, so that only the lines of the recovery are compared.
    const size_t logBefore = RenderLog().size();
    m_Gfx.ClearCalls();
    const int32_t generation = m_Render->GetGeneration();
    m_Render->BeginFrame();
    EXPECT_EQ(RenderLog().substr(logBefore), "- INFO: Waiting for lost device to become available\n"
                                             "-     INFO: Deinitializing unmanaged resources... OK\n"
                                             "-     INFO: Initializing unmanaged resources... OK\n"
                                             "- INFO: Lost device recovered OK\n\n");
    EXPECT_EQ(m_Gfx.CountCalls("TestCooperativeLevel"), 3);
    const GfxCall* reset = m_Gfx.LastCall("Reset");
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->result, kGfxOk);
    // Direct3D 9 refuses a Reset while resources of the default pool are alive or the swap chain's
    // surfaces are held. The recorded call shows that both were at 0 by then.
    EXPECT_NE(reset->arguments.find("live default 0, swap chain held 0"), std::string::npos) << reset->arguments;
    EXPECT_EQ(m_Render->GetStateWord() & kD3DStateDeviceLost, 0u);
    // Unlike ResizeWindow, the recovery leaves the generation alone.
    EXPECT_EQ(m_Render->GetGeneration(), generation);
    ASSERT_NE(m_Render->GetQuadIndexBuffer(), nullptr); // made again at once

    // The frame whose BeginFrame did the recovery is a full frame and must be presented.
    m_Render->EndFrame();
    EXPECT_EQ(m_Gfx.LastCall("Present")->result, kGfxOk);
    int32_t widthAfter = 0;
    int32_t heightAfter = 0;
    m_Render->GetScreenSize(widthAfter, heightAfter);
    EXPECT_EQ(widthAfter, width);
    EXPECT_EQ(heightAfter, height);
}

TEST_F(RenderTest, ResetMatchesTheCacheToTheDevice)
{
    Open();
    // NewScene sets the unmanaged resources and the device states up anew; afterwards the
    // renderer's cache and the device must agree entry by entry.
    m_Render->NewScene();
    EXPECT_NE(RenderLog().find("- INFO: New\n- INFO: Deinitializing unmanaged resources... OK\n"
                               "- INFO: Initializing unmanaged resources... OK\n"),
              std::string::npos);
    const tDeviceStateCache& cache = m_Render->GetStateCache();
    const GfxDeviceState& device = m_Render->GetDevice()->State();
    for (uint32_t state : kGfxRenderStates)
        EXPECT_EQ(cache.renderStates[state], device.renderStates[state]) << state;
    for (uint32_t stage = 0; stage < kCachedStages; ++stage)
    {
        for (uint32_t type : kGfxTextureStageStates)
            EXPECT_EQ(cache.stageStates[stage][type], device.stageStates[stage][type]);
        // Sampler states are numbered from 1, hence the start at 1 and the inclusive end.
        for (uint32_t type = 1; type <= kGfxSamplerStateLast; ++type)
            EXPECT_EQ(cache.samplerStates[stage][type], device.samplerStates[stage][type]);
        EXPECT_EQ(cache.textureMatrix[stage], 0);
    }
    EXPECT_EQ(cache.renderStates[kGfxRsCullMode], kGfxCullClockwise);
    EXPECT_EQ(cache.renderStates[kGfxRsNormalizeNormals], 1u);
    // Direct3D keeps float states as the bits of a 32-bit integer, so -0.5 is compared as
    // 0xBF000000.
    EXPECT_EQ(cache.samplerStates[0][kGfxSampMipMapLodBias], std::bit_cast<uint32_t>(-0.5f));
    EXPECT_EQ(device.material.ambient.a, 0.0f);
    EXPECT_EQ(device.material.diffuse.a, 1.0f);
    // Two triangles sharing the edge 4q+1, 4q+2; quad 16384 wraps to the values of quad 0.
    const uint8_t* indices = m_Render->GetQuadIndexBuffer()->Bytes();
    // Puts a 16-bit index together from two bytes, low byte first.
    auto index = [&](uint32_t i) { return uint16_t(indices[2 * i] | (indices[2 * i + 1] << 8)); };
    // Each quad has 6 indices over 4 vertices. Quad 3 starts at index 18 with vertex 12; its
    // places 3 and 5 hold vertices 14 and 15.
    EXPECT_EQ(index(6 * 3 + 0), 12);
    EXPECT_EQ(index(6 * 3 + 3), 14);
    EXPECT_EQ(index(6 * 3 + 5), 15);
    // 4 * 16384 is 65536, which is 0 in 16 bits, so the last index of that quad is 3.
    EXPECT_EQ(index(6 * 16384 + 5), 3);
}

TEST_F(RenderTest, ScreenshotWritesThePresentedFrameAsBmp)
{
    EXPECT_FALSE(m_Render->SaveScreenshot("early.bmp")); // no size yet: nothing
    EXPECT_FALSE(PathExists("early.bmp"));

    // A width of 5 makes rows of 15 bytes, which forces one byte of padding.
    m_Gfx.SetWindowClientSize(D3D9Test::kRenderWindow, 5, 3);
    Open();
    cTViewport viewport;
    viewport.m_BackgroundColor = 0xFF102030u;
    m_Render->BeginFrame();
    m_Render->BeginView(&viewport);
    m_Render->EndView();
    m_Render->EndFrame();
    // The folder does not exist, so the file cannot be made and the result has to be false.
    EXPECT_FALSE(m_Render->SaveScreenshot("no folder/ScreenShot_001.bmp")); // a writer that fails says so
    EXPECT_TRUE(m_Render->SaveScreenshot("ScreenShot_001.bmp"));
    const std::string file = D3D9Test::ReadFile("ScreenShot_001.bmp");
    const size_t row = 16; // 5 pixels of 3 bytes, padded to 4
    // 54 bytes are the two BMP headers, 14 and 40. With 3 rows of 16 the file has 102 bytes.
    ASSERT_EQ(file.size(), 54 + 3 * row);
    EXPECT_EQ(file.substr(0, 2), "BM");
    for (size_t y = 0; y < 3; ++y)
    {
        // BMP stores blue, green, red, so the background 0xFF102030 appears as 30, 20, 10. Byte 15
        // of the row is the padding and must be zero.
        EXPECT_EQ(uint8_t(file[54 + y * row]), 0x30);
        EXPECT_EQ(uint8_t(file[54 + y * row + 1]), 0x20);
        EXPECT_EQ(uint8_t(file[54 + y * row + 2]), 0x10);
        EXPECT_EQ(uint8_t(file[54 + y * row + 15]), 0x00);
    }
    // The scratch surface is given back.
    EXPECT_EQ(m_Render->GetDevice()->LiveResourceCount(GfxPool::Scratch), 0);
}

TEST_F(RenderTest, CloseWindowReleasesEverythingAndTheWindowOpensAgain)
{
    WriteFile("inf/td3dmats.inf", "[MATERIALS]\r\n{\r\n\t[TERRAIN.MAT]\r\n\t{\r\n\t}\r\n\t[WATER1.MAT]\r\n\t{\r\n\t}\r\n}\r\n");
    WriteFile("inf/td3deff.inf", "[MATERIALS]\r\n{\r\n\t[GLOW]\r\n\t{\r\n\t}\r\n}\r\n");
    Open();
    // Names are taken from td3dmats.inf only, two of them, while the render materials of both
    // files go into one list: 2 + 1 = 3.
    ASSERT_EQ(m_Render->GetMaterialNames().GetCount(), 2);
    EXPECT_STREQ(m_Render->GetMaterialNames()[1].GetText(), "WATER1.MAT");
    EXPECT_EQ(m_Render->GetRenderMaterials().GetCount(), 3);
    m_Render->CloseWindow();
    EXPECT_EQ(m_Render->GetDevice(), nullptr);
    EXPECT_EQ(m_Render->GetMaterialNames().GetCount(), 0);
    EXPECT_EQ(m_Render->GetRenderMaterials().GetCount(), 0);
    EXPECT_EQ(m_Render->GetCurrentViewport(), nullptr);
    // Starts at -1, so that a 0 afterwards proves that GetScreenSize wrote the values.
    int32_t width = -1;
    int32_t height = -1;
    m_Render->GetScreenSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_NE(RenderLog().find("- INFO: Closewindow\n-     INFO: Deinitializing unmanaged resources... OK\n"
                               "- INFO: Closewindow OK\n\n"),
              std::string::npos);
    // No new Init is needed after CloseWindow; the renderer stays initialised until Shutdown.
    EXPECT_EQ(m_Render->OpenWindow(D3D9Test::kRenderWindow, D3D9Test::kMainWindow), 1);
}

TEST_F(RenderTest, LogLineWithoutLineFeedContinuesWithoutPrefix)
{
    cRenderLog log("unit");
    log.Print("INFO: Creating D3D... ");
    // The indent is raised in the middle of a line. "OK" still continues that line without dash or
    // spaces, and the new depth shows only on the next one.
    log.Indent();
    log.Print("OK\n");
    log.Print("%i X %i\n", 1, 2);
    log.Unindent();
    // One Unindent more than there were Indents: the depth stays at 0, and "end" is written at the
    // left edge.
    log.Unindent();
    log.Print("end\n");
    EXPECT_EQ(D3D9Test::ReadFile("logs/unit.log"), "- INFO: Creating D3D... OK\n-     1 X 2\n- end\n");
    cRenderLog again("unit"); // opening empties it
    EXPECT_EQ(D3D9Test::ReadFile("logs/unit.log"), "");
}

TEST_F(RenderTest, WindowedDeviceTakesTheClientSizeOfADesktopWindow)
{
    // Takes a real window of the desktop instead of a scripted client size. The same window serves
    // as render window and main window.
    WindowCreation creation;
    creation.rect = UiRect{0, 0, 200, 100}; // no frame without a caption style
    const WindowId window = GetDesktop().CreateWindow(creation);
    ASSERT_NE(window, kNoWindow);
    ASSERT_EQ(m_Render->Init(), 1);
    ASSERT_EQ(m_Render->OpenWindow(window, window), 1);
    int32_t width = 0;
    int32_t height = 0;
    m_Render->GetScreenSize(width, height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
    // The device is closed before its window is destroyed.
    m_Render->CloseWindow();
    GetDesktop().DestroyWindow(window);
}
