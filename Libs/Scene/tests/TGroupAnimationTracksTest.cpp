// A group takes the vertex tracks of an animation source's models, position by position, where the
// names agree.
#include <gtest/gtest.h>

#include "Libs/Scene/TAnimation.h"
#include "Libs/Scene/TVertexAnimation.h"
#include "Libs/Scene/tests/SceneGraphTest.h"

namespace SceneTest
{
namespace
{
class AnimationTracksTest : public SceneGraphTest
{
protected:
    // A group of models by name; each model of the source gets one track per count given.
    static tRefPtr<cTGroup> Group(std::initializer_list<const char*> names, std::initializer_list<int32_t> frames = {})
    {
        tRefPtr<cTGroup> group = MakeNamed<cTGroup>("group");
        for (const char* name : names)
        {
            tRefPtr<cTModel> model = MakeNamed<cTModel>(name);
            if (frames.size() != 0)
            {
                tRefPtr<cTVertexanimExtension> animation = MakeNamed<cTVertexanimExtension>("anim");
                for (int32_t count : frames)
                {
                    tRefPtr<cTVertexTrack> track = MakeNamed<cTVertexTrack>("track");
                    for (int32_t i = 0; i < count; ++i)
                        track->m_Frames.Add(tVertexStreams());
                    animation->AddTrack(track);
                }
                model->AddExtension(tRefPtr<cTExtension>(animation.Get()));
            }
            group->AddChild(tRefPtr<cTNode>(model.Get()));
        }
        return group;
    }
    static cTVertexanimExtension* Animation(const cTGroup& group, int32_t index)
    {
        const tRefPtr<cTExtension> found =
            group.GetModels()[index]->GetExtension(cTVertexanimExtension::GetClassDescriptor());
        return static_cast<cTVertexanimExtension*>(found.Get());
    }
};
} // namespace

TEST_F(AnimationTracksTest, TracksGoWhereTheNamesAgreeAndAModelWithoutAnimationGetsOne)
{
    tRefPtr<cTGroup> figure = Group({"BODY", "HEAD", "GUN"});
    const tRefPtr<cTGroup> walk = Group({"BODY", "HAT", "GUN"}, {12, 4});
    figure->AppendAnimationTracks(*walk);
    ASSERT_NE(Animation(*figure, 0), nullptr);
    ASSERT_EQ(Animation(*figure, 0)->m_Tracks.GetCount(), 2);
    EXPECT_EQ(Animation(*figure, 0)->m_Tracks[0]->GetFrameCount(), 12);
    EXPECT_EQ(Animation(*figure, 0)->m_Tracks[1], Animation(*walk, 0)->m_Tracks[1]);
    EXPECT_EQ(Animation(*figure, 1), nullptr);
    ASSERT_NE(Animation(*figure, 2), nullptr);

    // A second source appends behind; a shorter source leaves the rest alone.
    figure->AppendAnimationTracks(*Group({"BODY"}, {7}));
    EXPECT_EQ(Animation(*figure, 0)->m_Tracks.GetCount(), 3);
    EXPECT_EQ(Animation(*figure, 2)->m_Tracks.GetCount(), 2);
    // A group given itself takes nothing.
    figure->AppendAnimationTracks(*figure);
    EXPECT_EQ(Animation(*figure, 0)->m_Tracks.GetCount(), 3);
}
} // namespace SceneTest
