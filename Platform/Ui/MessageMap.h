// Message maps: each class that handles messages or commands keeps one small table of its own, built
// on first use and chained to its base class's table. An entry names a message (or a command
// identifier with its kind) and a plain function that takes the object as its own class, so handlers
// are type-checked and no member pointer is ever cast. Dispatch walks the object's table, then the
// base tables; the first entry that fits handles the message.
//
//     const Platform::MessageMapBase* cEditor::ThisMessageMap()
//     {
//         using Map = Platform::MessageMap<cEditor>;
//         static const Map map(Platform::CommandTarget::ThisMessageMap(), {
//             Map::Command(40106, [](cEditor& self, uint32_t) { self.OnViewBar(); }),
//             Map::Update(40106, [](cEditor&, Platform::CommandUpdate&) {}),
//         });
//         return &map;
//     }
//     const Platform::MessageMapBase* cEditor::GetMessageMap() const { return ThisMessageMap(); }
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Platform/Ui/WindowTypes.h"

namespace Platform
{
// Asks a command route whether anyone would handle a command, without running it.
constexpr int32_t kCommandProbe = -2;
// Asks a command route which update handler answers a command, without calling it (CommandRouteCache).
constexpr int32_t kCommandLocate = -3;

class CommandUpdate;

// An update handler found on a route: its object and entry, and how to call it.
struct CommandLocation
{
    void* owner = nullptr;
    const void* entry = nullptr;
    void (*call)(void* owner, const void* entry, CommandUpdate& update) = nullptr;
};

// Every change of a command route (a target entered or removed, a target gone, the application changed)
// makes every CommandRouteCache start again.
void InvalidateCommandRoutes();
uint64_t GetCommandRouteStamp();

// The state of one command (menu item, tool button) as the update handlers leave it. It starts
// enabled, unchecked and with its own text.
class CommandUpdate
{
  public:
    explicit CommandUpdate(uint32_t id) : m_Id(id) {}

    uint32_t GetId() const { return m_Id; }
    void Enable(bool enable = true)
    {
        m_Enabled = enable;
        m_EnableChanged = true;
    }
    // 0 unchecked, 1 checked, 2 indeterminate.
    void SetCheck(int32_t check = 1) { m_Check = check; }
    void SetText(std::string text) { m_Text = std::move(text); }
    // The handler lets the route go on to the next target.
    void ContinueRouting() { m_ContinueRouting = true; }

    bool IsEnabled() const { return m_Enabled; }
    bool WasEnableChanged() const { return m_EnableChanged; }
    int32_t GetCheck() const { return m_Check; }
    const std::string& GetText() const { return m_Text; }
    bool ShouldContinueRouting() const { return m_ContinueRouting; }
    void ResetRouting() { m_ContinueRouting = false; }

    // kCommandLocate: the handler found, or a route that does more than walk its targets' tables.
    void SetLocation(const CommandLocation& location) { m_Location = location; }
    const CommandLocation& GetLocation() const { return m_Location; }
    void MarkUncacheable() { m_Uncacheable = true; }
    bool IsUncacheable() const { return m_Uncacheable; }

  private:
    uint32_t m_Id;
    bool m_Enabled = true;
    bool m_EnableChanged = false;
    int32_t m_Check = 0;
    std::string m_Text;
    bool m_ContinueRouting = false;
    CommandLocation m_Location;
    bool m_Uncacheable = false;
};

// One message as a handler sees it, with the usual ways to read its parameters.
struct MessageArgs
{
    WindowId window = kNoWindow;
    uint32_t message = kMessageNull;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;

    // Mouse messages: client coordinates, signed.
    int32_t X() const { return LowSigned(lParam); }
    int32_t Y() const { return HighSigned(lParam); }
    UiPoint Point() const { return {X(), Y()}; }
    // kMessageSize.
    uint32_t SizeType() const { return uint32_t(wParam); }
    int32_t Width() const { return LowWord(uintptr_t(lParam)); }
    int32_t Height() const { return HighWord(uintptr_t(lParam)); }
    // Key and character messages.
    uint32_t Key() const { return uint32_t(wParam); }
    uint32_t RepeatCount() const { return LowWord(uintptr_t(lParam)); }
    uint32_t KeyFlags() const { return HighWord(uintptr_t(lParam)); }
    // kMessageMouseWheel: multiples of kWheelDelta.
    int16_t WheelDelta() const { return int16_t(HighWord(wParam)); }
    uint32_t MouseKeys() const { return LowWord(wParam); }
    // kMessageActivateApp, kMessageShowWindow and other yes/no messages.
    bool Flag() const { return wParam != 0; }
    // kMessageSetFocus and kMessageKillFocus: the window that had or gets the focus.
    WindowId FocusOther() const { return WindowId(wParam); }
    // kMessageActivate: kActivate... and the window activated or deactivated in turn.
    uint32_t ActivateState() const { return LowWord(wParam); }
    bool Minimized() const { return HighWord(wParam) != 0; }
    WindowId ActivateOther() const { return WindowId(uintptr_t(lParam)); }
    // kMessageSetCursor.
    int32_t HitTest() const { return LowSigned(lParam); }
    uint32_t MouseMessage() const { return HighWord(uintptr_t(lParam)); }
};

class CommandTarget;

constexpr uint32_t kNoSchema = 0xFFFF;

// The framework's record of a class: its name, its base's record and, for classes made by name, the
// operation that makes one. Records are static objects that live as long as the program.
struct RuntimeClass
{
    const char* name = "";
    // The version of a stored object; kNoSchema for classes that are never stored.
    uint32_t schema = kNoSchema;
    // Null for classes that cannot be made from their record; answers null when no memory is left.
    CommandTarget* (*create)() = nullptr;
    const RuntimeClass* base = nullptr;

    CommandTarget* CreateObject() const { return create ? create() : nullptr; }
    bool IsDerivedFrom(const RuntimeClass* other) const
    {
        for (const RuntimeClass* record = this; record; record = record->base)
        {
            if (record == other)
                return true;
        }
        return false;
    }
};

class MessageMapBase
{
  public:
    explicit MessageMapBase(const MessageMapBase* base) : m_Base(base) {}
    virtual ~MessageMapBase() = default;
    MessageMapBase(const MessageMapBase&) = delete;
    MessageMapBase& operator=(const MessageMapBase&) = delete;

    const MessageMapBase* GetBase() const { return m_Base; }
    // Own entries only; false when none fits or the target is not of the table's class.
    virtual bool HandleMessage(CommandTarget& target, const MessageArgs& args, intptr_t& result) const = 0;
    virtual bool HandleCommand(CommandTarget& target, uint32_t id, int32_t code, CommandUpdate* update) const = 0;

  private:
    const MessageMapBase* m_Base;
};

// The object that commands are routed to: menus, tool buttons and accelerators end here.
class CommandTarget
{
  public:
    CommandTarget() = default;
    CommandTarget(const CommandTarget&) = default;
    CommandTarget& operator=(const CommandTarget&) = default;
    // A route may have held it: every route cache starts again.
    virtual ~CommandTarget();

    static const RuntimeClass* ThisRuntimeClass();
    virtual const RuntimeClass* GetRuntimeClass() const { return ThisRuntimeClass(); }
    bool IsKindOf(const RuntimeClass* record) const { return GetRuntimeClass()->IsDerivedFrom(record); }

    static const MessageMapBase* ThisMessageMap();
    virtual const MessageMapBase* GetMessageMap() const { return ThisMessageMap(); }

    // Runs the command (code kCommandNotify or a control's notification), its update handler (code
    // kCommandUpdate, with the update), or only looks whether a handler exists (kCommandProbe).
    // Answers whether this target handled it. Routing classes extend it.
    virtual bool OnCommandMessage(uint32_t id, int32_t code, CommandUpdate* update);

  protected:
    // The tables of this object's class chain alone.
    bool DispatchCommandToMap(uint32_t id, int32_t code, CommandUpdate* update);
    bool DispatchMessageToMap(const MessageArgs& args, intptr_t& result);
};

template <class Owner>
class MessageMap final : public MessageMapBase
{
  public:
    using MessageHandler = intptr_t (*)(Owner&, const MessageArgs&);
    using CommandHandler = void (*)(Owner&, uint32_t id);
    using UpdateHandler = void (*)(Owner&, CommandUpdate&);

    struct Entry
    {
        enum class Kind
        {
            Message,
            Command,
            Update,
        };
        Kind kind = Kind::Message;
        uint32_t message = kMessageNull;
        uint32_t firstId = 0;
        uint32_t lastId = 0;
        int32_t code = kCommandNotify;
        MessageHandler onMessage = nullptr;
        CommandHandler onCommand = nullptr;
        UpdateHandler onUpdate = nullptr;
    };

    static Entry Message(uint32_t message, MessageHandler handler)
    {
        Entry entry;
        entry.message = message;
        entry.onMessage = handler;
        return entry;
    }
    // A command, or a control's notification code, for one identifier or a range of them.
    static Entry Command(uint32_t id, CommandHandler handler, int32_t code = kCommandNotify)
    {
        return CommandRange(id, id, handler, code);
    }
    static Entry CommandRange(uint32_t firstId, uint32_t lastId, CommandHandler handler,
                              int32_t code = kCommandNotify)
    {
        Entry entry;
        entry.kind = Entry::Kind::Command;
        entry.firstId = firstId;
        entry.lastId = lastId;
        entry.code = code;
        entry.onCommand = handler;
        return entry;
    }
    static Entry Update(uint32_t id, UpdateHandler handler) { return UpdateRange(id, id, handler); }
    static Entry UpdateRange(uint32_t firstId, uint32_t lastId, UpdateHandler handler)
    {
        Entry entry;
        entry.kind = Entry::Kind::Update;
        entry.firstId = firstId;
        entry.lastId = lastId;
        entry.code = kCommandUpdate;
        entry.onUpdate = handler;
        return entry;
    }

    MessageMap(const MessageMapBase* base, std::initializer_list<Entry> entries)
        : MessageMapBase(base), m_Entries(entries)
    {
    }

    bool HandleMessage(CommandTarget& target, const MessageArgs& args, intptr_t& result) const override
    {
        for (const Entry& entry : m_Entries)
        {
            if (entry.kind != Entry::Kind::Message || entry.message != args.message || !entry.onMessage)
                continue;
            Owner* owner = dynamic_cast<Owner*>(&target);
            if (!owner)
                return false;
            result = entry.onMessage(*owner, args);
            return true;
        }
        return false;
    }

    bool HandleCommand(CommandTarget& target, uint32_t id, int32_t code, CommandUpdate* update) const override
    {
        for (const Entry& entry : m_Entries)
        {
            if (id < entry.firstId || id > entry.lastId || entry.kind == Entry::Kind::Message)
                continue;
            const bool isUpdate = entry.kind == Entry::Kind::Update;
            if (code == kCommandLocate)
            {
                if (!isUpdate)
                    continue;
                Owner* owner = dynamic_cast<Owner*>(&target);
                if (!owner || !update)
                    return false;
                update->SetLocation(CommandLocation{owner, &entry, &CallUpdate});
                return true;
            }
            if (code == kCommandProbe ? (isUpdate || entry.code != kCommandNotify)
                                      : (isUpdate != (code == kCommandUpdate) || (!isUpdate && entry.code != code)))
                continue;
            Owner* owner = dynamic_cast<Owner*>(&target);
            if (!owner)
                return false;
            if (code == kCommandProbe)
                return true;
            if (isUpdate)
            {
                if (!update)
                    return false;
                update->ResetRouting();
                entry.onUpdate(*owner, *update);
                return !update->ShouldContinueRouting();
            }
            entry.onCommand(*owner, id);
            return true;
        }
        return false;
    }

  private:
    static void CallUpdate(void* owner, const void* entry, CommandUpdate& update)
    {
        update.ResetRouting();
        static_cast<const Entry*>(entry)->onUpdate(*static_cast<Owner*>(owner), update);
    }

    std::vector<Entry> m_Entries;
};

// The state of a command after its route's update handlers have run. A command that no update
// handler takes is enabled exactly when some target on the route would run it.
struct CommandState
{
    bool enabled = true;
    int32_t check = 0;
    std::string text;
};

CommandState UpdateCommand(CommandTarget& route, uint32_t id);
class CommandRouteCache;
// Through the cache when one is given. hint, when given, is the caller's own place for the command's
// slot in the cache, so that its next look is straight.
void UpdateCommand(CommandTarget& route, uint32_t id, CommandRouteCache* cache, CommandState& state,
                   uint32_t* hint = nullptr);

// The update pass of one route without its walk: which handler answers each command is looked up once
// (kCommandLocate) and called straight from then on, until any route changes. A handler that lets the
// route go on, and a route that marks itself uncacheable, get the whole walk every time.
class CommandRouteCache
{
  public:
    CommandState Update(CommandTarget& route, uint32_t id);
    // Into state, keeping its text's storage.
    void Update(CommandTarget& route, uint32_t id, CommandState& state, uint32_t* hint = nullptr);

  private:
    struct Slot
    {
        uint32_t id = 0;
        bool located = false;
        bool runnable = false;
        bool uncacheable = false;
        CommandLocation location;
    };
    Slot& Resolve(CommandTarget& route, uint32_t id, uint32_t* hint);

    std::vector<Slot> m_Slots; // by id
    CommandTarget* m_Route = nullptr;
    uint64_t m_Stamp = 0;
};
} // namespace Platform
