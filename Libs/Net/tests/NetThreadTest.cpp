/*
 * Runs real socket threads and checks their life cycle: starting, idle ticks, stopping, failed
 * starts, errors and the limit of the wait table. cTestThread lets a test choose what happens in
 * the thread's handlers, and cRecordingListener keeps what the owner is told. Options are set
 * before Start, because the handlers read them without a lock. The listener is declared before the
 * thread in each test, so the thread is stopped and destroyed while its owner still exists.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Libs/Net/NetThread.h"
#include "Libs/Net/tests/NetTestSupport.h"
#include "Platform/System/DebugOutput.h"

using namespace Network;
using QvNetTest::cRecordingListener;
using QvNetTest::WaitUntil;

namespace
{
// A socket thread whose start and handlers the test decides.
class cTestThread final : public cNetThread
{
public:
    explicit cTestThread(INetListener* owner) : cNetThread(owner) {}
    // Stops here and not only in the base class, because the running thread uses the overrides and
    // members of this class, which are gone once this destructor is done.
    ~cTestThread() override { Stop(); }

    int32_t GetSocketType() override { return Platform::Net::kDatagram; }
    void OnStart() override
    {
        if (FailStart)
            ThrowSocketError(10048, nullptr);
        for (int i = 0; i < SocketsAtStart; ++i)
        {
            // Port 0 lets the system pick a free port for each socket, so that many can be open at
            // once.
            const cAddress loopback = Platform::Net::MakeAddress(Platform::Net::MakeIPv4(127, 0, 0, 1), 0);
            Sockets.push_back(AddSocket(&loopback));
        }
    }
    void OnSignal(Platform::Net::NetEvent* event) override
    {
        ++Signals;
        if (ThrowOnSignal)
        {
            // The throw skips the base handler, so the event is reset first. Left set, it could
            // bring the thread back here without a new Wake and spoil the count.
            event->Reset();
            ThrowSocketError(10050, nullptr);
        }
        cNetThread::OnSignal(event);
    }

    bool FailStart = false;
    bool ThrowOnSignal = false;
    int SocketsAtStart = 0;
    std::atomic<int> Signals{0};
    std::vector<ISocket*> Sockets;

    // To be called after Stop, when the thread no longer waits on the sockets. The destructor does
    // not do this, so a test that opens sockets must.
    void CloseSockets()
    {
        for (ISocket* socket : Sockets)
        {
            socket->Close();
            delete socket;
        }
        Sockets.clear();
    }
};
} // namespace

TEST(NetThread, StartsRunsTicksWhileIdleAndStopsTwice)
{
    cRecordingListener owner;
    cTestThread thread(&owner);
    EXPECT_EQ(thread.GetState(), cNetThread::kCreated);
    thread.Start();
    EXPECT_EQ(thread.GetState(), cNetThread::kRunning);
    // About one tick per 50 ms with nothing else to do.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil([&] { return owner.Ticks.load() >= 4; }));
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // The first of the four ticks may come right away, so only three intervals are certain. 45 ms
    // for each leaves some room below 50, which asks for at least 135 ms.
    EXPECT_GE(elapsed.count(), 3 * 45);
    thread.Stop();
    EXPECT_EQ(thread.GetState(), cNetThread::kStopped);
    const int32_t ticks = owner.Ticks.load();
    thread.Stop();
    EXPECT_EQ(thread.GetState(), cNetThread::kStopped);
    // Long enough for two more ticks if the thread were still running.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(owner.Ticks.load(), ticks) << "a stopped thread ticks no more";
}

TEST(NetThread, StopWakesTheThreadAtOnce)
{
    cRecordingListener owner;
    cTestThread thread(&owner);
    thread.Start();
    const auto start = std::chrono::steady_clock::now();
    thread.Stop();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(elapsed.count(), 1000);
}

TEST(NetThread, FailedStartThrowsNetworkErrorAndStopStillEndsTheThread)
{
    cRecordingListener owner;
    cTestThread thread(&owner);
    thread.FailStart = true;
    cNetworkException* caught = nullptr;
    try
    {
        thread.Start();
    }
    catch (cNetworkException* exception)
    {
        // Exceptions are thrown as pointers, so whoever catches one deletes it.
        caught = exception;
    }
    ASSERT_NE(caught, nullptr);
    EXPECT_NE(dynamic_cast<cNetworkError*>(caught), nullptr);
    // Start's own exception carries no cause; the code 10048 reaches the owner through OnError
    // instead.
    EXPECT_EQ(caught->Code, 0);
    EXPECT_EQ(caught->Message, nullptr);
    delete caught;
    {
        // The thread has not been stopped yet, so the list is read under the lock. The block frees
        // it before Stop, during which the thread might still call the listener.
        std::lock_guard<std::mutex> hold(owner.Lock);
        EXPECT_EQ(owner.ErrorCodes, std::vector<int32_t>{10048}) << "the owner hears the cause";
    }
    thread.Stop();
    EXPECT_EQ(thread.GetState(), cNetThread::kStopped);
}

TEST(NetThread, ErrorsGoToTheOwnerWhoseAnswerKeepsOrParksTheThread)
{
    for (const bool keepRunning : {true, false})
    {
        SCOPED_TRACE(keepRunning);
        cRecordingListener owner;
        owner.ContinueOnError = keepRunning;
        cTestThread thread(&owner);
        thread.ThrowOnSignal = true;
        thread.Start();
        thread.Wake();
        ASSERT_TRUE(WaitUntil([&] { return thread.Signals.load() >= 1; }));
        // Sent only after the first signal was counted, since two quick wakes could merge into
        // one.
        thread.Wake();
        if (keepRunning)
            EXPECT_TRUE(WaitUntil([&] { return thread.Signals.load() >= 2; }));
        else
        {
            // That nothing happens can only be shown by giving it time to happen.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_EQ(thread.Signals.load(), 1) << "a parked thread handles nothing more";
        }
        // Declared after the thread, so the lock is freed before the thread's destructor stops it.
        // Only the first entry is checked because a thread that keeps running records a second
        // error.
        std::lock_guard<std::mutex> hold(owner.Lock);
        EXPECT_EQ(owner.ErrorCodes.front(), 10050);
        EXPECT_EQ(owner.ErrorClients.front(), -1);
    }
}

TEST(NetThread, RefusesAWaitEntryBeyondItsTable)
{
    cRecordingListener owner;
    cTestThread thread(&owner);
    // Its own event and 99 sockets fill the table.
    thread.SocketsAtStart = cNetThread::kMaxWaitEntries - 1;
    thread.Start();
    EXPECT_EQ(thread.GetWaitEntryCount(), cNetThread::kMaxWaitEntries);
    thread.Stop();
    thread.CloseSockets();

    cTestThread full(&owner);
    // With the thread's own event this is one entry too many, so adding the last socket throws and
    // Start fails. The sockets added before it are in the list and still have to be closed.
    full.SocketsAtStart = cNetThread::kMaxWaitEntries;
    cNetworkException* caught = nullptr;
    try
    {
        full.Start();
    }
    catch (cNetworkException* exception)
    {
        caught = exception;
    }
    EXPECT_NE(caught, nullptr);
    delete caught;
    full.Stop();
    full.CloseSockets();
}

TEST(NetThread, StopWaitsForAnAnswerAndReportsALongWait)
{
    // An owner busy in its tick for longer than Stop waits for the answer.
    class cSlowOwner final : public cRecordingListener
    {
    public:
        void OnTick() override
        {
            // Replaces the recording OnTick, so it has to count for itself. Only the first tick is
            // slow.
            ++Ticks;
            if (Ticks.load() == 1)
            {
                InTick.store(true);
                std::this_thread::sleep_for(std::chrono::milliseconds(cNetThread::kStopAnswerMs + 200));
            }
        }
        std::atomic<bool> InTick{false};
    } owner;
    cTestThread thread(&owner);
    thread.Start();
    // Stop must be called while the tick is sleeping; earlier, the thread could answer in time and
    // no report would appear.
    ASSERT_TRUE(WaitUntil([&] { return owner.InTick.load(); }));
    QvNetTest::cDebugOutputCapture output;
    thread.Stop();
    EXPECT_EQ(thread.GetState(), cNetThread::kStopped);
    // The report comes after 1000 ms, but Stop keeps waiting until the tick of 1200 ms is over,
    // which is why the state is already kStopped.
    EXPECT_EQ(output.GetText(), "Network: a socket thread did not answer its stop request within 1000 ms\n");
    EXPECT_EQ(owner.Ticks.load(), 1) << "the thread ended its tick and then stopped";
}
