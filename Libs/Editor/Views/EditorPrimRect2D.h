// The rubber band's outline: a screen-space rectangle between two corners in viewport fractions (x to the
// right, y downward, each 0 to 1), given in any order, drawn as four lines in one colour.
#pragma once

#include <cstdint>

#include "Libs/Editor/Views/EditorPrim.h"

class EditorPrimRect2D : public EditorPrim2D
{
public:
    EditorPrimRect2D();
    ~EditorPrimRect2D() override;

    // Inside or on an edge of the rectangle the two corners span.
    bool HitTest(const tVec2& point) override;
    // Writes the corners in device units (y flipped) and the colour into the model.
    void Update() override;
    void Draw() override;

    float m_X0 = 0.0f;
    float m_Y0 = 0.0f;
    float m_X1 = 1.0f;
    float m_Y1 = 1.0f;
    uint32_t m_Colour = 0xFFFFFFFFu;
    const tRefPtr<cTModel>& GetModel() const { return m_Model; }

private:
    tRefPtr<cTModel> m_Model;
};
