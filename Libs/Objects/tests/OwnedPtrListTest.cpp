#include "Libs/Objects/OwnedPtrList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct cTracked {
    explicit cTracked(std::vector<int>* log, int id) : Log(log), Id(id) {}
    virtual ~cTracked() { Log->push_back(Id); }
    std::vector<int>* Log;
    int Id;
};

struct cDerived : cTracked {
    using cTracked::cTracked;
    ~cDerived() override { Log->push_back(-Id); }
};

TEST(OwnedPtrList, DeletesOwnedElementsFirstToLast) {
    std::vector<int> log;
    {
        tOwnedPtrList<cTracked> list;
        EXPECT_EQ(list.UserValue, 0);
        EXPECT_EQ(list.Elements.GetCount(), 0);
        list.Elements.Add(new cTracked(&log, 1));
        list.Elements.Add(nullptr);
        list.Elements.Add(new cDerived(&log, 2));
        list.Elements.Add(new cTracked(&log, 3));
    }
    EXPECT_EQ(log, (std::vector<int>{1, -2, 2, 3}));  // through the virtual destructor
}

}  // namespace
