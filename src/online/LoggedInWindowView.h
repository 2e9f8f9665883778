#pragma once
// LoggedInWindowView: shows and stores the remember-me choice on its toggle, unless only the
// social network is offered (it takes that from the login window each time it is shown).

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <memory>

namespace dv::ui {
class Toggle;
}
class PlayFabAuthService;

class LoggedInWindowView : public dv::Component {
public:
    dv::Ref<dv::ui::Toggle> RememberMe;
    std::shared_ptr<PlayFabAuthService> _AuthService;
    bool onlyFacebook = true;

    LoggedInWindowView();
    void OnEnable() override;
    void OnDisable() override;
    void OnRememberMeChanged(bool value);

private:
    bool listening_ = false;
};
