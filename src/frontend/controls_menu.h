#pragma once

#include <cstdint>
#include <vector>

#include "input/control_bindings.h"
#include "platform/core/component.h"
#include "platform/core/content/instantiate.h"
#include "platform/core/handle.h"

namespace engine {
class CaptureButton;
class Selectable;
class Text;
}  // namespace engine

namespace game {

// One line of the Controls screen: the action's name, its key and its pad button.
class ControlsRow : public engine::Component {
 public:
  engine::Handle<engine::Text> Name;
  engine::Handle<engine::CaptureButton> Key;
  engine::Handle<engine::Text> KeyLabel;
  engine::Handle<engine::CaptureButton> Pad;
  engine::Handle<engine::Text> PadLabel;
};

// The Controls screen of the options: every action with its key and pad button; choosing a cell
// and pressing a key or button binds it (taking one from another action swaps the two), and
// the change is kept at once. "Reset to defaults" puts every default back.
class ControlsMenu : public engine::Component {
 public:
  engine::Handle<engine::GameObject> Panel;
  engine::Handle<engine::GameObject> Rows;
  engine::Template RowTemplate;
  engine::Handle<engine::Text> Prompt;
  engine::Handle<engine::Selectable> ResetButton;
  engine::Handle<engine::Selectable> BackButton;
  // Gets the selection back when the screen closes.
  engine::Handle<engine::Selectable> Caller;

  bool IsOpen() const;
  void Open();
  void Close();
  void ResetToDefaults();
  // The options' pause control was released: back to the options, unless it was the press
  // that ended waiting for a key.
  void OnPauseReleased();

  const std::vector<engine::Handle<ControlsRow>>& rows() const { return rows_; }

 protected:
  void Start() override;

 private:
  void BuildRows();
  void Connect(ControlsRow& row, ControlAction action);
  void LinkNavigation();
  void ShowBindings();
  void ShowWaiting(ControlAction action, bool pad);
  void Bound(ControlAction action);
  void EndWaiting();
  void Keep() const;
  bool Waiting() const;

  std::vector<engine::Handle<ControlsRow>> rows_;
  std::uint64_t waitEndedFrame_ = 0;
};

}  // namespace game
