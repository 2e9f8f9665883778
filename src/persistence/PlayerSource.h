#pragma once
// The menu as the save system sees it: the names of its characters, in carousel order, and
// their unlocked flags, and which menu is the live one. `MainMenu` derives from this and
// answers from `theChars` and `unlockedChars`. Constructing a source makes it the live one
// (the newest wins, as for `MainMenu.instance`); destroying the live one empties the slot.
//
//   class MainMenu : public Component, public PlayerSource {
//       std::vector<std::string> CharNames() const override;   // object names of theChars
//       std::vector<bool> CharUnlocked() const override { return unlockedChars; }
//   };

#include "persistence/LiveSlot.h"

#include <string>
#include <vector>

namespace dv {

class PlayerSource : public LiveSlot<PlayerSource> {
public:
    virtual ~PlayerSource() = default;
    virtual std::vector<std::string> CharNames() const = 0;
    virtual std::vector<bool> CharUnlocked() const = 0;
};

}  // namespace dv
