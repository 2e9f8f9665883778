#include "online/LoginWindowView.h"

dv::Ref<LoginWindowView> LoginWindowView::instance;
bool LoginWindowView::loggedIn = false;

void LoginWindowView::Awake() {
    if (!instance) instance = this;
}
