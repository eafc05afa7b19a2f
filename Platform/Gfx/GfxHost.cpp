#include "Platform/Gfx/GfxHost.h"

#include <cstdarg>
#include <cstdio>

namespace Platform
{
namespace
{
GfxHost* g_Installed = nullptr;
} // namespace

GfxProfile GfxProfile::Default()
{
    GfxProfile profile;
    const uint32_t sizes[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1152, 864},
                                 {1280, 1024}, {1600, 1200}, {1920, 1200}};
    // Modes are grouped by format, then size, then refresh rate, giving 2 x 7 x 2 = 28 entries.
    // Code that picks a mode by index depends on this nesting.
    for (GfxFormat format : {GfxFormat::X8R8G8B8, GfxFormat::R5G6B5})
        for (const auto& size : sizes)
            for (uint32_t refresh : {60u, 75u})
                profile.modes.push_back({size[0], size[1], refresh, format});

    for (GfxFormat format : {GfxFormat::A8R8G8B8, GfxFormat::X8R8G8B8, GfxFormat::R5G6B5, GfxFormat::A1R5G5B5,
                             GfxFormat::A4R4G4B4, GfxFormat::R16F, GfxFormat::R32F})
    {
        profile.formats.push_back({kGfxUsageRenderTarget | kGfxUsageDynamic, GfxResourceType::Texture, format});
        profile.formats.push_back({kGfxUsageRenderTarget, GfxResourceType::Surface, format});
    }
    for (GfxFormat format : {GfxFormat::A8, GfxFormat::L8, GfxFormat::Dxt1, GfxFormat::Dxt5})
    {
        profile.formats.push_back({kGfxUsageDynamic, GfxResourceType::Texture, format});
        profile.formats.push_back({0, GfxResourceType::Surface, format});
    }
    for (GfxFormat format : {GfxFormat::D16, GfxFormat::D24S8, GfxFormat::D24X8, GfxFormat::D16Lockable})
        profile.formats.push_back({kGfxUsageDepthStencil, GfxResourceType::Surface, format});
    // D16Lockable is left out here, so the default profile offers it as a surface but not as a
    // texture.
    for (GfxFormat format : {GfxFormat::D16, GfxFormat::D24S8, GfxFormat::D24X8})
        profile.formats.push_back({kGfxUsageDepthStencil, GfxResourceType::Texture, format});

    for (GfxFormat format : {GfxFormat::A8R8G8B8, GfxFormat::X8R8G8B8, GfxFormat::D24S8, GfxFormat::D16})
    {
        profile.multisample.push_back({format, GfxMultisample::NonMaskable, 4});
        profile.multisample.push_back({format, GfxMultisample::Samples2, 1});
        profile.multisample.push_back({format, GfxMultisample::Samples4, 1});
    }
    return profile;
}

GfxHost::GfxHost() : Machine(GfxProfile::Default()), Previous(g_Installed), Installed(true)
{
    g_Installed = this;
}

// Builds the fallback for Current without touching g_Installed. Logging is off, so a host that
// lasts until the program exits does not gather an ever longer log.
GfxHost::GfxHost(DefaultTag) : Machine(GfxProfile::Default()), Logging(false) {}

GfxHost::~GfxHost()
{
    // Hosts nest; one destroyed out of order still hands back what it replaced.
    if (Installed && g_Installed == this)
        g_Installed = Previous;
}

GfxHost& GfxHost::Current() noexcept
{
    // Created on the first call and then shared, so state set on it carries over between users
    // that install no host of their own.
    static GfxHost fallback{DefaultTag{}};
    return g_Installed ? *g_Installed : fallback;
}

void GfxHost::SetWindowClientSize(uintptr_t window, uint32_t width, uint32_t height)
{
    WindowSizes[window] = {width, height};
}

void GfxHost::GetWindowClientSize(uintptr_t window, uint32_t& width, uint32_t& height) const
{
    const auto found = WindowSizes.find(window);
    // A window with no size set takes the profile's default, looked up at each call, so a later
    // change to Machine shows for such windows.
    width = found != WindowSizes.end() ? found->second.first : Machine.windowWidth;
    height = found != WindowSizes.end() ? found->second.second : Machine.windowHeight;
}

void GfxHost::FailOperation(GfxOperation operation, int32_t nth, GfxResult result, int32_t count)
{
    // The range check comes first because the operation is used as an array index below. A count
    // of 0 would fail nothing, so it is not stored.
    if (operation >= GfxOperation::Count || nth < 1 || count == 0)
        return;
    // nth counts from now, not from the host's creation: with 3 attempts already made, nth 2 makes
    // attempt 5 the first to fail.
    Faults[size_t(operation)].push_back({Counts[size_t(operation)] + nth, count, result});
}

void GfxHost::ScriptCooperativeLevel(std::vector<GfxResult> answers)
{
    CooperativeScript = std::move(answers);
    CooperativeNext = 0;
}

GfxResult GfxHost::Attempt(GfxOperation operation) noexcept
{
    // Counted before the faults are checked, so attempts are numbered from 1 and a failed attempt
    // uses up its number too.
    const int32_t attempt = ++Counts[size_t(operation)];
    // Where faults overlap, the one added earliest decides the result. A negative count never runs
    // out; first 5 with count 2 fails attempts 5 and 6.
    for (const Fault& fault : Faults[size_t(operation)])
        if (attempt >= fault.first && (fault.count < 0 || attempt < fault.first + fault.count))
            return fault.result;
    return kGfxOk;
}

// Hands out the scripted answers in order, each once. When none are left it returns false and
// leaves answer untouched, so the caller must supply its own.
bool GfxHost::NextCooperativeAnswer(GfxResult& answer) noexcept
{
    if (CooperativeNext >= CooperativeScript.size())
        return false;
    answer = CooperativeScript[CooperativeNext++];
    return true;
}

void GfxHost::Record(std::string_view name, std::string arguments, GfxResult result)
{
    if (Logging)
        Log.push_back({std::string(name), std::move(arguments), result});
}

void GfxHost::Note(std::string_view name, GfxResult result, const char* format, ...) noexcept
{
    if (!Logging)
        return;
    // Text beyond 255 characters is cut off, as vsnprintf keeps one byte for the terminator.
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // Building the strings or growing the log may throw, and an exception leaving this noexcept
    // function would end the program.
    try
    {
        Log.push_back({std::string(name), text, result});
    }
    catch (...)
    {
        // A call log that cannot grow loses the record, never the call.
    }
}

std::vector<std::string> GfxHost::CallNames() const
{
    std::vector<std::string> names;
    names.reserve(Log.size());
    for (const GfxCall& call : Log)
        names.push_back(call.name);
    return names;
}

// Counts logged calls with exactly this name. Unlike Counts, which Attempt advances regardless, it
// misses whatever happened while Logging was off.
int32_t GfxHost::CountCalls(std::string_view name) const noexcept
{
    int32_t count = 0;
    for (const GfxCall& call : Log)
        count += call.name == name ? 1 : 0;
    return count;
}

// Searches from the newest entry back. The result points into Log itself, so it must not be used
// after the host is gone; null means no such call was logged.
const GfxCall* GfxHost::LastCall(std::string_view name) const noexcept
{
    for (auto it = Log.rbegin(); it != Log.rend(); ++it)
        if (it->name == name)
            return &*it;
    return nullptr;
}
} // namespace Platform
