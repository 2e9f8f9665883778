#pragma once
// Every UI widget header at once, for game screens.
//
//   #include "platform/engine/ui/Ui.h"
//   auto* canvas = dv::GameObject::Create("Menu")->AddComponent<dv::ui::Canvas>();
//   auto* play = dv::ui::RectTransform::Create("Play", canvas->transform());
//   play->gameObject()->AddComponent<dv::ui::Image>();
//   play->gameObject()->AddComponent<dv::ui::Button>()->onClick.AddListener([] { StartGame(); });

#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/PointerHandler.h"
#include "platform/engine/ui/Rect.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Texture2D.h"
#include "platform/engine/ui/Toggle.h"
