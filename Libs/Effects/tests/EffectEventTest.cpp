/*
 * Checks that an event part in an effect sends its message to listeners once the system's clock
 * has passed the effect's start time plus the part's delay. The fixture registers a listener and
 * builds a template holding one event part; each test sets up the part, starts an effect with an
 * owner, moves the clock with Update and looks at what was heard. Starting is what queues an
 * event, so the pending count is checked before the clock moves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Effects/SEEvent.h"
#include "Libs/Effects/tests/EffectsTestSupport.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"

using namespace EffectsTest;

namespace
{
// A copy of what one message carried, kept for checking after the message is gone. The sender is
// only compared by address, since the owner may be destroyed by then.
struct tHeard
{
    bool hadSender;
    cReferencedObject* sender;
    std::string type;
    float number1;
    float number2;
    std::string string1;
    std::string string2;
    std::string name;
    int32_t second;
};

class cEventEar : public cReferencedObject
{
public:
    void OnEvent(cRoutedMessage* message)
    {
        // The parameter holds a pointer to the event, so the value comes back as a pointer to that
        // pointer. A failed assertion leaves only this method: the test is marked failed and
        // nothing is recorded.
        cSEEventParam** event = GetParameterValue<cSEEventParam*>(message->GetParameter());
        ASSERT_NE(event, nullptr);
        const cSEEventParam& e = **event;
        Heard.push_back(tHeard{message->GetSender() != nullptr, message->GetSender(), e.GetType().GetText(),
                               e.GetNumber1(), e.GetNumber2(), e.GetString1().GetText(), e.GetString2().GetText(),
                               message->GetName().GetText(), message->GetMessageNumber()});
    }
    std::vector<tHeard> Heard;
};

class cOwner : public cReferencedObject
{
};
} // namespace

class EffectEvents : public cEffectsFixture
{
protected:
    void SetUp() override
    {
        cEffectsFixture::SetUp();
        m_Ear = new cEventEar();
        // The filter is the class id of the event parameter, so the listener is chosen by what a
        // message carries.
        GetMessageManager()->AddListener(cMessageListener::Make<&cEventEar::OnEvent>(
            m_Ear, cMessageListener::kFilterType, nullptr,
            int32_t(cSEEventParam::GetClassDescriptor()->GetClassId()), 0, ""));
        m_Event = AddTemplateWith<cSEBEvent>(m_Base);
        // Far longer than the latest time used here, 5.0, so the effect does not run out during a
        // test.
        m_Base->SetDuration({100.0f, 100.0f});
    }
    void TearDown() override
    {
        // Null when a test has already removed and destroyed its effect.
        if (m_Effect != nullptr)
        {
            m_System->RemoveEffect(m_Effect);
            m_Effect->Destroy();
        }
        m_Ear->Destroy();
        cEffectsFixture::TearDown();
    }
    // Makes and starts an effect at the given time, with its owner set before the start. The
    // fixture holds one effect at a time, so an earlier one must be removed and destroyed before
    // the next call.
    cEffectSystemEffect* Begin(cReferencedObject* owner, float at)
    {
        m_Effect = static_cast<cEffectSystemEffect*>(m_Base->CreateEffect());
        m_Effect->SetOwner(owner);
        m_System->AddEffect(m_Effect);
        m_Effect->Reset();
        m_Effect->Start(at);
        return m_Effect;
    }

    cEventEar* m_Ear = nullptr;
    cEffectSystemBase* m_Base = nullptr;
    cSEBEvent* m_Event = nullptr;
    cEffectSystemEffect* m_Effect = nullptr;
};

TEST_F(EffectEvents, AListenerHearsTheEventFromItsOwnersEffect)
{
    // Started at 1.0 with this delay, the event falls due at 1.5.
    m_Event->SetDelay(0.5f);
    m_Event->SetType(cString("Debris"));
    m_Event->SetNumber1(3.0f);
    m_Event->SetNumber2(-1.5f);
    m_Event->SetString1(cString("left"));
    m_Event->SetString2(cString("right"));
    cOwner* owner = new cOwner();
    Begin(owner, 1.0f);
    EXPECT_EQ(m_System->GetEffectEventCount(), 1);
    m_System->Update(1.5f); // due at 1.5: not strictly before the clock yet
    EXPECT_TRUE(m_Ear->Heard.empty());
    m_System->Update(1.5001f);
    ASSERT_EQ(m_Ear->Heard.size(), 1u);
    const tHeard& h = m_Ear->Heard[0];
    EXPECT_EQ(h.sender, owner);
    EXPECT_EQ(h.type, "Debris");
    EXPECT_EQ(h.number1, 3.0f);
    EXPECT_EQ(h.number2, -1.5f);
    EXPECT_EQ(h.string1, "left");
    EXPECT_EQ(h.string2, "right");
    EXPECT_EQ(h.name, "");
    EXPECT_EQ(h.second, 0);
    EXPECT_EQ(m_System->GetEffectEventCount(), 0);
    m_System->Update(5.0f);
    EXPECT_EQ(m_Ear->Heard.size(), 1u); // fired once
    owner->Destroy();
}

TEST_F(EffectEvents, StartsScheduleAndResetsDoNot)
{
    struct Case
    {
        const char* what;
        int starts;
        bool active;
        bool ownerGone;
        size_t heard;
    };
    const Case cases[] = {
        {"two starts, two events", 2, true, false, 2},
        {"an inactive part still schedules", 1, false, false, 1},
        {"the owner gone: no sender", 1, true, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The listener lives through all the cases, so what it heard in the last one is cleared.
        m_Ear->Heard.clear();
        m_Event->SetActive(c.active);
        cOwner* owner = new cOwner();
        Begin(owner, 0.0f);
        // Begin has already started the effect once, so the loop adds only the starts beyond the
        // first.
        for (int i = 1; i < c.starts; ++i)
            m_Effect->Start(0.0f);
        // A reset neither queues an event nor drops those waiting: after two starts the count
        // stays 2.
        m_Effect->Reset();
        EXPECT_EQ(m_System->GetEffectEventCount(), c.starts);
        // The owner goes after the event is queued but before it fires; the event must still
        // arrive, with a null sender.
        if (c.ownerGone)
            owner->Destroy();
        m_System->Update(0.1f);
        ASSERT_EQ(m_Ear->Heard.size(), c.heard);
        EXPECT_EQ(m_Ear->Heard[0].hadSender, !c.ownerGone);
        if (!c.ownerGone)
            owner->Destroy();
        m_System->RemoveEffect(m_Effect);
        m_Effect->Destroy();
        // Keeps TearDown from removing and destroying the same effect again.
        m_Effect = nullptr;
    }
}
