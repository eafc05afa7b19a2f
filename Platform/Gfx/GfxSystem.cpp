/*
 * Answers questions about adapters, modes, formats and capabilities from the host's profile, and
 * creates the system and its devices. The queries work out a result, and all but the plain adapter
 * count report it through the host's Note before returning. The two creating functions also ask
 * the host's Attempt first and build nothing when it answers with a failure. Creation is noexcept,
 * so exceptions are turned into a null pointer or a result code.
 */
#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxHost.h"

namespace Platform
{
namespace
{
bool IsDisplayFormat(GfxFormat format) { return format == GfxFormat::X8R8G8B8 || format == GfxFormat::R5G6B5; }
} // namespace

GfxSystem* CreateGfxSystem() noexcept
{
    GfxHost& host = GfxHost::Current();
    const GfxResult result = host.Attempt(GfxOperation::CreateSystem);
    host.Note("CreateSystem", result, "%s", "");
    if (!GfxSucceeded(result))
        return nullptr;
    // An exception that left this noexcept function would end the program, so a failed allocation
    // or constructor becomes null.
    try
    {
        return new GfxSystem(host);
    }
    catch (...)
    {
        return nullptr;
    }
}

uint32_t GfxSystem::GetAdapterCount() const noexcept { return OwnerHost->Profile().adapterCount; }

uint32_t GfxSystem::GetAdapterModeCount(uint32_t adapter, GfxFormat format) const noexcept
{
    const GfxProfile& profile = OwnerHost->Profile();
    uint32_t count = 0;
    // The profile has one mode list for all adapters; the adapter number decides just whether the
    // list is looked at. An unknown adapter counts 0 modes.
    if (adapter < profile.adapterCount)
        for (const GfxDisplayMode& mode : profile.modes)
            count += mode.format == format ? 1 : 0;
    OwnerHost->Note("GetAdapterModeCount", kGfxOk, "adapter %u, format %u: %u", adapter, uint32_t(format), count);
    return count;
}

// The index counts modes of the wanted format, not places in the list. With modes of formats A, B,
// A, index 1 for A gives the third entry. An index past the last match is an invalid call and
// leaves mode as it was.
GfxResult GfxSystem::EnumAdapterModes(uint32_t adapter, GfxFormat format, uint32_t index,
                                      GfxDisplayMode* mode) const noexcept
{
    const GfxProfile& profile = OwnerHost->Profile();
    GfxResult result = kGfxInvalidCall;
    if (mode && adapter < profile.adapterCount)
    {
        uint32_t seen = 0;
        // The format test must stay first: && then advances seen for matching modes alone.
        for (const GfxDisplayMode& candidate : profile.modes)
            if (candidate.format == format && seen++ == index)
            {
                *mode = candidate;
                result = kGfxOk;
                break;
            }
    }
    OwnerHost->Note("EnumAdapterModes", result, "adapter %u, format %u, index %u", adapter, uint32_t(format), index);
    return result;
}

GfxResult GfxSystem::CheckDeviceFormat(uint32_t adapter, GfxFormat adapterFormat, uint32_t usage, GfxResourceType type,
                                       GfxFormat format) const noexcept
{
    const GfxProfile& profile = OwnerHost->Profile();
    GfxResult result = kGfxNotAvailable;
    // Arguments that make no sense answer kGfxInvalidCall; a sound question without a matching row
    // keeps kGfxNotAvailable.
    if (adapter >= profile.adapterCount || !IsDisplayFormat(adapterFormat))
        result = kGfxInvalidCall;
    else
        for (const GfxFormatSupport& support : profile.formats)
            if (support.type == type && support.format == format && (support.usage & usage) == usage)
            {
                result = kGfxOk;
                break;
            }
    OwnerHost->Note("CheckDeviceFormat", result, "adapter %u, display %u, usage 0x%x, type %u, format %u", adapter,
                    uint32_t(adapterFormat), usage, uint32_t(type), uint32_t(format));
    return result;
}

GfxResult GfxSystem::CheckDeviceMultiSampleType(uint32_t adapter, GfxFormat format, bool windowed,
                                                GfxMultisample multisample, uint32_t* qualityLevels) const noexcept
{
    const GfxProfile& profile = OwnerHost->Profile();
    GfxResult result = kGfxNotAvailable;
    uint32_t levels = 0;
    if (adapter >= profile.adapterCount)
        result = kGfxInvalidCall;
    else if (multisample == GfxMultisample::None)
    {
        result = kGfxOk;
        levels = 1;
    }
    else
        for (const GfxMultisampleSupport& support : profile.multisample)
            if (support.format == format && support.type == multisample)
            {
                result = kGfxOk;
                levels = support.qualityLevels;
                break;
            }
    // The pointer is optional, and its target keeps its value when the check fails.
    if (qualityLevels && GfxSucceeded(result))
        *qualityLevels = levels;
    OwnerHost->Note("CheckDeviceMultiSampleType", result, "adapter %u, format %u, %s, type %u: %u levels", adapter,
                    uint32_t(format), windowed ? "windowed" : "full screen", uint32_t(multisample), levels);
    return result;
}

GfxResult GfxSystem::GetDeviceCaps(uint32_t adapter, GfxCaps* caps) const noexcept
{
    const GfxResult result = caps && adapter < OwnerHost->Profile().adapterCount ? kGfxOk : kGfxInvalidCall;
    if (GfxSucceeded(result))
        *caps = OwnerHost->Profile().caps;
    OwnerHost->Note("GetDeviceCaps", result, "adapter %u", adapter);
    return result;
}

GfxResult GfxSystem::CreateDevice(uint32_t adapter, uintptr_t focusWindow, uint32_t behaviourFlags,
                                  GfxPresentParameters* params, GfxDevice** device) noexcept
{
    // Other flags are masked out, so the comparisons below accept exactly one kind of vertex
    // processing; both together or neither is refused.
    const uint32_t processing = behaviourFlags & (kGfxCreateSoftwareVertexProcessing | kGfxCreateHardwareVertexProcessing);
    GfxResult result = kGfxOk;
    if (!params || !device || adapter >= OwnerHost->Profile().adapterCount ||
        (processing != kGfxCreateSoftwareVertexProcessing && processing != kGfxCreateHardwareVertexProcessing))
        result = kGfxInvalidCall;
    // Cleared before anything can fail, so after a refusal the caller holds null and not an old
    // pointer.
    if (device)
        *device = nullptr;
    if (GfxSucceeded(result))
        result = OwnerHost->Attempt(GfxOperation::CreateDevice);
    GfxDevice* made = nullptr;
    if (GfxSucceeded(result))
    {
        // If the constructor throws, made is still null and new has given the memory back. If
        // CreateSwapChain throws, made is set and the release below takes care of it.
        try
        {
            made = new GfxDevice(*OwnerHost, focusWindow, OwnerHost->Profile().caps);
            result = made->CreateSwapChain(*params);
        }
        catch (...)
        {
            result = kGfxOutOfMemory;
        }
        // A device without its swap chain must not reach the caller.
        if (!GfxSucceeded(result) && made)
        {
            made->Release();
            made = nullptr;
        }
    }
    // Refused calls are noted too, so params may be null here and each use of it is guarded.
    OwnerHost->Note("CreateDevice", result, "adapter %u, focus window 0x%zx, flags 0x%x, %ux%u %s, format %u",
                    adapter, size_t(focusWindow), behaviourFlags, params ? params->backBufferWidth : 0,
                    params ? params->backBufferHeight : 0, params && params->windowed ? "windowed" : "full screen",
                    params ? uint32_t(params->backBufferFormat) : 0);
    if (made)
        *device = made;
    return result;
}
} // namespace Platform
