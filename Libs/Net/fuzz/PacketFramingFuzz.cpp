// Received bytes from peers: every input is cut into packets as a stream, fed in reads whose sizes the
// first bytes choose, and checked against the one framing (the packets handed out and the bytes kept
// make up the input exactly); the whole input is also taken as one datagram.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Libs/Net/PacketThread.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t chunk = size_t(data[0] % 17) + 1;
    const uint8_t* stream = data + 1;
    const size_t length = size - 1;

    Network::cPacketSplitter splitter;
    std::vector<uint8_t> rebuilt;
    for (size_t at = 0; at < length; at += chunk)
    {
        const size_t count = at + chunk < length ? chunk : length - at;
        splitter.Feed(stream + at, count, [&](const uint8_t* begin, const uint8_t* end) {
            const size_t payload = size_t(end - begin);
            if (payload > 65535)
                std::abort();
            rebuilt.push_back(uint8_t(payload));
            rebuilt.push_back(uint8_t(payload >> 8));
            rebuilt.insert(rebuilt.end(), begin, end);
        });
    }
    if (rebuilt.size() + splitter.GetKeptCount() != length)
        std::abort();
    for (size_t i = 0; i < rebuilt.size(); ++i)
    {
        if (rebuilt[i] != stream[i])
            std::abort();
    }

    size_t delivered = 0;
    const bool whole = Network::SplitDatagram(stream, length, [&](const uint8_t* begin, const uint8_t* end) {
        if (begin != stream + 2 || end != stream + length)
            std::abort();
        ++delivered;
    });
    const bool expected = length >= 2 && size_t(stream[0] | stream[1] << 8) == length - 2;
    if (whole != expected || delivered != (whole ? 1u : 0u))
        std::abort();
    return 0;
}
