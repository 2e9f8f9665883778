#pragma once
// The colours of the game's low-poly world, in one place so the look can be tuned together.
// Vertex colours are multiplied by the light; keep them a little brighter than the wanted
// shade.

#include "platform/engine/Math.h"

namespace content::palette {

constexpr dv::Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// Ground and track
inline constexpr dv::Color GRASS = Rgb(118, 184, 82);
inline constexpr dv::Color GRASS_DARK = Rgb(92, 156, 66);
inline constexpr dv::Color ROAD = Rgb(96, 98, 110);
inline constexpr dv::Color ROAD_LINE = Rgb(236, 232, 214);
inline constexpr dv::Color DIRT = Rgb(170, 128, 86);
inline constexpr dv::Color RAIL = Rgb(150, 150, 160);
inline constexpr dv::Color SLEEPER = Rgb(112, 82, 60);

// Scenery
inline constexpr dv::Color TRUNK = Rgb(122, 84, 56);
inline constexpr dv::Color LEAVES = Rgb(70, 150, 70);
inline constexpr dv::Color LEAVES_AUTUMN = Rgb(222, 146, 60);
inline constexpr dv::Color PINE = Rgb(52, 120, 84);
inline constexpr dv::Color ROCK = Rgb(150, 146, 140);
inline constexpr dv::Color WALL = Rgb(232, 220, 196);
inline constexpr dv::Color WALL_BLUE = Rgb(160, 196, 226);
inline constexpr dv::Color ROOF = Rgb(196, 82, 64);
inline constexpr dv::Color WINDOW = Rgb(120, 180, 220);
inline constexpr dv::Color CLOUD = Rgb(250, 250, 255);

// Obstacles
inline constexpr dv::Color BARRIER_RED = Rgb(220, 60, 52);
inline constexpr dv::Color BARRIER_WHITE = Rgb(244, 244, 240);
inline constexpr dv::Color CRATE = Rgb(190, 140, 80);
inline constexpr dv::Color CONE = Rgb(250, 120, 30);
inline constexpr dv::Color METAL = Rgb(120, 126, 138);
inline constexpr dv::Color HAZARD_YELLOW = Rgb(250, 206, 40);
inline constexpr dv::Color BUS = Rgb(246, 190, 40);
inline constexpr dv::Color TRAIN_BODY = Rgb(70, 120, 200);
inline constexpr dv::Color TRAIN_BODY_ALT = Rgb(200, 70, 70);
inline constexpr dv::Color TRAIN_ROOF = Rgb(150, 156, 170);  // lit from above: keep it well off white
inline constexpr dv::Color TRAIN_SEAM = Rgb(84, 88, 100);
inline constexpr dv::Color CAR_GREEN = Rgb(80, 180, 120);
inline constexpr dv::Color CAR_PURPLE = Rgb(150, 96, 200);
inline constexpr dv::Color TYRE = Rgb(40, 40, 46);
inline constexpr dv::Color RAMP = Rgb(140, 150, 166);  // a steel plate
inline constexpr dv::Color RAMP_GRIP = Rgb(62, 66, 76);

// Pickups
inline constexpr dv::Color COIN = Rgb(255, 212, 50);
inline constexpr dv::Color COIN_EDGE = Rgb(230, 160, 30);
inline constexpr dv::Color BIG_COIN = Rgb(255, 150, 40);
inline constexpr dv::Color GEM = Rgb(90, 220, 255);

// People
inline constexpr dv::Color SKIN_LIGHT = Rgb(248, 214, 180);
inline constexpr dv::Color SKIN_TAN = Rgb(214, 160, 112);
inline constexpr dv::Color SKIN_DARK = Rgb(140, 94, 64);
inline constexpr dv::Color ZOMBIE_SKIN = Rgb(138, 186, 110);
inline constexpr dv::Color ZOMBIE_CLOTH = Rgb(110, 100, 90);
inline constexpr dv::Color INFECTED_SKIN = Rgb(206, 210, 150);
inline constexpr dv::Color HAIR_BROWN = Rgb(96, 62, 40);
inline constexpr dv::Color HAIR_BLACK = Rgb(40, 36, 40);
inline constexpr dv::Color HAIR_BLOND = Rgb(240, 204, 110);
inline constexpr dv::Color HAIR_RED = Rgb(200, 90, 50);
inline constexpr dv::Color SHOE = Rgb(50, 50, 56);

}  // namespace content::palette
