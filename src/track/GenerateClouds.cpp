#include "track/GenerateClouds.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/RectTransform.h"
#include "track/moveCloud.h"

void GenerateClouds::StartCreateCloud(int t) {
    StopCoroutine("CreateCloud");
    StartCoroutine("CreateCloud", CreateCloud(t));
}

dv::Routine GenerateClouds::CreateCloud(int t) {
    co_await dv::WaitForSeconds(t);
    if (!clouds.empty()) {
        const dv::Prefab& pick = clouds[static_cast<size_t>(dv::Random::Range(0, static_cast<int>(clouds.size())))];
        dv::GameObject* cloud = dv::Instantiate(pick);
        dv::Transform* ct = cloud->transform();
        ct->SetParent(transform(), true);
        ct->SetLocalScale({1.0f, 1.0f, 1.0f});
        dv::ui::RectTransform::Of(cloud)->anchoredPosition = {-400.0f, dv::Random::Range(-70.0f, 275.0f)};
        if (auto* mover = cloud->GetComponent<moveCloud>()) mover->speed = dv::Random::Range(0.01f, 0.1f);
    }
    StartCreateCloud(dv::Random::Range(0, 5));
}
