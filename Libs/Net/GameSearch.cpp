/*
 * Announces a hosted game on every tick and collects the announcements of others into a list. Both
 * classes own an endpoint whose thread calls them back, and each Start first ends the previous
 * run. In the finder, OnPeerAdded makes an entry, OnData fills in its text and OnTick removes it
 * after silence. m_Mutex guards the entries against GetGames, which hands out copies.
 */
#include "Libs/Net/GameSearch.h"

#include <algorithm>
#include <cstring>

#include "Libs/Net/NetworkException.h"
#include "Platform/System/Clock.h"

namespace Network
{
cGameAnnouncer::~cGameAnnouncer()
{
    Stop();
}

bool cGameAnnouncer::Start(const std::string& text, uint16_t finderPort, uint32_t broadcastAddress,
                           uint32_t localAddress, bool hasLocalAddress, ISocketFactory* factory)
{
    // A running announcement ends even if this start then fails. It also means no thread reads
    // m_Datagram while it is refilled.
    Stop();
    if (!hasLocalAddress)
        return false;
    m_Datagram.assign(text.begin(), text.end());
    // The finder endpoint drops a text without this zero. "Desert Map" is sent as 11 bytes.
    m_Datagram.push_back(0);
    m_Endpoint = std::make_unique<cBroadcastEndpoint>(this);
    if (factory != nullptr)
        m_Endpoint->SetSocketFactory(factory);
    try
    {
        m_Endpoint->Start(finderPort, broadcastAddress, localAddress);
        return true;
    }
    catch (cNetworkException* exception)
    {
        delete exception;
        m_Endpoint.reset();
        return false;
    }
}

void cGameAnnouncer::Stop()
{
    // The thread is stopped before the reset, because OnTick uses m_Endpoint and reset clears that
    // pointer.
    if (m_Endpoint != nullptr)
        m_Endpoint->Stop();
    m_Endpoint.reset();
}

void cGameAnnouncer::OnTick()
{
    // Called on the endpoint's own thread, which lives only while the endpoint does.
    m_Endpoint->Send(m_Datagram.data(), int32_t(m_Datagram.size()));
}

bool cGameAnnouncer::OnError(cNetworkException*, int32_t)
{
    return false;
}

cGameFinder::~cGameFinder()
{
    Stop();
}

bool cGameFinder::Start(uint16_t finderPort, uint32_t localAddress, ISocketFactory* factory)
{
    Stop();
    m_Endpoint = std::make_unique<cFinderEndpoint>(this);
    // The factory is set before the start, since the endpoint opens its socket in OnStart.
    if (factory != nullptr)
        m_Endpoint->SetSocketFactory(factory);
    try
    {
        m_Endpoint->Start(finderPort, localAddress);
        return true;
    }
    catch (cNetworkException* exception)
    {
        delete exception;
        m_Endpoint.reset();
        return false;
    }
}

void cGameFinder::Stop()
{
    if (m_Endpoint != nullptr)
        m_Endpoint->Stop();
    m_Endpoint.reset();
}

std::vector<cGameFinder::tGame> cGameFinder::GetGames()
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    std::vector<tGame> games;
    for (const tEntry& entry : m_Entries)
    {
        // An entry has no text between OnPeerAdded and its first usable announcement, and is not
        // listed until then.
        if (entry.Text.empty())
            continue;
        tGame game;
        game.Number = entry.Number;
        game.Address = entry.Address.Address;
        game.Description = entry.Text + "(" + FormatIPv4(entry.Address.Address).GetText() + ")";
        games.push_back(std::move(game));
    }
    return games;
}

void cGameFinder::OnPeerAdded(int32_t clientId, const cAddress& address)
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    tEntry entry;
    entry.Number = clientId;
    entry.Address = address;
    // Without this the entry would look silent since tick 0, and OnTick could drop it at once.
    entry.HeardAt = Platform::ReadTickMs();
    m_Entries.push_back(std::move(entry));
}

void cGameFinder::OnData(int32_t clientId, const uint8_t* payload, int32_t length)
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    auto entry = std::find_if(m_Entries.begin(), m_Entries.end(), [&](const tEntry& e) { return e.Number == clientId; });
    if (entry == m_Entries.end() || length <= 0)
        return;
    // A repeated or empty text still counts as a sign of life, though it changes nothing else.
    entry->HeardAt = Platform::ReadTickMs();
    const auto* text = reinterpret_cast<const char*>(payload);
    // Stops at the zero, at the datagram's end or at 127 bytes, whichever comes first.
    const size_t size = std::min({strnlen(text, size_t(length)), kMaxTextBytes});
    const std::string heard(text, size);
    if (heard == entry->Text || heard.empty())
        return;
    if (!entry->Text.empty())
        AddNotice(cSessionNotice::kDropped, 0);
    entry->Text = heard;
    AddNotice(cSessionNotice::kConnected, clientId);
}

void cGameFinder::OnTick()
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    const uint32_t now = Platform::ReadTickMs();
    for (size_t i = 0; i < m_Entries.size();)
    {
        // Unsigned subtraction survives the wrap of the tick counter: heard at 0xFFFFFF00 and now
        // 0x100 gives 512 ms. Exactly 2000 ms is still kept.
        if (now - m_Entries[i].HeardAt <= kSilentMs)
        {
            ++i;
            continue;
        }
        AddNotice(cSessionNotice::kDropped, 0);
        // The endpoint must forget the sender too. Otherwise a returning host would keep its old
        // number, OnPeerAdded would not come and OnData would find no entry.
        if (m_Endpoint != nullptr)
            m_Endpoint->RemoveSender(m_Entries[i].Number);
        m_Entries.erase(m_Entries.begin() + std::ptrdiff_t(i));
    }
}

bool cGameFinder::OnError(cNetworkException*, int32_t)
{
    return false;
}

std::string FormatGameListEntry(const cGameFinder::tGame& game)
{
    std::string text = std::string(FormatIPv4(game.Address).GetText()) + " " + game.Description;
    // The cut falls at the first "(", even one in the game's own text: "Castle (2)" leaves "Castle
    // " with its blank. Without any "(" the whole text stays.
    text = text.substr(0, text.find('('));
    if (text.size() > cGameFinder::kMaxTextBytes)
        text.resize(cGameFinder::kMaxTextBytes);
    return text;
}
} // namespace Network
