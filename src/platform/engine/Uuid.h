#pragma once
// Random UUIDs (version 4) in their text form: 36 characters, 32 lower-case hexadecimal digits
// in groups of 8-4-4-4-12 joined by hyphens. The bits come from the system's random source,
// never from the game's seeded generator, so an id cannot be replayed or guessed from a seed.
//
//   std::string id = dv::Uuid::NewText();   // "3f2b8c1e-9a4d-4e7f-b1c2-0d9e8f7a6b5c"

#include <string>
#include <string_view>

namespace dv::Uuid {

std::string NewText();
// True for the text form above (any version).
bool IsText(std::string_view text);

}  // namespace dv::Uuid
