// What every test program shares: the listener that resets the program's singletons after each test.
#pragma once

namespace QvTest
{
// Called once by the shared main before the tests run.
void InstallEnvironment();
} // namespace QvTest
