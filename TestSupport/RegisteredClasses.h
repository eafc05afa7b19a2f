// A test program gives the classes of its libraries their fixed ids before any test runs, as the program
// does before anything else: it names the libraries' registration lists in library order. The lists run again
// as each test starts, so that every test finds what they register, as a fresh program would.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace QvTest
{
using tRegistrationList = void (*)();

inline ::testing::Environment* RegisterClassListsBeforeTests(std::initializer_list<tRegistrationList> lists)
{
    class cRegisteredClasses : public ::testing::Environment
    {
      public:
        explicit cRegisteredClasses(std::initializer_list<tRegistrationList> lists) : Lists(lists) {}
        void SetUp() override { RunLists(Lists); }

        static void RunLists(const std::vector<tRegistrationList>& lists)
        {
            for (const tRegistrationList list : lists)
                list();
        }

      private:
        std::vector<tRegistrationList> Lists;
    };
    // The exit list run after each test takes what the lists made besides the class ids (the settings they
    // register, with the store that held them); a program would have them from its start, so every test gets
    // them again before it begins. The lists may run any number of times.
    class cListsAtTestStart : public ::testing::EmptyTestEventListener
    {
      public:
        explicit cListsAtTestStart(std::initializer_list<tRegistrationList> lists) : Lists(lists) {}
        void OnTestStart(const ::testing::TestInfo&) override { cRegisteredClasses::RunLists(Lists); }

      private:
        std::vector<tRegistrationList> Lists;
    };
    ::testing::UnitTest::GetInstance()->listeners().Append(new cListsAtTestStart(lists));
    return ::testing::AddGlobalTestEnvironment(new cRegisteredClasses(lists));
}
} // namespace QvTest
