#pragma once
// FadeoutBlack: a full-screen black picture that stays opaque for `waitToFade` seconds and
// then fades out at `fadeSpeed` opacity per second; once it is fully clear the behaviour
// switches its own object off. Reactivated while already clear, it switches off again at
// once.
//
//   auto* fade = curtain->AddComponent<FadeoutBlack>();
//   fade->blackScreen = curtainImage;
//   fade->waitToFade = 0.5f;
//   fade->fadeSpeed = 2.0f;

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dv::ui {
class Image;
}

class FadeoutBlack : public dv::Component {
public:
    dv::Ref<dv::ui::Image> blackScreen;
    float waitToFade = 0.0f;  // seconds; counted down in place
    float fadeSpeed = 1.0f;   // opacity per second

    void Update() override;
};
