/*
 * Prepares and takes down the surroundings of a renderer test, and reads files, writes files and
 * requests layouts over a model tree for it. SetUp enters the fresh folder first, since the
 * options and log paths are relative, then registers the drivers, starts the engine and looks up
 * the renderer. It leaves Init and OpenWindow to the test, so the profile and options can still
 * change.
 */
#include "Libs/Render/D3D9/tests/RenderTestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Render/D3D9/RenderDriverRegistration.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Platform/System/FileSystem.h"

namespace D3D9Test
{
std::string ReadFile(const std::string& path)
{
    // Binary mode keeps "\r\n" as it stands. A file that cannot be opened reads as an empty
    // string.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void RequestLayouts(cTGroup& group)
{
    for (const tNodeRef<cTModel>& model : group.GetModels())
        if (model)
        {
            model->RequestLoad(kRequestModelBuilt);
            model->RequestLoad(kLoadRequestLayoutVertexAnimation);
        }
    for (const tNodeRef<cTGroup>& child : group.GetGroups())
        if (child)
            RequestLayouts(*child.Get());
}

void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
}

void RenderTest::SetUp()
{
    ASSERT_FALSE(m_Folder.GetPath().empty());
    std::filesystem::create_directories(m_Folder.GetPath() + "/inf");
    std::filesystem::create_directories(m_Folder.GetPath() + "/logs");
    m_PreviousFolder = Platform::GetCurrentDirectory();
    ASSERT_TRUE(Platform::SetCurrentDirectory(m_Folder.GetPath()));
    m_Modal.onFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
    WriteOptions("");

    RegisterSceneDrivers();
    RegisterRenderDrivers();
    StartEngine("");
    m_Render = static_cast<cTD3D9Render*>(FindDriver(kDriverRender, cTD3D9Render::kTypeName));
    ASSERT_NE(m_Render, nullptr);
}

void RenderTest::TearDown()
{
    // The device goes before the graphics host that made it.
    if (m_Render != nullptr)
    {
        m_Render->CloseWindow();
        m_Render->Shutdown();
    }
    StopEngine();
    Platform::SetCurrentDirectory(m_PreviousFolder);
}

void RenderTest::Open()
{
    ASSERT_EQ(m_Render->Init(), 1);
    ASSERT_EQ(m_Render->OpenWindow(kRenderWindow, kMainWindow), 1);
}
} // namespace D3D9Test
