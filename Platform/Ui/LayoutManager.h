// Keeps a dialog's children where their constraints put them as the dialog changes size: each side of
// a child may follow the same or the opposite side of the dialog or of a sibling, with an offset, or sit
// at a fixed position. A side without a constraint keeps the child's size from the other side (or the
// child's first place when neither side has one). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Ui/WindowTypes.h"

namespace Platform
{
enum class LayoutSide : uint8_t
{
    Top = 1,
    Bottom = 2,
    Left = 4,
    Right = 8,
};

enum class LayoutKind : uint8_t
{
    Same = 1,     // the base's side of the same name, plus the offset
    Opposite = 2, // the base's other side on that axis, plus the offset
    Position = 3, // the offset itself, in the container's client coordinates
    Percent = 4,  // the offset as a percentage of the base's extent on that axis, from its top or left
};

// Bases: the container, or a sibling's child id; Position takes none.
constexpr int32_t kLayoutContainer = 0;
constexpr int32_t kLayoutNoBase = -1;

class ConstraintLayout
{
  public:
    // Forgets every constraint.
    void Attach(WindowId container);
    WindowId GetContainer() const { return m_Container; }
    // False for a control the container does not hold, a base that is neither the container nor a
    // sibling, a Position with a base or a constraint on its own control.
    bool SetConstraint(int32_t control, LayoutSide side, LayoutKind kind, int32_t offset, int32_t base = kLayoutContainer);
    // Places every constrained child; bases are placed before what hangs on them. A ring of bases is
    // broken where it closes (that side then reads the base as it stands). False without a container.
    bool Apply();

  private:
    struct Constraint
    {
        LayoutSide side;
        LayoutKind kind;
        int32_t offset;
        int32_t base;
    };
    struct Child
    {
        int32_t id = 0;
        UiRect first; // where the child stood when first constrained
        std::vector<Constraint> constraints;
    };
    Child* Find(int32_t id);
    bool RectOf(int32_t id, UiRect& rect) const;
    void Place(size_t child, std::vector<uint8_t>& state);

    WindowId m_Container = kNoWindow;
    std::vector<Child> m_Children;
};
} // namespace Platform
