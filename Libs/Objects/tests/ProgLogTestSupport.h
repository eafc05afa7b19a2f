// Shared by tests that read what the code under test wrote to the "ProgLog" channel: while a capture lives,
// the channel is one of its own that keeps its lines in memory and writes no file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/LogProperty.h"

namespace ProgLogTest
{
class cProgLogCapture
{
public:
    cProgLogCapture() : m_Channel(std::make_unique<cLogChannel>("ProgLog", ""))
    {
        m_Channel->GetProperty()->SetWriteToFile(false);
        m_Channel->ApplyProperty();
        m_Saved = ProgLogChannel;
        ProgLogChannel = m_Channel.get();
    }
    ~cProgLogCapture() { ProgLogChannel = m_Saved; }
    cProgLogCapture(const cProgLogCapture&) = delete;
    cProgLogCapture& operator=(const cProgLogCapture&) = delete;

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        cLineRing::cIterator walk;
        m_Channel->GetLineIterator(walk);
        while (walk.Next())
            lines.push_back(walk.GetLine()->GetText());
        return lines;
    }

private:
    std::unique_ptr<cLogChannel> m_Channel;
    cLogChannel* m_Saved = nullptr;
};
} // namespace ProgLogTest
