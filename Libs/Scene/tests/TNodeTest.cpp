/*
 * Checks the scene node tree: cached transforms, group lists, visibility, animation requests,
 * extensions, copying and view distance. A change to a node's matrix or parent has to invalidate
 * what is cached below it, and later reads compute the values again. Rendering walks the tree from
 * the top, tests boxes once per view and passes the answers between groups and members. The
 * renderer's view counter tags such answers, so tests call BeginView whenever they need fresh
 * ones. Extensions run during the walk even when their node is not drawn, and the tests count this
 * with an extension of their own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/Viewport.h"
#include "Libs/Scene/tests/SceneGraphTest.h"

namespace SceneTest
{
namespace
{
// An extension that counts its calls and takes the flags it is told to set on attach.
class cCountingExtension : public cTExtension
{
public:
    // The descriptor lets the tests find, update and remove this extension by class.
    QV_DECLARE_DESCRIPTOR(cCountingExtension)
    void Update() override { ++m_Updates; }
    // The flags are set here because they decide, on attaching, whether the node also puts the
    // extension in its per-frame list.
    void OnAttach() override
    {
        ++m_Attaches;
        m_Flags |= m_FlagsOnAttach;
    }
    void OnDetach() override { ++m_Detaches; }

    // Set this before AddExtension; OnAttach reads it, so a later change has no effect on an
    // extension already attached.
    uint32_t m_FlagsOnAttach = 0;
    int m_Updates = 0;
    int m_Attaches = 0;
    int m_Detaches = 0;
};
QV_DEFINE_DESCRIPTOR(cCountingExtension, cTExtension, NotCreatable)

using NodeTest = SceneGraphTest;

TEST_F(NodeTest, WorldMatricesAreCachedUntilInvalidatedAndNoInheritIgnoresTheParent)
{
    tRefPtr<cTNode> root = MakeNamed<cTNode>("root");
    tRefPtr<cTNode> child = MakeNamed<cTNode>("child");
    tRefPtr<cTNode> fixed = MakeNamed<cTNode>("fixed");
    root->AddChild(child);
    root->AddChild(fixed);
    child->SetLocalMatrix(Translation(1.0f, 0.0f, 0.0f));
    fixed->SetLocalMatrix(Translation(0.0f, 0.0f, 7.0f));
    // Adds the bit to the flags already there, since SetNodeFlags replaces the whole value.
    fixed->SetNodeFlags(fixed->GetNodeFlags() | kNodeNoInherit);
    root->SetLocalMatrix(Translation(0.0f, 10.0f, 0.0f));
    // The root moved after the child did, and the child's world still combines both: (1, 0, 0)
    // under (0, 10, 0) gives (1, 10, 0).
    ExpectMatrixNear(child->GetWorldMatrix(), Translation(1.0f, 10.0f, 0.0f));

    // Written in place without invalidation: the cache stands.
    root->GetLocalMatrixForWriting() = Translation(0.0f, 20.0f, 0.0f);
    // Whoever writes through GetLocalMatrixForWriting has to call InvalidateTransforms, or the
    // nodes below keep returning the old world.
    ExpectMatrixNear(child->GetWorldMatrix(), Translation(1.0f, 10.0f, 0.0f));
    root->InvalidateTransforms();
    // Invalidating the root clears the bits on the child too, before anything is read again.
    EXPECT_EQ(child->GetNodeFlags() & kNodeCachesValid, 0u);
    ExpectMatrixNear(child->GetWorldMatrix(), Translation(1.0f, 20.0f, 0.0f));
    // The node that does not inherit ignores both positions of the root.
    ExpectMatrixNear(fixed->GetWorldMatrix(), Translation(0.0f, 0.0f, 7.0f));
}

// Provides a small tree whose translations differ from node to node, so that a matrix left out or
// applied twice shows up in the sum.
class NodeTransformTest : public SceneGraphTest
{
protected:
    // root -> a -> b -> c and root -> d, each moved by a translation of its own; c does not inherit.
    struct tMovedTree
    {
        tRefPtr<cTNode> root = MakeNamed<cTNode>("root");
        tRefPtr<cTNode> a = MakeNamed<cTNode>("a");
        tRefPtr<cTNode> b = MakeNamed<cTNode>("b");
        tRefPtr<cTNode> c = MakeNamed<cTNode>("c");
        tRefPtr<cTNode> d = MakeNamed<cTNode>("d");

        tMovedTree()
        {
            root->AddChild(a);
            a->AddChild(b);
            b->AddChild(c);
            root->AddChild(d);
            root->SetLocalMatrix(Translation(0.0f, 10.0f, 0.0f));
            a->SetLocalMatrix(Translation(1.0f, 0.0f, 0.0f));
            b->SetLocalMatrix(Translation(0.0f, 2.0f, 0.0f));
            c->SetLocalMatrix(Translation(0.0f, 0.0f, 3.0f));
            // c sits below b but takes nothing from above: its world is (0, 0, 3) whatever the
            // others do.
            c->SetNodeFlags(c->GetNodeFlags() | kNodeNoInherit);
            d->SetLocalMatrix(Translation(100.0f, 0.0f, 0.0f));
        }
        // Fills the caches from the root down, so that the steps that follow act on nodes that
        // have already been read.
        void ReadAll()
        {
            for (cTNode* node : {root.Get(), a.Get(), b.Get(), c.Get(), d.Get()})
                node->GetInverseWorldMatrix();
        }
    };
};

// The world matrix made from the local ones, without any cache.
tMatrix4 WorldFromLocals(cTNode& node)
{
    // A root and a node that does not inherit both end the recursion.
    if (node.GetParent() == nullptr || (node.GetNodeFlags() & kNodeNoInherit) != 0)
        return node.GetLocalMatrix();
    // The parent's world goes on the left. For b in the untouched tree this gives (0, 10, 0), (1,
    // 0, 0) and (0, 2, 0) combined: (1, 12, 0).
    return tMatrix4::Multiply(WorldFromLocals(*node.GetParent()), node.GetLocalMatrix());
}

// Every way a cache is filled, changed or moved, with reads in between: the matrices read afterwards are
// those the local matrices make.
TEST_F(NodeTransformTest, EveryNodeReadsTheWorldItsLocalMatricesMakeWhateverChangedAboveSinceItsLastRead)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. The second
        // argument receives a node that a case makes itself, so it outlives the steps and is
        // checked with the rest.
        void (*steps)(tMovedTree& tree, tRefPtr<cTNode>& extra);
    };
    const Case cases[] = {
        {"the root moved after every node was read",
         [](tMovedTree& t, tRefPtr<cTNode>&) {
             // The basic case: every cache is filled, so the move has to reach the bottom of the
             // tree.
             t.ReadAll();
             t.root->SetLocalMatrix(Translation(0.0f, 20.0f, 0.0f));
         }},
        {"the root moved twice, the bottom read in between",
         [](tMovedTree& t, tRefPtr<cTNode>&) {
             t.b->GetWorldMatrix();
             t.root->SetLocalMatrix(Translation(0.0f, 20.0f, 0.0f));
             // This read makes b's cache valid again between the two moves. The second move must
             // clear it once more, so that b ends at (1, 32, 0).
             t.b->GetWorldMatrix();
             t.root->SetLocalMatrix(Translation(0.0f, 30.0f, 0.0f));
         }},
        {"a middle node moved, then the root written in place and invalidated",
         [](tMovedTree& t, tRefPtr<cTNode>&) {
             // Ends with b at (5, 42, 0). The second call to InvalidateTransforms meets caches
             // that are already invalid and must do no harm.
             t.ReadAll();
             t.a->SetLocalMatrix(Translation(5.0f, 0.0f, 0.0f));
             t.root->GetLocalMatrixForWriting() = Translation(0.0f, 40.0f, 0.0f);
             t.root->InvalidateTransforms();
             t.root->InvalidateTransforms();
         }},
        {"a node that does not inherit written in place, an ancestor invalidated",
         [](tMovedTree& t, tRefPtr<cTNode>&) {
             t.ReadAll();
             // c is not invalidated itself. The call on a has to pass through to c although c does
             // not inherit, or c would keep its old z of 3 instead of 9.
             t.c->GetLocalMatrixForWriting() = Translation(0.0f, 0.0f, 9.0f);
             t.a->InvalidateTransforms();
         }},
        {"a branch reparented under another",
         [](tMovedTree& t, tRefPtr<cTNode>&) {
             t.ReadAll();
             // AddChild takes b away from a first. Under d its world changes from (1, 12, 0) to
             // (100, 12, 0), so reparenting must invalidate too.
             t.d->AddChild(t.b);
         }},
        {"a branch reparented under a node moved and not read since",
         [](tMovedTree& t, tRefPtr<cTNode>&) {
             t.ReadAll();
             // d's cache is already invalid when b arrives with a valid one. b must still be
             // invalidated and end at (50, 12, 0).
             t.d->SetLocalMatrix(Translation(50.0f, 0.0f, 0.0f));
             t.d->AddChild(t.b);
         }},
        {"a node read alone, then attached",
         [](tMovedTree& t, tRefPtr<cTNode>& extra) {
             extra = MakeNamed<cTNode>("extra");
             extra->SetLocalMatrix(Translation(0.0f, 0.0f, 7.0f));
             // Read without a parent, the node caches (0, 0, 7). Once attached under b it has to
             // give (1, 12, 7).
             extra->GetWorldMatrix();
             t.ReadAll();
             t.b->AddChild(extra);
         }},
        {"a branch detached while the node above was moved and not read",
         [](tMovedTree& t, tRefPtr<cTNode>&) {
             t.ReadAll();
             // The move leaves the caches below invalid. Detached after that, b is a root of its
             // own and its world is just its local (0, 2, 0).
             t.root->SetLocalMatrix(Translation(0.0f, 20.0f, 0.0f));
             t.a->RemoveChild(t.b);
         }},
        {"the parent of a kept branch died after it was moved",
         [](tMovedTree& t, tRefPtr<cTNode>&) {
             t.ReadAll();
             t.root->RemoveChild(t.a);
             // With the root's reference gone, this drops the last one and a dies. The tree still
             // holds b, which must be left without a parent and must not reach for the dead node.
             t.a = nullptr;
         }},
        {"cache bits set by hand, then the root moved",
         [](tMovedTree& t, tRefPtr<cTNode>&) {
             // Nothing in this tree has been read yet, so a is invalid while b is about to be
             // marked valid by hand. An invalidation that stopped at nodes already invalid would
             // never get past a to b.
             t.root->SetLocalMatrix(Translation(0.0f, 20.0f, 0.0f));
             t.b->SetNodeFlags(kNodeCachesValid);
             EXPECT_EQ(t.b->GetNodeFlags() & kNodeCachesValid, kNodeCachesValid);
             t.root->SetLocalMatrix(Translation(0.0f, 30.0f, 0.0f));
         }},
        {"a clone of a node whose parent moved since it was read",
         [](tMovedTree& t, tRefPtr<cTNode>& extra) {
             t.ReadAll();
             t.root->SetLocalMatrix(Translation(0.0f, 20.0f, 0.0f));
             // The temporary reference returned by Clone lasts until the end of the statement,
             // long enough for extra to take its own count.
             extra = dynamic_cast<cTNode*>(t.b->Clone().Get());
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from a new tree, so no step sees the caches of another.
        tMovedTree tree;
        tRefPtr<cTNode> extra;
        c.steps(tree, extra);
        for (cTNode* node : {tree.root.Get(), tree.a.Get(), tree.b.Get(), tree.c.Get(), tree.d.Get(), extra.Get()})
        {
            // extra is null in the cases that make no node, and a is null after the case in which
            // it dies.
            if (node == nullptr)
                continue;
            SCOPED_TRACE(node->GetName().GetText());
            // Worked out from the local matrices on the spot, so a stale cache cannot hide in the
            // expected value.
            const tMatrix4 expected = WorldFromLocals(*node);
            ExpectMatrixNear(node->GetWorldMatrix(), expected);
            // Checks the cached inverse against the expected world rather than the cached one, so
            // that two caches that are stale together still fail.
            ExpectMatrixNear(tMatrix4::Multiply(node->GetInverseWorldMatrix(), expected), tMatrix4::Identity);
        }
    }
}

// The view distance is a cache of the transforms too.
TEST_F(NodeTransformTest, AViewDistanceIsRecomputedAfterAnyAncestorMoved)
{
    tMovedTree tree;
    // The first read stores a distance with the current view's tag. No view has begun, so that tag
    // is 0.
    tree.c->GetViewDistance();
    EXPECT_EQ(tree.c->GetViewDistanceTag(), 0);
    tree.root->GetLocalMatrixForWriting() = Translation(0.0f, 0.0f, 1.0f);
    tree.root->InvalidateTransforms();
    // The tag -1 matches no view, which forces the next read to compute the distance again. This
    // reaches c from the root although c does not inherit.
    EXPECT_EQ(tree.c->GetViewDistanceTag(), -1);
    EXPECT_EQ(tree.c->GetNodeFlags() & kNodeCachesValid, 0u);
}

TEST_F(NodeTest, InverseWorldMatrixUndoesScaledAndShearedWorlds)
{
    tRefPtr<cTNode> parent = MakeNamed<cTNode>("parent");
    tRefPtr<cTNode> child = MakeNamed<cTNode>("child");
    parent->AddChild(child);
    // A non-uniform scale alone, and under it a rotated child: its world axes are no longer
    // perpendicular, which the axis-by-axis inversion cannot undo.
    parent->SetLocalMatrix(tMatrix4::FromTranslationRotationScale(tVec3(3.0f, -2.0f, 1.0f), tQuat::Identity,
                                                                  tVec3(2.0f, 0.5f, 4.0f)));
    child->SetLocalMatrix(tMatrix4::FromTranslationRotationScale(
        tVec3(1.0f, 1.0f, 0.0f), tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, 0.7f), tVec3::One));
    for (cTNode* node : {parent.Get(), child.Get()})
    {
        const tMatrix4 product = tMatrix4::Multiply(node->GetInverseWorldMatrix(), node->GetWorldMatrix());
        ExpectMatrixNear(product, tMatrix4::Identity);
    }
    const tVec3 point(0.3f, -1.2f, 2.5f);
    // Takes a point to world space and back. It must return to where it started, within float
    // error.
    const tVec3 back = child->GetInverseWorldMatrix().TransformPoint(child->GetWorldMatrix().TransformPoint(point));
    EXPECT_NEAR(back.x, point.x, 1e-4f);
    EXPECT_NEAR(back.y, point.y, 1e-4f);
    EXPECT_NEAR(back.z, point.z, 1e-4f);
}

// A group keeps flat lists of what lies below it, down to and including the next group. What lies
// inside that group is listed there and not in the outer one.
TEST_F(NodeTest, GroupsListTheirRangeButNotTheInsideOfNestedGroups)
{
    tRefPtr<cTGroup> outer = MakeNamed<cTGroup>("outer");
    tRefPtr<cTNode> holder = MakeNamed<cTNode>("holder");
    outer->AddChild(holder);
    tRefPtr<cTGroup> inner = MakeNamed<cTGroup>("inner");
    tRefPtr<cTNode> innerNode = MakeNamed<cTNode>("innerNode");
    tRefPtr<cTModel> innerModel = MakeBoxedModel("innerModel");
    inner->AddChild(innerNode);
    innerNode->AddChild(innerModel);
    // innerNode and innerModel. The model counts although it is not a direct child.
    ASSERT_EQ(inner->GetMembers().GetCount(), 2);
    ASSERT_EQ(inner->GetModels().GetCount(), 1);

    holder->AddChild(inner);
    ASSERT_EQ(outer->GetMembers().GetCount(), 2); // holder and inner
    // inner is listed as a member and as a group, even though it hangs under holder and not
    // directly under outer.
    EXPECT_EQ(outer->GetMembers()[1].Get(), inner.Get());
    ASSERT_EQ(outer->GetGroups().GetCount(), 1);
    EXPECT_EQ(outer->GetGroups()[0].Get(), inner.Get());
    // The model belongs to inner, so outer does not list it. Code that wants every model has to go
    // down through the groups.
    EXPECT_EQ(outer->GetModels().GetCount(), 0);
    EXPECT_EQ(inner->GetOwnerGroup(), outer.Get());
    EXPECT_EQ(innerModel->GetOwnerGroup(), inner.Get());

    holder->RemoveChild(inner);
    // Taking inner off holder also updates the group further up, which leaves holder as its sole
    // member.
    EXPECT_EQ(outer->GetMembers().GetCount(), 1);
    EXPECT_EQ(outer->GetGroups().GetCount(), 0);
    EXPECT_EQ(inner->GetOwnerGroup(), nullptr);
    EXPECT_EQ(inner->GetParent(), nullptr);

    // Moving a node to another parent takes it out of the old one first; a node cannot go under itself.
    tRefPtr<cTNode> other = MakeNamed<cTNode>("other");
    other->AddChild(holder);
    EXPECT_EQ(outer->GetChildren().GetCount(), 0);
    EXPECT_EQ(outer->GetMembers().GetCount(), 0);
    // holder is already below other, so this would close a loop. The call is refused without an
    // error and the tree stays as it was.
    holder->AddChild(other);
    EXPECT_EQ(holder->GetChildren().GetCount(), 0);
}

// Follows one answer up and down the tree: a group can settle its members' visibility, and members
// can report theirs back to the group.
TEST_F(NodeTest, GroupVisibilityTestFollowsItsMembers)
{
    tRefPtr<cTGroup> group = MakeNamed<cTGroup>("group");
    tRefPtr<cTModel> first = MakeBoxedModel("first");
    tRefPtr<cTModel> second = MakeBoxedModel("second");
    group->AddChild(first);
    group->AddChild(second);
    // The group's box is not kept up to date by AddChild alone, so it is computed before the first
    // render.
    group->UpdateBoundingBox();
    m_Render.ClearCalls();

    // Outside the view: one test for the group, nothing below it drawn.
    m_Render.m_BoxVisibility = 0;
    m_Render.BeginView(nullptr);
    group->Render(0);
    EXPECT_THAT(m_Render.GetCallNames(), ::testing::ElementsAre("BeginView", "IsBoxVisible"));
    // The test is made with the group's own box, so one miss saves the tests of both models.
    EXPECT_EQ(m_Render.GetCalls()[1].target, group->GetLocalBoundingBox());

    // Inside: the group's own answer lets the models skip their tests.
    m_Render.m_BoxVisibility = kVisibleInView;
    m_Render.ClearCalls();
    m_Render.BeginView(nullptr);
    group->Render(0);
    EXPECT_EQ(CountCalls("IsBoxVisible"), 1);
    EXPECT_TRUE(Submitted(first.Get()));
    EXPECT_TRUE(Submitted(second.Get()));
    // Cached for the view; the members that took it mark it as decided from below.
    EXPECT_EQ(group->GetVisibility(), kVisibleInView | kVisibilityFromBelow);
    // Asking for the visibility just now added no test, so the answer came from the one stored for
    // this view.
    EXPECT_EQ(CountCalls("IsBoxVisible"), 1);

    // One model and one group below: never culled by its own box.
    tRefPtr<cTGroup> small = MakeNamed<cTGroup>("small");
    tRefPtr<cTModel> only = MakeBoxedModel("only");
    tRefPtr<cTGroup> nested = MakeNamed<cTGroup>("nested");
    small->AddChild(only);
    small->AddChild(nested);
    small->UpdateBoundingBox();
    m_Render.m_BoxVisibility = 0;
    m_Render.ClearCalls();
    m_Render.BeginView(nullptr);
    small->Render(0);
    ASSERT_EQ(CountCalls("IsBoxVisible"), 1); // the model's own test
    // The second call is the model's test. The group made none, since its box would have saved
    // nothing over the single model's.
    EXPECT_EQ(m_Render.GetCalls()[1].target, only->GetLocalBoundingBox());
    // An invisible member marks a group invisible only when nothing decided it for this view.
    EXPECT_EQ(small->GetVisibilityTag(), m_Render.GetViewCounter());
    // The model's miss left the group marked as not visible for this view.
    EXPECT_EQ(small->GetVisibilityValue(), 0u);
    // A visible member overrides that mark, and the invisible one set next cannot take it back.
    nested->SetVisibility(kVisibleInView);
    only->SetVisibility(0);
    EXPECT_EQ(small->GetVisibilityValue(), kVisibleInView | kVisibilityFromBelow);

    // A group without a box counts as visible, untested.
    tRefPtr<cTGroup> unboxed = MakeNamed<cTGroup>("unboxed");
    EXPECT_EQ(unboxed->GetVisibility(), kVisibleUntested);
}

TEST_F(NodeTest, BoundingBoxLeavesOutHiddenModelsAndFollowsTheWorld)
{
    tRefPtr<cTGroup> group = MakeNamed<cTGroup>("group");
    tRefPtr<cTModel> model = MakeBoxedModel("model");
    model->SetLocalMatrix(Translation(5.0f, 0.0f, 0.0f));
    group->AddChild(model);
    group->SetModelFlags(kModelHidden);
    group->UpdateBoundingBox();
    ASSERT_NE(group->GetLocalBoundingBox(), nullptr);
    // A box object exists but is marked as not valid, because nothing went into it. Check the flag
    // before using the corners.
    EXPECT_EQ(group->GetLocalBoundingBox()->valid, 0);

    group->ClearModelFlags(kModelHidden);
    group->UpdateBoundingBox();
    const tBoundingBox* local = group->GetLocalBoundingBox();
    // The box from -1 to 1 moved by 5 along x runs from 4 to 6.
    EXPECT_EQ(local->min, tVec3(4.0f, -1.0f, -1.0f));
    EXPECT_EQ(local->max, tVec3(6.0f, 1.0f, 1.0f));
    EXPECT_EQ(local->centre, tVec3(5.0f, 0.0f, 0.0f));

    group->SetLocalMatrix(Translation(0.0f, 0.0f, 10.0f));
    const tBoundingBox* world = group->GetWorldBoundingBox();
    ASSERT_NE(world, nullptr);
    // The world box follows the group's move without another UpdateBoundingBox: (5, 0, 0) plus (0,
    // 0, 10).
    EXPECT_EQ(world->centre, tVec3(5.0f, 0.0f, 10.0f));
    // The radius reaches from the centre to a corner. With half extents of 1 on each axis that is
    // the square root of 3.
    EXPECT_NEAR(world->radius, std::sqrt(3.0f), 1e-5f);
}

TEST_F(NodeTest, QueueKeepsTheLatestRequestsAndModelsOutOfViewStillMoveTheirPoses)
{
    tRefPtr<cTModel> model = MakeBoxedModel("model");
    tRefPtr<cCountingExtension> onQueue = new cCountingExtension();
    onQueue->m_FlagsOnAttach = kExtensionUpdateOnQueue;
    tRefPtr<cCountingExtension> everyFrame = new cCountingExtension();
    everyFrame->m_FlagsOnAttach = kExtensionEveryFrame;
    model->AddExtension(onQueue);
    model->AddExtension(everyFrame);
    // Both extensions are attached, but only the one flagged for every frame is in the frame list.
    EXPECT_EQ(model->GetFrameExtensions().GetCount(), 1);

    for (int i = 0; i < 25; ++i)
        model->QueueAnimationRequest(0, i, 0.0f, 1.0f, 0);
    // The queue holds four requests and drops the oldest. Of tracks 0 to 24, those from 21 to 24
    // remain.
    ASSERT_EQ(model->GetQueuedRequests().GetCount(), 4);
    EXPECT_EQ(model->GetQueuedRequests()[0].trackIndex, 21);
    model->QueueAnimationRequest(0, 99, 0.0f, 1.0f, cTNode::kQueueAndUpdate);
    // The update flag runs the extensions that asked for it at once. The per-frame one waits for
    // the render walk.
    EXPECT_EQ(onQueue->m_Updates, 1);
    EXPECT_EQ(everyFrame->m_Updates, 0);
    model->QueueAnimationRequest(0, 0, 0.0f, 0.0f, cTNode::kQueueClear);
    // Clearing empties the queue and does not leave the request that carried the flag behind.
    EXPECT_EQ(model->GetQueuedRequests().GetCount(), 0);

    // Out of view: not drawn, yet its frame extensions run as in view, so that what the game reads of
    // its pose does not depend on the camera; children are still rendered and submitted.
    tRefPtr<cTModel> child = MakeBoxedModel("child");
    // Keeps the child drawn whatever its box test says, so its submission shows that the walk went
    // on below the model.
    child->SetRenderFlags(kModelAlwaysVisible);
    model->AddChild(child);
    model->QueueAnimationRequest(0, 1, 0.0f, 1.0f, 0);
    m_Render.m_BoxVisibility = 0;
    m_Render.BeginView(nullptr);
    model->Render(0);
    // One update for the walk, although the model's box was reported out of view.
    EXPECT_EQ(everyFrame->m_Updates, 1);
    EXPECT_FALSE(Submitted(model.Get()));
    EXPECT_TRUE(Submitted(child.Get()));

    m_Render.m_BoxVisibility = kVisibleInView;
    m_Render.BeginView(nullptr);
    model->Render(0);
    EXPECT_EQ(everyFrame->m_Updates, 2);
    EXPECT_TRUE(Submitted(model.Get()));

    // A whole group out of view: one test, nothing below drawn (not even what is always visible), every
    // frame extension below run.
    tRefPtr<cTGroup> group = MakeNamed<cTGroup>("group");
    group->AddChild(model);
    // A second model in the group, so that the group is tested by its own box; a lone model would
    // be tested by itself.
    group->AddChild(MakeBoxedModel("beside"));
    group->UpdateBoundingBox();
    m_Render.m_BoxVisibility = 0;
    m_Render.ClearCalls();
    m_Render.BeginView(nullptr);
    group->Render(0);
    EXPECT_EQ(CountCalls("IsBoxVisible"), 1);
    // Holds for the always visible child as well, since the group's miss ends the drawing for
    // everything under it.
    EXPECT_EQ(CountCalls("SubmitModel"), 0);
    // The frame extensions still run below a group that is out of view: this is the third walk and
    // the third update.
    EXPECT_EQ(everyFrame->m_Updates, 3);
}

// A unit under one player's fog is hidden on that copy only: drawn by nobody there, it must still take
// the poses the others' copies give it, whichever node above it is hidden, in the walk and between walks.
TEST_F(NodeTest, HiddenNodesAreNotDrawnButMoveTheirPosesAsShownOnes)
{
    enum class eHidden { Model, Group, Node };
    for (const eHidden hidden : {eHidden::Model, eHidden::Group, eHidden::Node}) {
        SCOPED_TRACE(int(hidden));
        tRefPtr<cTModel> model = MakeBoxedModel("body");
        // With this flag and a visible box below, hiding is the one thing left that can keep the
        // model from being drawn.
        model->SetRenderFlags(kModelAlwaysVisible);
        tRefPtr<cCountingExtension> pose = new cCountingExtension();
        pose->m_FlagsOnAttach = kExtensionEveryFrame;
        model->AddExtension(pose);
        tRefPtr<cTGroup> group = MakeNamed<cTGroup>("unit");
        group->AddChild(model);
        // The neighbour lets the test see that hiding the group or the root stops everything below
        // it.
        group->AddChild(MakeBoxedModel("beside"));
        group->UpdateBoundingBox();
        tRefPtr<cTNode> root = new cTNode();
        root->AddChild(group);
        switch (hidden) {
        case eHidden::Model: model->SetHidden(true); break;
        case eHidden::Group: group->SetHidden(true); break;
        case eHidden::Node: root->SetHidden(true); break;
        }
        m_Render.m_BoxVisibility = kVisibleInView;
        m_Render.ClearCalls();
        m_Render.BeginView(nullptr);
        root->Render(0);
        EXPECT_EQ(pose->m_Updates, 1);
        EXPECT_FALSE(Submitted(model.Get()));
        // When the model itself is hidden, its neighbour may still be drawn, so the total is
        // checked in the other two cases only.
        if (hidden != eHidden::Model)
        {
            EXPECT_EQ(CountCalls("SubmitModel"), 0);
        }
        // The game's own pose update between walks reaches it too.
        root->UpdateExtensionsOfClass(cCountingExtension::GetClassDescriptor());
        // One update from the walk and one from this call: hiding must block neither.
        EXPECT_EQ(pose->m_Updates, 2);
    }
}

TEST_F(NodeTest, ExtensionsAttachDetachAndAlwaysIssueTheirRequest)
{
    m_Render.SetCapabilities(cTNode::GetClassDescriptor(), kRequestExtensions);
    tRefPtr<cTNode> node = MakeNamed<cTNode>("node");
    tRefPtr<cCountingExtension> extension = new cCountingExtension();
    extension->m_FlagsOnAttach = kExtensionEveryFrame;
    // Creating the node may have issued requests, so counting starts here.
    m_Render.ClearCalls();
    EXPECT_EQ(node->AddExtension(extension), 1);
    EXPECT_EQ(extension->m_Owner, node.Get());
    // Asked for by the base class, the node also finds an extension of a derived one.
    EXPECT_EQ(node->GetExtension(cTExtension::GetClassDescriptor()).Get(), extension.Get());

    node->RemoveExtensionOfClass(cCountingExtension::GetClassDescriptor());
    EXPECT_EQ(extension->m_Detaches, 2); // once for each list it was in
    EXPECT_EQ(extension->m_Owner, nullptr);
    EXPECT_EQ(node->GetExtensions().GetCount(), 0);
    EXPECT_EQ(node->GetFrameExtensions().GetCount(), 0);
    // The extension is already gone, yet the call still issues its request. Together with the add
    // and the first removal that makes three.
    node->RemoveExtension(extension);
    EXPECT_EQ(CountCalls("LoadObject"), 3);
}

TEST_F(NodeTest, CopyDuplicatesTheSubtreeWithFreshCaches)
{
    tRefPtr<cTGroup> group = MakeNamed<cTGroup>("group");
    tRefPtr<cTModel> model = MakeBoxedModel("model");
    group->AddChild(model);
    group->SetLocalMatrix(tMatrix4::FromTranslationRotationScale(tVec3(1.0f, 2.0f, 3.0f), tQuat::Identity,
                                                                 tVec3(2.0f, 2.0f, 2.0f)));
    // Fills the source's caches before copying, so that a cached value wrongly carried over or
    // wrongly marked valid could show in the copy.
    group->GetInverseWorldMatrix();
    group->AddExtension(new cCountingExtension());
    tSelectionSet set;
    set.name = "Set";
    group->GetSelectionSets().Add(set);
    group->UpdateBoundingBox();

    tRefPtr<cTObject> copy = group->Copy();
    auto* groupCopy = dynamic_cast<cTGroup*>(copy.Get());
    ASSERT_NE(groupCopy, nullptr);
    EXPECT_EQ(groupCopy->GetName(), "group");
    EXPECT_EQ(groupCopy->GetCloneGeneration(), 1);
    ASSERT_EQ(groupCopy->GetModels().GetCount(), 1);
    // Copy makes a new model for the new group, so the two trees can be changed apart from each
    // other.
    EXPECT_NE(groupCopy->GetModels()[0].Get(), model.Get());
    EXPECT_EQ(groupCopy->GetSelectionSets().GetCount(), 1);
    ASSERT_EQ(groupCopy->GetExtensions().GetCount(), 1);
    // Extensions are duplicated as well, since each one points to a single owner.
    EXPECT_NE(groupCopy->GetExtensions()[0], group->GetExtensions()[0]);
    ASSERT_NE(groupCopy->GetLocalBoundingBox(), nullptr);
    ExpectMatrixNear(groupCopy->GetInverseWorldMatrix(), group->GetInverseWorldMatrix());
    // The name is padded with blanks: 16 characters up to the name, 5 for the name and 3 blanks
    // make 24.
    EXPECT_EQ(groupCopy->GetInfoText().Left(24), "<cTGroup> Name: group   ");
}

TEST_F(NodeTest, TrackedListsAndLinksSurviveTheDeathOfEitherSide)
{
    tRefPtr<cTGroup> group = MakeNamed<cTGroup>("group");
    tRefPtr<cTModel> kept = MakeBoxedModel("kept");
    {
        tRefPtr<cTModel> dropped = MakeBoxedModel("dropped");
        group->AddChild(kept);
        group->AddChild(dropped);
        group->RemoveChild(dropped);
        // Added and removed twice, so that an entry or link left over from the first round would
        // show.
        group->AddChild(dropped);
        group->RemoveChild(dropped);
    }
    // The dropped model died at the end of the block. A count of 1 shows that the group's list
    // holds no trace of it.
    EXPECT_EQ(group->GetModels().GetCount(), 1);
    // Goes through the group's model list, where an entry for the dead model would be followed.
    group->SetModelColor(0xFF00FF00u);
    EXPECT_EQ(kept->GetColor(), 0xFF00FF00u);
    group = nullptr; // the only count of the group: it dies with its child list, the model stays
    // The survivor's links to the dead group must be null and not dangle.
    EXPECT_EQ(kept->GetParent(), nullptr);
    EXPECT_EQ(kept->GetOwnerGroup(), nullptr);
}

TEST_F(NodeTest, ViewDistanceIsZeroOutsideAnyView)
{
    tRefPtr<cTNode> node = MakeNamed<cTNode>("node");
    node->SetLocalMatrix(Translation(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(node->GetViewDistance(), 0.0f);
    // The 0 is stored for the current view like any other result, so it is not computed again
    // until the view changes.
    EXPECT_EQ(node->GetViewDistanceTag(), m_Render.GetViewCounter());
}
TEST_F(NodeTest, ViewDistanceFollowsTheCameraCotangentAndTheLargestScaleOfEitherSign)
{
    ASSERT_EQ(m_Render.OpenWindow(1, 2), 1);
    tRefPtr<cTCamera> camera = MakeNamed<cTCamera>("camera");
    // The viewport is a local whose address is passed to BeginView, so it has to outlive the reads
    // below.
    cTViewport viewport;
    viewport.SetCamera(camera);
    tRefPtr<cTNode> node = MakeNamed<cTNode>("node");
    struct Case
    {
        float fieldOfView;
        float scale; // on the y axis; x and z keep 1
        float expected;
    };
    // 2 x 100 / (cot(fov / 2) x largest scale); a negative field of view is orthographic.
    const float cot36 = 1.0f / std::tan(0.62831855f);
    // Half of -2. The cotangent is about -0.642, so the expected distances for this camera are
    // negative, near -311.5 at scale 1.
    const float cotMinus1 = 1.0f / std::tan(-1.0f);
    const Case cases[] = {
        {1.2566371f, 1.0f, 200.0f / cot36},
        {1.2566371f, 4.0f, 200.0f / (cot36 * 4.0f)},
        {1.2566371f, 0.5f, 200.0f / cot36},
        {-2.0f, 1.0f, 200.0f / cotMinus1},
        {-2.0f, 2.0f, 200.0f / (cotMinus1 * 2.0f)},
    };
    // At scale 1 the first camera gives 200 / 1.3763819, about 145.3. A y scale of 4 divides this
    // by 4, to about 36.3. A y scale of 0.5 changes nothing, because x and z still have 1 and the
    // largest counts.
    for (const Case& c : cases)
    {
        camera->SetFieldOfView(c.fieldOfView);
        tMatrix4 place = Translation(100.0f, 0.0f, 0.0f);
        // Element 5 is the y entry on the diagonal, so the translation stays as it is.
        place[5] = c.scale;
        node->SetLocalMatrix(place);
        node->InvalidateTransforms();
        m_Render.BeginView(&viewport); // a new view: the distance is computed again
        // The tolerance is relative to the expected size, and fabs keeps it positive when that
        // value is negative.
        EXPECT_NEAR(node->GetViewDistance(), c.expected, std::fabs(c.expected) * 1e-5f)
            << c.fieldOfView << " " << c.scale;
    }
    // A node squashed to nothing has no scale to divide by.
    tMatrix4 squashed = tMatrix4::Zero;
    // Puts back the translation and the last diagonal element, so only the three axes are zero.
    squashed[12] = 100.0f;
    squashed[15] = 1.0f;
    node->SetLocalMatrix(squashed);
    node->InvalidateTransforms();
    m_Render.BeginView(&viewport);
    // The distance falls back to 0 instead of being divided by a zero scale.
    EXPECT_EQ(node->GetViewDistance(), 0.0f);
}
} // namespace
} // namespace SceneTest
