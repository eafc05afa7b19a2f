// Where a test program finds the files of its folder's tests/data: the environment's QV_TEST_DATA
// (set by CTest), else the folder compiled in, so a test program started by hand finds them too.
#pragma once

#include <cstdlib>
#include <string>

namespace QvTest
{
inline std::string DataPath(const std::string& name)
{
    const char* folder = std::getenv("QV_TEST_DATA");
#ifdef QV_TEST_DATA_DIR
    if (!folder)
        folder = QV_TEST_DATA_DIR;
#endif
    return std::string(folder ? folder : ".") + "/" + name;
}
} // namespace QvTest
