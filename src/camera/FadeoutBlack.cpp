#include "camera/FadeoutBlack.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Image.h"

void FadeoutBlack::Update() {
    if (waitToFade > 0.0f) {
        waitToFade -= dv::Time::deltaTime();
        return;
    }
    // Without its picture there is nothing left to fade.
    if (!blackScreen) {
        gameObject()->SetActive(false);
        return;
    }
    dv::Color c = blackScreen->color;
    c.a = dv::Mathf::MoveTowards(c.a, 0.0f, fadeSpeed * dv::Time::deltaTime());
    blackScreen->color = c;
    if (c.a == 0.0f) gameObject()->SetActive(false);
}
