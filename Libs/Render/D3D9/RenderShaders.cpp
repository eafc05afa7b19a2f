/*
 * Turns a shader name into a device shader. The name is joined to the render data folder, the
 * files that exist decide the variant, and the chosen file name decides whether its bytes are read
 * as they stand or come from the assembler. Both routes fill the same byte vector, which then goes
 * to the device as vertex or pixel code. A step that fails leaves the caller with a null shader
 * and no reason.
 */
#include "Libs/Render/D3D9/RenderShaders.h"

#include <string>
#include <vector>

#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Runtime/File.h"
#include "Platform/Gfx/GfxShaderAssembler.h"

using namespace Platform;

namespace
{
bool IsCompiled(const cString& name)
{
    return name.Find(".bin") >= 0;
}

// The whole file; false for an empty or unreadable one.
bool ReadCompiled(const cString& file, std::vector<uint8_t>& code)
{
    try
    {
        cFile stream(file, cFile::kAccessRead);
        if (stream.GetSize() <= 0)
            return false;
        code.resize(size_t(stream.GetSize()));
        // A short read counts as failure, so truncated code never reaches the device.
        return stream.Read(code.data(), int32_t(code.size())) == int32_t(code.size());
    }
    catch (cFileException* exception)
    {
        // The exception is thrown as a pointer, so the handler has to delete it.
        delete exception;
        return false;
    }
}

// Assembly source, its messages unused.
bool Assemble(const cString& file, std::vector<uint8_t>& code)
{
    std::vector<uint32_t> tokens;
    std::string error;
    if (!AssembleShaderFromFile(file.GetText(), tokens, error))
        return false;
    code = ShaderTokenBytes(tokens);
    return true;
}

GfxShader* CreateShaderFromFile(GfxDevice& device, const cString& name, int32_t shadowMapMethod, bool pixel)
{
    const cString file = ChooseShaderFile(GetRenderDataFolder() + "/" + name, shadowMapMethod);
    if (file.IsEmpty())
        return nullptr;
    std::vector<uint8_t> code;
    if (!(IsCompiled(file) ? ReadCompiled(file, code) : Assemble(file, code)))
        return nullptr;
    GfxShader* shader = nullptr;
    const GfxResult result = pixel ? device.CreatePixelShader(code.data(), code.size(), &shader)
                                   : device.CreateVertexShader(code.data(), code.size(), &shader);
    return GfxSucceeded(result) ? shader : nullptr;
}
} // namespace

cString ChooseShaderFile(const cString& path, int32_t shadowMapMethod)
{
    const char* const depthTexture[] = {".nv.bin", ".nv", ".bin", ""};
    const char* const pixelShader[] = {".ati.bin", ".ati", ".bin", ""};
    const char* const none[] = {".bin", ""};
    const char* const* variants = none;
    // Must match the length of the chosen list, as the lists carry no end marker.
    size_t count = 2;
    if (shadowMapMethod == kShadowMapDepthTexture || shadowMapMethod == kShadowMapPixelShader)
    {
        variants = shadowMapMethod == kShadowMapDepthTexture ? depthTexture : pixelShader;
        count = 4;
    }
    // For "a" with the depth-texture method this tries "a.nv.bin", "a.nv", "a.bin", then "a";
    // compiled code goes before source of the same variant.
    for (size_t i = 0; i < count; ++i)
    {
        const cString name = path + variants[i];
        if (FileExists(name))
            return name;
    }
    return cString();
}

GfxShader* CreateVertexShaderFromFile(GfxDevice& device, const cString& name, int32_t shadowMapMethod)
{
    return CreateShaderFromFile(device, name, shadowMapMethod, false);
}

GfxShader* CreatePixelShaderFromFile(GfxDevice& device, const cString& name, int32_t shadowMapMethod)
{
    return CreateShaderFromFile(device, name, shadowMapMethod, true);
}
