/*
 * Checks chains of generator nodes that are linked by name, the path curves built from them at the
 * head, and the fence action that sets elements along such a path. The fixture puts its nodes into
 * an area world, makes that world current, links the nodes in order and starts them. A test then
 * builds the path, runs the head's actions or changes a node, and looks at curve keys, logged
 * calls, reports or the world's entities. The world's entity list holds bare pointers to nodes the
 * fixture owns, so a test that deletes a single node takes it out of that list first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Source/Game/Entities/GeneratorFence.h"
#include "Source/Game/Entities/LinearGenerator.h"

namespace
{
// Logs each call as name plus step, for example "A Clear". The log is held by reference, so
// several actions share one vector and their calls stand in the order they were made.
class RecordingAction : public cGeneratorAction
{
public:
    RecordingAction(std::vector<std::string>& log, std::string name) : m_Log(log), m_Name(std::move(name)) {}
    void Clear() override { m_Log.push_back(m_Name + " Clear"); }
    void Generate() override
    {
        m_Log.push_back(m_Name + " Generate");
        // The ends are copied here because the head no longer has a path once a change has been
        // worked through. Without a path both keep their last value.
        if (Owner->Path())
            LastStart = Owner->Path()->GetStart(), LastEnd = Owner->Path()->GetEnd();
    }
    // Distances along a path start at 0, so -1 means that no path was seen.
    float LastStart = -1.0f;
    float LastEnd = -1.0f;

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
};

class ChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_World.Report = [this](const std::string& r) { m_Reports.push_back(r); };
        cAreaWorld::SetCurrent(&m_World);
    }
    void TearDown() override
    {
        // Finalised nodes leave their neighbours alone while the fixture tears down.
        for (auto& n : m_Nodes)
            n->FINALIZE = true;
        // The nodes go while their world is still the current one.
        m_Nodes.clear();
        cAreaWorld::SetCurrent(nullptr);
    }
    // Names count from 1 while m_Nodes counts from 0, so m_Nodes[2] is "Node3". The returned
    // reference stays good when more nodes are added, since the vector holds pointers and not the
    // nodes themselves.
    cLinearGenerator& Node(tVec2 p)
    {
        m_Nodes.push_back(std::make_unique<cLinearGenerator>());
        cLinearGenerator& n = *m_Nodes.back();
        n.SetStringID("Node" + std::to_string(m_Nodes.size()));
        n.SetPosition({p.x, p.y, 0.0f});
        m_World.Entities.push_back(&n);
        return n;
    }
    // Links the nodes in order and starts them.
    void Link()
    {
        // Written as i + 1 < size(), because size() - 1 would wrap to a huge number for an empty
        // vector. All names are set before the first node starts.
        for (size_t i = 0; i + 1 < m_Nodes.size(); ++i)
            m_Nodes[i]->SetNextNode(m_Nodes[i + 1]->GetStringID());
        for (auto& n : m_Nodes)
            n->Start();
    }
    // Needs a path on the first node, so BuildPath has to run before it, and piece must be below
    // PieceCount().
    std::vector<float> PositionTimes(int32_t piece)
    {
        std::vector<float> times;
        const cSplineCurveVec2& c = *m_Nodes[0]->Path()->PositionCurves[static_cast<size_t>(piece)];
        for (int32_t i = 0; i < c.KeyCount(); ++i)
            times.push_back(c.Key(i).Time);
        return times;
    }

    cAreaWorld m_World;
    std::vector<std::unique_ptr<cLinearGenerator>> m_Nodes;
    std::vector<std::string> m_Reports;
};
} // namespace

// The nodes lie 6 and 8 apart on the two axes, so their distance is sqrt(36 + 64) = 10. The top
// byte of the colour, 0x80, comes out as the alpha key 128.
TEST_F(ChainTest, TwoNodesGiveOnePieceWithKeysAtTheirDistance)
{
    Node({0.0f, 0.0f});
    Node({6.0f, 8.0f}).Color = 0x80FFFFFFu;
    Link();
    // The fixture sets next names only. The previous name is filled in by the chain itself, in
    // lower case although the node was named "Node1".
    EXPECT_EQ(m_Nodes[1]->PrevNode, "node1");
    EXPECT_EQ(m_Nodes[1]->PrevNodeLink(), m_Nodes[0].get());
    m_Nodes[0]->BuildPath();
    const cGeneratorPath& path = *m_Nodes[0]->Path();
    ASSERT_EQ(path.PieceCount(), 1);
    EXPECT_EQ(PositionTimes(0), (std::vector<float>{0.0f, 10.0f}));
    EXPECT_EQ(path.GetStart(), 0.0f);
    EXPECT_EQ(path.GetEnd(), 10.0f);
    EXPECT_EQ(path.AlphaCurves[0]->Key(1).Value, 128.0f);
}

// Position and width keys take the tension of their node, here 0.3 and -0.5, while the alpha keys
// stay at 1.
TEST_F(ChainTest, AlphaKeysAreStraightWhateverTheNodesTension)
{
    Node({0.0f, 0.0f}).Tension = 0.3f;
    Node({10.0f, 0.0f}).Tension = -0.5f;
    Link();
    m_Nodes[0]->BuildPath();
    const cGeneratorPath& path = *m_Nodes[0]->Path();
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(path.PositionCurves[0]->Key(i).Tension, m_Nodes[size_t(i)]->Tension);
        EXPECT_EQ(path.WidthCurves[0]->Key(i).Tension, m_Nodes[size_t(i)]->Tension);
        EXPECT_EQ(path.AlphaCurves[0]->Key(i).Tension, 1.0f);
    }
}

TEST_F(ChainTest, ClosedSquareWrapsAroundTheHead)
{
    Node({0.0f, 0.0f}).Closed = true;
    Node({10.0f, 0.0f});
    Node({10.0f, 10.0f});
    Node({0.0f, 10.0f});
    Link();
    m_Nodes[0]->BuildPath();
    // One round is 4 * 10 = 40 long and runs from 20 to 60. The two keys before it and the one
    // after repeat nodes of the ring, so the curve has neighbours to bend towards where it closes.
    EXPECT_EQ(PositionTimes(0), (std::vector<float>{0, 10, 20, 30, 40, 50, 60, 70}));
    EXPECT_EQ(m_Nodes[0]->Path()->GetStart(), 20.0f);
    EXPECT_EQ(m_Nodes[0]->Path()->GetEnd(), 60.0f);
    // The width curve is not wrapped: it has one key for each of the four nodes.
    EXPECT_EQ(m_Nodes[0]->Path()->WidthCurves[0]->KeyCount(), 4);
}

TEST_F(ChainTest, RestartHereStartsASecondPiece)
{
    for (int i = 0; i < 5; ++i)
        Node({static_cast<float>(i) * 5.0f, 0.0f});
    m_Nodes[2]->RestartHere = true;
    Link();
    m_Nodes[0]->BuildPath();
    ASSERT_EQ(m_Nodes[0]->Path()->PieceCount(), 2);
    // The distance runs on across the break: the second piece starts at 10, not at 0, and the
    // stretch from 5 to 10 belongs to neither piece.
    EXPECT_EQ(PositionTimes(0), (std::vector<float>{0, 5}));
    EXPECT_EQ(PositionTimes(1), (std::vector<float>{10, 15, 20}));
}

TEST_F(ChainTest, EveryChangeRunsTheHeadsActionsInOrder)
{
    std::vector<std::string> log;
    Node({0.0f, 0.0f});
    Node({10.0f, 0.0f});
    Node({20.0f, 0.0f});
    m_Nodes[0]->AddAction(std::make_unique<RecordingAction>(log, "A"));
    m_Nodes[0]->AddAction(std::make_unique<RecordingAction>(log, "B"));
    Link();
    // Drops whatever linking and starting logged, so that just the calls caused by the next change
    // are compared.
    log.clear();
    // The change is made at the tail, yet the actions sit on the head. Each action clears and
    // generates before the next one has its turn.
    m_Nodes[2]->SetTension(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"A Clear", "A Generate", "B Clear", "B Generate"}));
    EXPECT_EQ(m_Nodes[0]->Path(), nullptr);
    // While the world is being cleared a change must not set off the actions, so the log stays at
    // its four entries.
    m_World.Clearing = true;
    m_Nodes[1]->SetBias(0.2f);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(ChainTest, DeletingTheTailRegeneratesTheShorterChainInsideOneGridUpdate)
{
    std::vector<std::string> log;
    SetMovementGridHook({[&] { log.push_back("Begin"); }, [&] { log.push_back("End"); }});
    for (int i = 0; i < 4; ++i)
        Node({static_cast<float>(i) * 10.0f, 0.0f});
    auto action = std::make_unique<RecordingAction>(log, "A");
    RecordingAction& a = *action;
    m_Nodes[0]->AddAction(std::move(action));
    Link();
    log.clear();
    std::erase(m_World.Entities, m_Nodes[3].get());
    m_Nodes.pop_back();
    // The hook's functions write into the local log, so the hook is taken out before the log goes
    // out of scope.
    SetMovementGridHook({});
    EXPECT_EQ(log, (std::vector<std::string>{"Begin", "A Clear", "A Generate", "End"}));
    // Nodes at 0, 10 and 20 are left, so the path the action saw ends at 20 instead of 30.
    EXPECT_EQ(a.LastEnd, 20.0f);
    EXPECT_EQ(m_Nodes[2]->NextNode, cLinearGenerator::kEmpty);
    EXPECT_EQ(m_Nodes[2]->NextNodeLink(), nullptr);
}

TEST_F(ChainTest, RingOfLinksEndsWithAReport)
{
    Node({0.0f, 0.0f});
    Node({10.0f, 0.0f});
    Node({20.0f, 0.0f});
    Link();
    m_Nodes[2]->SetNextNode("Node1"); // back to the start: no head any more
    EXPECT_EQ(m_Nodes[1]->GetHeadNode(), nullptr);
    EXPECT_FALSE(m_Reports.empty());
    // Even without a head the walk has to end: each of the three nodes is taken once.
    m_Nodes[0]->BuildPath();
    EXPECT_EQ(m_Nodes[0]->Path()->Points.size(), 3u);
    // A link from a node to itself is refused, which leaves the node without a next one.
    m_Nodes[0]->SetNextNode("Node1"); // itself
    EXPECT_EQ(m_Nodes[0]->NextNodeLink(), nullptr);
}

TEST_F(ChainTest, MissingNextNodeEndsTheChainWithAReport)
{
    Node({0.0f, 0.0f});
    Node({10.0f, 0.0f});
    Link();
    // Written straight into the field, past SetNextNode, so that the unknown name is met when the
    // path is built.
    m_Nodes[1]->NextNode = "Ghost";
    m_Nodes[0]->BuildPath();
    EXPECT_EQ(m_Nodes[0]->Path()->Points.size(), 2u);
    ASSERT_EQ(m_Reports.size(), 1u);
    EXPECT_NE(m_Reports[0].find("Ghost"), std::string::npos);
}

TEST_F(ChainTest, DeletingTheMiddleNodeLinksItsNeighbours)
{
    Node({0.0f, 0.0f});
    Node({10.0f, 0.0f});
    Node({20.0f, 0.0f});
    Link();
    std::erase(m_World.Entities, m_Nodes[1].get());
    m_Nodes.erase(m_Nodes.begin() + 1);
    // After the erase, index 1 is the former third node, which is why the name expected below is
    // "node3".
    EXPECT_EQ(m_Nodes[0]->NextNodeLink(), m_Nodes[1].get());
    EXPECT_EQ(m_Nodes[0]->NextNode, "node3");
    EXPECT_EQ(m_Nodes[1]->PrevNodeLink(), m_Nodes[0].get());
}

namespace
{
struct tFenceCase
{
    tVec3 Size;
    // The element's own axis along its longer horizontal side, which has to end up pointing along
    // the path.
    tVec3 LengthAxis;
};
} // namespace

// Five elements of length 2 fit into 11 and leave 1 over, with their centres at 1, 3, 5, 7 and 9.
// The second case is the same element modelled along y, so it must be turned a quarter to give the
// same fence.
TEST_F(ChainTest, FenceOnAStraightChainPlacesFiveTurnedElements)
{
    for (const tFenceCase& c : {tFenceCase{{2.0f, 0.5f, 1.0f}, {1, 0, 0}}, tFenceCase{{0.5f, 2.0f, 1.0f}, {0, 1, 0}}}) {
        m_Nodes.clear();
        m_World.Entities.clear();
        Node({0.0f, 0.0f});
        Node({11.0f, 0.0f});
        auto fence = std::make_unique<cGeneratorFence>();
        fence->EntityDescriptors.push_back({"Panel", c.Size});
        cGeneratorFence* f = fence.get();
        m_Nodes[0]->AddAction(std::move(fence));
        Link();
        m_Nodes[0]->Regenerate();
        ASSERT_EQ(f->ConstructedEntities.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            const cQVEntity& e = *f->ConstructedEntities[i];
            // The placement search may stop up to 0.01 short for each element, and these
            // shortfalls add up along the fence, hence the wide tolerance.
            EXPECT_NEAR(e.GetPosition().x, 1.0f + 2.0f * static_cast<float>(i), 0.05f);
            const tVec3 along = e.GetWorldMatrix().TransformVector(c.LengthAxis);
            EXPECT_NEAR(along.x, 1.0f, 1e-3f);
            EXPECT_NEAR(along.y, 0.0f, 1e-3f);
        }
        EXPECT_EQ(f->ConstructedEntitiesString, "panel1|panel2|panel3|panel4|panel5");
        f->Clear();
        // Keeps the first node from acting on the second when the next pass clears m_Nodes.
        m_Nodes[0]->FINALIZE = m_Nodes[1]->FINALIZE = true;
    }
}

TEST_F(ChainTest, FenceAlongThreeNodesIsReplacedWhenANodeMoves)
{
    Node({0.0f, 0.0f});
    Node({10.0f, 0.0f});
    Node({10.0f, 10.0f});
    auto fence = std::make_unique<cGeneratorFence>();
    fence->EntityDescriptors.push_back({"Post", {2.0f, 0.2f, 1.0f}});
    fence->EntityDescriptors.push_back({"Panel", {1.5f, 0.2f, 1.0f}});
    cGeneratorFence* f = fence.get();
    m_Nodes[0]->AddAction(std::move(fence));
    Link();
    m_Nodes[0]->Regenerate();
    const size_t built = f->ConstructedEntities.size();
    // A loose lower bound: with 2.0 for each element, the longer of the two sizes, about ten would
    // fit along the 20 units of the chain.
    EXPECT_GE(built, 8u);
    for (size_t i = 0; i + 1 < built; ++i) {
        // Consecutive elements start one element length apart along the curve.
        const cQVEntity& e = *f->ConstructedEntities[i];
        const tVec3 along = e.GetWorldMatrix().TransformVector({1, 0, 0});
        EXPECT_NEAR(along.Length(), 1.0f, 1e-3f);
        EXPECT_NEAR(along.z, 0.0f, 1e-4f);
    }
    const size_t entities = m_World.Entities.size();
    // Lengthens the second leg from 10 to 14. Moving the node is enough to rebuild the fence, with
    // no call to Regenerate.
    m_Nodes[2]->SetPosition({10.0f, 14.0f, 0.0f});
    EXPECT_GT(f->ConstructedEntities.size(), built);
    // The old elements must be gone from the world, so taking their number off and adding the new
    // one gives the total.
    EXPECT_EQ(m_World.Entities.size(), entities - built + f->ConstructedEntities.size());
    EXPECT_EQ(m_World.Owned.size(), f->ConstructedEntities.size());
}

TEST_F(ChainTest, FenceClearAfterReloadRemovesOnlyItsStoredAndStackedElements)
{
    Node({0.0f, 0.0f});
    Node({10.0f, 0.0f});
    Node({20.0f, 0.0f});
    auto action = std::make_unique<cGeneratorFence>();
    action->EntityDescriptors.push_back({"Wall", {2.0f, 0.5f, 1.0f}});
    cGeneratorFence& fence = *action;
    m_Nodes[0]->AddAction(std::move(action));
    Link();
    // Made by hand and known to the fence by name alone, as an element is after loading, when
    // ConstructedEntities is still empty.
    cQVEntity* wall = m_World.CreateEntity("Wall");
    wall->SetStringID("Wall1");
    wall->SetPosition({30.0f, 30.0f, 0.0f});
    // Same template on the spot (0.2 away) goes with it; 0.25 away it is another element and stays.
    cQVEntity* stacked = m_World.CreateEntity("Wall");
    stacked->SetStringID("Wall7");
    stacked->SetPosition({30.2f, 30.0f, 0.0f});
    cQVEntity* beside = m_World.CreateEntity("Wall");
    beside->SetStringID("Wall8");
    beside->SetPosition({30.0f, 30.25f, 0.0f});
    cQVEntity* other = m_World.CreateEntity("Hedge");
    other->SetStringID("Hedge1");
    other->SetPosition({30.0f, 30.0f, 0.0f});
    const int32_t regenerations = m_Nodes[0]->Regenerations();
    // A damaged level names the fence's own head, a node of its chain and a unit beside its element.
    fence.ConstructedEntitiesString = "Node1|Wall1|Node2|Hedge1|Gone3";
    // Of the stored names just Wall1 is removed: Node1 and Node2 are chain nodes, Hedge1 comes
    // from another template and Gone3 does not exist. Wall7 goes along with Wall1, so seven
    // entities become five.
    fence.Clear();
    EXPECT_EQ(m_World.Entities.size(), 5u); // three nodes, the wall beside and the hedge
    EXPECT_NE(m_World.FindByName("wall8"), nullptr);
    EXPECT_NE(m_World.FindByName("hedge1"), nullptr);
    EXPECT_EQ(m_World.FindByName("wall1"), nullptr);
    EXPECT_EQ(m_World.FindByName("wall7"), nullptr);
    EXPECT_EQ(m_Nodes[0]->NextNodeLink(), m_Nodes[1].get());
    EXPECT_EQ(m_Nodes[0]->Regenerations(), regenerations);
    EXPECT_TRUE(fence.ConstructedEntitiesString.empty());
    EXPECT_TRUE(fence.ConstructedEntities.empty());
}

namespace
{
// A straight path along x from the origin, its parameter the distance.
cSplineCurveVec2 StraightCurve(float length)
{
    cSplineCurveVec2 curve;
    cSplineKeyVec2 a;
    cSplineKeyVec2 b;
    b.Time = length;
    b.Value = {length, 0.0f};
    curve.AddKey(a);
    curve.AddKey(b);
    return curve;
}
} // namespace

TEST_F(ChainTest, FencePlacementOnASteepSlopeIsBounded)
{
    cSplineCurveVec2 curve = StraightCurve(50.0f);
    cGeneratorFence fence;
    fence.Height = [](float x, float) { return 100.0f * x; };
    float next = 0.0f;
    // At this slope a step of 0.02 along x already rises by 2, the whole element size, and the
    // search has to give up instead of running on.
    EXPECT_FALSE(fence.FindNextPlacement(curve, 0.0f, 2.0f, next));
    fence.Height = [](float x, float) { return 0.5f * x; };
    ASSERT_TRUE(fence.FindNextPlacement(curve, 0.0f, 2.0f, next));
    // One unit along x is sqrt(1 + 0.25), about 1.118, on this slope, so an element of size 2
    // covers about 1.789 of x.
    EXPECT_NEAR(next * std::sqrt(1.25f), 2.0f, 0.011f);
}

TEST_F(ChainTest, FencePlacementStepsAThirdOfTheShortfallUntilWithinOneHundredth)
{
    cSplineCurveVec2 curve = StraightCurve(20.0f);
    cGeneratorFence fence;
    fence.Height = [](float, float) { return 0.0f; };
    // Flat and straight: the shortfall starts at half the size and keeps two thirds of itself per step,
    // so the search stops below the size, at the first shortfall of at most 0.01: 1.5 (2/3)^13.
    float next = 0.0f;
    ASSERT_TRUE(fence.FindNextPlacement(curve, 4.0f, 3.0f, next));
    // Twelve steps leave 0.0116, still above 0.01, and the thirteenth leaves 0.0077, so the result
    // is about 6.9923 and not 7.
    EXPECT_NEAR(next, 4.0f + 3.0f - 1.5f * std::pow(2.0f / 3.0f, 13.0f), 2e-5f);
}

TEST_F(ChainTest, ANodeThatDiesLeavesNoLinkToItBehindEvenWhenTheLinksDisagree)
{
    Node({0.0f, 0.0f});
    Node({10.0f, 0.0f});
    // The second node keeps the first as its previous node after the first lets it go.
    m_Nodes[0]->SetNextNode(m_Nodes[1]->GetStringID());
    m_Nodes[0]->SetNextNode(cLinearGenerator::kEmpty);
    // The dying node no longer names the second one, so following its own next link would not find
    // the pointer that has to be reset.
    ASSERT_EQ(m_Nodes[1]->PrevNodeLink(), m_Nodes[0].get());
    std::erase(m_World.Entities, static_cast<cQVEntity*>(m_Nodes[0].get()));
    m_Nodes.erase(m_Nodes.begin());
    EXPECT_EQ(m_Nodes[0]->PrevNodeLink(), nullptr);
    // Makes the remaining node go through its full end, not the shortened one TearDown uses, so a
    // leftover pointer would be followed here.
    m_Nodes[0]->FINALIZE = false;
    m_Nodes.clear(); // its own end walks no dead neighbour
}
