#include <gtest/gtest.h>

#include "Libs/Objects/ClassRegistry.h"
#include "Source/Game/Controllers/Controller.h"
#include "Source/Game/Controllers/tests/ClassTable.h"

using namespace ControllersTest;

namespace
{
class cCountingController : public cController
{
public:
    void OnStart() override { ++FirstStarts; }
    void Start() override
    {
        cController::Start();
        BindToOwner();
        ++Starts;
    }
    void BindToOwner() override { ++Binds; }

    int FirstStarts = 0;
    int Starts = 0;
    int Binds = 0;
};
} // namespace

TEST(Controller, ClassesAreTheBaseOfControllersAndTheirTemplates)
{
    ExpectClassRow({"cControllerBase", "cComponentBase", true, {}});
    ExpectClassRow({"cController", "cComponent", false, {}});
}

TEST(Controller, FirstStartRunsOnceWhileTheControllersOwnStartRunsOnEveryActivation)
{
    cCountingController controller;
    controller.Start();
    controller.Stop();
    controller.Start();
    EXPECT_EQ(controller.FirstStarts, 1);
    EXPECT_EQ(controller.Starts, 2);
    EXPECT_EQ(controller.Binds, 2);
    EXPECT_TRUE(controller.GetStarted());
}

TEST(Controller, ResetClearsTheUserWord)
{
    cCountingController controller;
    EXPECT_EQ(controller.GetUserData(), 0u);
    controller.SetUserData(0xDEADBEEFu);
    EXPECT_EQ(controller.GetUserData(), 0xDEADBEEFu);
    controller.Reset();
    EXPECT_EQ(controller.GetUserData(), 0u);
}
