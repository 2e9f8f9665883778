#pragma once
// Every UI widget header at once, for game screens.
//
// Widgets are components on scene objects under a ui::Canvas; they hold no GPU state. A drawer
// walks ui::Canvas::BuildDrawList() once per frame, back to front, and for each DrawItem uses:
//   item.rect     screen pixels, lower-left origin (Rect::FlippedY for a top-left frame);
//   item.clipped, item.clip   cut drawing to the clip rectangle (RectMask above it);
//   item.scale    screen pixels per canvas unit (multiply font sizes and 9-slice borders);
//   item.graphic->DrawColor()  colour with alpha, state tint included;
//   kind() == Image: sprite (null: a plain rectangle), its texture's pixels() and revision(),
//     sprite->UvRect() (v downwards), sprite->border() (Sliced), type, fillAmount, preserveAspect;
//   kind() == Text: text(), runs() (plain pieces and "<sprite=N>" pictures from pictureSet),
//     fontSize, font, alignment (HorizontalOf/VerticalOf), wordWrap, richText; a text field
//     (ui::InputField whose textComponent is the label) also shows a caret before code point
//     caretPosition() while caretVisible().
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
#include "platform/engine/ui/FocusScope.h"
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
