#pragma once
// The tab-row steps that the menu's UI and the statistics panel share: selecting a tab opens
// its panel and sets "open" on its button's animator, closes the others, and makes every
// tab's button not interactable until the owner's ActiveInteract routine hands them back
// (all but the open one). An empty entry in either list is skipped. Not for use outside
// frontend/.

#include "platform/engine/Object.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace dv {
class GameObject;
}

namespace frontend {

using TabList = std::vector<dv::Ref<dv::GameObject>>;

// Selects tab idButton; extraStep(i) runs for the chosen tab right after its panel opens.
void SelectTab(const TabList& tabs, const TabList& panels, int32_t idButton,
               const std::function<void(int32_t)>& extraStep);
// Every tab button but idBtn interactable again.
void ReactivateTabs(const TabList& tabs, int32_t idBtn);
// The first tab whose animator says "open", or -1.
int32_t OpenTabOf(const TabList& tabs);

}  // namespace frontend
