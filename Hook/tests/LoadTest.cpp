/*
 * Checks the built hook library from outside: each test loads it at run time, looks its exports up
 * by name and calls them through plain function pointers. One test runs from load to unload with a
 * usable shared block, the other spoils the block's name and expects the installing exports to
 * return 0.
 */
#include "Hook/HookSharedState.h"

#include "Platform/Hooks/Module.h"
#include "Platform/Hooks/SharedMemory.h"

#include <gtest/gtest.h>

namespace
{
using InstallFunction = int (*)();
using RemoveFunction = void (*)();

// Loads the built library as the driver does and calls its exports.
TEST(PivtelLibrary, LoadsMapsTheBlockAndExportsItsFourFunctions)
{
    // Must stand before the library: locals are destroyed in reverse order, so the library goes
    // first and the private names outlast it.
    Platform::PrivateSharedMemoryNames names(Pivtel::kSharedBlockName);
    Platform::SharedLibrary library;
    ASSERT_TRUE(library.Load(PIVTEL_LIBRARY_PATH)) << library.Error();
    EXPECT_TRUE(Platform::SharedMemoryExists(Pivtel::kSharedBlockName)) << "mapped at load";

    const auto install = reinterpret_cast<InstallFunction>(library.Symbol("InstallHookers"));
    const auto uninstall = reinterpret_cast<RemoveFunction>(library.Symbol("UninstallHookers"));
    const auto snap = reinterpret_cast<InstallFunction>(library.Symbol("SetSnapToButton"));
    const auto cancel = reinterpret_cast<RemoveFunction>(library.Symbol("CancelSnapToButton"));
    ASSERT_NE(install, nullptr);
    ASSERT_NE(uninstall, nullptr);
    ASSERT_NE(snap, nullptr);
    ASSERT_NE(cancel, nullptr);
    // The mangled form of Pivtel::ProcessAttach(unsigned long); finding it would mean internal C++
    // symbols are visible.
    EXPECT_EQ(library.Symbol("_ZN6Pivtel13ProcessAttachEm"), nullptr) << "nothing else is exported";

    EXPECT_EQ(install(), 1);
    EXPECT_EQ(snap(), 1);
    cancel();
    uninstall();
    EXPECT_EQ(install(), 1); // left installed: unloading removes it

    library.Unload();
    EXPECT_FALSE(Platform::SharedMemoryExists(Pivtel::kSharedBlockName)) << "its last user unmapped it at unload";
}

TEST(PivtelLibrary, ExportsFailWhenTheBlockCannotBeMapped)
{
    Platform::PrivateSharedMemoryNames names(Pivtel::kSharedBlockName, "/not/a/name");
    Platform::SharedLibrary library;
    // Loading still succeeds without the block; the failure shows in the exports' return values.
    ASSERT_TRUE(library.Load(PIVTEL_LIBRARY_PATH)) << library.Error();
    const auto install = reinterpret_cast<InstallFunction>(library.Symbol("InstallHookers"));
    const auto snap = reinterpret_cast<InstallFunction>(library.Symbol("SetSnapToButton"));
    ASSERT_NE(install, nullptr);
    ASSERT_NE(snap, nullptr);
    EXPECT_EQ(install(), 0);
    EXPECT_EQ(snap(), 0);
}
} // namespace
