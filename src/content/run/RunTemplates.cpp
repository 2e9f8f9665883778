#include "content/run/RunTemplates.h"

#include "content/run/RunTemplateBuilders.h"

namespace content {

RunTemplates RunTemplates::Build() {
    RunTemplates t;
    BuildTrackTemplates(t);
    BuildWorldTemplates(t);
    BuildEffectTemplates(t);
    BuildCharacterTemplates(t);
    return t;
}

}  // namespace content
