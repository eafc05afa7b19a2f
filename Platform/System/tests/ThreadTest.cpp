/*
 * Exercises starting and joining a thread, manual-reset events and the recursive mutex. Thread
 * bodies get their state as a void pointer to a local of the test, so the thread is joined before
 * that local goes out of scope or its result is read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <utility>

#include "Platform/System/Thread.h"

using namespace Platform;

TEST(PlatformThread, RunsItsBodyAndJoins)
{
    std::atomic<int> runs{0};
    Thread thread;
    ASSERT_TRUE(thread.Start([](void* counter) { ++*static_cast<std::atomic<int>*>(counter); }, &runs));
    EXPECT_FALSE(thread.Start([](void*) {}, nullptr)) << "one body per thread";
    thread.Join();
    thread.Join();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_FALSE(thread.IsStarted());
}

TEST(PlatformThread, ManualResetEventsStaySetAndWaitsTimeOut)
{
    ManualResetEvent first;
    ManualResetEvent second;
    EXPECT_FALSE(first.Wait(0));
    EXPECT_FALSE(first.Wait(20));
    ManualResetEvent* both[2] = {&first, &second};
    // A timeout answers -1; otherwise the answer is the index of a set event, 1 for second further
    // down.
    EXPECT_EQ(WaitForAnyEvent(both, 2, 10), -1);

    Thread setter;
    setter.Start([](void* event) { static_cast<ManualResetEvent*>(event)->Set(); }, &second);
    EXPECT_EQ(WaitForAnyEvent(both, 2, kWaitForever), 1);
    setter.Join();
    EXPECT_TRUE(second.Wait(0)) << "a manual-reset event stays set after a wait";
    second.Reset();
    EXPECT_FALSE(second.IsSet());
}

TEST(PlatformThread, RecursiveMutexIsTakenAgainByItsHolderOnly)
{
    RecursiveMutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    std::atomic<bool> other{true};
    std::pair<RecursiveMutex*, std::atomic<bool>*> argumentPair(&mutex, &other);
    Thread thread;
    thread.Start(
        [](void* argument) {
            auto* pair = static_cast<std::pair<RecursiveMutex*, std::atomic<bool>*>*>(argument);
            // The other thread's TryLock must fail while this one holds the mutex. The flag starts
            // as true, so reading false also proves that the body ran.
            pair->second->store(pair->first->TryLock());
        },
        &argumentPair);
    thread.Join();
    EXPECT_FALSE(other.load());
    mutex.Unlock();
    mutex.Unlock();
}
