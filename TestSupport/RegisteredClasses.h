// A test program gives the classes of its libraries their fixed ids before any test runs, as the program
// does before anything else: it names the libraries' registration lists in library order.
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
        void SetUp() override
        {
            for (const tRegistrationList list : Lists)
                list();
        }

      private:
        std::vector<tRegistrationList> Lists;
    };
    return ::testing::AddGlobalTestEnvironment(new cRegisteredClasses(lists));
}
} // namespace QvTest
