// The selectable characters: one template per character, named by the character, posed by
// whichever animator stands above the copy (the runner's in a run, the portrait's on the
// results screen).
#include "content/build/SceneBlocks.h"
#include "content/models/FigureModels.h"
#include "content/run/RunTemplateBuilders.h"
#include "content/run/RunTemplates.h"

#include "platform/engine/Core.h"
#include "platform/engine/physics/Rigidbody.h"

namespace content {

void BuildCharacterTemplates(RunTemplates& t) {
    for (int i = 0; i < FigureModels::RUNNER_COUNT; ++i) {
        const FigureLook look = FigureModels::Runner(i);
        t.characters.push_back(dv::Prefab(look.name, [look](dv::GameObject& root) {
            AddFigure(root, look, nullptr);
            // A model template carries a body of its own (a menu model stands on physics);
            // the run takes it off the copy it places under the runner.
            auto* body = root.AddComponent<dv::Rigidbody>();
            body->isKinematic = true;
            body->useGravity = false;
        }));
    }
}

}  // namespace content
