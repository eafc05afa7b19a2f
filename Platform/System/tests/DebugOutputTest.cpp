/*
 * Installs a sink that collects records in a vector and checks that it gets the texts sent while
 * it is installed, in order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/System/DebugOutput.h"

TEST(DebugOutput, SinkReceivesEachRecordAndRestores)
{
    std::vector<std::string> seen;
    auto sink = [](const char* text, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(text); };
    void* previousContext = nullptr;
    auto previous = Platform::SetDebugOutputSink(sink, &seen, &previousContext);
    Platform::DebugOutput("one");
    Platform::DebugOutput(nullptr);
    Platform::DebugOutput("two");
    // The sink writes into a local vector, so it has to be taken out before the test returns.
    Platform::SetDebugOutputSink(previous, previousContext);
    Platform::DebugOutput("three");
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));
}
