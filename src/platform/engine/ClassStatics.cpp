#include "platform/engine/ClassStatics.h"

#include <vector>

namespace dv {
namespace {

// Built on first use: registrations run during static initialisation, in no fixed file order.
std::vector<ClassStatics::Reset>& Resets() {
    static std::vector<ClassStatics::Reset> resets;
    return resets;
}

}  // namespace

ClassStatics::ClassStatics(Reset reset) {
    if (reset) Resets().push_back(reset);
}

void ClassStatics::ResetAll() {
    for (Reset reset : Resets()) reset();
}

}  // namespace dv
