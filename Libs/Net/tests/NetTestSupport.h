// Small helpers of the network tests: byte strings from hex text, waiting with a bound, and a
// listener that records what a socket thread reports.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Libs/Net/NetThread.h"
#include "Libs/Net/tests/SampleMessages.h"
#include "Platform/System/DebugOutput.h"

namespace QvNetTest
{
// "00 00 80 3F" -> the four bytes.
inline std::vector<uint8_t> Hex(const std::string& text)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < text.size();)
    {
        if (text[i] == ' ')
        {
            ++i;
            continue;
        }
        // Takes two digits at a time, so a byte below 10 needs its leading zero when no space
        // follows. Text that is not hexadecimal becomes 0 without an error.
        bytes.push_back(uint8_t(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

// Lowest byte first, as the messages store numbers: 496 (0x1F0) becomes F0 01 00 00.
inline std::vector<uint8_t> U32(uint32_t value)
{
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

inline std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const std::vector<uint8_t>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Polls the condition until it holds or the bound (ms) has passed; answers the last result.
template <typename TCondition>
bool WaitUntil(TCondition&& condition, int boundMs = 5000)
{
    // The steady clock keeps the bound right even if the system time is changed during a test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!condition())
    {
        // The condition gets one last look after the bound, because it may have come true during
        // the final sleep.
        if (std::chrono::steady_clock::now() > end)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The payload is a copy, so it stays valid after the callback's buffer is used again. ClientId is
// -1 for data that came without a client.
struct tReceived
{
    int32_t ClientId;
    std::vector<uint8_t> Payload;
};

// Keeps every callback's arguments under its own lock.
class cRecordingListener : public Network::INetListener
{
public:
    void OnTick() override { ++Ticks; }
    // Keeps only the code and the client; the exception itself is neither stored nor deleted here.
    // The answer decides whether the thread goes on.
    bool OnError(Network::cNetworkException* exception, int32_t clientId) override
    {
        std::lock_guard<std::mutex> hold(Lock);
        ErrorCodes.push_back(exception->Code);
        ErrorClients.push_back(clientId);
        return ContinueOnError;
    }
    void OnData(int32_t clientId, const uint8_t* payload, int32_t length) override
    {
        std::lock_guard<std::mutex> hold(Lock);
        Received.push_back(tReceived{clientId, std::vector<uint8_t>(payload, payload + length)});
    }
    // Takes no lock itself, since the call it forwards to does and a std::mutex must not be locked
    // twice by one thread.
    void OnData(const uint8_t* payload, int32_t length) override { OnData(-1, payload, length); }
    void OnPeerAdded(int32_t clientId, const Network::cAddress& address) override
    {
        std::lock_guard<std::mutex> hold(Lock);
        // Both lists grow under one hold of the lock, so the same index in each means the same
        // peer.
        Added.push_back(clientId);
        AddedAddresses.push_back(address);
    }
    void OnPeerRemoved(int32_t clientId) override
    {
        std::lock_guard<std::mutex> hold(Lock);
        Removed.push_back(clientId);
    }
    void OnPeerRemoved() override { OnPeerRemoved(-1); }

    // The counting methods take the lock themselves, so they must not be called while the caller
    // holds it.
    size_t ReceivedCount()
    {
        std::lock_guard<std::mutex> hold(Lock);
        return Received.size();
    }
    size_t AddedCount()
    {
        std::lock_guard<std::mutex> hold(Lock);
        return Added.size();
    }
    size_t RemovedCount()
    {
        std::lock_guard<std::mutex> hold(Lock);
        return Removed.size();
    }

    // Guards the vectors below. A test that reads them directly while the thread may still run has
    // to hold it.
    std::mutex Lock;
    // Atomic instead of locked, so tests can poll it while the thread counts.
    std::atomic<int32_t> Ticks{0};
    // Read on the socket thread without protection of its own, so set it before the thread starts.
    bool ContinueOnError = true;
    std::vector<int32_t> ErrorCodes;
    std::vector<int32_t> ErrorClients;
    std::vector<tReceived> Received;
    std::vector<int32_t> Added;
    std::vector<Network::cAddress> AddedAddresses;
    std::vector<int32_t> Removed;
};
// Collects the debugger output of every thread while it lives.
class cDebugOutputCapture
{
public:
    // Keeps the sink and context that were in place, for the destructor to put back. Captures that
    // overlap must therefore end in reverse order.
    cDebugOutputCapture() { m_Previous = Platform::SetDebugOutputSink(&Collect, this, &m_PreviousContext); }
    ~cDebugOutputCapture() { Platform::SetDebugOutputSink(m_Previous, m_PreviousContext); }
    // The sink holds this object's address, which a copy would not share.
    cDebugOutputCapture(const cDebugOutputCapture&) = delete;
    cDebugOutputCapture& operator=(const cDebugOutputCapture&) = delete;

    std::string GetText()
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        return m_Text;
    }

private:
    // Static because the sink is a plain function pointer; the object arrives through the context.
    // It can run on whichever thread writes output, hence the lock.
    static void Collect(const char* text, void* self)
    {
        auto* capture = static_cast<cDebugOutputCapture*>(self);
        std::lock_guard<std::mutex> hold(capture->m_Lock);
        capture->m_Text += text;
    }

    std::mutex m_Lock;
    std::string m_Text;
    Platform::DebugOutputSink m_Previous = nullptr;
    void* m_PreviousContext = nullptr;
};

// Each fixture file of the folder reads as one message that encodes back to the file's bytes.
inline void ExpectFixturesReadBackAndEncodeTheSame(const std::string& folder, std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        // Binary mode keeps line-ending bytes from being translated.
        std::ifstream file(folder + "/" + name, std::ios::binary);
        ASSERT_TRUE(file.good());
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const uint8_t* cursor = bytes.data();
        cNetworkMessage* decoded = ReadNetworkMessage(cursor, bytes.data() + bytes.size());
        ASSERT_NE(decoded, nullptr);
        // The cursor must reach the end, so bytes left over behind the message fail the test.
        EXPECT_EQ(cursor, bytes.data() + bytes.size());
        EXPECT_EQ(Encode(*decoded), bytes);
        decoded->Release();
    }
}

} // namespace QvNetTest
