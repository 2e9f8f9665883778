#include "platform/nrbf/Document.h"

#include <algorithm>

namespace dv::nrbf {

const Value* ClassRecord::Member(std::string_view name) const {
    const auto& names = info->memberNames;
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
        if (names[i] == name) {
            return &values[i];
        }
    }
    return nullptr;
}

Value ArrayRecord::At(std::int32_t index) const {
    auto it =
        std::lower_bound(items.begin(), items.end(), index,
                         [](const std::pair<std::int32_t, Value>& item, std::int32_t i) { return item.first < i; });
    if (it != items.end() && it->first == index) {
        return it->second;
    }
    return Null{};
}

}  // namespace dv::nrbf
