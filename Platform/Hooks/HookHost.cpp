/*
 * Keeps one chain of hooks per event kind in a single process-wide host and runs events through
 * them. An event enters at the front of its chain; a procedure lets the rest of the chain see it
 * by calling CallNextHook with its own handle, and the answers travel back through the nested
 * calls. One mutex guards the chains, the failure switches and the handle counter. It is released
 * before a procedure runs, so a procedure may itself install, remove or deliver.
 */
#include "Platform/Hooks/HookHost.h"

#include <array>
#include <mutex>
#include <vector>

namespace Platform
{
namespace
{
// Must equal the number of HookKind enumerators, whose values 0 to 2 index the arrays in Host;
// ValidKind refuses a kind beyond it.
constexpr std::size_t kKindCount = 3;

struct InstalledHook
{
    HookHandle Handle = 0;
    HookProcedure Procedure = nullptr;
};

struct Host
{
    std::mutex Lock;
    std::array<std::vector<InstalledHook>, kKindCount> Chains; // first is called first
    std::array<bool, kKindCount> FailInstall{};
    // Shared by the three kinds and left alone by ResetHookHost, so the handle of a removed hook
    // does not come to name a later one.
    HookHandle NextHandle = 0x100;
};

Host& TheHost()
{
    // Built on the first call, which C++ makes thread-safe. Statics are destroyed in reverse order
    // of construction, so the moment of that first call matters; PrepareHookHost exists to choose
    // it.
    static Host host;
    return host;
}

std::size_t Index(HookKind kind)
{
    return static_cast<std::size_t>(kind);
}

bool ValidKind(HookKind kind)
{
    // A negative value turns into a huge std::size_t, so the one upper bound rejects it too.
    return Index(kind) < kKindCount;
}

// The procedure after `hook` (or the first one when hook is 0), looked up under the lock and called
// outside it, since procedures call back into the host.
HookProcedure ProcedureAfter(HookKind kind, HookHandle hook, HookHandle& handle)
{
    Host& host = TheHost();
    std::lock_guard lock(host.Lock);
    const auto& chain = host.Chains[Index(kind)];
    std::size_t next = 0;
    if (hook != 0)
    {
        // With a chain of 0x101, 0x100, hook 0x101 is found at 0 and yields the procedure at 1;
        // hook 0x100 is found at 1, next becomes 2, and the answer is null.
        while (next < chain.size() && chain[next].Handle != hook)
            ++next;
        if (next == chain.size())
            return nullptr;
        ++next;
    }
    if (next >= chain.size())
        return nullptr;
    handle = chain[next].Handle;
    return chain[next].Procedure;
}

// A handle does not tell its kind, so the chains are searched in turn; handles are unique across
// kinds, so the first match is the only one.
bool FindKind(HookHandle hook, HookKind& kind)
{
    Host& host = TheHost();
    std::lock_guard lock(host.Lock);
    for (std::size_t i = 0; i < kKindCount; ++i)
        for (const InstalledHook& installed : host.Chains[i])
            if (installed.Handle == hook)
            {
                kind = static_cast<HookKind>(i);
                return true;
            }
    return false;
}
} // namespace

HookHandle InstallHook(HookKind kind, HookProcedure procedure, ModuleHandle module) noexcept
{
    if (!ValidKind(kind) || procedure == nullptr || module == 0)
        return 0;
    Host& host = TheHost();
    std::lock_guard lock(host.Lock);
    if (host.FailInstall[Index(kind)])
        return 0;
    const HookHandle handle = host.NextHandle++;
    auto& chain = host.Chains[Index(kind)];
    try
    {
        // The vector may throw when memory runs out; caught here, because an exception leaving a
        // noexcept function would end the process. The handle taken above is then simply skipped.
        chain.insert(chain.begin(), {handle, procedure});
    }
    catch (...)
    {
        return 0;
    }
    return handle;
}

bool RemoveHook(HookHandle hook) noexcept
{
    if (hook == 0)
        return false;
    Host& host = TheHost();
    std::lock_guard lock(host.Lock);
    for (auto& chain : host.Chains)
        if (std::erase_if(chain, [&](const InstalledHook& installed) { return installed.Handle == hook; }) != 0)
            return true;
    return false;
}

std::intptr_t CallNextHook(HookHandle hook, int code, std::uintptr_t wParam, std::intptr_t lParam) noexcept
{
    HookKind kind;
    if (hook == 0 || !FindKind(hook, kind))
        return 0;
    HookHandle next = 0;
    // The lock was free since FindKind; if the hook has been removed meanwhile, this finds no
    // successor and the call gives 0.
    HookProcedure procedure = ProcedureAfter(kind, hook, next);
    return procedure ? procedure(code, wParam, lParam) : 0;
}

std::intptr_t DeliverHookEvent(HookKind kind, int code, std::uintptr_t wParam, std::intptr_t lParam) noexcept
{
    if (!ValidKind(kind))
        return 0;
    HookHandle first = 0;
    HookProcedure procedure = ProcedureAfter(kind, 0, first);
    return procedure ? procedure(code, wParam, lParam) : 0;
}

std::intptr_t DeliverMouseEvent(std::uint32_t message, const MouseEventRecord& record, int code) noexcept
{
    // Procedures get a pointer to this copy, which is gone once delivery returns, so a procedure
    // must not keep it.
    MouseEventRecord copy = record;
    return DeliverHookEvent(HookKind::Mouse, code, message, reinterpret_cast<std::intptr_t>(&copy));
}

std::intptr_t DeliverKeyEvent(std::uint32_t virtualKey, bool released, int code) noexcept
{
    // Repeat count 1; a release also has the previous-state bit (30) set.
    const std::uint32_t flags = released ? (kKeystrokeReleased | 0x40000000u | 1u) : 1u;
    // With a 64-bit std::intptr_t a release arrives as the positive number 0xC0000001, so a
    // receiver must test the bit, not the sign.
    return DeliverHookEvent(HookKind::Keyboard, code, virtualKey, static_cast<std::intptr_t>(flags));
}

std::intptr_t DeliverActivation(WindowHandle window, const ActivationRecord& record, int code) noexcept
{
    ActivationRecord copy = record;
    return DeliverHookEvent(HookKind::Activation, code, window, reinterpret_cast<std::intptr_t>(&copy));
}

void SetHookInstallFailure(HookKind kind, bool fail) noexcept
{
    if (!ValidKind(kind))
        return;
    Host& host = TheHost();
    std::lock_guard lock(host.Lock);
    host.FailInstall[Index(kind)] = fail;
}

std::size_t InstalledHookCount(HookKind kind) noexcept
{
    if (!ValidKind(kind))
        return 0;
    Host& host = TheHost();
    std::lock_guard lock(host.Lock);
    return host.Chains[Index(kind)].size();
}

void PrepareHookHost() noexcept
{
    TheHost();
}

void ResetHookHost() noexcept
{
    Host& host = TheHost();
    std::lock_guard lock(host.Lock);
    for (auto& chain : host.Chains)
        chain.clear();
    host.FailInstall = {};
}
} // namespace Platform
