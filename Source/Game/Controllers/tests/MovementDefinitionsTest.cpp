/*
 * Checks how movement definitions store their words, how a folder of .inf files becomes a registry
 * shared by the whole program, and how animators hold on to its entries. Setters bring text into
 * one form so that later matching can be a plain search. Loading and clearing are refused while an
 * animator has a movement made from a definition, so animators must go first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/Controllers/HumanAnimator.h"
#include "Source/Game/Controllers/HumanMovement.h"

namespace
{
// Binary mode writes the line ends as given on every platform. The stream closes on return, so the
// loader finds the complete file.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A std::string makes EXPECT_EQ compare characters with a literal, not pointers.
std::string Text(const cString& text)
{
    return text.GetText();
}
} // namespace

TEST(MovementDefinition, CommandWordsComeOutUpperCaseBetweenSpaces)
{
    const struct
    {
        const char* given;
        const char* stored;
    } cases[] = {
        {"walk,run", " WALK RUN "},
        {" walk", " WALK "},
        {"aim ", " AIM "},
        {",shoot", " SHOOT "},
        {"stop,", " STOP "},
        {"", ""},
        {"Heal", " HEAL "},
    };
    // Commas and spaces both part words, and one at either end adds no second space: ",shoot"
    // becomes " SHOOT ".
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.given);
        cBaseHumanMovement definition;
        definition.SetCommand(c.given);
        EXPECT_EQ(Text(definition.GetCommand()), c.stored);
    }
    // Node names are only put in upper case; they get no spaces around them and keep the one
    // inside.
    cBaseHumanMovement definition;
    definition.SetStartNode("default crawl");
    definition.SetEndNode("walkloop");
    EXPECT_EQ(Text(definition.GetStartNode()), "DEFAULT CRAWL");
    EXPECT_EQ(Text(definition.GetEndNode()), "WALKLOOP");
    definition.SetCommand("walk,run");
    // The spaces on both sides make the search match whole words, so RUNLOOP is not answered by
    // RUN.
    EXPECT_TRUE(definition.Answers(" RUN "));
    EXPECT_FALSE(definition.Answers(" RUNLOOP "));
}

TEST(MovementDefinition, AMovementIsMadeOnlyByItsAnimator)
{
    // Creation through the class descriptor yields null, while direct construction works and gives
    // the defaults below.
    EXPECT_EQ(cHumanMovement::GetClassDescriptor()->CreateInstance(), nullptr);
    cHumanMovement movement;
    EXPECT_EQ(movement.GetAnimTime(), 1.0f);
    EXPECT_EQ(movement.GetEndNodeID(), 0);
    EXPECT_EQ(movement.GetAnimTrackID(), -1);
    // Only a definition can be played.
    cHumanAnimator other;
    movement.SetBaseMovement(&other);
    EXPECT_EQ(movement.GetBaseMovement(), nullptr);
}

TEST(MovementRegistry, KeepsTheFirstDefinitionOfEachFileUnderItsLowerCaseName)
{
    Platform::TemporaryDirectory folder;
    const std::string path = folder.GetPath() + "/";
    WriteFile(path + "WalkStart.inf",
              "[: cBaseHumanMovement]\n{\n\tMovementName = \"walkstart.bmod\"\n\tCommand = \"walk\"\n}\n"
              "[: cBaseHumanMovement]\n{\n\tMovementName = \"second.bmod\"\n}\n");
    // Anything but a definition is not kept: it would be played as one.
    WriteFile(path + "Stranger.inf", "[: cCommandEntry]\n{\n\tCommand = \" WALK \"\n}\n");
    WriteFile(path + "Empty.inf", "");
    // The missing closing brace must not fail the whole load, which still returns true.
    WriteFile(path + "Broken.inf", "[: cBaseHumanMovement]\n{\n\tCommand = \"aim\"\n");
    WriteFile(path + "notes.txt", "[: cBaseHumanMovement]\n{\n}\n");

    ASSERT_TRUE(LoadMovementDefinitions(cString(path.c_str())));
    const cBaseHumanMovement* walk = FindMovementDefinition("walkstart");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(Text(walk->GetMovementName()), "walkstart.bmod");
    EXPECT_EQ(Text(walk->GetCommand()), " WALK ");
    // Keys are in lower case and the lookup does not convert its argument, so the file's own
    // spelling finds nothing.
    EXPECT_EQ(FindMovementDefinition("WalkStart"), nullptr);
    EXPECT_EQ(FindMovementDefinition("stranger"), nullptr);
    EXPECT_EQ(FindMovementDefinition("empty"), nullptr);
    EXPECT_EQ(FindMovementDefinition("notes"), nullptr);

    // While an animator holds movements of the definitions, they stay.
    {
        cHumanAnimator animator;
        animator.AddMovementFromDefinition(FindMovementDefinition("walkstart"));
        EXPECT_FALSE(LoadMovementDefinitions(cString(path.c_str())));
        EXPECT_FALSE(ClearMovementDefinitions());
        // The same pointer shows that the refused calls left the entry itself in place, so the
        // animator's movements stay valid.
        EXPECT_EQ(FindMovementDefinition("walkstart"), walk);
    }
    // With the animator destroyed the clearing succeeds, and the next test starts with an empty
    // registry.
    EXPECT_TRUE(ClearMovementDefinitions());
    EXPECT_EQ(GetMovementDefinitionCount(), 0);
}

TEST(MovementRegistry, TheListTypesAreTheEditorsEnumeration)
{
    EXPECT_EQ(Text(MovementListTypeText()), "#0;0 - Rifleman|#1;1 - Pistol|#2;2 - CivilianMan|#3;3 - CivilianWoman|"
                                            "#4;4 - Animal|#5;5 - Machinegunner|#6;6 - Flamethrower|");
    // Types run from 0 to 6; 7 and -1 try the values just outside each end.
    EXPECT_EQ(Text(MovementListTypeName(5)), "Machinegunner");
    EXPECT_EQ(Text(MovementListTypeName(7)), "");
    EXPECT_EQ(Text(MovementListTypeName(-1)), "");
}
