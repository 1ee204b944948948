#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/content/events.h"
#include "platform/math/color.h"
#include "platform/ui/selectable.h"

namespace engine {

class Text;
struct CanvasPlacement;
struct UiDrawContext;
struct UiComponentFields;

// A choice among texts. Submitting opens a list of the options over everything else in its
// canvas, below the control (above it when there is no room below); up and down move through
// the list, submit takes the highlighted option, cancel closes it unchanged. While open it
// takes every key and pointer press. Setting the value runs `onValueChanged` only when the
// value really changes.
class Dropdown : public Selectable {
 public:
  std::vector<std::string> options;
  Event<int> onValueChanged;
  // Shows the chosen option's text.
  Handle<Text> captionText;
  float itemHeight = 0.0f;  // canvas units; 0 uses the control's own height
  int maxVisibleItems = 8;
  float itemFontSize = 0.0f;  // canvas units; 0 uses the caption's size
  Color listColor{0.08f, 0.09f, 0.12f, 0.96f};
  Color highlightColor{0.25f, 0.45f, 0.85f, 1.0f};
  Color itemTextColor{1.0f, 1.0f, 1.0f, 1.0f};

  int value() const { return value_; }
  void SetValue(int value);
  void SetValueWithoutNotify(int value);
  void ClearOptions();
  void AddOptions(const std::vector<std::string>& more);
  // Puts the chosen option's text into the caption.
  void RefreshShownValue();

  bool isExpanded() const { return expanded_; }
  void Show();
  void Hide();
  int highlightedIndex() const { return highlighted_; }
  int firstVisibleIndex() const { return firstVisible_; }
  void ScrollBy(int rows);

  // The open list in canvas units: the whole list and each visible option's row.
  struct ListLayout {
    Rect list;
    std::vector<std::pair<int, Rect>> rows;
  };
  ListLayout LayoutList(const Rect& ownCanvasRect, const Rect& canvasRoot) const;
  void DrawList(UiDrawContext& context, const CanvasPlacement& placement, const Rect& ownCanvasRect) const;
  // The option under a screen point of the open list, or -1.
  int OptionAt(Vector2 screen) const;
  // Whether a screen point falls on the open list or on the control itself.
  bool ListContains(Vector2 screen) const;
  void Choose(int option);
  void Highlight(int option);

  void OnSubmit() override;
  void OnCancel() override { Hide(); }
  bool OnMove(MoveDirection direction) override;
  void OnPointerClick(const PointerEvent& event) override;
  void OnDeselect() override;
  bool HasModalFocus() const override { return expanded_; }

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  friend struct UiComponentFields;
  int Clamp(int value) const;
  int VisibleCount() const;
  float ItemFontSize(const Rect& row) const;

  int value_ = 0;
  bool expanded_ = false;
  int highlighted_ = 0;
  int firstVisible_ = 0;
};

}  // namespace engine
