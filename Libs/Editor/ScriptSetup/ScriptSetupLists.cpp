/*
 * Builds the choice lists from what exists at the moment of the call: the user-event include, the
 * source folder, a compiled program, the class registry or the current world. Each computed list
 * is gathered entry by entry in one string and returned whole, and a missing source gives an empty
 * list. GetPublicFunctionList is more than a query: it may run the compiler, and it removes the
 * program it has read.
 */
#include "Libs/Editor/ScriptSetup/ScriptSetupLists.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Libs/Editor/ScriptSetup/ScriptSetupBuild.h"
#include "Libs/Engine/EngineSettings.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/Property.h"
#include "Platform/Amx/Image.h"
#include "Platform/System/FileSystem.h"

namespace
{
constexpr size_t kUserEventPieceBytes = 1023;
constexpr int32_t kUserEventBuckets = 31;

struct tUserEvent
{
    int32_t value;
    std::string name;
};

// The value after "=": blanks, a sign and digits; 0 without digits; false past 32 bits.
bool ReadUserEventValue(std::string_view text, int64_t& value)
{
    // Reading stops at the first character that is no digit, so " 12 // door" gives 12 and a text
    // without digits gives 0.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Tested at every digit, so the 64-bit magnitude cannot overflow however long the number
        // is. The bound is one above INT32_MAX because -2147483648 has that magnitude; the range
        // test at the end still refuses +2147483648.
        if (magnitude > int64_t(INT32_MAX) + 1)
            return false;
    }
    value = negative ? -magnitude : magnitude;
    return value >= INT32_MIN && value <= INT32_MAX;
}

void AppendSetupListEntry(std::string& text, const std::string& value, const std::string& shown)
{
    // Value "3" with shown text "3 - Open" becomes "#3;3 - Open|".
    text += '#';
    text += value;
    text += ';';
    text += shown;
    text += '|';
}
} // namespace

cString MakeUserEventList(std::string_view includeText)
{
    std::vector<tUserEvent> buckets[kUserEventBuckets];
    bool parsing = false;
    // Kept in 64 bits: after a member with the value 2147483647 the counter is 2147483648, and a
    // following member without "=" is skipped instead of wrapping round to a negative value.
    int64_t counter = 0;
    while (!includeText.empty())
    {
        const size_t end = includeText.find('\n');
        size_t take = end == std::string_view::npos ? includeText.size() : end + 1;
        // A longer line is cut and its rest is taken as a line of its own in the next round: 1500
        // bytes give pieces of 1023 and 477.
        if (take > kUserEventPieceBytes)
            take = kUserEventPieceBytes;
        std::string line(includeText.substr(0, take));
        includeText.remove_prefix(take);
        if (line == "\n" || line == "\r\n")
            continue;
        // The letters are looked for anywhere in the line and the whole line is then passed over,
        // so members written beside "enum" are not listed.
        if (line.find("enum") != std::string::npos)
        {
            parsing = true;
            continue;
        }
        // Commas go before the name is taken, or the one that ends a member would show up in the
        // list.
        std::erase(line, ',');
        if (!parsing || line.find_first_of("{}") != std::string::npos)
            continue;
        int64_t value = counter;
        std::string name = line;
        if (const size_t equals = line.find('='); equals != std::string::npos)
        {
            // A refused value leaves the counter alone, so the next plain member counts on from
            // the last accepted one.
            if (!ReadUserEventValue(std::string_view(line).substr(equals + 1), value))
                continue;
            name = line.substr(0, equals);
        }
        else if (value > INT32_MAX)
            continue;
        const auto value32 = static_cast<int32_t>(value);
        // A negative value still has a bucket: the modulo is taken upwards.
        const int32_t bucket = ((value32 % kUserEventBuckets) + kUserEventBuckets) % kUserEventBuckets;
        // Buckets are written out in order, so the list is not sorted by value: members 2, 32 and
        // 1 in the file are listed as 32, 1, 2, since 32 and 1 share bucket 1 and keep their file
        // order.
        buckets[bucket].push_back({value32, std::move(name)});
        // "A = 5" followed by a plain "B" gives 5 and 6.
        counter = value + 1;
    }
    std::string text;
    for (const auto& bucket : buckets)
    {
        for (const tUserEvent& event : bucket)
        {
            const std::string number = std::to_string(event.value);
            AppendSetupListEntry(text, number, number + " - " + event.name);
        }
    }
    return cString(text.c_str(), static_cast<int32_t>(text.size()));
}

cString GetUserEventList()
{
    const cString source = kScriptSourcePathSetting.Get();
    std::string text;
    if (!ReadScriptSetupFile(std::string(source.GetText()) + "userevent.inc", text))
        return cString();
    return MakeUserEventList(text);
}

cString GetConditionList()
{
    // The numbers are the values of kScriptSetupAnd and kScriptSetupOr, which the event table
    // compares with; they have to change together.
    return cString("#0;0 - \"AND\"|#1;1 - \"OR\"|");
}

cString GetScriptFileList()
{
    const cString source = kScriptSourcePathSetting.Get();
    std::string text;
    for (const Platform::DirectoryEntry& entry : Platform::ListDirectory(std::string(source.GetText()) + "*.sma"))
    {
        // Sources with "_SETUP" in their name are generated from setups by the build and are not
        // scripts to choose from.
        if (entry.IsDirectory || entry.Name.find("_SETUP") != std::string::npos)
            continue;
        // Cut at the first dot, not the last: "door.old.sma" is listed as "door".
        const std::string base = entry.Name.substr(0, entry.Name.find('.'));
        AppendSetupListEntry(text, base, base);
    }
    return cString(text.c_str(), static_cast<int32_t>(text.size()));
}

cString GetPublicFunctionList(const cString& scriptName)
{
    // The name goes into the path of a file that is removed further down, so it must not be able
    // to point outside the program folder.
    if (!IsPlainScriptName(std::string_view(scriptName.GetText(), static_cast<size_t>(scriptName.GetLength()))))
        return cString();
    const std::string program = std::string(kScriptSetupBinPathSetting.Get().GetText()) + scriptName.GetText() + ".amx";
    std::string bytes;
    // A program that is already there is read as it stands, without a look at its source; the
    // compiler runs only when the file cannot be read.
    if (!ReadScriptSetupFile(program, bytes))
    {
        if (!CompileScript(scriptName))
        {
            ShowScriptSetupMessage(cString("Cannot Run Small Compiler!"), cString("ERROR"));
            return cString();
        }
        if (!ReadScriptSetupFile(program, bytes))
            return cString();
    }
    Platform::Amx::Image image;
    const auto* begin = reinterpret_cast<const uint8_t*>(bytes.data());
    // A program that does not load stays where it is, as it was found.
    if (image.Read(std::span<const uint8_t>(begin, bytes.size())) != Platform::Amx::Error::None)
        return cString();
    std::string text;
    for (const Platform::Amx::Record& record : image.publics)
        AppendSetupListEntry(text, record.name, record.name);
    // Reached only after the program was read and its names were copied into the list; the early
    // returns above do not remove anything.
    Platform::RemoveFile(program);
    return cString(text.c_str(), static_cast<int32_t>(text.size()));
}

cString GetMessageClassList()
{
    std::string text;
    const cString messageType("MessageType");
    const auto count = static_cast<uint32_t>(cClassRegistry::GetNameMap().GetCount());
    // Ids, not the name map: the list's order must not follow the hash.
    constexpr uint32_t kClassIdLimit = 1u << 20;
    // Ids may have gaps, so the loop counts the classes it finds and stops once it has met as many
    // as are registered. The limit of 1048576 ids ends the search if that number is not reached.
    for (uint32_t id = 0, found = 0; found < count && id < kClassIdLimit; ++id)
    {
        const cClassDescriptor* descriptor = cClassRegistry::GetClassById(id);
        if (descriptor == nullptr)
            continue;
        ++found;
        if (descriptor->FindProperty(messageType) != nullptr)
        {
            const std::string name = descriptor->GetName().GetText();
            AppendSetupListEntry(text, name, name);
        }
    }
    return cString(text.c_str(), static_cast<int32_t>(text.size()));
}

cString GetMessageTypeList(const cString& className, cObject* edited)
{
    // A failed lookup passes null on to the next one, so an unknown class, a missing property and
    // an attribute of another kind all end in the same empty result.
    const cClassDescriptor* descriptor = cClassRegistry::FindClass(className);
    const cProperty* property = descriptor != nullptr ? descriptor->FindProperty(cString("MessageType")) : nullptr;
    auto* enumeration =
        property != nullptr ? dynamic_cast<cEnumAttribute*>(property->GetAttribute(kAttributeEnumeration)) : nullptr;
    return enumeration != nullptr ? enumeration->GetEnumText(edited) : cString();
}

cString GetSenderList()
{
    cGame* game = cGame::FindInstance();
    cWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    // The world and its registry are tested before use, so the list can be asked for while no game
    // or world is running.
    if (world == nullptr || world->GetRegistry() == nullptr)
        return cString();
    std::string text;
    const tObjectRefArray<cEntity> entities = world->GetRegistry()->GetEntities();
    for (int32_t i = 0; i < entities.GetCount(); ++i)
    {
        // A reference may have lost its entity; such an entry is passed over.
        if (const cEntity* entity = entities[i].Get())
        {
            const std::string name = entity->GetStringID().GetText();
            AppendSetupListEntry(text, name, name);
        }
    }
    return cString(text.c_str(), static_cast<int32_t>(text.size()));
}
