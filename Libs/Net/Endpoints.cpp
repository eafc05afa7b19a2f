/*
 * Runs the socket side of UDP and TCP servers and clients, and of the announcements that hosts
 * broadcast and finders hear. The starting methods store the addresses before they start the
 * thread, because OnStart opens the socket from them. For packet endpoints, received bytes go from
 * OnRead through a splitter to OnPacket and on to the owner's OnData. The server's peer list is
 * shared with calls from the owner's thread, so m_PeerLock guards it and is released before the
 * owner is called back. Each final class stops its thread in its own destructor, before the
 * sockets are closed and deleted.
 */
#include "Libs/Net/Endpoints.h"

#include <cstring>

namespace Network
{
namespace Net = Platform::Net;

namespace
{
bool SameAddressAndPort(const cAddress& a, const cAddress& b)
{
    // Both parts must match, so two clients behind one IPv4 address stay separate peers as long as
    // their ports differ.
    return a.Address == b.Address && a.Port == b.Port;
}

// The admission datagram of a UDP client: an empty packet.
bool IsHello(const uint8_t* bytes, int32_t count)
{
    // The count is tested first, so the two bytes are read only when the datagram really has them.
    return count == 2 && bytes[0] == 0 && bytes[1] == 0;
}

// One datagram; 0 when nothing was waiting after all (a read event can outlive what it announced).
// Every other failure throws on.
int32_t ReceiveDatagram(ISocket& socket, uint8_t* buffer, int32_t room, cAddress& from)
{
    // Exceptions arrive as pointers here: whoever swallows one must delete it, while a rethrow
    // passes the same object on to the next handler.
    try
    {
        return socket.ReceiveFrom(buffer, room, from);
    }
    catch (cNetworkException* exception)
    {
        if (exception->Code != Net::kErrorWouldBlock)
            throw;
        delete exception;
        return 0;
    }
}
} // namespace

// Server endpoints -------------------------------------------------------------------------------

cServerEndpoint::~cServerEndpoint()
{
    // Only the records are freed here. The derived destructor has already run, so the thread is
    // stopped and a TCP peer's socket is already deleted.
    for (tPeer* peer : m_Peers)
        delete peer;
}

void cServerEndpoint::Open(uint16_t port, uint32_t localAddress)
{
    m_BindAddress = Net::MakeAddress(localAddress, port);
    Start();
}

// Before OnStart has made the socket, the answer is a default cAddress.
cAddress cServerEndpoint::GetLocalAddress()
{
    cAddress address;
    if (m_MainSocket != nullptr)
        m_MainSocket->GetSockName(address);
    return address;
}

// The owner gets a pointer and a length instead of two pointers: begin 100 and end 140 give a
// length of 40.
void cServerEndpoint::OnPacket(const uint8_t* begin, const uint8_t* end, int32_t clientId)
{
    GetOwner()->OnData(clientId, begin, int32_t(end - begin));
}

// Copies the address out under the lock, so the caller never holds a pointer to a record that the
// network thread may delete. For an unknown id the output is left untouched.
bool cServerEndpoint::GetPeerAddress(int32_t clientId, cAddress& address)
{
    Platform::MutexLock hold(m_PeerLock);
    if (tPeer* peer = FindPeerById(clientId))
    {
        address = peer->Address;
        return true;
    }
    return false;
}

int32_t cServerEndpoint::GetPeerCount()
{
    Platform::MutexLock hold(m_PeerLock);
    return int32_t(m_Peers.size());
}

// Takes no lock itself: the caller must hold m_PeerLock and may rely on the record only as long as
// nothing can remove it. The same holds for the two searches below.
cServerEndpoint::tPeer* cServerEndpoint::FindPeerById(int32_t clientId)
{
    for (tPeer* peer : m_Peers)
    {
        if (peer->ClientId == clientId)
            return peer;
    }
    return nullptr;
}

cServerEndpoint::tPeer* cServerEndpoint::FindPeerByAddress(const cAddress& address)
{
    for (tPeer* peer : m_Peers)
    {
        if (SameAddressAndPort(peer->Address, address))
            return peer;
    }
    return nullptr;
}

// Only TCP peers have a socket of their own. UDP peers are stored with a null socket, so a null
// argument would match the first of them.
cServerEndpoint::tPeer* cServerEndpoint::FindPeerBySocket(const ISocket* socket)
{
    for (tPeer* peer : m_Peers)
    {
        if (peer->Socket == socket)
            return peer;
    }
    return nullptr;
}

// The id is drawn and the record is entered under one lock, so list order is id order. With peers
// 0 and 1 admitted and 0 removed, the next peer becomes 2.
int32_t cServerEndpoint::AdmitPeer(ISocket* socket, const cAddress& address)
{
    auto* peer = new tPeer;
    peer->Socket = socket;
    peer->Address = address;
    Platform::MutexLock hold(m_PeerLock);
    peer->ClientId = m_NextClientId++;
    m_Peers.push_back(peer);
    return peer->ClientId;
}

// Deletes the record but not its socket, which the TCP endpoint must keep elsewhere first. An
// unknown id changes nothing.
void cServerEndpoint::RemovePeerRecord(int32_t clientId)
{
    Platform::MutexLock hold(m_PeerLock);
    for (size_t i = 0; i < m_Peers.size(); ++i)
    {
        if (m_Peers[i]->ClientId == clientId)
        {
            delete m_Peers[i];
            m_Peers.erase(m_Peers.begin() + std::ptrdiff_t(i));
            return;
        }
    }
}

cUDPServerEndpoint::~cUDPServerEndpoint()
{
    // The thread must end before the socket is deleted, because its handlers use both the socket
    // and this object's virtual methods.
    Stop();
    if (m_MainSocket != nullptr)
    {
        m_MainSocket->Close();
        delete m_MainSocket;
    }
}

void cUDPServerEndpoint::OnStart()
{
    m_MainSocket = AddSocket(&m_BindAddress);
}

// Sorts a datagram by its sender. A known peer's goes to the splitter even while new peers are
// refused; an unknown sender is admitted only by a hello, and only when not refusing. A known peer
// that repeats its hello is not admitted twice.
void cUDPServerEndpoint::OnRead(Net::NetEvent*, ISocket* socket)
{
    cAddress from;
    int32_t count = 0;
    try
    {
        count = socket->ReceiveFrom(GetReceiveBuffer(), kReceiveBufferSize, from);
    }
    catch (cNetworkException* exception)
    {
        // The closed port of a peer that went away: that peer is dropped.
        if (exception->Code == Net::kErrorConnectionReset)
        {
            int32_t clientId = -1;
            {
                // Only the id leaves the locked block. DropPeer takes m_PeerLock itself, so it is
                // called after the block has ended.
                Platform::MutexLock hold(m_PeerLock);
                if (tPeer* peer = FindPeerByAddress(from))
                    clientId = peer->ClientId;
            }
            if (clientId >= 0)
                DropPeer(clientId);
        }
        delete exception;
        return;
    }
    if (count <= 0)
        return;
    const uint8_t* bytes = GetReceiveBuffer();
    int32_t clientId = -1;
    {
        Platform::MutexLock hold(m_PeerLock);
        if (tPeer* peer = FindPeerByAddress(from))
            clientId = peer->ClientId;
    }
    if (clientId >= 0)
    {
        if (!SplitDatagram(bytes, size_t(count),
                           [&](const uint8_t* begin, const uint8_t* end) { OnPacket(begin, end, clientId); }))
            ReportDroppedPacket("a datagram whose length prefix disagrees with its size", from);
        return;
    }
    if (m_Refusing.load() || !IsHello(bytes, count))
    {
        ReportDroppedPacket(m_Refusing.load() ? "a datagram of a new sender while refusing" : "a datagram of an unknown sender", from);
        return;
    }
    // The peer is entered before the owner hears of it, so the owner can already send to the new
    // id from within OnPeerAdded. The hello itself is not delivered as data.
    const int32_t admitted = AdmitPeer(nullptr, from);
    GetOwner()->OnPeerAdded(admitted, from);
}

bool cUDPServerEndpoint::OnError(cNetworkException* exception, ISocket*)
{
    // A reset only tells that some peer's port is closed, which must not count as a failure of the
    // socket shared by all peers. It is answered here without asking the owner.
    if (exception->Code == Net::kErrorConnectionReset)
        return true;
    return GetOwner()->OnError(exception, -1);
}

// The buffer is given up by the caller in either case: it goes on to the send, or back through
// ReturnBuffer when the id is unknown.
bool cUDPServerEndpoint::SendPacket(int32_t clientId, cPacketBuffer* buffer)
{
    cAddress address;
    if (!GetPeerAddress(clientId, address))
    {
        ReturnBuffer(buffer);
        return false;
    }
    return SendPacketTo(address, m_MainSocket, buffer);
}

// The owner is told outside the lock and before the record goes, so it can still ask for the
// peer's address in OnPeerRemoved. Afterwards the sender counts as unknown and needs a new hello,
// which brings a new id.
void cUDPServerEndpoint::DropPeer(int32_t clientId)
{
    {
        Platform::MutexLock hold(m_PeerLock);
        if (FindPeerById(clientId) == nullptr)
            return;
    }
    GetOwner()->OnPeerRemoved(clientId);
    RemovePeerRecord(clientId);
}

cTCPServerEndpoint::~cTCPServerEndpoint()
{
    Stop();
    // A connection's socket is either in a peer record or in m_Ended, never in both, so the two
    // loops delete each one once. The records themselves are left to the base destructor.
    for (tPeer* peer : m_Peers)
    {
        peer->Socket->Close();
        delete peer->Socket;
    }
    for (ISocket* socket : m_Ended)
    {
        socket->Close();
        delete socket;
    }
    if (m_MainSocket != nullptr)
    {
        m_MainSocket->Close();
        delete m_MainSocket;
    }
}

void cTCPServerEndpoint::OnStart()
{
    m_MainSocket = AddSocket(&m_BindAddress);
    ListenSocket(m_MainSocket);
}

// The connection is accepted even when it will be refused, since it would otherwise stay pending
// on the listening socket. Refusal means closing it at once, either on request or because the wait
// table has reached kMaxWaitEntries.
void cTCPServerEndpoint::OnAccept(Net::NetEvent*, ISocket* socket)
{
    cAddress from;
    ISocket* accepted = socket->Accept(from);
    if (m_Refusing.load() || GetWaitEntryCount() >= kMaxWaitEntries)
    {
        accepted->Close();
        delete accepted;
        return;
    }
    // Until AdmitPeer nothing else owns the accepted socket, so a failure must free it here before
    // the exception travels on. Registering comes first so that a failure uses up no client id and
    // the owner hears of no peer.
    try
    {
        Net::NetEvent* event = accepted->SelectEvents();
        AddAcceptedSocket(accepted, event, this);
    }
    catch (cNetworkException*)
    {
        accepted->Close();
        delete accepted;
        throw;
    }
    cAddress peerAddress;
    accepted->GetPeerName(peerAddress);
    const int32_t clientId = AdmitPeer(accepted, peerAddress);
    GetOwner()->OnPeerAdded(clientId, peerAddress);
}

// Reads until the socket has nothing more to give. A stream can cut a packet anywhere, so the
// peer's splitter keeps the unfinished part for the next read.
void cTCPServerEndpoint::OnRead(Net::NetEvent*, ISocket* socket)
{
    tPeer* peer = nullptr;
    {
        Platform::MutexLock hold(m_PeerLock);
        // The record is used after the lock is released. This works because a TCP record is
        // removed only in OnClose: even if the owner calls DropPeer from OnData, the splitter
        // being fed stays alive.
        peer = FindPeerBySocket(socket);
    }
    if (peer == nullptr)
        return;
    // Each peer has its own splitter: bytes of one connection never join another's packet.
    for (;;)
    {
        const int32_t count = socket->Receive(GetReceiveBuffer(), kReceiveBufferSize);
        if (count <= 0)
            return;
        const int32_t clientId = peer->ClientId;
        peer->Splitter.Feed(GetReceiveBuffer(), size_t(count),
                            [&](const uint8_t* begin, const uint8_t* end) { OnPacket(begin, end, clientId); });
    }
}

void cTCPServerEndpoint::OnClose(Net::NetEvent*, ISocket* socket)
{
    int32_t clientId = -1;
    {
        Platform::MutexLock hold(m_PeerLock);
        if (tPeer* peer = FindPeerBySocket(socket))
            clientId = peer->ClientId;
    }
    // A second close of the same socket ends here, as its record is gone. This keeps the socket
    // from entering m_Ended twice and being deleted twice.
    if (clientId < 0)
        return;
    GetOwner()->OnPeerRemoved(clientId);
    RemovePeerRecord(clientId);
    socket->Close();
    // The object outlives its connection, so a pointer that SendPacket took just before the record
    // was removed still names a living socket.
    m_Ended.push_back(socket);
}

// Turns the socket into a client id for the owner. The listening socket, or no socket at all,
// gives -1.
bool cTCPServerEndpoint::OnError(cNetworkException* exception, ISocket* context)
{
    int32_t clientId = -1;
    {
        Platform::MutexLock hold(m_PeerLock);
        if (tPeer* peer = context != nullptr ? FindPeerBySocket(context) : nullptr)
            clientId = peer->ClientId;
    }
    return GetOwner()->OnError(exception, clientId);
}

bool cTCPServerEndpoint::SendPacket(int32_t clientId, cPacketBuffer* buffer)
{
    ISocket* socket = nullptr;
    {
        Platform::MutexLock hold(m_PeerLock);
        if (tPeer* peer = FindPeerById(clientId))
            socket = peer->Socket;
    }
    if (socket == nullptr)
    {
        ReturnBuffer(buffer);
        return false;
    }
    return cPacketThread::SendPacket(socket, buffer);
}

void cTCPServerEndpoint::DropPeer(int32_t clientId)
{
    // Holding the lock across Shutdown keeps OnClose from removing the record and closing the
    // socket in between.
    Platform::MutexLock hold(m_PeerLock);
    if (tPeer* peer = FindPeerById(clientId))
        peer->Socket->Shutdown();
}

// Client endpoints -------------------------------------------------------------------------------

cClientEndpoint::~cClientEndpoint()
{
    if (m_Socket != nullptr)
    {
        m_Socket->Close();
        delete m_Socket;
    }
}

bool cClientEndpoint::Connect(const char* addressText, uint16_t port, uint32_t localAddress)
{
    // A port written in the text gives way to the one given.
    char text[64] = {};
    // At most 63 characters fit, with the terminating zero as the 64th; a longer text is refused
    // before it is copied.
    if (addressText == nullptr || std::strlen(addressText) >= sizeof text)
        return false;
    std::strcpy(text, addressText);
    if (char* colon = std::strchr(text, ':'))
        *colon = 0;
    uint32_t address = 0;
    if (!Net::ParseIPv4(text, address))
        return false;
    m_ServerAddress = Net::MakeAddress(address, port);
    // Local port 0 lets the system choose a free one.
    m_LocalAddress = Net::MakeAddress(localAddress, 0);
    Start();
    return true;
}

void cClientEndpoint::OnPacket(const uint8_t* begin, const uint8_t* end, int32_t)
{
    GetOwner()->OnData(begin, int32_t(end - begin));
}

cAddress cClientEndpoint::GetLocalAddress()
{
    cAddress address;
    if (m_Socket != nullptr)
        m_Socket->GetSockName(address);
    return address;
}

cUDPClientEndpoint::~cUDPClientEndpoint()
{
    Stop();
}

void cUDPClientEndpoint::OnStart()
{
    m_Socket = AddSocket(&m_LocalAddress);
    // A fresh buffer without payload goes out as the hello 00 00. It must come first, since the
    // server drops anything else from a sender it does not know.
    SendPacket(TakeBuffer());
    Resume();
}

void cUDPClientEndpoint::OnRead(Net::NetEvent*, ISocket* socket)
{
    cAddress from;
    const int32_t count = ReceiveDatagram(*socket, GetReceiveBuffer(), kReceiveBufferSize, from);
    if (count <= 0)
        return;
    // The socket is bound but takes datagrams from anyone, so those not sent from the server's
    // exact address and port are sorted out here.
    if (!SameAddressAndPort(from, m_ServerAddress))
    {
        ReportDroppedPacket("a datagram that is not from the server", from);
        return;
    }
    if (!SplitDatagram(GetReceiveBuffer(), size_t(count),
                       [&](const uint8_t* begin, const uint8_t* end) { OnPacket(begin, end, 0); }))
        ReportDroppedPacket("a datagram whose length prefix disagrees with its size", from);
}

bool cUDPClientEndpoint::OnError(cNetworkException* exception, ISocket*)
{
    if (exception->Code == Net::kErrorConnectionReset)
        return true;
    return GetOwner()->OnError(exception, -1);
}

bool cUDPClientEndpoint::SendPacket(cPacketBuffer* buffer)
{
    return SendPacketTo(m_ServerAddress, m_Socket, buffer);
}

cTCPClientEndpoint::~cTCPClientEndpoint()
{
    Stop();
}

void cTCPClientEndpoint::OnStart()
{
    m_Socket = AddSocket(&m_LocalAddress);
    ConnectSocket(m_Socket, m_ServerAddress);
    Resume();
}

// There is one connection and so one splitter, m_Splitter, which carries a cut packet over to the
// next read. The 0 fills the client id that a client's OnPacket ignores.
void cTCPClientEndpoint::OnRead(Net::NetEvent*, ISocket* socket)
{
    for (;;)
    {
        const int32_t count = socket->Receive(GetReceiveBuffer(), kReceiveBufferSize);
        if (count <= 0)
            return;
        m_Splitter.Feed(GetReceiveBuffer(), size_t(count),
                        [&](const uint8_t* begin, const uint8_t* end) { OnPacket(begin, end, 0); });
    }
}

void cTCPClientEndpoint::OnClose(Net::NetEvent*, ISocket*)
{
    // The socket is only reported as ended; it stays allocated until the base destructor, so
    // m_Socket remains valid for a late SendPacket.
    GetOwner()->OnPeerRemoved();
}

bool cTCPClientEndpoint::SendPacket(cPacketBuffer* buffer)
{
    return cPacketThread::SendPacket(m_Socket, buffer);
}

// Discovery endpoints ----------------------------------------------------------------------------

cBroadcastEndpoint::~cBroadcastEndpoint()
{
    Stop();
    if (m_Socket != nullptr)
    {
        m_Socket->Close();
        delete m_Socket;
    }
}

void cBroadcastEndpoint::Start(uint16_t finderPort, uint32_t broadcastAddress, uint32_t localAddress)
{
    m_FinderPort = finderPort;
    m_BroadcastAddress = broadcastAddress;
    m_LocalAddress = localAddress;
    cNetThread::Start();
}

// Does nothing until OnStart has made the socket. The destination is the one the socket was
// connected to.
void cBroadcastEndpoint::Send(const void* bytes, int32_t length)
{
    if (m_Socket != nullptr)
        m_Socket->Send(bytes, length);
}

void cBroadcastEndpoint::OnStart()
{
    const cAddress local = Net::MakeAddress(m_LocalAddress, 0);
    m_Socket = AddSocket(&local);
    // Sockets refuse a broadcast destination without this option, so it is set before the connect.
    // Connecting then fixes the destination, which is why Send needs no address.
    m_Socket->EnableBroadcast();
    ConnectSocket(m_Socket, Net::MakeAddress(m_BroadcastAddress, m_FinderPort));
    Resume();
}

void cBroadcastEndpoint::OnRead(Net::NetEvent*, ISocket* socket)
{
    // Nothing is meant for this socket; what arrives (refusals among it) is taken and forgotten.
    cAddress from;
    try
    {
        socket->ReceiveFrom(GetReceiveBuffer(), kReceiveBufferSize, from);
    }
    catch (cNetworkException* exception)
    {
        delete exception;
    }
}

cFinderEndpoint::~cFinderEndpoint()
{
    Stop();
    if (m_Socket != nullptr)
    {
        m_Socket->Close();
        delete m_Socket;
    }
}

void cFinderEndpoint::Start(uint16_t finderPort, uint32_t localAddress)
{
    m_LastSenderNumber = 0;
    m_FinderPort = finderPort;
    m_LocalAddress = localAddress;
    cNetThread::Start();
}

// Frees one of the kMaxSenders places. If the same address announces again later, it gets a new
// number and is reported as added once more.
void cFinderEndpoint::RemoveSender(int32_t senderNumber)
{
    Platform::MutexLock hold(m_SenderLock);
    for (size_t i = 0; i < m_Senders.size(); ++i)
    {
        if (m_Senders[i].Number == senderNumber)
        {
            m_Senders.erase(m_Senders.begin() + std::ptrdiff_t(i));
            return;
        }
    }
}

cAddress cFinderEndpoint::GetLocalAddress()
{
    cAddress address;
    if (m_Socket != nullptr)
        m_Socket->GetSockName(address);
    return address;
}

void cFinderEndpoint::OnStart()
{
    const cAddress local = Net::MakeAddress(m_LocalAddress, m_FinderPort);
    m_Socket = AddSocket(&local);
    Resume();
}

void cFinderEndpoint::OnRead(Net::NetEvent*, ISocket* socket)
{
    cAddress from;
    const int32_t count = ReceiveDatagram(*socket, GetReceiveBuffer(), kReceiveBufferSize, from);
    if (count <= 0)
        return;
    const uint8_t* bytes = GetReceiveBuffer();
    // An announcement is a text that ends inside its datagram.
    if (std::memchr(bytes, 0, size_t(count)) == nullptr)
    {
        ReportDroppedPacket("an announcement without its terminating zero", from);
        return;
    }
    // Numbers start at 1, so 0 can stand for an address not found in the list.
    int32_t number = 0;
    bool added = false;
    {
        Platform::MutexLock hold(m_SenderLock);
        for (const tSender& sender : m_Senders)
        {
            // The port is left out of the comparison: announcers that restart on another port, or
            // share a machine, keep one number.
            if (sender.Address.Address == from.Address)
                number = sender.Number;
        }
        if (number == 0)
        {
            // With 64 senders listed, a 65th is dropped until RemoveSender makes room; those
            // already listed are still heard.
            if (int32_t(m_Senders.size()) >= kMaxSenders)
            {
                ReportDroppedPacket("an announcement of one sender too many", from);
                return;
            }
            number = ++m_LastSenderNumber;
            m_Senders.push_back(tSender{from, number});
            added = true;
        }
    }
    // The owner is called after m_SenderLock is released. cGameFinder::OnTick holds its own mutex
    // while calling RemoveSender, so calling back under this lock would take the two in opposite
    // order and could deadlock. OnPeerAdded comes first because OnData needs the entry it makes.
    if (added)
        GetOwner()->OnPeerAdded(number, from);
    GetOwner()->OnData(number, bytes, count);
}
} // namespace Network
