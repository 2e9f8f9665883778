#pragma once
// The run scene builder's shared state: what one part of the scene made that another part
// wires to (not for use outside content/run).

#include "content/run/RunContent.h"
#include "content/run/RunTemplates.h"

namespace dv {
class GameObject;
class Transform;
}  // namespace dv
class AudioManager;
class FearSystem;
class GameManager;
class PlayerController;
class Sharing;
class RankingManager;

namespace content {

struct RunSceneBuild {
    const RunContentSettings& settings;
    RunTemplates templates;

    GameManager* gm = nullptr;
    PlayerController* runner = nullptr;
    FearSystem* fear = nullptr;
    AudioManager* audio = nullptr;
    Sharing* sharing = nullptr;
    dv::GameObject* camera = nullptr;
    dv::Transform* portraitSpot = nullptr;
    dv::Transform* windows = nullptr;   // the online account's windows, over the death screen
    RankingManager* ranking = nullptr;  // the results' leaderboard
};

// Each builds one part of the scene and wires it to what is already there.
void BuildRunController(RunSceneBuild& b);
void BuildWorld(RunSceneBuild& b);
void BuildRunner(RunSceneBuild& b);
void BuildHorde(RunSceneBuild& b);
void BuildCameraAndLight(RunSceneBuild& b);
void BuildAudio(RunSceneBuild& b);
void BuildScreens(RunSceneBuild& b);
// The screens' keyboard and gamepad focus: a default button and a back action for each.
void AddScreenFocus(RunSceneBuild& b);

}  // namespace content
