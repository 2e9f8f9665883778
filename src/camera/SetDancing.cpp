#include "camera/SetDancing.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/animation/Animator.h"

void SetDancing::OnEnable() {
    if (mainMenu)
        Invoke(&SetDancing::StartAnimation, 1.0);
    else
        StartAnimation();
}

void SetDancing::OnDisable() {
    // A delayed start still waiting would begin a second gesture loop beside the one the
    // next enabling starts.
    CancelInvoke(&SetDancing::StartAnimation);
}

void SetDancing::StartAnimation() {
    // Also while the children are still being switched on (this object's OnEnable runs
    // before theirs when the whole model is reactivated).
    anim = GetComponentInChildren<dv::Animator>(true);
    StartCoroutine("PlayAnimation", PlayAnimation());
}

dv::Routine SetDancing::PlayAnimation() {
    while (gameObject()->activeInHierarchy()) {
        // An empty gesture list has nothing to draw from (an index into it would be out of range).
        if (_playAnim.empty()) co_return;
        i = dv::Random::Range(0, static_cast<int>(_playAnim.size()));
        if (anim) anim->SetTrigger(_playAnim[static_cast<size_t>(i)]);
        co_await dv::WaitForSeconds(animDuration);
    }
}
