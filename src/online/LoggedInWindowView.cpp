#include "online/LoggedInWindowView.h"

#include "online/LoginWindowView.h"
#include "online/PlayFabAuthService.h"
#include "platform/engine/ui/Toggle.h"

LoggedInWindowView::LoggedInWindowView() : _AuthService(PlayFabAuthService::Shared()) {}

void LoggedInWindowView::OnEnable() {
    if (LoginWindowView* window = LoginWindowView::instance) onlyFacebook = window->onlyFacebook;
    if (onlyFacebook) return;
    if (dv::ui::Toggle* toggle = RememberMe) {
        toggle->SetIsOnWithoutNotify(_AuthService->RememberMe());
        if (!listening_) toggle->onValueChanged.AddListener(this, &LoggedInWindowView::OnRememberMeChanged);
        listening_ = true;
    }
}

void LoggedInWindowView::OnDisable() {
    if (!listening_) return;
    if (dv::ui::Toggle* toggle = RememberMe)
        toggle->onValueChanged.RemoveListener(this, &LoggedInWindowView::OnRememberMeChanged);
    listening_ = false;
}

void LoggedInWindowView::OnRememberMeChanged(bool value) {
    if (onlyFacebook) return;
    _AuthService->SetRememberMe(value);
}
