/*
 * Plays short scripts of pushes, undos and redos on a history and compares what the steps logged,
 * which steps are left and where the cursor stands. The steps write into a log owned by the test,
 * so the order of calls and deletions can be read back after the history has acted. The last test
 * leaves the table and works on entities in a world: it releases two, makes one again under its
 * old name and checks which one a redo reaches.
 */
#include "Libs/Editor/Frame/UndoHistory.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/World.h"
#include "Platform/System/TemporaryDirectory.h"

namespace
{
// Each step writes "+name" when done and "-name" when undone, and "~name" when deleted.
class cLoggedStep : public cUndoStep
{
public:
    cLoggedStep(std::string name, std::vector<std::string>& log) : m_Name(std::move(name)), m_Log(log) {}
    // Writes to the log on deletion, so the log must outlive every step and the history that holds
    // them.
    ~cLoggedStep() override { m_Log.push_back("~" + m_Name); }
    bool Do() override
    {
        cUndoStep::Do();
        m_Log.push_back("+" + m_Name);
        return true;
    }
    void Undo() override
    {
        cUndoStep::Undo();
        m_Log.push_back("-" + m_Name);
    }
    cString GetName() const override { return cString(m_Name.c_str()); }

private:
    std::string m_Name;
    std::vector<std::string>& m_Log;
};

struct tUndoCase
{
    const char* name;
    // "p<name>" pushes, "u" undoes, "r" redoes.
    std::vector<std::string> script;
    std::vector<std::string> log;
    std::vector<std::string> steps; // the history afterwards, oldest first
    // The number of done steps at the front of the history: steps[cursor - 1] is undone next and
    // steps[cursor] is redone next.
    int32_t cursor;
    const char* undoStep; // "" for null
    const char* redoStep;
};

// The second row traced: S1 and S2 are done (cursor 2), "u" undoes S2 (cursor 1), and pushing S3
// deletes S2 before S3 is done, hence "~S2" ahead of "+S3". The closing "r" finds nothing to redo
// and logs nothing.
const tUndoCase kUndoCases[] = {
    {"PushOnEmpty", {"pS1"}, {"+S1"}, {"S1"}, 1, "S1", ""},
    {"PushAfterUndoDropsTheUndone",
     {"pS1", "pS2", "u", "pS3", "r"},
     {"+S1", "+S2", "-S2", "~S2", "+S3"},
     {"S1", "S3"},
     2,
     "S3",
     ""},
    {"UndoTwiceGoesBackInReverse", {"pS1", "pS2", "u", "u"}, {"+S1", "+S2", "-S2", "-S1"}, {"S1", "S2"}, 0, "", "S1"},
    {"RedoDoesTheSameStepAgain", {"pS1", "u", "r"}, {"+S1", "-S1", "+S1"}, {"S1"}, 1, "S1", ""},
    {"UndoAtTheStartAndRedoAtTheEndDoNothing", {"u", "pS1", "r", "u", "u"}, {"+S1", "-S1"}, {"S1"}, 0, "", "S1"},
};

// A null step gives an empty text, so having no step can be compared like a name.
std::string StepName(const cUndoStep* step)
{
    return step != nullptr ? std::string(step->GetName().GetText()) : std::string();
}

void PlayUndoCase(const tUndoCase& c)
{
    // Stands outside the block because the steps still write to it when the history ends with the
    // block.
    std::vector<std::string> log;
    {
        cUndoStack history;
        for (const std::string& command : c.script)
        {
            // The rest of the command is the step's name: "pS1" pushes a step called S1.
            if (command[0] == 'p')
                EXPECT_TRUE(history.Push(std::make_unique<cLoggedStep>(command.substr(1), log)));
            else if (command == "u")
                history.Undo();
            else
                history.Redo();
        }
        EXPECT_EQ(log, c.log);
        std::vector<std::string> steps;
        for (int32_t i = 0; i < history.GetCount(); ++i)
            steps.push_back(StepName(history.GetStep(i)));
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(history.GetCursor(), c.cursor);
        EXPECT_EQ(StepName(history.GetUndoStep()), c.undoStep);
        EXPECT_EQ(StepName(history.GetRedoStep()), c.redoStep);
        // Leaves just the deletions made at the end of the block for the count below.
        log.clear();
    }
    // The history deletes what it holds.
    EXPECT_EQ(log.size(), c.steps.size());
}

TEST(UndoHistory, EachScriptLeavesItsHistoryAndLog)
{
    for (const tUndoCase& c : kUndoCases)
    {
        SCOPED_TRACE(c.name);
        PlayUndoCase(c);
    }
}

// Writes which entity each hook reached.
class cTouchStep : public cEntitiesUndoStep
{
public:
    cTouchStep(const tArray<cEntity*>& entities, std::vector<const cEntity*>& touched)
        : cEntitiesUndoStep(entities), m_Touched(touched)
    {
    }
    cString GetName() const override { return "Move entity"; }

protected:
    void ApplyNewState(cEntity& entity, int32_t index) override
    {
        m_Touched.push_back(&entity);
        m_Indices.push_back(index);
    }
    void ApplyOldState(cEntity& entity, int32_t index) override
    {
        m_Touched.push_back(&entity);
        // Undo is written as a negative number, -1 for entity 0 and -2 for entity 1, so that
        // undoing entity 0 differs from redoing it.
        m_Indices.push_back(-1 - index);
    }

public:
    std::vector<int32_t> m_Indices;

private:
    std::vector<const cEntity*>& m_Touched;
};

class EntityUndoTest : public EditorTest::WorldFixture
{
};

TEST_F(EntityUndoTest, AnEntityMadeAgainUnderItsNameIsFoundAndAMissingOneIsSkipped)
{
    cEntity* first = Make("rock1");
    cEntity* second = Make("rock2");
    tArray<cEntity*> entities;
    entities.Add(first);
    entities.Add(second);
    std::vector<const cEntity*> touched;
    cUndoStack history;
    auto owned = std::make_unique<cTouchStep>(entities, touched);
    // The history takes ownership in the next line; this pointer stays good while the history
    // keeps the step.
    cTouchStep* step = owned.get();
    history.Push(std::move(owned));
    EXPECT_EQ(touched, (std::vector<const cEntity*>{first, second}));

    // Both die; the first comes back under its name, the second does not.
    first->Release();
    second->Release();
    EXPECT_EQ(step->GetEntityRef(0).GetEntity(), nullptr);
    EXPECT_EQ(step->GetEntityRef(0).GetStringID(), cString("rock1"));
    history.Undo();
    cEntity* again = Make("rock1");
    // What the undo reached is dropped, so that the checks below see the redo alone.
    touched.clear();
    step->m_Indices.clear();
    history.Redo();
    EXPECT_EQ(touched, (std::vector<const cEntity*>{again}));
    // The index is the place in the list the step was made with.
    EXPECT_EQ(step->m_Indices, (std::vector<int32_t>{0}));
    EXPECT_TRUE(step->IsDone());
    EXPECT_EQ(history.GetCursor(), 1) << "a step whose entities are gone still moves the cursor";
    // Resolving does not fill the reference.
    EXPECT_EQ(step->GetEntityRef(0).GetEntity(), nullptr);
}
} // namespace
