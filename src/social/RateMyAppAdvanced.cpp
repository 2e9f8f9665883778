#include "social/RateMyAppAdvanced.h"

void RateMyAppAdvanced::Awake() { dv::ReviewPrompt::Current().SetDelegate(this); }

bool RateMyAppAdvanced::CanShowRateMyAppDialog() { return true; }

void RateMyAppAdvanced::OnBeforeShowingRateMyAppDialog() { dv::ReviewPrompt::Current().SetMessage(MESSAGE); }
