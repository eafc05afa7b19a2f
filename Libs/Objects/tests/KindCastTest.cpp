#include <gtest/gtest.h>

#include "Libs/Objects/KindCast.h"
#include "Libs/Objects/Object.h"

namespace
{
// A tree of the test's own: a root with two branches, one of them two levels deep, and a class made in
// code that declares no descriptor of its own.
class cKindRoot : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cKindRoot)
};

class cKindLeft : public cKindRoot
{
public:
    QV_DECLARE_DESCRIPTOR(cKindLeft)
};

class cKindLeftLeaf : public cKindLeft
{
public:
    QV_DECLARE_DESCRIPTOR(cKindLeftLeaf)
};

class cKindRight : public cKindRoot
{
public:
    QV_DECLARE_DESCRIPTOR(cKindRight)
};

class cKindUnreflected : public cKindLeftLeaf
{
};
} // namespace

QV_DEFINE_DESCRIPTOR(cKindRoot, cObject, Creatable)
QV_DEFINE_DESCRIPTOR(cKindLeft, cKindRoot, Creatable)
QV_DEFINE_DESCRIPTOR(cKindLeftLeaf, cKindLeft, Creatable)
QV_DEFINE_DESCRIPTOR(cKindRight, cKindRoot, Creatable)

namespace
{
TEST(KindCast, AnswersAsTheRunTimeCastDoesForEveryPairOfTheTree)
{
    cKindRoot root;
    cKindLeft left;
    cKindLeftLeaf leaf;
    cKindRight right;
    cKindUnreflected unreflected;
    cObject* objects[] = {&root, &left, &leaf, &right, &unreflected, nullptr};
    for (cObject* object : objects) {
        EXPECT_EQ(KindCast<cKindRoot>(object), dynamic_cast<cKindRoot*>(object));
        EXPECT_EQ(KindCast<cKindLeft>(object), dynamic_cast<cKindLeft*>(object));
        EXPECT_EQ(KindCast<cKindLeftLeaf>(object), dynamic_cast<cKindLeftLeaf*>(object));
        EXPECT_EQ(KindCast<cKindRight>(object), dynamic_cast<cKindRight*>(object));
        EXPECT_EQ(KindCast<cObject>(object), object);
    }
    const cObject* constant = &leaf;
    EXPECT_EQ(KindCast<const cKindLeft>(constant), &leaf);
    EXPECT_EQ(KindCast<const cKindRight>(constant), nullptr);
    // A class without a descriptor of its own is asked the run-time way.
    static_assert(!cOwnDescriptorClass<cKindUnreflected> && cOwnDescriptorClass<cKindLeftLeaf>);
    EXPECT_EQ(KindOrDynamicCast<cKindUnreflected>(objects[2]), nullptr);
    EXPECT_EQ(KindOrDynamicCast<cKindUnreflected>(objects[4]), &unreflected);
}
} // namespace
