#include "track/PathDestrucion.h"

#include "platform/engine/ClassStatics.h"
#include "platform/engine/Transform.h"

float PathDestrucion::zPos = 0.0f;
dv::Ref<PathDestrucion> PathDestrucion::setBy_;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics pathDestrucionStatics([] { PathDestrucion::zPos = 0.0f; });
}  // namespace

void PathDestrucion::Start() {
    zPos = transform()->position().z;
    setBy_ = this;
}

void PathDestrucion::OnDestroy() {
    if (setBy_.get() != this) return;
    zPos = 0.0f;
    setBy_ = nullptr;
}
