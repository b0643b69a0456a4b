#pragma once
// ReadableSide: world-space text and canvases read left to right from wherever the camera sees
// them, as a sign printed on both faces does: seen from behind, they are mirrored in their own
// plane. (Unity would show such text mirrored; the game's name plates and weight labels are meant
// to be read.)
#include "engine/draw/DrawList.h"
#include "engine/math/Math.h"

namespace engine {

// The reflection to apply before `plane` (a text's or canvas's local-to-world matrix): identity
// when its local +X runs to the right on screen (or no camera, id 0, looks), else the mirror
// across its local x = 0.
Matrix4x4 ReadableReflection(const DrawCamera& camera, const Matrix4x4& plane);

}  // namespace engine
