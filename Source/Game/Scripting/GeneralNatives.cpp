// The general table's natives. Objects travel as handles; a handle that names no living reflected object
// is answered as object 0. Property natives find the property by name through the object's class, refuse
// what its attributes forbid and also a property of another value kind than theirs (instead of reading it
// through the wrong accessor). Texts are written unpacked and never past the end of the destination's part
// of the script's memory.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Source/Game/Missions/Modifiers.h"
#include "Source/Game/Scripting/GameScript.h"
#include "Source/Game/Scripting/NativeArguments.h"
#include "Source/Game/Scripting/ScriptEvents.h"

using namespace GameNativeArguments;
using Platform::Amx::NativeEntry;

namespace
{
// The random stream that Rnd passes to GetRandomInt. Another number here would make script rolls
// draw from another stream, and change the sequence for both.
constexpr int32_t kDecisionsStream = 1;

// Folds only the 26 ASCII capitals and leaves every other byte as it is, so the result does not
// depend on the locale: "Door_A" becomes "door_a". The argument itself is not changed.
cString Lowered(const cString& text)
{
    std::string lowered(text.GetText(), size_t(text.GetLength()));
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return cString(lowered.c_str());
}

// Null when there is no game or the game has no world. Natives can run in either state, so a
// caller has to test the result before it reads the registry.
cWorld* CurrentWorld()
{
    cGame* game = cGame::FindInstance();
    return game != nullptr ? game->GetWorld() : nullptr;
}

// ---- objects ----

Cell GetEntity(Machine& machine, const Cell* params)
{
    // The name is lowered once, so "World" and "SELF" match the two reserved words below, and the
    // registry is asked for the lowered form as well.
    const cString name = Lowered(TextArg(machine, params, 1));
    if (name.IsEmpty())
        return 0;
    cWorld* world = CurrentWorld();
    if (name == cString("world"))
        return HandleOf(world);
    // The slot holds a bare void pointer, so whoever fills it must store exactly a
    // cReferencedObject pointer; the cast back adjusts nothing. The variable starts as null
    // because the result of GetUserData is not looked at.
    if (name == cString("self"))
    {
        void* self = nullptr;
        machine.GetUserData(kScriptUserDataSelf, self);
        return HandleOf(static_cast<cReferencedObject*>(self));
    }
    // Tested only after the reserved words, so "world" and "self" are answered without needing a
    // registry.
    if (world == nullptr || world->GetRegistry() == nullptr)
        return 0;
    return HandleOf(world->GetRegistry()->FindByStringID(name));
}

// Asks the current base holder, not the world, for the lowered name. An empty name or no current
// holder gives 0.
Cell GetEntityBase(Machine& machine, const Cell* params)
{
    const cString name = Lowered(TextArg(machine, params, 1));
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    if (name.IsEmpty() || holder == nullptr)
        return 0;
    return HandleOf(holder->GetBase(name));
}

// Goes from a component to the entity that owns it. A handle that is not a living component gives
// 0.
Cell GetBaseEntity(Machine&, const Cell* params)
{
    cComponent* component = ResolveAs<cComponent>(Arg(params, 1));
    return component != nullptr ? HandleOf(component->GetOwner()) : 0;
}

Cell GetComponent(Machine& machine, const Cell* params)
{
    cEntity* entity = ResolveAs<cEntity>(Arg(params, 1));
    // The world can arrive here as an entity but is refused. Both pointers are compared as
    // cReferencedObject, the type they share. Without a world the right side is null, which entity
    // no longer can be at this point.
    if (entity == nullptr || entity == static_cast<cReferencedObject*>(CurrentWorld()))
        return 0;
    const cClassDescriptor* descriptor = cClassRegistry::FindClass(TextArg(machine, params, 2));
    if (descriptor == nullptr)
        return 0;
    // -1 asks for the component by class alone. Any other value, 0 included, has to match the
    // component's sub id.
    const Cell sub = Arg(params, 3);
    return HandleOf(sub == -1 ? entity->GetComponent(descriptor) : entity->GetComponentBySubID(descriptor, sub));
}

// Answers the base a component was made from as a handle, where GetBaseEntity answers its owner.
Cell GetComponentBase(Machine&, const Cell* params)
{
    cComponent* component = ResolveAs<cComponent>(Arg(params, 1));
    return component != nullptr ? HandleOf(component->GetBase()) : 0;
}

// A class travels as its class id + 1, so 0 stays "no class".
const cClassDescriptor* ClassOfHandle(Cell handle)
{
    // 0 is "no class" and ids start above it once shifted, so nothing at or below 0 can match.
    if (handle <= 0)
        return nullptr;
    // The registry is walked from the start, since this lookup goes by id and the map is keyed by
    // name. A class with id 41 travels as 42, and the 1 is added to each id before the comparison.
    // The cost grows with the number of classes, which matters to a script that calls Instanceof
    // in a loop.
    cClassRegistry::NameMap::cReadIterator it(cClassRegistry::GetNameMap());
    while (it.NextEntry())
        if (const cClassDescriptor* descriptor = *it.EntryValue();
            descriptor != nullptr && Cell(descriptor->GetClassId()) + 1 == handle)
            return descriptor;
    return nullptr;
}

Cell GetClassID(Machine& machine, const Cell* params)
{
    // The argument is the address of the name's text, and address 0 stands for no name. It is
    // answered before any text is read.
    if (Arg(params, 1) == 0)
        return 0;
    const cClassDescriptor* descriptor = cClassRegistry::FindClass(TextArg(machine, params, 1));
    return descriptor != nullptr ? Cell(descriptor->GetClassId()) + 1 : 0;
}

// A dead object and an unknown class both answer 0, the same as a living object of another kind,
// so a script cannot tell these cases apart.
Cell Instanceof(Machine&, const Cell* params)
{
    cReferencedObject* object = Resolve(Arg(params, 1));
    const cClassDescriptor* descriptor = ClassOfHandle(Arg(params, 2));
    return object != nullptr && descriptor != nullptr && object->GetDescriptor()->IsKindOf(descriptor) ? 1 : 0;
}

// SetActive is called only on a real change, so activating an active entity does not repeat
// whatever SetActive sets off. The answer is 1 even if the handle names no entity; a script that
// needs to know asks IsEntityActivate.
Cell ActivateEntity(Machine&, const Cell* params)
{
    if (cEntity* entity = ResolveAs<cEntity>(Arg(params, 1)); entity != nullptr && !entity->IsActive())
        entity->SetActive(true);
    return 1;
}

// The mirror of ActivateEntity: an inactive entity is left alone, and the answer is 1 in every
// case.
Cell DeActivateEntity(Machine&, const Cell* params)
{
    if (cEntity* entity = ResolveAs<cEntity>(Arg(params, 1)); entity != nullptr && entity->IsActive())
        entity->SetActive(false);
    return 1;
}

// 0 covers both an inactive entity and a handle that names none.
Cell IsEntityActivate(Machine&, const Cell* params)
{
    cEntity* entity = ResolveAs<cEntity>(Arg(params, 1));
    return entity != nullptr && entity->IsActive() ? 1 : 0;
}

// ---- properties ----

// How a property native answers what it cannot do.
struct sAnswers
{
    Cell noObject;  // object 0 or not a living reflected object
    Cell notFound;  // no property of the name, or one of another value kind
};
// For natives whose result is the value itself. A failure reads as 0, so it looks the same as a
// property that holds 0 or no object.
constexpr sAnswers kValueGetter{0, 0};
// For setters and for getters that write their value into script memory. Their result is free to
// carry a status, so failure has a code of its own.
constexpr sAnswers kStatus{kNotFound, kNotFound};

// What FindProperty hands back. With found set, object and property are both non-null and may be
// used. Otherwise property stays null, and the native returns answer without touching the object,
// which may still be set.
struct sPropertyAccess
{
    cObject* object = nullptr;
    const cProperty* property = nullptr;
    bool found = false;
    Cell answer = 0; // what to return when not found
};

bool KindIn(int32_t kind, std::initializer_list<int32_t> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Finds the object's property of the name (argument 2) for reading or writing.
sPropertyAccess FindProperty(Machine& machine, const Cell* params, bool write, std::initializer_list<int32_t> kinds,
                             const sAnswers& answers)
{
    // The answer starts as 0, and two of the exits below leave it so: an empty name and an access
    // the attributes forbid. These give 0 even to natives that use kStatus; only a missing object
    // or property takes its code from answers.
    sPropertyAccess access;
    access.object = Resolve(Arg(params, 1));
    if (access.object == nullptr)
    {
        access.answer = answers.noObject;
        return access;
    }
    const cString name = TextArg(machine, params, 2);
    if (name.IsEmpty())
        return access;
    const cProperty* property = access.object->GetDescriptor()->FindProperty(name);
    // A property of another kind is treated as if the name did not exist. The caller goes straight
    // to the accessor of its own kind afterwards, so this is the one place where the kind is
    // checked.
    if (property == nullptr || !KindIn(property->GetKind(), kinds))
    {
        access.answer = answers.notFound;
        return access;
    }
    // Writing is stopped by either of two attributes, reading by one. A property marked only
    // read-only can therefore still be read by scripts.
    const bool refused = write ? property->GetAttribute(kAttributeNoScriptWrite) != nullptr ||
                                     property->GetAttribute(kAttributeReadOnly) != nullptr
                               : property->GetAttribute(kAttributeNoScriptRead) != nullptr;
    if (refused)
        return access;
    access.property = property;
    access.found = true;
    return access;
}

Cell GetPropertyInt(Machine& machine, const Cell* params)
{
    const sPropertyAccess p = FindProperty(machine, params, false, {kPropertyInt}, kValueGetter);
    return p.found ? p.property->GetInt(p.object) : p.answer;
}

// The pattern of all the simple setters: the property is looked up and checked first, and the
// value argument is read only if that succeeded.
Cell SetPropertyInt(Machine& machine, const Cell* params)
{
    const sPropertyAccess p = FindProperty(machine, params, true, {kPropertyInt}, kStatus);
    if (p.found)
        p.property->SetInt(p.object, Arg(params, 3));
    return p.found ? kOk : p.answer;
}

// The value goes out through FloatCell, so the script must treat the result as a float. A failure
// returns the plain cell 0.
Cell GetPropertyFloat(Machine& machine, const Cell* params)
{
    const sPropertyAccess p = FindProperty(machine, params, false, {kPropertyFloat}, kValueGetter);
    return p.found ? FloatCell(p.property->GetFloat(p.object)) : p.answer;
}

Cell SetPropertyFloat(Machine& machine, const Cell* params)
{
    const sPropertyAccess p = FindProperty(machine, params, true, {kPropertyFloat}, kStatus);
    if (p.found)
        p.property->SetFloat(p.object, CellFloat(Arg(params, 3)));
    return p.found ? kOk : p.answer;
}

Cell GetPropertyBool(Machine& machine, const Cell* params)
{
    // A missing object answers -1, which keeps it apart from false; a missing property still
    // answers 0. A script that tests only for non-zero takes -1 as true, so it has to compare with
    // 1.
    const sPropertyAccess p = FindProperty(machine, params, false, {kPropertyBool}, sAnswers{-1, 0});
    return p.found ? (p.property->GetBool(p.object) ? 1 : 0) : p.answer;
}

Cell SetPropertyBool(Machine& machine, const Cell* params)
{
    const sPropertyAccess p = FindProperty(machine, params, true, {kPropertyBool}, kStatus);
    // Any non-zero cell counts as true, -1 included.
    if (p.found)
        p.property->SetBool(p.object, Arg(params, 3) != 0);
    return p.found ? kOk : p.answer;
}

Cell GetPropertyString(Machine& machine, const Cell* params)
{
    // The destination is argument 4 and the flag for SetString argument 3, while the other text
    // natives name their destination before the argument that goes with it.
    const sPropertyAccess p = FindProperty(machine, params, false, {kPropertyString}, kStatus);
    if (!p.found)
        return p.answer;
    // Kept in a local so that the view handed to SetString stays valid while the text is written.
    const cString text = p.property->GetString(p.object);
    Platform::Amx::CellRange range;
    // Bounded by the end of the destination's part of memory, always terminated.
    if (machine.Translate(Arg(params, 4), range) == Platform::Amx::Error::None)
        machine.SetString(Arg(params, 4), std::string_view(text.GetText(), size_t(text.GetLength())),
                          Arg(params, 3) != 0, range.count);
    // Reports that the property was found and readable. If the machine refused the address,
    // nothing was written and the status is the same.
    return kOk;
}

Cell SetPropertyString(Machine& machine, const Cell* params)
{
    const sPropertyAccess p = FindProperty(machine, params, true, {kPropertyString}, kStatus);
    if (p.found)
        p.property->SetString(p.object, TextArg(machine, params, 3));
    return p.found ? kOk : p.answer;
}

// Reads (writes) count cells at the address: false, with nothing read (written), when the machine refuses.
bool ReadCells(Machine& machine, Cell address, Cell* cells, int32_t count)
{
    // Translate gives the cells that can be reached from the address and how many there are. Three
    // cells asked for with two left is refused as a whole, so a vector is never half read. The
    // vector, quaternion and colour setters read through here.
    Platform::Amx::CellRange range;
    if (machine.Translate(address, range) != Platform::Amx::Error::None || range.count < count)
        return false;
    std::copy(range.cells, range.cells + count, cells);
    return true;
}
bool WriteCells(Machine& machine, Cell address, const Cell* cells, int32_t count)
{
    // The same rule for writing: either all the cells fit or the script's memory keeps its old
    // content.
    Platform::Amx::CellRange range;
    if (machine.Translate(address, range) != Platform::Amx::Error::None || range.count < count)
        return false;
    std::copy(cells, cells + count, range.cells);
    return true;
}

// Vectors do not fit in one cell, so the script passes the address of its array as argument 3 and
// the result only carries the status.
Cell GetPropertyVec2(Machine& machine, const Cell* params)
{
    const sPropertyAccess p = FindProperty(machine, params, false, {kPropertyVec2}, kStatus);
    if (!p.found)
        return p.answer;
    const tVec2 v = p.property->GetVec2(p.object);
    const Cell cells[2] = {FloatCell(v.x), FloatCell(v.y)};
    WriteCells(machine, Arg(params, 3), cells, 2);
    return kOk;
}

Cell SetPropertyVec2(Machine& machine, const Cell* params)
{
    const sPropertyAccess p = FindProperty(machine, params, true, {kPropertyVec2}, kStatus);
    if (!p.found)
        return p.answer;
    // Left without values on purpose: the array is used only when ReadCells filled it. If the
    // address is refused, the property keeps its value and the answer is still kOk, as the
    // property itself was found.
    Cell cells[2];
    if (ReadCells(machine, Arg(params, 3), cells, 2))
        p.property->SetVec2(p.object, tVec2{CellFloat(cells[0]), CellFloat(cells[1])});
    return kOk;
}

// The script's array must have room for three cells, filled as x, y, z.
Cell GetPropertyVec3(Machine& machine, const Cell* params)
{
    const sPropertyAccess p = FindProperty(machine, params, false, {kPropertyVec3}, kStatus);
    if (!p.found)
        return p.answer;
    const tVec3 v = p.property->GetVec3(p.object);
    const Cell cells[3] = {FloatCell(v.x), FloatCell(v.y), FloatCell(v.z)};
    WriteCells(machine, Arg(params, 3), cells, 3);
    return kOk;
}

Cell SetPropertyVec3(Machine& machine, const Cell* params)
{
    const sPropertyAccess p = FindProperty(machine, params, true, {kPropertyVec3}, kStatus);
    if (!p.found)
        return p.answer;
    Cell cells[3];
    if (ReadCells(machine, Arg(params, 3), cells, 3))
        p.property->SetVec3(p.object, tVec3{CellFloat(cells[0]), CellFloat(cells[1]), CellFloat(cells[2])});
    return kOk;
}

Cell GetPropertyQuat(Machine& machine, const Cell* params)
{
    const sPropertyAccess p = FindProperty(machine, params, false, {kPropertyQuat}, kStatus);
    if (!p.found)
        return p.answer;
    const tQuat q = p.property->GetQuat(p.object);
    // The order in script memory is x, y, z, w with the real part last. SetPropertyQuat reads the
    // same order, so the two must change together.
    const Cell cells[4] = {FloatCell(q.x), FloatCell(q.y), FloatCell(q.z), FloatCell(q.w)};
    WriteCells(machine, Arg(params, 3), cells, 4);
    return kOk;
}

Cell SetPropertyQuat(Machine& machine, const Cell* params)
{
    const sPropertyAccess p = FindProperty(machine, params, true, {kPropertyQuat}, kStatus);
    if (!p.found)
        return p.answer;
    Cell cells[4];
    if (ReadCells(machine, Arg(params, 3), cells, 4))
    {
        // Filled member by member, so the script's order does not depend on how tQuat lays out or
        // constructs its parts.
        tQuat q;
        q.x = CellFloat(cells[0]);
        q.y = CellFloat(cells[1]);
        q.z = CellFloat(cells[2]);
        q.w = CellFloat(cells[3]);
        p.property->SetQuat(p.object, q);
    }
    return kOk;
}

// The colour word: alpha in the top byte, then red, green, blue.
Cell GetPropertyRGBA(Machine& machine, const Cell* params)
{
    const sPropertyAccess p = FindProperty(machine, params, false, {kPropertyColor}, kStatus);
    if (!p.found)
        return p.answer;
    // Example: 0x80FF4020 is alpha 128, red 255, green 64, blue 32, and the script gets the cells
    // 255, 64, 32, 128, with alpha moved to the end. They are plain integers, while
    // SetPropertyRGBA reads its cells as floats, so a script converts them before it writes them
    // back.
    const uint32_t colour = p.property->GetColor(p.object);
    const Cell cells[4] = {Cell(colour >> 16 & 0xFF), Cell(colour >> 8 & 0xFF), Cell(colour & 0xFF),
                           Cell(colour >> 24 & 0xFF)};
    WriteCells(machine, Arg(params, 3), cells, 4);
    return kOk;
}

// Toward zero, then the lowest 8 bits; out of the integers' range (or not a number) gives 0.
uint32_t Channel(Cell cell)
{
    // Examples: 255.9 gives 255, 300.0 gives 44 (300 - 256) and -1.0 gives 255. Values wrap and
    // are not clamped.
    const float value = CellFloat(cell);
    // Converting a float outside the integer range is undefined in C++, so the range is tested
    // first. The test is written as a negated "inside" because every comparison with a NaN is
    // false, which sends it to 0 too.
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return 0;
    return uint32_t(int32_t(value)) & 0xFFu;
}

Cell SetPropertyRGBA(Machine& machine, const Cell* params)
{
    const sPropertyAccess p = FindProperty(machine, params, true, {kPropertyColor}, kStatus);
    if (!p.found)
        return p.answer;
    Cell cells[4];
    // Puts red, green, blue, alpha back into the word's order: the floats 255, 64, 32, 128 become
    // 0x80FF4020. Each channel is already cut to 8 bits, so none can spill into its neighbour.
    if (ReadCells(machine, Arg(params, 3), cells, 4))
        p.property->SetColor(p.object, Channel(cells[3]) << 24 | Channel(cells[0]) << 16 | Channel(cells[1]) << 8 |
                                           Channel(cells[2]));
    return kOk;
}

// Only objects that can hold a handle reach a script.
Cell HandleOfObject(cObject* object)
{
    // The kind test has to come before the cast below: the pointer is only known to be a cObject,
    // and casting one of another kind down would be invalid.
    if (object == nullptr || !object->GetDescriptor()->IsKindOf(cReferencedObject::GetClassDescriptor()))
        return 0;
    return HandleOf(static_cast<cReferencedObject*>(object));
}

Cell GetPropertyObject(Machine& machine, const Cell* params)
{
    const sPropertyAccess p =
        FindProperty(machine, params, false, {kPropertyObjectRef, kPropertyObjectPtr}, kValueGetter);
    if (!p.found)
        return p.answer;
    // The two kinds are stored differently. A reference property hands out its slot, which may
    // itself be null. A pointer property can point to a plain cObject, so it goes through
    // HandleOfObject.
    if (p.property->GetKind() == kPropertyObjectRef)
    {
        tObjectRef<>* reference = p.property->GetObjectRef(p.object);
        return reference != nullptr ? HandleOf(reference->Get()) : 0;
    }
    return HandleOfObject(p.property->GetObjectPtr(p.object));
}

Cell SetPropertyObject(Machine& machine, const Cell* params)
{
    const sPropertyAccess p = FindProperty(machine, params, true, {kPropertyObjectRef, kPropertyObjectPtr}, kStatus);
    if (!p.found)
        return p.answer;
    // Handle 0 or that of a dead object resolves to null and is stored as such, so this is also
    // how a script clears the property. It is not reported as a failure.
    cReferencedObject* value = Resolve(Arg(params, 3));
    if (p.property->GetKind() == kPropertyObjectRef)
        p.property->SetObjectRef(p.object, tObjectRef<>(value));
    else
        p.property->SetObjectPtr(p.object, value);
    return kOk;
}

Cell GetArrayElement(Machine& machine, const Cell* params)
{
    const sPropertyAccess p =
        FindProperty(machine, params, false, {kPropertyObjectPtrList, kPropertyObjectRefList}, kValueGetter);
    if (!p.found)
        return p.answer;
    // The index counts from 0 and must be below the length. An index outside, an empty element and
    // a missing list all answer 0, so a script should take its bounds from GetPropArrayLength.
    const Cell index = Arg(params, 3);
    if (index < 0 || index >= p.property->GetCount(p.object))
        return 0;
    if (p.property->GetKind() == kPropertyObjectRefList)
    {
        tObjectRef<>* reference = p.property->GetRefAt(p.object, index);
        return reference != nullptr ? HandleOf(reference->Get()) : 0;
    }
    return HandleOfObject(p.property->GetAt(p.object, index));
}

Cell GetPropArrayLength(Machine& machine, const Cell* params)
{
    // A missing property and an empty list both give length 0, so a loop over either simply does
    // not run.
    const sPropertyAccess p =
        FindProperty(machine, params, false, {kPropertyObjectPtrList, kPropertyObjectRefList}, kValueGetter);
    return p.found ? p.property->GetCount(p.object) : p.answer;
}

// ---- modifiers, settings, small things ----

Cell GetModifier(Machine& machine, const Cell* params)
{
    // The id is looked up as written, without the lowering that GetEntity does.
    return HandleOf(GetModifierManager()->FindModifier(TextArg(machine, params, 1)));
}

Cell AddModifier(Machine& machine, const Cell* params)
{
    // An id can be filed only once: a second call with the same id answers -1 and leaves the first
    // modifier as it was. 0 means a new one was made.
    const cString id = TextArg(machine, params, 1);
    cModifierManager* manager = GetModifierManager();
    if (manager->FindModifier(id) != nullptr)
        return -1;
    auto* modifier = new cModifier;
    modifier->SetStringID(id);
    modifier->SetClassName(TextArg(machine, params, 2));
    modifier->SetPropertyName(TextArg(machine, params, 3));
    modifier->SetPriority(Arg(params, 4));
    // A type outside the range from kModifierFactor to kModifierAbsolute is skipped without an
    // error, and the modifier keeps the type it was constructed with.
    if (const Cell type = Arg(params, 5); type >= kModifierFactor && type <= kModifierAbsolute)
        modifier->SetType(type);
    modifier->SetScopeSingleObject(Arg(params, 6) != 0);
    modifier->SetScope(TextArg(machine, params, 7));
    modifier->SetActive(Arg(params, 8) != 0);
    // Arguments 9 to 11 are floats, one value for each difficulty. All settings are made before
    // the modifier is filed, so the manager never receives a half-filled one.
    modifier->SetLevelValue(kDifficultyEasy, CellFloat(Arg(params, 9)));
    modifier->SetLevelValue(kDifficultyNormal, CellFloat(Arg(params, 10)));
    modifier->SetLevelValue(kDifficultyHard, CellFloat(Arg(params, 11)));
    // Filed in the manager, so GetModifier finds it and the same id is refused next time.
    manager->AddModifier(modifier);
    return 0;
}

Cell Rnd(Machine&, const Cell* params)
{
    const Cell low = Arg(params, 1);
    const Cell high = Arg(params, 2);
    // Bounds in the wrong order answer the low one without drawing, so Rnd(5, 3) is 5 and the
    // stream does not advance.
    return low > high ? low : GetRandomInt(kDecisionsStream, low, high);
}

Cell Distance(Machine& machine, const Cell* params)
{
    // Both points start at the origin, so the sum below never uses unset values. Example: (1, 2,
    // 3) and (4, 6, 3) differ by -3, -4 and 0, which gives the square root of 25, so 5.
    tVec3 a{};
    tVec3 b{};
    SFLB_cScript_GetVec3Param(machine, Arg(params, 1), &a);
    SFLB_cScript_GetVec3Param(machine, Arg(params, 2), &b);
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return FloatCell(std::sqrt(dx * dx + dy * dy + dz * dz));
}

Cell GetNumberSetting(Machine& machine, const Cell* params)
{
    cSettings* settings = GetSettings();
    if (settings == nullptr)
        return 0;
    cSetting* setting = settings->FindSetting(TextArg(machine, params, 1), TextArg(machine, params, 2));
    // The cast answers null both for a setting that does not exist and for one that is not a
    // number, so the single test below covers the two. The result is a float in a cell.
    auto* number = dynamic_cast<cNumberSetting*>(setting);
    return number != nullptr ? FloatCell(number->GetValue()) : 0;
}

// Serves GetDifficult, StartProfiler and EndProfiler. It reads neither the machine nor the
// arguments, so a script may pass whatever it likes.
Cell AlwaysOne(Machine&, const Cell*)
{
    return 1;
}

// ---- events ----

// The public of the name (argument 1): its index, or the machine's error.
Cell FindPublic(Machine& machine, const Cell* params, int32_t& index)
{
    // 0 means found, and only then may the index be used. The callers hand any other value
    // straight back to the script as their own result.
    const cString name = TextArg(machine, params, 1);
    return Cell(machine.FindPublic(std::string_view(name.GetText(), size_t(name.GetLength())), index));
}

// Finds the script that registers and posts events for this machine. Callers act only on a
// non-null script and return result either way: 0 for success, the machine's error if the slot
// cannot be read, or kNotFound when it can be read but holds null.
cGameScript* OwningScript(Machine& machine, Cell& result)
{
    void* data = nullptr;
    result = Cell(machine.GetUserData(kScriptUserDataScript, data));
    cGameScript* script = static_cast<cGameScript*>(data);
    if (script == nullptr && result == 0)
        result = kNotFound;
    return script;
}

// The public and the message class are both resolved before anything is made, so a call that fails
// registers nothing.
Cell AddEntityEvent(Machine& machine, const Cell* params)
{
    int32_t index = -1;
    if (const Cell error = FindPublic(machine, params, index); error != 0)
        return error;
    const cClassDescriptor* descriptor = cClassRegistry::FindClass(TextArg(machine, params, 3));
    if (descriptor == nullptr)
        return kNotFound;
    Cell result = 0;
    // Nothing here keeps the pointer; the event is tied to the script passed to it, whose
    // destructor destroys its events. The public is stored by index, which is valid for this
    // program only.
    if (cGameScript* script = OwningScript(machine, result))
        new cScriptEntityEvent(script, index, Resolve(Arg(params, 2)), int32_t(descriptor->GetClassId()),
                               Arg(params, 4));
    return result;
}

Cell AddSelectorEvent(Machine& machine, const Cell* params)
{
    int32_t index = -1;
    if (const Cell error = FindPublic(machine, params, index); error != 0)
        return error;
    // The sender is given as a text in argument 2, not as a handle as in AddEntityEvent; the class
    // and the last argument work the same way.
    const cClassDescriptor* descriptor = cClassRegistry::FindClass(TextArg(machine, params, 3));
    if (descriptor == nullptr)
        return kNotFound;
    Cell result = 0;
    if (cGameScript* script = OwningScript(machine, result))
        new cScriptSelectorEvent(script, index, TextArg(machine, params, 2), int32_t(descriptor->GetClassId()),
                                 Arg(params, 4));
    return result;
}

// Needs no class name, since user events share one class id and differ by the number in argument
// 2, the one CallUserEvent posts.
Cell AddUserEvent(Machine& machine, const Cell* params)
{
    int32_t index = -1;
    if (const Cell error = FindPublic(machine, params, index); error != 0)
        return error;
    Cell result = 0;
    if (cGameScript* script = OwningScript(machine, result))
        new cScriptUserEvent(script, index, Arg(params, 2));
    return result;
}

Cell AddTimerEvent(Machine& machine, const Cell* params)
{
    int32_t index = -1;
    if (const Cell error = FindPublic(machine, params, index); error != 0)
        return error;
    // No interval, a negative one or not a number would be a timer without end.
    const float interval = CellFloat(Arg(params, 2));
    // The negated comparison also catches NaN. Infinity passes it and needs the second test, as it
    // would give a rate of 0.
    if (!(interval > 0.0f) || !std::isfinite(interval))
        return kDomain;
    // An empty domain name selects the game logic domain.
    cString domain = TextArg(machine, params, 3);
    if (domain.IsEmpty())
        domain = cString(kGameLogicDomain);
    Cell result = 0;
    // The script gives an interval while the event takes a rate, so it is inverted: 0.25 becomes
    // 4. The check above keeps this from dividing by zero.
    if (cGameScript* script = OwningScript(machine, result))
        new cScriptTimerEvent(script, index, 1.0f / interval, domain, Arg(params, 4) != 0);
    return result;
}

Cell CallUserEvent(Machine& machine, const Cell* params)
{
    Cell result = 0;
    // Listeners hear the event at once, so their publics, this script's included, may run before
    // this call returns. Script variables can have changed by then.
    if (cGameScript* script = OwningScript(machine, result))
        script->PostUserEvent(Arg(params, 1), Arg(params, 2));
    return result;
}

Cell CallUserEventFloat(Machine& machine, const Cell* params)
{
    Cell result = 0;
    if (cGameScript* script = OwningScript(machine, result))
        script->PostUserEventFloat(Arg(params, 1), CellFloat(Arg(params, 2)));
    return result;
}

// Drops every event bound to the public, whatever kind it is. Having none bound is no error and
// answers 0.
Cell RemoveEvent(Machine& machine, const Cell* params)
{
    int32_t index = -1;
    if (const Cell error = FindPublic(machine, params, index); error != 0)
        return error;
    Cell result = 0;
    if (cGameScript* script = OwningScript(machine, result))
        script->RemoveEvents(index);
    return result;
}

Cell RemoveEntityEvent(Machine& machine, const Cell* params)
{
    int32_t index = -1;
    if (const Cell error = FindPublic(machine, params, index); error != 0)
        return error;
    Cell result = 0;
    // Only events of the public that this entity sends are removed. A dead handle is passed on as
    // null.
    if (cGameScript* script = OwningScript(machine, result))
        script->RemoveEntityEvents(index, Resolve(Arg(params, 2)));
    return result;
}

// ---- the current event's message ----

cMessageParameter* CurrentParameter(Machine& machine)
{
    // Null outside an event, since the script holds a record only while ExecPublic runs for one.
    // The parameter belongs to that message, so it must not be kept beyond the native call.
    cGameScript* script = cGameScript::FromMachine(machine);
    cRoutedMessage* record = script != nullptr ? script->GetCurrentEvent() : nullptr;
    return record != nullptr ? record->GetParameter() : nullptr;
}

Cell GetMsgParam(Machine& machine, const Cell*)
{
    // GetMsgParamObject, GetMsgParamInt and GetMsgParamFloat all end here, so the form of the
    // result follows the type the message really carries, not the native's name: GetMsgParamInt on
    // a float parameter returns a float cell. The types are tried in turn, and 0 is left when none
    // fits or there is no event.
    cMessageParameter* parameter = CurrentParameter(machine);
    if (const int32_t* value = GetParameterValue<int32_t>(parameter))
        return *value;
    if (const float* value = GetParameterValue<float>(parameter))
        return FloatCell(*value);
    if (const uint32_t* value = GetParameterValue<uint32_t>(parameter))
        return Cell(*value);
    if (const bool* value = GetParameterValue<bool>(parameter))
        return *value ? 1 : 0;
    if (cReferencedObject** value = GetParameterValue<cReferencedObject*>(parameter))
        return HandleOf(*value);
    return 0;
}

Cell GetMsgParamString(Machine& machine, const Cell* params)
{
    // If the current message carries no text, the answer is 0 and the destination is not touched.
    const cString* text = GetParameterValue<cString>(CurrentParameter(machine));
    return text != nullptr ? SetScriptString(machine, Arg(params, 1), *text, Arg(params, 2)) : 0;
}

// ---- walking entities ----

Cell IterateEntities(Machine& machine, const Cell* params)
{
    // Runs a public once for each entity of a set, with the entity's handle and a running number,
    // and returns how many were visited. The public, and the class if one is named, must exist
    // before anything runs.
    int32_t index = -1;
    if (const Cell error = FindPublic(machine, params, index); error != 0)
        return error;
    const cString groupName = TextArg(machine, params, 2);
    const cString className = TextArg(machine, params, 3);
    // No class: every entity of the world, or every member of the group.
    const cClassDescriptor* descriptor =
        groupName.IsEmpty() ? cEntity::GetClassDescriptor() : cReferencedObject::GetClassDescriptor();
    if (!className.IsEmpty())
    {
        descriptor = cClassRegistry::FindClass(className);
        if (descriptor == nullptr)
            return kNotFound;
    }
    // The walked set is copied into tracked references first: what the public destroys is skipped,
    // what it makes is not visited.
    tObjectRefArray<> walked;
    if (groupName.IsEmpty())
    {
        // Without a world or registry the set stays empty and the answer is 0.
        cWorld* world = CurrentWorld();
        if (world != nullptr && world->GetRegistry() != nullptr)
            for (tClassSetIterator<cReferencedObject> it(world->GetRegistry()->GetAll(), descriptor);
                 cReferencedObject* entity = it.Next();)
                walked.Add(tObjectRef<>(entity));
    }
    else
    {
        cSelectorItem* group = cObjectGroups::GetInstance()->GetGroup(groupName);
        for (tClassSetIterator<cReferencedObject> it(group->GetMembers(), descriptor); cReferencedObject* member = it.Next();)
            walked.Add(tObjectRef<>(member));
    }
    cGameScript* script = cGameScript::FromMachine(machine);
    Cell counter = 0;
    for (int32_t i = 0; i < walked.GetCount(); ++i)
    {
        // Reads as null if an earlier run of the public destroyed the entity.
        cReferencedObject* entity = walked[i].Get();
        if (entity == nullptr)
            continue;
        // Raised before the run, so the public sees 1 for the first entity, and skipped ones take
        // no number. With three walked and the second destroyed by the first run, the public sees
        // 1 and 2 and the result is 2.
        ++counter;
        Cell returned = 0;
        if (script != nullptr)
        {
            // The current event is passed along so that the GetMsgParam natives still answer for
            // the outer message inside the walked public.
            script->ExecPublic(index, HandleOf(entity), counter, script->GetCurrentEvent());
            // Fetched right after the run, because the script has a single return cell and a later
            // run can overwrite it.
            returned = script->ReturnCell();
        }
        else
        {
            // A machine without a host script runs the public directly with the same two cells, so
            // the script's code sees no difference in its arguments.
            const Cell arguments[2] = {HandleOf(entity), counter};
            machine.Exec(returned, index, arguments);
        }
        // A public that returns 0 ends the walk, and the entity it stopped at is included in the
        // count. One that should see the whole set must return something else.
        if (returned == 0)
            break;
    }
    return counter;
}

// ---- texts ----

// True when the format holds exactly one conversion, and it is one of the given letters ("%%" is text).
bool HasOneConversion(const std::string& format, const char* letters)
{
    // The format comes from the script and goes to snprintf with exactly one value, so it must ask
    // for exactly one. "%d%%" passes, "%d %d" counts two and fails, "%ld" fails at the "l", and a
    // text without any conversion fails with 0.
    int32_t conversions = 0;
    for (size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] != '%')
            continue;
        // Steps onto the character after the percent sign. A format that ends there leaves i at
        // the size, which must be tested before strchr below, since strchr would also match the
        // terminating zero of its letters.
        ++i;
        if (i < format.size() && format[i] == '%')
            continue;
        // Flags, width and precision, but no '*' (it would read an argument that is not there).
        while (i < format.size() && std::strchr("-+ #0123456789.", format[i]) != nullptr)
            ++i;
        // Length modifiers would read another type than the one passed.
        if (i >= format.size() || std::strchr(letters, format[i]) == nullptr)
            return false;
        ++conversions;
    }
    return conversions == 1;
}

Cell Int2Str(Machine& machine, const Cell* params)
{
    std::string format(TextArg(machine, params, 4).GetText());
    if (format.empty())
        format = "%i";
    // A refused format answers 0 and leaves the destination as it was. Only conversions that take
    // an int are listed, to match the cast in the call below.
    if (!HasOneConversion(format, "dioxXuc"))
        return 0;
    // A large width such as "%600d" is cut to 511 characters and the terminator.
    char text[512];
    std::snprintf(text, sizeof text, format.c_str(), int(Arg(params, 1)));
    return SetScriptString(machine, Arg(params, 2), cString(text), Arg(params, 3));
}

Cell Float2Str(Machine& machine, const Cell* params)
{
    std::string format(TextArg(machine, params, 4).GetText());
    if (format.empty())
        format = "%f";
    // Only the floating conversions are let through, since the value is passed as a double. "%.2f"
    // with 3.14159 gives "3.14".
    if (!HasOneConversion(format, "fFeEgGaA"))
        return 0;
    // Wide enough for any double of "%f"; snprintf cuts the rest.
    std::vector<char> text(512);
    std::snprintf(text.data(), text.size(), format.c_str(), double(CellFloat(Arg(params, 1))));
    return SetScriptString(machine, Arg(params, 2), cString(text.data()), Arg(params, 3));
}

Cell ConcatString(Machine& machine, const Cell* params)
{
    // Both sources are read and joined before anything is written, so the destination may be one
    // of them, as when a script appends to a text.
    const cString joined = TextArg(machine, params, 3) + TextArg(machine, params, 4);
    return SetScriptString(machine, Arg(params, 1), joined, Arg(params, 2));
}

Cell CompareString(Machine& machine, const Cell* params)
{
    const cString a = TextArg(machine, params, 1);
    const cString b = TextArg(machine, params, 2);
    const int result = std::strcmp(a.GetText(), b.GetText());
    // strcmp promises only the sign, so it is reduced to -1, 0 or 1. The order is by bytes and
    // minds case: "a" comes after "B".
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

Cell StrFind(Machine& machine, const Cell* params)
{
    const std::string text(TextArg(machine, params, 1).GetText());
    const std::string part(TextArg(machine, params, 2).GetText());
    // Positions count from 0: "lo" in "hello" gives 3. An empty part is found at 0, and -1 means
    // not found.
    const size_t at = text.find(part);
    return at == std::string::npos ? -1 : Cell(at);
}

Cell StrReplace(Machine& machine, const Cell* params)
{
    std::string text(TextArg(machine, params, 1).GetText());
    const std::string from(TextArg(machine, params, 2).GetText());
    const std::string to(TextArg(machine, params, 3).GetText());
    // An empty search text would match at every position and the loop below would not end.
    if (from.empty())
        return 0;
    Cell count = 0;
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again: "a" to "aa" in "aba" gives "aabaa" with count 2.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    {
        text.replace(at, from.size(), to);
        ++count;
    }
    // The result goes back into the first argument, so the script's own text is changed. The
    // answer is the number of replacements made.
    SetScriptString(machine, Arg(params, 1), cString(text.c_str()), 0);
    return count;
}

Cell StrMid(Machine& machine, const Cell* params)
{
    const std::string text(TextArg(machine, params, 2).GetText());
    // The start is limited first, so that the rest of the length is never negative when the count
    // is limited by it. "abcdef" from 4 with count 10 takes 2 characters, "ef". A negative start
    // counts as 0 and a negative count gives an empty text.
    const int64_t start = std::clamp<int64_t>(Arg(params, 3), 0, int64_t(text.size()));
    const int64_t count = std::clamp<int64_t>(Arg(params, 4), 0, int64_t(text.size()) - start);
    SetScriptString(machine, Arg(params, 1), cString(text.substr(size_t(start), size_t(count)).c_str()), 0);
    return 1;
}

// ---- groups ----

cSelectorItem* GroupArgument(Machine& machine, const Cell* params, int32_t i)
{
    // The callers use the group without a null test, which relies on GetGroup handing back one for
    // whatever name the script passes.
    return cObjectGroups::GetInstance()->GetGroup(TextArg(machine, params, i));
}

Cell GetListID(Machine& machine, const Cell* params)
{
    // Gives the group itself as a handle, which GetListName turns back into its name. The other
    // group natives take the name.
    return HandleOf(GroupArgument(machine, params, 1));
}

Cell GetListName(Machine& machine, const Cell* params)
{
    cSelectorItem* group = ResolveAs<cSelectorItem>(Arg(params, 1));
    // A handle that is not a group answers 0, and the destination is not written.
    return group != nullptr ? SetScriptString(machine, Arg(params, 2), group->GetName(), Arg(params, 3)) : 0;
}

Cell AddToSelector(Machine& machine, const Cell* params)
{
    cSelectorItem* group = GroupArgument(machine, params, 1);
    // An entity that no longer lives is skipped and the group stays as it is; the answer is 1 all
    // the same.
    if (cReferencedObject* entity = Resolve(Arg(params, 2)))
        group->Add(entity);
    return 1;
}

Cell RemoveFromSelector(Machine& machine, const Cell* params)
{
    cSelectorItem* group = GroupArgument(machine, params, 1);
    // As in AddToSelector, a dead handle changes nothing and the answer is still 1.
    if (cReferencedObject* entity = Resolve(Arg(params, 2)))
        group->Remove(entity);
    return 1;
}

Cell GetListLen(Machine& machine, const Cell* params)
{
    return GroupArgument(machine, params, 1)->GetCount();
}

// The names are the ones scripts call, so changing one breaks the programs that use it. Several
// names may share a function, as the three GetMsgParam entries do. Each pair is handed over by
// name, so a new native needs only a line here and its function above.
constexpr NativeEntry kGeneralFunctions[] = {
    {"GetEntity", &GetEntity},
    {"GetComponent", &GetComponent},
    {"GetComponentBase", &GetComponentBase},
    {"GetClassID", &GetClassID},
    {"Instanceof", &Instanceof},
    {"GetModifier", &GetModifier},
    {"IterateEntities", &IterateEntities},
    {"GetPropertyInt", &GetPropertyInt},
    {"SetPropertyInt", &SetPropertyInt},
    {"GetPropertyFloat", &GetPropertyFloat},
    {"SetPropertyFloat", &SetPropertyFloat},
    {"GetPropertyBool", &GetPropertyBool},
    {"SetPropertyBool", &SetPropertyBool},
    {"SetPropertyString", &SetPropertyString},
    {"GetPropertyString", &GetPropertyString},
    {"SetPropertyVec2", &SetPropertyVec2},
    {"GetPropertyVec2", &GetPropertyVec2},
    {"SetPropertyVec3", &SetPropertyVec3},
    {"GetPropertyVec3", &GetPropertyVec3},
    {"SetPropertyQuat", &SetPropertyQuat},
    {"GetPropertyQuat", &GetPropertyQuat},
    {"SetPropertyRGBA", &SetPropertyRGBA},
    {"GetPropertyRGBA", &GetPropertyRGBA},
    {"GetPropertyObject", &GetPropertyObject},
    {"SetPropertyObject", &SetPropertyObject},
    {"GetArrayElement", &GetArrayElement},
    {"GetPropArrayLength", &GetPropArrayLength},
    {"AddModifier", &AddModifier},
    {"Rnd", &Rnd},
    {"AddEntityEvent", &AddEntityEvent},
    {"AddSelectorEvent", &AddSelectorEvent},
    {"AddUserEvent", &AddUserEvent},
    {"AddTimerEvent", &AddTimerEvent},
    {"CallUserEvent", &CallUserEvent},
    {"CallUserEventFloat", &CallUserEventFloat},
    {"RemoveEvent", &RemoveEvent},
    {"RemoveEntityEvent", &RemoveEntityEvent},
    {"Distance", &Distance},
    {"GetDifficult", &AlwaysOne},
    {"GetMsgParamObject", &GetMsgParam},
    {"GetMsgParamInt", &GetMsgParam},
    {"GetMsgParamFloat", &GetMsgParam},
    {"GetMsgParamString", &GetMsgParamString},
    {"Int2Str", &Int2Str},
    {"Float2Str", &Float2Str},
    {"GetEntityBase", &GetEntityBase},
    {"GetBaseEntity", &GetBaseEntity},
    {"ActivateEntity", &ActivateEntity},
    {"DeActivateEntity", &DeActivateEntity},
    {"IsEntityActivate", &IsEntityActivate},
    {"GetNumberSetting", &GetNumberSetting},
    {"ConcatString", &ConcatString},
    {"CompareString", &CompareString},
    {"StrFind", &StrFind},
    {"StrReplace", &StrReplace},
    {"StrMid", &StrMid},
    {"GetListID", &GetListID},
    {"GetListName", &GetListName},
    {"AddToSelector", &AddToSelector},
    {"RemoveFromSelector", &RemoveFromSelector},
    {"GetListLen", &GetListLen},
    {"StartProfiler", &AlwaysOne},
    {"EndProfiler", &AlwaysOne},
};
} // namespace

// Stands outside the unnamed namespace so that other code can call it, while the natives stay
// private and are reached through the table only.
void FillGeneralNatives(NativeEntry* table)
{
    for (const NativeEntry& entry : kGeneralFunctions)
        SetNative(table, entry.name, entry.function);
}
