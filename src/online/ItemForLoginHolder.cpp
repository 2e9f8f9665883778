#include "online/ItemForLoginHolder.h"

#include "platform/engine/ClassStatics.h"

dv::Ref<ItemForLoginHolder> ItemForLoginHolder::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics itemForLoginHolderStatics([] { ItemForLoginHolder::instance = nullptr; });
}  // namespace

void ItemForLoginHolder::Awake() {
    if (!instance) instance = this;
}
