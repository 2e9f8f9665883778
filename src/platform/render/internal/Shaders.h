#pragma once
// The renderer's GLSL programs (GLSL 3.30 core). Every vertex shader bends world positions
// by CurvedWorld's formula, with its coefficient (CurvedWorld::Strength) as uBendStrength.

namespace dv::Shaders {

extern const char* const MESH_VERTEX;
extern const char* const MESH_FRAGMENT;
extern const char* const PARTICLE_VERTEX;
extern const char* const PARTICLE_FRAGMENT;
extern const char* const CANVAS_VERTEX;
extern const char* const CANVAS_FRAGMENT;
extern const char* const CANVAS_PLAIN_FRAGMENT;

}  // namespace dv::Shaders
