/*
 * Plays made-up movements on a small figure and checks what the animator makes of them. A test
 * builds the animator from specs, queues or cuts in a command, moves the absolute clock on with
 * Update, and then reads two places: the status, which holds the current and the other movement,
 * and the requests queued on the figure's model, which hold track and weight. The fixture shares
 * the animator, its definitions and the figure. Movements have to be added, and a saved status
 * filled in, before Init binds the figure.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/Random.h"
#include "Libs/Scene/TAnimation.h"
#include "Libs/Scene/TVertexAnimation.h"
#include "Source/Game/Controllers/HumanAnimator.h"
#include "Source/Game/Controllers/HumanMovement.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"

namespace
{
using ControllerTest::AddModel;
using ControllerTest::MakeGroup;

// A group holding the model "Body" with one vertex track of that many frames.
tRefPtr<cTGroup> MakeTrackSource(int32_t frames)
{
    tRefPtr<cTGroup> group = MakeGroup("Source");
    tRefPtr<cTModel> body = AddModel(*group, "Body");
    tRefPtr<cTVertexTrack> track = new cTVertexTrack();
    track->Register();
    // The frames carry no streams, since just their number counts here: it gives the movement its
    // duration, so 15 frames last 1 s and 60 last 4 s.
    for (int32_t i = 0; i < frames; ++i)
        track->m_Frames.Add(tVertexStreams());
    tRefPtr<cTVertexanimExtension> animation = new cTVertexanimExtension();
    animation->Register();
    animation->AddTrack(track);
    body->AddExtension(tRefPtr<cTExtension>(animation.Get()));
    return group;
}

// The tests fill this by position, so the order of the fields is part of its use. In {"a3", " A3
// ", "DEFAULT", "MID3", 15, 0.0f, 100.0f, -0.001f} the last number is startFrame; a field put in
// between would shift the numbers silently.
struct tMovementSpec
{
    // Bare name under which the track source is registered. Define adds ".fixt" for the movement's
    // name, and specs with the same file share one track.
    const char* file;
    // Written with a space on either side, the form in which commands are queued and looked up.
    const char* command;
    // May name several nodes, split at single spaces. The default start and end are the same node,
    // so such a movement can follow itself.
    const char* start = "DEFAULT";
    const char* end = "DEFAULT";
    int32_t frames = 15; // one second
    float fadeIn = 0.0f;
    float weight = 1.0f;
    // Counts in seconds and is taken off the duration: -0.001 makes a one-second track last 1.001
    // s, while 5.0 lies past its end.
    float startFrame = 0.0f;
    float nextMovementTime = 0.0f;
    bool looped = false;
};

class HumanAnimatorTest : public ControllerTest::ModelFixture
{
protected:
    void TearDown() override
    {
        // The animator goes first, as it was built from the definitions and bound to the figure.
        // The base fixture goes last, because the track loaders are registered with it.
        m_Animator.reset();
        m_Definitions.clear();
        m_Figure = nullptr;
        m_Body = nullptr;
        ControllerTest::ModelFixture::TearDown();
    }

    cBaseHumanMovement* Define(const tMovementSpec& spec)
    {
        auto definition = std::make_unique<cBaseHumanMovement>();
        definition->SetMovementName((std::string(spec.file) + ".fixt").c_str());
        definition->SetCommand(spec.command);
        definition->SetStartNode(spec.start);
        definition->SetEndNode(spec.end);
        definition->SetFadeInTime(spec.fadeIn);
        definition->SetWeight(spec.weight);
        definition->SetStartFrame(spec.startFrame);
        definition->SetNextMovementTime(spec.nextMovementTime);
        definition->SetLooped(spec.looped);
        // The loader keeps copies of the name and the frame count, since the spec is often a
        // temporary that is gone once the building is done.
        const std::string file = spec.file;
        const int32_t frames = spec.frames;
        // The loader counts its runs in m_Loads, which is how a test sees whether a file was
        // loaded again. It holds this, so it must not run after the fixture is gone.
        DefineModel(file, [this, file, frames] {
            ++m_Loads[file];
            return MakeTrackSource(frames);
        });
        m_Definitions.push_back(std::move(definition));
        // The pointer stays valid while more definitions are added: the vector may move its
        // unique_ptrs, but not the objects they own.
        return m_Definitions.back().get();
    }

    // The animator with one movement per spec, bound to a figure whose model "Body" has no track yet.
    cHumanAnimator& Build(std::initializer_list<tMovementSpec> specs)
    {
        // Movements are added in the order of the specs, and the tests count on it: Movement(0) is
        // the first spec's.
        m_Animator = std::make_unique<cHumanAnimator>();
        for (const tMovementSpec& spec : specs)
            m_Animator->AddMovementFromDefinition(Define(spec));
        m_Figure = MakeGroup("Figure");
        m_Body = AddModel(*m_Figure, "Body");
        m_Animator->Init(m_Figure.Get());
        return *m_Animator;
    }

    cHumanMovement* Movement(int32_t index) const { return m_Animator->GetMovementAt(index); }
    cAnimatorStatus& Status() const { return *m_Animator->GetAnimatorStatus(); }
    // Index 0 is the current movement's request; while two movements are cross-faded, index 1 is
    // the other one's.
    const tArray<tAnimationRequest>& Samples() const { return m_Body->GetQueuedRequests(); }

    // The fourth argument is what makes the command cut in. With false there, as in the test of
    // the step that ends, the command is queued behind what came before.
    void Cut(const char* command) { m_Animator->QueueCommand(command, 1.0f, true, true, false, true, false); }
    // A command takes effect from the clock of the last update: brought to the time first, it starts then.
    void CutAt(const char* command, float time)
    {
        // With " A " at 2.8 this call brings the clock to 2.8, and the second one, with no time
        // passing, starts A at exactly 2.8. Without it A would start at the time of the update
        // before.
        m_Animator->Update(time, 1.0f);
        Cut(command);
        m_Animator->Update(time, 1.0f);
    }

    std::unique_ptr<cHumanAnimator> m_Animator;
    // Held by pointer so that the addresses given to the animator stay the same as the vector
    // grows.
    std::vector<std::unique_ptr<cBaseHumanMovement>> m_Definitions;
    std::map<std::string, int32_t> m_Loads;
    // Init gets a plain pointer, so this reference keeps the figure alive for the test.
    tRefPtr<cTGroup> m_Figure;
    tRefPtr<cTModel> m_Body;
};

TEST_F(HumanAnimatorTest, NodesAreNamedInOrderAndTwoSpacesNameAnEmptyNode)
{
    // Ids follow the first mention, a movement's start nodes before its end node. "DEFAULT  CRAWL"
    // splits into DEFAULT, an empty name and CRAWL, which take 0, 1 and 2, and AIM takes 3. The
    // second movement names nothing new, so the count stays at 4.
    cHumanAnimator& animator = Build({{"a", " A ", "DEFAULT  CRAWL", "AIM"}, {"b", " B ", "AIM", "DEFAULT"}});
    EXPECT_EQ(animator.GetNodeId("DEFAULT"), 0);
    EXPECT_EQ(animator.GetNodeId(""), 1);
    EXPECT_EQ(animator.GetNodeId("CRAWL"), 2);
    EXPECT_EQ(animator.GetNodeId("AIM"), 3);
    EXPECT_EQ(animator.GetNodeId("WALKLOOP"), -1);
    ASSERT_EQ(animator.GetNodeCount(), 4);
    // Movement a is entered at each of its three start nodes. Node 3 is left out, as it holds b.
    for (int32_t node : {0, 1, 2})
        EXPECT_EQ(animator.GetNode(node)->movements.GetCount(), 1) << node;
    EXPECT_EQ(Movement(0)->GetEndNodeID(), 3);
    // The durations come from the tracks: 15 frames a second.
    EXPECT_FLOAT_EQ(Movement(0)->GetAnimTime(), 1.0f);
}

TEST_F(HumanAnimatorTest, TheQuickestWaysAreDrawnByTheWeightOfTheirFirstMovement)
{
    // Three ways to " GO ": through MID1 (weight 1), MID2 (weight 3) and MID3, a thousandth longer.
    cHumanAnimator& animator = Build({{"a1", " A1 ", "DEFAULT", "MID1", 15, 0.0f, 1.0f},
                                      {"a2", " A2 ", "DEFAULT", "MID2", 15, 0.0f, 3.0f},
                                      {"a3", " A3 ", "DEFAULT", "MID3", 15, 0.0f, 100.0f, -0.001f},
                                      {"g1", " GO ", "MID1", "END"},
                                      {"g2", " GO ", "MID2", "END"},
                                      {"g3", " GO ", "MID3", "END"},
                                      {"idle", " IDLE ", "END", "END"}});
    // A fixed seed makes the draw repeatable. Weights 1 and 3 give shares of 0.25 and 0.75; over
    // 4000 draws the standard deviation is about 0.007, so a tolerance of 0.03 leaves ample room.
    SeedRandom(1, 7);
    std::map<cHumanMovement*, int32_t> chosen;
    for (int32_t i = 0; i < 4000; ++i)
        ++chosen[animator.ChooseMovement(" GO ", 0, false)];
    // The way through MID3 lasts 2.001 s against 2 s, so its weight of 100 must not enter the draw
    // at all. count() is used because operator[] would add the missing entry.
    EXPECT_EQ(chosen.count(Movement(2)), 0u);
    EXPECT_NEAR(double(chosen[Movement(1)]) / 4000.0, 0.75, 0.03);
    EXPECT_NEAR(double(chosen[Movement(0)]) / 4000.0, 0.25, 0.03);
    // The final movement of the way, and the choice is kept per node and command.
    const cHumanMovement* final = animator.ChooseMovement(" GO ", 0, true);
    EXPECT_TRUE(final == Movement(3) || final == Movement(4));
    EXPECT_EQ(animator.GetNode(0)->choices.GetCount(), 1);
    // A command answered at the node is that movement itself.
    EXPECT_EQ(animator.ChooseMovement(" IDLE ", animator.GetNodeId("END"), false), Movement(6));
}

TEST_F(HumanAnimatorTest, WithoutWeightsTheFirstWayIsTakenAndNegativeWeightsCountNone)
{
    // Zero and a negative weight counted as none leave a total of 0 to draw from, so the choice
    // has to fall back on the order of the movements and be the same on every call.
    cHumanAnimator& animator = Build({{"a1", " A1 ", "DEFAULT", "MID1", 15, 0.0f, 0.0f},
                                      {"a2", " A2 ", "DEFAULT", "MID2", 15, 0.0f, -5.0f},
                                      {"g1", " GO ", "MID1", "END"},
                                      {"g2", " GO ", "MID2", "END"}});
    for (int32_t i = 0; i < 50; ++i)
        EXPECT_EQ(animator.ChooseMovement(" GO ", 0, false), Movement(0));
}

TEST_F(HumanAnimatorTest, ACycleEndsTheSearchAndAnUnreachedCommandIsNotCached)
{
    // DEFAULT leads to B and B back to DEFAULT, while ELSEWHERE is joined to neither. A search
    // from node 0 for an unknown command thus comes round to its own start and must give up there.
    cHumanAnimator& animator =
        Build({{"ab", " AB ", "DEFAULT", "B"}, {"ba", " BA ", "B", "DEFAULT"}, {"lost", " LOST ", "ELSEWHERE", "ELSEWHERE"}});
    EXPECT_EQ(animator.ChooseMovement(" NOWHERE ", 0, false), nullptr);
    EXPECT_EQ(animator.ChooseMovement(" NOWHERE ", 0, true), nullptr);
    EXPECT_EQ(animator.ChooseMovement(" LOST ", 0, false), nullptr);
    // Wanting the final movement, one answering the command is taken from anywhere.
    EXPECT_EQ(animator.ChooseMovement(" LOST ", 0, true), Movement(2));
    // Read before the next lookup, because that one succeeds and a found way is kept at the node.
    EXPECT_EQ(animator.GetNode(0)->choices.GetCount(), 0);
    // " BA " starts at B, so the first step from DEFAULT is the movement that leads there.
    EXPECT_EQ(animator.ChooseMovement(" BA ", 0, false), Movement(0));
}

TEST_F(HumanAnimatorTest, WithNothingQueuedAMovementRestartsExactlyItsDurationAfterItsStart)
{
    cHumanAnimator& animator = Build({{"idle", " IDLE "}});
    animator.Update(1.0f, 1.0f);
    Cut(" IDLE ");
    animator.Update(1.04f, 1.0f);
    EXPECT_EQ(Status().Current->Movement, Movement(0));
    // The command starts from the clock of the last update, not from 1.04, so the start is read
    // back instead of assumed.
    const float start = Status().Current->StartTime;
    EXPECT_EQ(Status().GetCommandCount(), 0);
    // The movement started at 1.0 and lasts 1 s, so it restarts at 2.0 although the update comes
    // at 2.37. Starting it at 2.37 would lose 0.37 s and make the loop depend on the frame rate.
    animator.Update(2.37f, 1.0f);
    EXPECT_FLOAT_EQ(Status().Current->StartTime, start + 1.0f);
    EXPECT_FLOAT_EQ(Status().GetCurrenttime(), 2.37f);
    ASSERT_EQ(Samples().GetCount(), 1);
    EXPECT_EQ(Samples()[0].weight, 1.0f);
}

TEST_F(HumanAnimatorTest, AMovementHalfFadedInOrLessIsReplacedAndMoreIsCrossFaded)
{
    // Both last 2 s and fade in over 1 s, so the part faded in equals the seconds since the start:
    // A stands at exactly 0.5 when B cuts in at 1.5.
    cHumanAnimator& animator = Build({{"a", " A ", "DEFAULT", "DEFAULT", 30, 1.0f}, {"b", " B ", "DEFAULT", "DEFAULT", 30, 1.0f}});
    CutAt(" A ", 1.0f);
    CutAt(" B ", 1.5f);
    // Half faded in: replaced, the new one alone at full weight.
    EXPECT_EQ(Status().Current->Movement, Movement(1));
    EXPECT_EQ(Status().Other->Movement, nullptr);
    ASSERT_EQ(Samples().GetCount(), 1);
    EXPECT_EQ(Samples()[0].weight, 1.0f);

    // B has run 0.6 s and is thus more than half faded in, so it stays on as the other movement.
    // At 2.35 A has had 0.25 s of its fade and B keeps the remaining 0.75.
    CutAt(" A ", 2.1f);
    EXPECT_EQ(Status().Current->Movement, Movement(0));
    EXPECT_EQ(Status().Other->Movement, Movement(1));
    animator.Update(2.35f, 1.0f);
    ASSERT_EQ(Samples().GetCount(), 2);
    EXPECT_NEAR(Samples()[0].weight, 0.25f, 1e-5f);
    EXPECT_NEAR(Samples()[1].weight, 0.75f, 1e-5f);
}

TEST_F(HumanAnimatorTest, RecommandingTheFadingMovementSwapsBackWithTheFadeItStillLacked)
{
    // Four seconds each, so neither movement ends during the test and the weights come from the
    // fades alone.
    Build({{"a", " A ", "DEFAULT", "DEFAULT", 60, 1.0f}, {"b", " B ", "DEFAULT", "DEFAULT", 60, 1.0f}});
    CutAt(" A ", 1.0f);
    CutAt(" B ", 2.5f);
    ASSERT_EQ(Status().Other->Movement, Movement(0));
    // At 2.8 B has reached 0.3. A plain cross-fade would begin A at weight 0 and make the figure
    // jump; the swap leaves both weights where they were.
    CutAt(" A ", 2.8f);
    // B lacked 0.7 s of its fade: A is back at 0.7 of its weight, started again now.
    EXPECT_EQ(Status().Current->Movement, Movement(0));
    EXPECT_EQ(Status().Other->Movement, Movement(1));
    EXPECT_FLOAT_EQ(Status().Current->StartTime, 2.8f);
    ASSERT_EQ(Samples().GetCount(), 2);
    EXPECT_NEAR(Samples()[0].weight, 0.7f, 1e-5f);
    EXPECT_NEAR(Samples()[1].weight, 0.3f, 1e-5f);
}

TEST_F(HumanAnimatorTest, OneFileIsLoadedOncePerNameAndItsTrackShared)
{
    // Three movements but two files: the two that share "same" must end up with the same track
    // number and one load between them.
    cHumanAnimator& animator = Build({{"same", " A "}, {"same", " B "}, {"other", " C "}});
    EXPECT_EQ(m_Loads["same"], 1);
    EXPECT_EQ(animator.GetLoadedTrackCount(), 2);
    animator.Update(1.0f, 1.0f);
    Cut(" A ");
    animator.Update(1.1f, 1.0f);
    Cut(" B ");
    animator.Update(1.2f, 1.0f);
    Cut(" C ");
    animator.Update(1.3f, 1.0f);
    EXPECT_EQ(Movement(0)->GetAnimTrackID(), 0);
    EXPECT_EQ(Movement(1)->GetAnimTrackID(), 0);
    EXPECT_EQ(Movement(2)->GetAnimTrackID(), 1);
}

TEST_F(HumanAnimatorTest, AfterStoppingExactlyOneMoreApplyShowsThePose)
{
    cHumanAnimator& animator = Build({{"die", " DIE ", "DEFAULT", "DEAD"}});
    animator.Update(1.0f, 1.0f);
    Cut(" DIE ");
    animator.Update(1.1f, 1.0f);
    // The death runs from 1.0 to 2.0 and nothing starts at DEAD, so the animator stops. This
    // update is unseen, so the last pose is still owed to the model.
    animator.Update(2.5f, 0.0f);
    EXPECT_TRUE(Status().GetStopped());
    EXPECT_FALSE(Status().GetNoMoreSetFrame());
    const tRefPtr<cTExtension> found = m_Body->GetExtension(cTVertexanimExtension::GetClassDescriptor());
    auto* animation = static_cast<cTVertexanimExtension*>(found.Get());
    // Emptied so that the request counted below can have come from the next update alone.
    animation->m_Requests.SetCount(0);
    animator.Update(2.6f, 1.0f);
    EXPECT_TRUE(Status().GetNoMoreSetFrame());
    // The last pose was applied at once: the model's extension took it.
    ASSERT_EQ(animation->m_Requests.GetCount(), 1);
    // The last of 15 frames, counted from 0.
    EXPECT_EQ(animation->m_Requests[0].time, 14.0f);
    // A planted request on track 5: had the next update touched the model, it would not be found
    // there unchanged.
    m_Body->QueueAnimationRequest(0, 5, 0.0f, 1.0f, 0);
    animator.Update(3.0f, 1.0f);
    ASSERT_EQ(Samples().GetCount(), 1);
    EXPECT_EQ(Samples()[0].trackIndex, 5);
    // Clearing Stopped plays again.
    Status().SetStopped(false);
    EXPECT_FALSE(Status().GetNoMoreSetFrame());
}

TEST_F(HumanAnimatorTest, UpdatingUnseenAdvancesWithoutTouchingTheModel)
{
    cHumanAnimator& animator = Build({{"idle", " IDLE "}});
    animator.Update(1.0f, 1.0f);
    Cut(" IDLE ");
    // Track 7 belongs to no movement, so finding it afterwards proves that the unseen update left
    // the model's requests alone.
    m_Body->QueueAnimationRequest(0, 7, 0.0f, 1.0f, 0);
    animator.Update(1.5f, 0.0f);
    EXPECT_EQ(Status().Current->Movement, Movement(0));
    EXPECT_FLOAT_EQ(Status().GetCurrenttime(), 1.5f);
    ASSERT_EQ(Samples().GetCount(), 1);
    EXPECT_EQ(Samples()[0].trackIndex, 7);
}

TEST_F(HumanAnimatorTest, AStepEndsWhateverTheMovementsTimesSay)
{
    // A start past the track's end and a next movement time beyond the duration.
    cHumanAnimator& animator = Build({{"short", " A ", "DEFAULT", "DEFAULT", 15, 0.0f, 1.0f, 5.0f, 9.0f},
                                      {"far", " B ", "ELSEWHERE", "ELSEWHERE"}});
    // A start at 5 s on a track of 1 s would leave a duration below zero. It is held at one frame
    // time, so that playing the movement still uses up time.
    EXPECT_FLOAT_EQ(Movement(0)->GetAnimTime(), cHumanAnimator::kFrameTime);
    animator.Update(1.0f, 1.0f);
    Cut(" A ");
    // B starts at a node that cannot be reached from DEFAULT, so the command stays unanswered
    // while the clock takes the long step to 5000.
    animator.QueueCommand(" B ", 1.0f, true, false, false, true, false);
    animator.Update(1.2f, 1.0f);
    animator.Update(5000.0f, 1.0f);
    EXPECT_FLOAT_EQ(Status().GetCurrenttime(), 5000.0f);
    animator.Update(5000.5f, 1.0f);
    EXPECT_FLOAT_EQ(Status().GetCurrenttime(), 5000.5f);
}

TEST_F(HumanAnimatorTest, ClearingTheMovementsDestroysThemAndWhatPointedAtThem)
{
    // The count spans more than this animator, so the test compares with what was alive before.
    const int32_t before = cHumanMovement::GetLiveCount();
    cHumanAnimator& animator = Build({{"a", " A ", "DEFAULT", "DEFAULT", 15, 1.0f}, {"b", " B ", "DEFAULT", "DEFAULT", 15, 1.0f}});
    CutAt(" A ", 1.0f);
    // A has run 0.9 of its 1 s: past half its fade, so it is kept as the other movement, and not
    // yet at its end. Both places in the status then point at a movement to be cleared.
    CutAt(" B ", 1.9f);
    ASSERT_NE(Status().Other->Movement, nullptr);
    EXPECT_EQ(cHumanMovement::GetLiveCount(), before + 2);
    animator.ClearMovements();
    EXPECT_EQ(cHumanMovement::GetLiveCount(), before);
    EXPECT_EQ(Status().Current->Movement, nullptr);
    EXPECT_EQ(Status().Other->Movement, nullptr);
    EXPECT_EQ(animator.GetNodeCount(), 0);
    animator.Update(3.0f, 1.0f);
    EXPECT_FLOAT_EQ(Status().GetCurrenttime(), 3.0f);
}

TEST_F(HumanAnimatorTest, ALoadedStatusResumesItsLastMovement)
{
    m_Animator = std::make_unique<cHumanAnimator>();
    m_Animator->AddMovementFromDefinition(Define({"idle", " IDLE "}));
    m_Animator->AddMovementFromDefinition(Define({"die", " DIE ", "DEFAULT", "DEAD"}));
    // Built by hand instead of with Build, because the status must be filled before Init, which
    // resumes from it.
    Status().SetCurrenttime(40.0f);
    Status().SetLastMovementName("die.fixt");
    Status().SetLastCommand(" DIE ");
    Status().SetStopped(true);
    Status().SetNoMoreSetFrame(true);
    m_Figure = MakeGroup("Figure");
    m_Body = AddModel(*m_Figure, "Body");
    m_Animator->Init(m_Figure.Get());
    // Dead: the last frame of the death is shown once.
    EXPECT_EQ(Status().Current->Movement, Movement(1));
    // The start is set back from the clock so that 40.0 falls on the beginning of the last frame,
    // number 14 of the 15.
    EXPECT_FLOAT_EQ(Status().Current->StartTime, 40.0f - (1.0f - cHumanAnimator::kFrameTime));
    EXPECT_TRUE(Status().GetNoMoreSetFrame());
    EXPECT_EQ(Status().Current->TrackPosition, 14.0f * 320.0f);
}
// A loaded soldier plays on with both threads as they were, cross-fade and all, instead of starting his last
// movement anew; a "Threads" entry that does not read whole leaves him the restart.
TEST_F(HumanAnimatorTest, ALoadedAnimatorGoesOnWithTheSavedThreadsOrRestartsWithoutThem)
{
    const tMovementSpec a{"a", " A ", "DEFAULT", "DEFAULT", 60, 1.0f};
    const tMovementSpec b{"b", " B ", "DEFAULT", "DEFAULT", 60, 1.0f};
    Build({a, b});
    CutAt(" A ", 1.0f);
    CutAt(" B ", 2.5f);
    ASSERT_EQ(Status().Current->Movement, Movement(1));
    ASSERT_EQ(Status().Other->Movement, Movement(0));
    // Taken right after the cut at 2.5, with B just started and A fully faded in, so both threads
    // have something to save.
    const cString saved = m_Animator->GetSavedThreadsText();
    const float startTime = Status().Current->StartTime;
    const float fadeReference = Status().Current->FadeReference;
    const float clock = Status().GetCurrenttime();
    // The first animator plays on to 2.9 as the model for the loaded one. Its requests are copied,
    // since m_Body is replaced by each load.
    m_Animator->Update(2.9f, 1.0f);
    const tArray<tAnimationRequest> expected = Samples();
    std::unique_ptr<cHumanAnimator> original = std::move(m_Animator);

    // Repeats the order of a load: movements, then clock, last movement and threads text, and Init
    // at the end, which makes use of them.
    const auto load = [&](const cString& threads) {
        m_Animator = std::make_unique<cHumanAnimator>();
        m_Animator->AddMovementFromDefinition(Define(a));
        m_Animator->AddMovementFromDefinition(Define(b));
        Status().SetCurrenttime(clock);
        Status().SetLastMovementName("b.fixt");
        m_Animator->SetSavedThreadsText(threads);
        m_Figure = MakeGroup("Figure");
        m_Body = AddModel(*m_Figure, "Body");
        m_Animator->Init(m_Figure.Get());
    };
    load(saved);
    EXPECT_EQ(Status().Current->Movement, Movement(1));
    EXPECT_EQ(Status().Other->Movement, Movement(0));
    // Compared exactly, so the text has to carry the floats without rounding.
    EXPECT_EQ(Status().Current->StartTime, startTime);
    EXPECT_EQ(Status().Current->FadeReference, fadeReference);
    m_Animator->Update(2.9f, 1.0f);
    ASSERT_EQ(Samples().GetCount(), expected.GetCount());
    for (int32_t i = 0; i < expected.GetCount(); ++i)
        EXPECT_EQ(Samples()[i].weight, expected[i].weight) << i;

    const std::string words = saved.GetText();
    // One word too many, one too few, a first word of 2, a second word of 7 and of x, and no text.
    // The whole entry is refused in each case, not just the damaged part.
    for (const std::string& damaged : {words + " 0", words.substr(0, words.rfind(' ')), "2" + words.substr(1),
                                       "0 7" + words.substr(3), "0 x" + words.substr(3), std::string()})
    {
        load(cString(damaged.c_str()));
        // Started again at the clock, alone.
        EXPECT_EQ(Status().Current->StartTime, clock) << damaged;
        EXPECT_EQ(Status().Other->Movement, nullptr) << damaged;
    }
}
} // namespace
