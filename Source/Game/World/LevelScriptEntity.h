// The level's script entity as the world and the in-game shortcuts drive it: the scripting library's
// cQVScript, found by its class name so the world stays below that library. The world keeps the first member
// of its group "Entities" held under the class cQVScript (none when the level has none), found anew with each
// level, and activates it when play starts. Main thread only.
#pragma once

#include <cstdint>

class cEntity;
class cQVWorld;

class ILevelScriptEntity
{
public:
    virtual void ActivateScript() = 0;
    virtual void DeActivateScript() = 0;
    virtual bool IsScriptActive() const = 0;

protected:
    ~ILevelScriptEntity() = default;
};

// The script entity's class, the messages its tests send, and the float each of its messages carries.
inline constexpr const char* kScriptEntityClass = "cQVScript";
inline constexpr int32_t kScriptEntityMsgTest = 4;
inline constexpr int32_t kScriptEntityMsgTest2 = 5;
inline constexpr float kScriptEntityParameter = 666.666f;

void FindLevelScriptEntity(const cQVWorld& world);
// The world's script entity, or null.
cEntity* GetLevelScriptEntity(const cQVWorld& world);
void ActivateLevelScriptEntity(const cQVWorld& world);
// The shortcut "ToggleScript": the script entity deactivated when active, else activated; nothing without one.
void ToggleLevelScriptEntity(const cQVWorld& world);
// The shortcuts "TestEvent" and "TestEvent2": the script entity's message Test or Test2, from it, or from no
// sender when the level has none.
void SendLevelScriptTest(const cQVWorld& world, bool second);
