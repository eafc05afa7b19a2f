/*
 * Checks how a live model part turns its template's file name and extensions into a node of its
 * own. The fixture puts a counting loader in place of g_FileLoader, so the file name alone picks
 * success, exception or null and nothing is read from disk. A test first sets up the shared
 * template, then starts effects with Live and takes them down with Drop.
 */
#include <gtest/gtest.h>

#include <string>

#include "Libs/Effects/SEModel.h"
#include "Libs/Effects/tests/EffectsTestSupport.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TGroup.h"

using namespace EffectsTest;

namespace
{
// Hands out a fresh group for "debris.bmod", throws for "broken.bmod" and gives nothing otherwise.
class cModelFiles : public cTFileLoader
{
public:
    tRefPtr<cTObject> LoadFile(const cString& path, uint32_t) override
    {
        // Counted before the name is looked at, so failed loads count as well.
        ++Loads;
        const std::string name = path.GetText();
        if (name == "debris.bmod")
        {
            // A new group per call gives two live models separate nodes.
            tRefPtr<cTGroup> group = new cTGroup();
            group->Register();
            return tRefPtr<cTObject>(group.Get());
        }
        // The exception is thrown as a pointer, so a handler has to catch cException*; a catch by
        // reference would not match.
        if (name == "broken.bmod")
            throw new cException(cString("damaged"));
        return nullptr;
    }
    int Loads = 0;
};
} // namespace

class ModelPart : public cEffectsFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the template below is added to the server it sets
        // up.
        cEffectsFixture::SetUp();
        m_Previous = g_FileLoader;
        g_FileLoader = &m_Files;
        m_Model = AddTemplateWith<cSEBModel>(m_Base);
        m_Base->SetDuration({10.0f, 10.0f});
    }
    void TearDown() override
    {
        // The global points at a member of this fixture and would dangle once the test object is
        // gone.
        g_FileLoader = m_Previous;
        cEffectsFixture::TearDown();
    }
    // The effect comes back through the parameter because Drop needs it later. The cast relies on
    // the model being the template's first part.
    cSEModel& Live(cEffectSystemEffect*& effect)
    {
        effect = StartEffect(m_Base);
        return *static_cast<cSEModel*>(effect->GetSubEffectAt(0));
    }
    void Drop(cEffectSystemEffect* effect)
    {
        m_System->RemoveEffect(effect);
        effect->Destroy();
    }

    cModelFiles m_Files;
    cTFileLoader* m_Previous = nullptr;
    cEffectSystemBase* m_Base = nullptr;
    cSEBModel* m_Model = nullptr;
};

TEST_F(ModelPart, NoFileOrABadOneGivesNoNodeAndAttachesNothing)
{
    tRefPtr<cTExtension> extension = new cTExtension();
    extension->Register();
    m_Model->AddExtension(extension.Get(), -1);
    struct Case
    {
        const char* file;
        int loads;
    };
    for (const Case& c : {Case{"", 0}, Case{"broken.bmod", 1}, Case{"missing.bmod", 1}})
    {
        SCOPED_TRACE(c.file);
        m_Files.Loads = 0;
        m_Model->SetFile(cString(c.file));
        cEffectSystemEffect* effect = nullptr;
        // The loader's exception must not leave StartEffect: a damaged file ends like a missing
        // one, with a live part that has no node.
        cSEModel& live = Live(effect);
        EXPECT_EQ(m_Files.Loads, c.loads);
        EXPECT_FALSE(live.GetNode());
        EXPECT_EQ(extension->m_Owner, nullptr);
        effect->Update(1.0f, 0xFFFFFFFFu, 1.0f); // nothing to place or draw
        effect->Render();
        Drop(effect);
    }
}

TEST_F(ModelPart, EachLiveModelFollowsItsSubEffectWithItsOwnCopiesOfTheExtensions)
{
    m_Model->SetFile(cString("debris.bmod"));
    tRefPtr<cTExtension> extension = new cTExtension();
    extension->Register();
    m_Model->AddExtension(extension.Get(), -1);
    cEffectSystemEffect* first = nullptr;
    cEffectSystemEffect* second = nullptr;
    cSEModel& one = Live(first);
    cSEModel& two = Live(second);
    ASSERT_TRUE(one.GetNode());
    ASSERT_TRUE(two.GetNode());
    ASSERT_EQ(one.GetNode()->GetExtensions().GetCount(), 1);
    ASSERT_EQ(two.GetNode()->GetExtensions().GetCount(), 1);
    // Both effects are alive at this point, so differing addresses prove separate copies.
    const cTExtension* a = one.GetNode()->GetExtensions()[0];
    const cTExtension* b = two.GetNode()->GetExtensions()[0];
    EXPECT_NE(a, b);
    EXPECT_NE(a, extension.Get());
    EXPECT_EQ(a->m_Owner, one.GetNode().Get());
    EXPECT_EQ(b->m_Owner, two.GetNode().Get());
    EXPECT_EQ(extension->m_Owner, nullptr); // the template's own stays free for saving
    tMatrix4 place = tMatrix4::Identity;
    place.m[12] = 4.0f;
    first->SetWorldMatrix(place);
    first->Update(1.0f, 0xFFFFFFFFu, 1.0f);
    // The effect's translation reaches the node during Update, not when the matrix is set on the
    // effect.
    EXPECT_EQ(one.GetNode()->GetLocalMatrix().m[12], 4.0f);
    Drop(first);
    Drop(second);
}

TEST_F(ModelPart, AnElementThatIsNoExtensionIsLeftOut)
{
    // A model template is an element that AddExtension accepts as an argument but filters out by
    // its actual type.
    m_Model->AddExtension(new cSEBModel(), -1);
    EXPECT_EQ(m_Model->GetExtensionCount(), 0);
}
