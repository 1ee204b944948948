/*
 * Keeps the chosen index of an option list, and the open list's highlight and scroll window, in
 * step with options that can change at any time. Submit, click and move input opens the list,
 * moves the highlight or takes it through Choose, which ends in SetValue and the change event.
 * Drawing and hit testing both go through LayoutList, so the rows on screen are the rows a pointer
 * can hit.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tree.h"

namespace engine {

// With 4 options, -3 becomes 0 and 9 becomes 3; an empty list gives 0, so callers still have to
// check for emptiness before indexing.
int Dropdown::Clamp(int value) const {
  if (options.empty()) return 0;
  return std::clamp(value, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int value) {
  const int clamped = Clamp(value);
  // Compared after clamping: with 3 options and value 2, asking for 10 changes nothing and raises
  // no event.
  if (clamped == value_) return;
  SetValueWithoutNotify(clamped);
  onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int value) {
  value_ = Clamp(value);
  RefreshShownValue();
}

// Leaves value_ alone: the caption goes blank, and options added later bring the old index back if
// it is in range again.
void Dropdown::ClearOptions() {
  options.clear();
  Hide();
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  Text* caption = captionText.get();
  if (!caption) return;
  const bool valid = value_ >= 0 && value_ < static_cast<int>(options.size());
  caption->text = valid ? options[static_cast<size_t>(value_)] : std::string();
}

int Dropdown::VisibleCount() const {
  return std::min(static_cast<int>(options.size()), std::max(1, maxVisibleItems));
}

void Dropdown::Show() {
  if (expanded_ || options.empty() || !IsInteractable()) return;
  expanded_ = true;
  // Start from the top; Highlight then scrolls just far enough to reveal the current value.
  firstVisible_ = 0;
  Highlight(Clamp(value_));
}

void Dropdown::Hide() { expanded_ = false; }

void Dropdown::Highlight(int option) {
  if (options.empty()) return;
  highlighted_ = Clamp(option);
  const int visible = VisibleCount();
  if (highlighted_ < firstVisible_) firstVisible_ = highlighted_;
  // With 8 visible rows from 0, highlighting option 8 moves the window to start at 1.
  if (highlighted_ >= firstVisible_ + visible) firstVisible_ = highlighted_ - visible + 1;
}

void Dropdown::ScrollBy(int rows) {
  // 20 options with 8 visible give a last start of 12. The highlight stays put, even if it scrolls
  // out of view.
  const int last = std::max(0, static_cast<int>(options.size()) - VisibleCount());
  firstVisible_ = std::clamp(firstVisible_ + rows, 0, last);
}

void Dropdown::Choose(int option) {
  if (option < 0 || option >= static_cast<int>(options.size())) return;
  // Closed before the value changes, so onValueChanged listeners see a collapsed list.
  Hide();
  SetValue(option);
}

void Dropdown::OnSubmit() {
  if (expanded_) {
    Choose(highlighted_);
  } else {
    Show();
  }
}

bool Dropdown::OnMove(MoveDirection direction) {
  if (!expanded_) return false;
  if (direction == MoveDirection::Up) Highlight(highlighted_ - 1);
  if (direction == MoveDirection::Down) Highlight(highlighted_ + 1);
  // Left and right are consumed too, so the selection cannot leave an open list.
  return true;
}

void Dropdown::OnPointerClick(const PointerEvent& /*event*/) {
  if (expanded_) {
    Hide();
  } else {
    Show();
  }
}

void Dropdown::OnDeselect() {
  Selectable::OnDeselect();
  Hide();
}

void Dropdown::Awake() {
  Selectable::Awake();
  value_ = Clamp(value_);
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

Dropdown::ListLayout Dropdown::LayoutList(const Rect& own, const Rect& root) const {
  ListLayout layout;
  const int visible = VisibleCount();
  const float row = itemHeight > 0.0f ? itemHeight : own.height;
  const float height = row * static_cast<float>(visible);
  float y = own.y - height;
  const bool roomBelow = y >= root.y;
  const bool roomAbove = own.y + own.height + height <= root.y + root.height;
  // Y grows upwards. The list flips above only if it fits there and not below; when neither fits
  // it stays below.
  if (!roomBelow && roomAbove) y = own.y + own.height;
  layout.list = {own.x, y, own.width, height};
  for (int i = 0; i < visible && firstVisible_ + i < static_cast<int>(options.size()); ++i) {
    // Rows run from the top down: with y 40, height 60 and row 20 they start at 80, 60 and 40.
    layout.rows.emplace_back(firstVisible_ + i, Rect{own.x, y + height - row * static_cast<float>(i + 1), own.width, row});
  }
  return layout;
}

float Dropdown::ItemFontSize(const Rect& row) const {
  if (itemFontSize > 0.0f) return itemFontSize;
  if (const Text* caption = captionText.get()) return caption->fontSize;
  return std::min(14.0f, row.height * 0.7f);
}

void Dropdown::DrawList(UiDrawContext& context, const CanvasPlacement& placement, const Rect& own) const {
  const ListLayout layout = LayoutList(own, placement.rootRect);
  const auto faded = [&](Color c) {
    c.a *= context.alpha;
    return c;
  };
  context.list.Add(UiRect{placement.ToOutput(layout.list), faded(listColor)});
  for (const auto& [option, row] : layout.rows) {
    const Rect out = placement.ToOutput(row);
    if (option == highlighted_) context.list.Add(UiRect{out, faded(highlightColor)});
    UiText text;
    text.text = options[static_cast<size_t>(option)];
    const float padding = out.height * 0.25f;
    text.rect = {out.x + padding, out.y, std::max(0.0f, out.width - 2.0f * padding), out.height};
    text.fontSize = ItemFontSize(row) * context.scale;
    text.color = faded(itemTextColor);
    context.list.Add(std::move(text));
  }
}

// Repeats the drawn layout and compares in screen space; -1 also covers a closed list or an
// off-screen canvas.
int Dropdown::OptionAt(Vector2 screen) const {
  if (!expanded_) return -1;
  const auto located = LocateElement(gameObject());
  if (!located || !located->canvas.onScreen) return -1;
  for (const auto& [option, row] : LayoutList(located->element.canvasRect, located->canvas.rootRect).rows) {
    if (RectContains(located->canvas.ToScreen(row), screen)) return option;
  }
  return -1;
}

bool Dropdown::ListContains(Vector2 screen) const {
  const auto located = LocateElement(gameObject());
  if (!located || !located->canvas.onScreen) return false;
  const Rect own = located->element.canvasRect;
  const ListLayout layout = LayoutList(own, located->canvas.rootRect);
  return RectContains(located->canvas.ToScreen(own), screen) ||
         (expanded_ && RectContains(located->canvas.ToScreen(layout.list), screen));
}

}  // namespace engine
