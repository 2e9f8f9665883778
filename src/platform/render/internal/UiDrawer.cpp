#include "platform/render/internal/UiDrawer.h"

namespace dv {

void UiDrawer::Draw(Canvas&, int, int) {}

}  // namespace dv
