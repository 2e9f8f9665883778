#pragma once
// ChasingManager: the horde's anchor behind the runner. While the run moves it eases towards
// a depth picked from the fear bar (the lower the bar, the closer the horde), and while the
// bar is at 30 or below it groans about every 2 s. Above 90 the anchor stays where it is.
//
//   auto* horde = hordeRoot->AddComponent<ChasingManager>();
//   horde->theGM = gm;  horde->speed = 2.0f;  horde->soundArray = groans;

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class GameManager;
class SoundArray;

class ChasingManager : public dv::Component {
public:
    dv::Ref<GameManager> theGM;
    dv::Vector3 startPos{0.0f};
    float speed = 0.0f;
    float zLocation = 0.0f;
    dv::Ref<SoundArray> soundArray;
    bool playsound = true;

    // The anchor's place for a fear-bar value: its target depth, whether that value groans,
    // and whether the anchor moves at all (not above 90).
    struct Target {
        bool moves = false;
        float depth = 0.0f;
        bool groans = false;
    };
    static Target TargetFor(float fear);

    void Start() override;
    void Update() override;

    dv::Routine PlayZombieSound();
};
