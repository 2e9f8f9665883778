#include "online/LoginWindowView.h"

#include "platform/engine/ClassStatics.h"

dv::Ref<LoginWindowView> LoginWindowView::instance;
bool LoginWindowView::loggedIn = false;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics loginWindowViewStatics([] {
    LoginWindowView::instance = nullptr;
    LoginWindowView::loggedIn = false;
});
}  // namespace

void LoginWindowView::Awake() {
    if (!instance) instance = this;
}
