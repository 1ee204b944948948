/*
 * Binds the names used in content files to C++ types, member pointers and methods by filling the
 * registry passed in; no state is kept here. Enumerations go in first, then layout, graphics,
 * controls, and last input and screens. Fields inherited from Graphic and Selectable are added by
 * shared templates, so a concrete type lists just its own. Controls go through UiComponentFields
 * to reach their private values. The name strings are the content format: changing one breaks the
 * files that use it, while a C++ member can be renamed freely.
 */
#include "platform/ui/register_ui.h"

#include "platform/core/content/component_registry.h"
#include "platform/render/scene/camera.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/capture_button.h"
#include "platform/ui/hold_button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/vertical_layout_group.h"
#include "platform/ui/virtual_joystick.h"

namespace engine {
namespace {

// Each pair ties a content name to an enumerator's number. For SelectableTransition and
// SliderDirection the numbers follow the declaration order in their headers (None 0, ColorTint 1;
// LeftToRight 0, RightToLeft 1), so reordering such an enum means changing its table too.
void RegisterEnums(ComponentRegistry& registry) {
  registry.RegisterEnum<RenderMode>({{{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}}});
  registry.RegisterEnum<ScaleMode>({{{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}}});
  registry.RegisterEnum<ImageType>({{{"Simple", 0}, {"Filled", 1}}});
  registry.RegisterEnum<FillOrigin>({{{"Left", 0}, {"Right", 1}}});
  // The numbers run row by row, three to a row: MiddleRight is row 1, column 2, so 1 * 3 + 2 = 5.
  registry.RegisterEnum<TextAnchor>({{{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
                                      {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7},
                                      {"LowerRight", 8}}});
  registry.RegisterEnum<HorizontalWrapMode>({{{"Wrap", 0}, {"Overflow", 1}}});
  registry.RegisterEnum<TextEffect>({{{"None", 0}, {"Shadow", 1}, {"Outline", 2}}});
  registry.RegisterEnum<SelectableTransition>({{{"None", 0}, {"ColorTint", 1}}});
  registry.RegisterEnum<SliderDirection>({{{"LeftToRight", 0}, {"RightToLeft", 1}}});
}

void RegisterLayout(ComponentRegistry& registry) {
  // These five fields are what ComputeLayoutRect works from. For a stretched element sizeDelta is
  // an amount added to the parent's share, so 0 fills that share exactly.
  registry.Register<RectTransform>("RectTransform", [](RecordFields<RectTransform>& f) {
    f.Add("anchorMin", &RectTransform::anchorMin)
        .Add("anchorMax", &RectTransform::anchorMax)
        .Add("pivot", &RectTransform::pivot)
        .Add("anchoredPosition", &RectTransform::anchoredPosition)
        .Add("sizeDelta", &RectTransform::sizeDelta);
  });
  registry.Register<Canvas>("Canvas", [](RecordFields<Canvas>& f) {
    f.Add("renderMode", &Canvas::renderMode).Add("worldCamera", &Canvas::worldCamera).Add("sortingOrder", &Canvas::sortingOrder);
  });
  registry.Register<CanvasScaler>("CanvasScaler", [](RecordFields<CanvasScaler>& f) {
    f.Add("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Add("scaleFactor", &CanvasScaler::scaleFactor)
        .Add("referenceResolution", &CanvasScaler::referenceResolution)
        .Add("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  });
  // A record is registered by type alone, without a content name: it is a value nested in a field,
  // not a component.
  registry.RegisterRecord<RectOffset>([](RecordFields<RectOffset>& f) {
    f.Add("left", &RectOffset::left).Add("right", &RectOffset::right).Add("top", &RectOffset::top).Add("bottom", &RectOffset::bottom);
  });
  registry.Register<VerticalLayoutGroup>("VerticalLayoutGroup", [](RecordFields<VerticalLayoutGroup>& f) {
    f.Add("padding", &VerticalLayoutGroup::padding)
        .Add("spacing", &VerticalLayoutGroup::spacing)
        .Add("childControlWidth", &VerticalLayoutGroup::childControlWidth);
  });
  // `interactable` and `ignoreParentGroups` steer the upward walk in selectable.cpp: an enabled
  // group that is not interactable disables the controls below it, unless a nearer enabled group
  // ignores its parents.
  registry.Register<CanvasGroup>("CanvasGroup", [](RecordFields<CanvasGroup>& f) {
    f.Add("alpha", &CanvasGroup::alpha)
        .Add("interactable", &CanvasGroup::interactable)
        .Add("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  });
}

// G is the concrete type being registered. A pointer to a Graphic member converts to one for a
// derived class, so this serves both Image and Text, and a field added here reaches both.
template <class G>
void AddGraphicFields(RecordFields<G>& f) {
  f.Add("color", &Graphic::color).Add("raycastTarget", &Graphic::raycastTarget);
}

void RegisterGraphics(ComponentRegistry& registry) {
  // Content names differ from the C++ ones twice here: the class UiImage is "Image", and its
  // member `type` is "imageType".
  registry.Register<UiImage>("Image", [](RecordFields<UiImage>& f) {
    AddGraphicFields(f);
    f.Add("sprite", &UiImage::sprite)
        .Add("imageType", &UiImage::type)
        .Add("fillAmount", &UiImage::fillAmount)
        .Add("fillOrigin", &UiImage::fillOrigin)
        .Add("preserveAspect", &UiImage::preserveAspect)
        .Add("cornerRadius", &UiImage::cornerRadius)
        .Add("outlineWidth", &UiImage::outlineWidth);
  });
  registry.Register<Text>("Text", [](RecordFields<Text>& f) {
    AddGraphicFields(f);
    f.Add("text", &Text::text)
        .Add("fontSize", &Text::fontSize, Range<float>{1.0f, 1000.0f})
        .Add("alignment", &Text::alignment)
        .Add("bold", &Text::bold)
        .Add("horizontalOverflow", &Text::horizontalOverflow)
        .Add("lineSpacing", &Text::lineSpacing)
        .Add("effect", &Text::effect)
        .Add("effectColor", &Text::effectColor)
        .Add("effectDistance", &Text::effectDistance);
  });
}

// Adds what the eight control types have in common. Each registration calls it ahead of its own
// fields, so a new Selectable field needs one line here to reach them all.
template <class S>
void AddSelectableFields(RecordFields<S>& f) {
  f.Add("interactable", &Selectable::interactable)
      .Add("transition", &Selectable::transition)
      .Add("targetGraphic", &Selectable::targetGraphic)
      .Add("colors", &Selectable::colors)
      .Add("selectOnUp", &Selectable::selectOnUp)
      .Add("selectOnDown", &Selectable::selectOnDown)
      .Add("selectOnLeft", &Selectable::selectOnLeft)
      .Add("selectOnRight", &Selectable::selectOnRight);
}

// "Select" on every kind of control, so that events can move the selection.
template <class S>
void AddSelectMethod(ComponentRegistry& registry, const std::string& name) {
  // The address has type void (Selectable::*)(), while the registration is made for S; the cast
  // gives it S's own member type. Select is not virtual, so the base version runs for every
  // control.
  registry.RegisterMethod<S>(name, "Select", static_cast<void (S::*)()>(&Selectable::Select));
}

}  // namespace

// Reaches the values that, once a control runs, only its setters change.
struct UiComponentFields {
  // A static member, not a free function, because Slider names this struct as a friend: that lets
  // the lambdas inside take the address of private members such as Slider::value_.
  static void RegisterControls(ComponentRegistry& registry);
};

// Each block repeats one content name for the fields, for Select and for further methods. The
// strings have to stay equal, or a method would be filed under a name other than its component's.
void UiComponentFields::RegisterControls(ComponentRegistry& registry) {
  // The type of Selectable's `colors`. The multiplier has no Range because TargetTint caps each
  // multiplied channel at 1: a multiplier of 2 turns 0.4 into 0.8 and 0.78 into 1. A fade duration
  // of 0 changes the tint at once.
  registry.RegisterRecord<ColorBlock>([](RecordFields<ColorBlock>& f) {
    f.Add("normalColor", &ColorBlock::normalColor)
        .Add("highlightedColor", &ColorBlock::highlightedColor)
        .Add("pressedColor", &ColorBlock::pressedColor)
        .Add("selectedColor", &ColorBlock::selectedColor)
        .Add("disabledColor", &ColorBlock::disabledColor)
        .Add("colorMultiplier", &ColorBlock::colorMultiplier)
        .Add("fadeDuration", &ColorBlock::fadeDuration, kDurationRange);
  });
  registry.Register<Selectable>("Selectable", [](RecordFields<Selectable>& f) { AddSelectableFields(f); });
  AddSelectMethod<Selectable>(registry, "Selectable");

  registry.Register<Button>("Button", [](RecordFields<Button>& f) {
    AddSelectableFields(f);
    f.Add("onClick", &Button::onClick);
  });
  AddSelectMethod<Button>(registry, "Button");
  registry.RegisterMethod<Button>("Button", "Press", &Button::Press);

  registry.Register<CaptureButton>("CaptureButton", [](RecordFields<CaptureButton>& f) {
    AddSelectableFields(f);
    // `timeout` shares kDurationRange with the colour fade, the event system's repeat times and
    // the animator states' duration, so changing that constant moves the limit for all of them.
    f.Add("captureKeys", &CaptureButton::captureKeys)
        .Add("capturePadButtons", &CaptureButton::capturePadButtons)
        .Add("escapeIsKey", &CaptureButton::escapeIsKey)
        .Add("timeout", &CaptureButton::timeout, kDurationRange)
        .Add("onCaptureStarted", &CaptureButton::onCaptureStarted)
        .Add("onKeyCaptured", &CaptureButton::onKeyCaptured)
        .Add("onPadButtonCaptured", &CaptureButton::onPadButtonCaptured)
        .Add("onCaptureCancelled", &CaptureButton::onCaptureCancelled);
  });
  AddSelectMethod<CaptureButton>(registry, "CaptureButton");
  registry.RegisterMethod<CaptureButton>("CaptureButton", "StartCapture", &CaptureButton::StartCapture);

  registry.Register<HoldButton>("HoldButton", [](RecordFields<HoldButton>& f) {
    AddSelectableFields(f);
    f.Add("onPress", &HoldButton::onPress).Add("onRelease", &HoldButton::onRelease);
  });
  AddSelectMethod<HoldButton>(registry, "HoldButton");

  registry.Register<Toggle>("Toggle", [](RecordFields<Toggle>& f) {
    AddSelectableFields(f);
    // "isOn" is bound to the stored member, so filling it from content does not go through
    // SetIsOn.
    f.Add("isOn", &Toggle::isOn_).Add("onValueChanged", &Toggle::onValueChanged).Add("graphic", &Toggle::graphic);
  });
  AddSelectMethod<Toggle>(registry, "Toggle");
  // The extra template argument is the type of the value the method takes and has to match the
  // setter's parameter, including the const reference of InputField's SetText.
  registry.RegisterMethod<Toggle, bool>("Toggle", "SetIsOn", &Toggle::SetIsOn);

  registry.Register<Slider>("Slider", [](RecordFields<Slider>& f) {
    AddSelectableFields(f);
    // "value" is bound to value_ itself, past SetValue, so neither the range nor onValueChanged
    // plays a part while fields are filled, and their order does not matter to it. Slider::Awake
    // brings it into range afterwards: with limits 0 and 1, a value of 3 becomes 1.
    f.Add("minValue", &Slider::minValue)
        .Add("maxValue", &Slider::maxValue)
        .Add("wholeNumbers", &Slider::wholeNumbers)
        .Add("value", &Slider::value_)
        .Add("direction", &Slider::direction)
        .Add("keyStep", &Slider::keyStep)
        .Add("onValueChanged", &Slider::onValueChanged)
        .Add("fillRect", &Slider::fillRect)
        .Add("handleRect", &Slider::handleRect);
  });
  AddSelectMethod<Slider>(registry, "Slider");
  // Events reach SetValue, not SetValueWithoutNotify: a change made this way runs onValueChanged
  // as a drag does, and setting the present value again runs nothing.
  registry.RegisterMethod<Slider, float>("Slider", "SetValue", &Slider::SetValue);

  registry.Register<Dropdown>("Dropdown", [](RecordFields<Dropdown>& f) {
    AddSelectableFields(f);
    // The range of maxVisibleItems starts at 1, which rules out a list without a visible row;
    // itemFontSize may be 0, unlike the font size of a Text.
    f.Add("options", &Dropdown::options)
        .Add("value", &Dropdown::value_)
        .Add("onValueChanged", &Dropdown::onValueChanged)
        .Add("captionText", &Dropdown::captionText)
        .Add("itemHeight", &Dropdown::itemHeight)
        .Add("maxVisibleItems", &Dropdown::maxVisibleItems, Range<int>{1, 100})
        .Add("itemFontSize", &Dropdown::itemFontSize, Range<float>{0.0f, 1000.0f})
        .Add("listColor", &Dropdown::listColor)
        .Add("highlightColor", &Dropdown::highlightColor)
        .Add("itemTextColor", &Dropdown::itemTextColor);
  });
  AddSelectMethod<Dropdown>(registry, "Dropdown");
  registry.RegisterMethod<Dropdown, int>("Dropdown", "SetValue", &Dropdown::SetValue);

  registry.Register<InputField>("InputField", [](RecordFields<InputField>& f) {
    AddSelectableFields(f);
    f.Add("text", &InputField::text_)
        .Add("characterLimit", &InputField::characterLimit, Range<int>{0, 10000})
        .Add("onValueChanged", &InputField::onValueChanged)
        .Add("onEndEdit", &InputField::onEndEdit)
        .Add("textComponent", &InputField::textComponent)
        .Add("placeholder", &InputField::placeholder)
        .Add("caretBlinkRate", &InputField::caretBlinkRate, Range<float>{0.0f, 100.0f});
  });
  AddSelectMethod<InputField>(registry, "InputField");
  registry.RegisterMethod<InputField, const std::string&>("InputField", "SetText", &InputField::SetText);
  registry.RegisterMethod<InputField>("InputField", "ActivateInputField", &InputField::ActivateInputField);
}

namespace {

// The members bound here can be reached without friendship, so these registrations stay outside
// UiComponentFields.
void RegisterInputAndScreens(ComponentRegistry& registry) {
  registry.Register<VirtualJoystick>("VirtualJoystick", [](RecordFields<VirtualJoystick>& f) {
    f.Add("handle", &VirtualJoystick::handle).Add("handleRange", &VirtualJoystick::handleRange).Add("deadZone", &VirtualJoystick::deadZone);
  });
  registry.Register<EventSystem>("EventSystem", [](RecordFields<EventSystem>& f) {
    f.Add("firstSelectedGameObject", &EventSystem::firstSelectedGameObject)
        .Add("keyboardNavigation", &EventSystem::keyboardNavigation)
        .Add("gamepads", &EventSystem::gamepads)
        .Add("pointerInput", &EventSystem::pointerInput)
        .Add("hoverSelects", &EventSystem::hoverSelects)
        .Add("repeatDelay", &EventSystem::repeatDelay, kDurationRange)
        .Add("repeatInterval", &EventSystem::repeatInterval, kDurationRange)
        .Add("moveThreshold", &EventSystem::moveThreshold)
        .Add("onMoved", &EventSystem::onMoved)
        .Add("onSubmitted", &EventSystem::onSubmitted);
  });
  // States and transitions are registered as records ahead of the Animator that has them as
  // fields.
  registry.RegisterRecord<AnimatorState>([](RecordFields<AnimatorState>& f) {
    f.Add("name", &AnimatorState::name)
        .Add("show", &AnimatorState::show)
        .Add("hide", &AnimatorState::hide)
        .Add("duration", &AnimatorState::duration, kDurationRange)
        .Add("fade", &AnimatorState::fade)
        .Add("slide", &AnimatorState::slide)
        .Add("onEnter", &AnimatorState::onEnter);
  });
  registry.RegisterRecord<AnimatorTransition>([](RecordFields<AnimatorTransition>& f) {
    f.Add("trigger", &AnimatorTransition::trigger).Add("from", &AnimatorTransition::from).Add("to", &AnimatorTransition::to);
  });
  registry.Register<Animator>("Animator", [](RecordFields<Animator>& f) {
    f.Add("states", &Animator::states)
        .Add("transitions", &Animator::transitions)
        .Add("defaultState", &Animator::defaultState)
        .Add("onTransitionEnd", &Animator::onTransitionEnd);
  });
  registry.RegisterMethod<Animator, const std::string&>("Animator", "SetTrigger", &Animator::SetTrigger);
  registry.RegisterMethod<Animator, const std::string&>("Animator", "Play", &Animator::Play);
}

}  // namespace

// With enumerations first, the enums registered above are already known when a component's fields
// are described. A new component goes into the matching group, or into UiComponentFields when a
// bound member is private.
void RegisterUiComponents(ComponentRegistry& registry) {
  RegisterEnums(registry);
  RegisterLayout(registry);
  RegisterGraphics(registry);
  UiComponentFields::RegisterControls(registry);
  RegisterInputAndScreens(registry);
}

}  // namespace engine
