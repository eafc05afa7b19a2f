// Shared by the text-format tests: capture of the diagnostics output and small builders.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/String.h"
#include "Platform/System/DebugOutput.h"
#include "TestSupport/TestData.h"

namespace InfTest
{
inline std::string Std(const cString& text) { return std::string(text.GetText(), size_t(text.GetLength())); }
inline cString Q(const std::string& text) { return cString(text.data(), int32_t(text.size())); }

// Collects the records of the diagnostics output while it lives.
class cReports
{
public:
    cReports() { Previous = Platform::SetDebugOutputSink(&Collect, this, &PreviousContext); }
    ~cReports() { Platform::SetDebugOutputSink(Previous, PreviousContext); }
    cReports(const cReports&) = delete;
    cReports& operator=(const cReports&) = delete;

    // The records that begin with the parser's prefix.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const std::string& record : Records)
        {
            if (record.rfind("InfAnalyzer: Error in inf file: ", 0) == 0)
                errors.push_back(record);
        }
        return errors;
    }

    std::vector<std::string> Records;

private:
    static void Collect(const char* text, void* context) { static_cast<cReports*>(context)->Records.emplace_back(text); }

    Platform::DebugOutputSink Previous = nullptr;
    void* PreviousContext = nullptr;
};

inline std::string DataPath(const std::string& name)
{
    return QvTest::DataPath(name);
}
} // namespace InfTest
