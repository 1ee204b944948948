#pragma once

namespace engine {

class ComponentRegistry;

// Makes the UI components, their enumerations and records, and the methods events may call
// known to content files: "RectTransform", "Canvas", "CanvasScaler", "CanvasGroup",
// "VerticalLayoutGroup", "Image", "Text", "Selectable", "Button", "Toggle", "Slider",
// "Dropdown", "InputField", "VirtualJoystick", "EventSystem" and "Animator".
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine
