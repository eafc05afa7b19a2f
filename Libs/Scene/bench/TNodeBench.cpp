// World-matrix updates over 10,000 nodes (100 roots, each with 9 children of 10 children): every
// world matrix asked for once a frame, with all caches clean and after moving one root, against
// recomputing every world matrix each frame without the cache.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <vector>

#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TNode.h"
#include "Source/ClassLists.h"

namespace
{
// 100 roots, 100 * 9 = 900 children and 900 * 10 = 9000 grandchildren; each root stands over a
// tree of 100 nodes, itself included.
constexpr int kRoots = 100;
constexpr int kChildren = 9;
constexpr int kGrandchildren = 10;

// A pure translation. Elements 12 to 14 hold the offset, and AskAll reads the x part back from
// element 12.
tMatrix4 Offset(float x, float y, float z)
{
    tMatrix4 m = tMatrix4::Identity;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

struct tForest
{
    std::vector<tRefPtr<cTNode>> roots;
    // These pointers are not counted. The vector of roots holds the roots, and a child lives
    // through its parent once the loop's own reference is gone.
    std::vector<cTNode*> all; // parents before children

    tForest()
    {
        static bool started = false;
        if (!started)
        {
            QvClassLists::RegisterThrough<QvClassLists::eCut::Scene>();
            RegisterSceneDrivers();
            StartEngine("");
            started = true;
        }
        for (int r = 0; r < kRoots; ++r)
        {
            tRefPtr<cTNode> root = new cTNode();
            root->SetLocalMatrix(Offset(float(r), 0.0f, 0.0f));
            all.push_back(root.Get());
            for (int c = 0; c < kChildren; ++c)
            {
                tRefPtr<cTNode> child = new cTNode();
                child->SetLocalMatrix(Offset(0.0f, float(c), 0.0f));
                root->AddChild(child);
                all.push_back(child.Get());
                for (int g = 0; g < kGrandchildren; ++g)
                {
                    tRefPtr<cTNode> grandchild = new cTNode();
                    grandchild->SetLocalMatrix(Offset(0.0f, 0.0f, float(g)));
                    child->AddChild(grandchild);
                    all.push_back(grandchild.Get());
                }
            }
            roots.push_back(root);
        }
    }

    // Reading one element of each answer makes the matrices needed. Children add nothing in x, so
    // before a benchmark moves a root the sum is 100 * (0 + 1 + ... + 99) = 495,000.
    float AskAll() const
    {
        float sum = 0.0f;
        for (cTNode* node : all)
            sum += node->GetWorldMatrix()[12];
        return sum;
    }
};

// The matrices asked for, when the answers were read (their sum is a number).
double Asked(const benchmark::State& state, const tForest& forest, double sum)
{
    // A number that is not one differs from itself, so such a sum reports no work instead of a
    // plausible count.
    return sum == sum ? double(state.iterations()) * double(forest.all.size()) : 0.0;
}

// Built once, on the first call, which the benchmarks make before their timed loops. They share
// the forest, so a moved root stays moved for those that run later; the number of nodes does not
// change.
tForest& Forest()
{
    static tForest forest;
    return forest;
}

void BM_WorldMatricesAllClean(benchmark::State& state)
{
    tForest& forest = Forest();
    // Fills the caches before the timing starts, so that the loop meets clean ones from its first
    // iteration on.
    forest.AskAll();
    double sum = 0.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sum += forest.AskAll());
    state.SetItemsProcessed(state.iterations() * int64_t(forest.all.size()));
    ReportWork(state, "matrices asked", Asked(state, forest, sum));
}
BENCHMARK(BM_WorldMatricesAllClean);

void BM_WorldMatricesAfterMovingOneRoot(benchmark::State& state)
{
    tForest& forest = Forest();
    float x = 0.0f;
    double sum = 0.0;
    for (auto _ : state)
    {
        // x grows by one a frame, so each frame sets a matrix other than the last. The move
        // touches the root and the 99 nodes under it, 100 of the 10,000 asked for.
        forest.roots[0]->SetLocalMatrix(Offset(x += 1.0f, 0.0f, 0.0f));
        benchmark::DoNotOptimize(sum += forest.AskAll());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(forest.all.size()));
    ReportWork(state, "matrices asked", Asked(state, forest, sum));
}
BENCHMARK(BM_WorldMatricesAfterMovingOneRoot);

// No cache: every frame each world matrix is the product of the local matrix and the parent's world.
void BM_WorldMatricesRecomputedEveryFrame(benchmark::State& state)
{
    tForest& forest = Forest();
    // Sized once for the whole forest. The loop below writes into it without resizing, which keeps
    // the reference to the root's matrix good while its children are worked out.
    std::vector<tMatrix4> worlds(forest.all.size());
    int64_t made = 0;
    for (auto _ : state)
    {
        size_t i = 0;
        for (const tRefPtr<cTNode>& root : forest.roots)
        {
            // A root has no parent, so its local matrix is its world matrix. Parents are done
            // before children, as each product needs the finished matrix above it.
            const tMatrix4& rootWorld = worlds[i++] = root->GetLocalMatrix();
            for (cTNode* child : root->GetChildren())
            {
                const tMatrix4 childWorld = tMatrix4::Multiply(rootWorld, child->GetLocalMatrix());
                worlds[i++] = childWorld;
                for (cTNode* grandchild : child->GetChildren())
                    worlds[i++] = tMatrix4::Multiply(childWorld, grandchild->GetLocalMatrix());
            }
        }
        // Makes the stored matrices count as read, so the compiler cannot drop the products.
        benchmark::DoNotOptimize(worlds.data());
        benchmark::ClobberMemory();
        made += int64_t(i);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(forest.all.size()));
    ReportWork(state, "matrices made", double(made));
}
BENCHMARK(BM_WorldMatricesRecomputedEveryFrame);
} // namespace
