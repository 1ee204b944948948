/*
 * Builds one table row per control action and ties its two capture buttons to the bindings. A
 * capture runs from the waiting text through the binding and its saving to a redraw of the table,
 * while a cancelled one goes straight to the redraw. Rows and actions are paired by index alone,
 * so both must keep the same order. The frame in which waiting last ended is remembered, because
 * the release of pause has to be judged against it.
 */
#include "frontend/controls_menu.h"

#include "frontend/saved_data.h"
#include "frontend/translation_manager.h"
#include "input/default_bindings.h"
#include "platform/core/engine.h"
#include "platform/input/input_service.h"
#include "platform/log/log.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/capture_button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace game {
namespace {

std::string Translate(const std::string& id, const std::vector<std::string>& values = {}) {
  if (!TranslationManager::Instance) return id;
  return values.empty() ? TranslationManager::Instance->GetString(id) : TranslationManager::Instance->GetString(id, values);
}

// A null control clears the selection, and without a current event system nothing happens.
void Select(engine::Engine& engine, engine::Selectable* control) {
  if (engine::EventSystem* events = engine::EventSystem::Current(engine)) {
    events->SetSelectedGameObject(control ? &control->gameObject() : nullptr);
  }
}

}  // namespace

bool ControlsMenu::IsOpen() const { return Panel && Panel->activeSelf(); }

void ControlsMenu::Start() { BuildRows(); }

void ControlsMenu::BuildRows() {
  // Start and Open both come here, and Open may be first; whichever runs first builds the rows and
  // the other finds them in place.
  if (!rows_.empty() || !Rows) return;
  for (const ControlAction action : kControlActions) {
    engine::GameObject* object = engine::Instantiate(RowTemplate, scene(), &Rows->transform());
    ControlsRow* row = object ? object->GetComponent<ControlsRow>() : nullptr;
    if (!row) {
      engine::Log::Error("The Controls screen's row template has no ControlsRow");
      return;
    }
    Connect(*row, action);
    rows_.emplace_back(row);
  }
  LinkNavigation();
}

void ControlsMenu::Connect(ControlsRow& row, ControlAction action) {
  if (engine::CaptureButton* key = row.Key.get()) {
    // The Pause row alone may take Escape as its key.
    key->escapeIsKey = action == ControlAction::Pause;
    key->onCaptureStarted.AddListener([this, action] { ShowWaiting(action, false); });
    key->onKeyCaptured.AddListener([this, action](int code) {
      ControlBindings::SetKey(action, static_cast<engine::KeyCode>(code));
      Bound(action);
    });
    key->onCaptureCancelled.AddListener([this] { EndWaiting(); });
  }
  if (engine::CaptureButton* pad = row.Pad.get()) {
    // An action without a pad button keeps its cell, but the cell cannot be chosen; ShowBindings
    // writes the stick text there instead of a button.
    pad->interactable = ControlBindings::HasPadButton(action);
    pad->onCaptureStarted.AddListener([this, action] { ShowWaiting(action, true); });
    pad->onPadButtonCaptured.AddListener([this, action](int button) {
      ControlBindings::SetPadButton(action, button);
      Bound(action);
    });
    pad->onCaptureCancelled.AddListener([this] { EndWaiting(); });
  }
}

// Up and down along a column, across between the columns, and down from the last row to the
// buttons under the table.
void ControlsMenu::LinkNavigation() {
  // With three rows, row 0 leads up to Back from both columns, and row 2 leads down to Reset from
  // the key column but to Back from the pad column.
  for (size_t i = 0; i < rows_.size(); ++i) {
    ControlsRow& row = *rows_[i];
    ControlsRow* above = i > 0 ? rows_[i - 1].get() : nullptr;
    ControlsRow* below = i + 1 < rows_.size() ? rows_[i + 1].get() : nullptr;
    if (engine::CaptureButton* key = row.Key.get()) {
      key->selectOnUp = above ? above->Key.get() : BackButton.get();
      key->selectOnDown = below ? below->Key.get() : ResetButton.get();
      key->selectOnRight = row.Pad.get();
    }
    if (engine::CaptureButton* pad = row.Pad.get()) {
      pad->selectOnUp = above ? above->Pad.get() : BackButton.get();
      pad->selectOnDown = below ? below->Pad.get() : BackButton.get();
      pad->selectOnLeft = row.Key.get();
    }
  }
  if (rows_.empty()) return;
  // Down from either button wraps round to the first row's key, so the selection can circle
  // through the whole screen.
  if (engine::Selectable* reset = ResetButton.get()) {
    reset->selectOnUp = rows_.back()->Key.get();
    reset->selectOnDown = rows_.front()->Key.get();
    reset->selectOnRight = BackButton.get();
  }
  if (engine::Selectable* back = BackButton.get()) {
    back->selectOnUp = rows_.back()->Pad.get();
    back->selectOnDown = rows_.front()->Key.get();
    back->selectOnLeft = ResetButton.get();
  }
}

void ControlsMenu::Open() {
  if (IsOpen() || !Panel) return;
  BuildRows();
  Panel->SetActive(true);
  ShowBindings();
  if (Prompt) Prompt->text = Translate("controls_hint");
  if (!rows_.empty()) Select(engine(), rows_.front()->Key.get());
}

void ControlsMenu::Close() {
  if (!IsOpen()) return;
  Panel->SetActive(false);
  Select(engine(), Caller.get());
}

void ControlsMenu::OnPauseReleased() {
  if (!IsOpen() || Waiting()) return;
  const auto* devices = engine().GetService<engine::InputService>();
  if (devices && PauseReleasedAfter(*devices, waitEndedFrame_)) Close();
}

void ControlsMenu::ResetToDefaults() {
  if (engine::PreferenceStore* store = SavedData::store()) {
    InstallDefaultBindings(*store);
  } else {
    // With no saved store the defaults are installed through a temporary one, which is dropped at
    // the end of this branch, so nothing is kept.
    engine::PreferenceStore memory;
    InstallDefaultBindings(memory);
  }
  ShowBindings();
}

void ControlsMenu::ShowBindings() {
  // Row i shows action i because BuildRows walked the same array. The double bound covers a table
  // that could not be built.
  for (size_t i = 0; i < rows_.size() && i < kControlActions.size(); ++i) {
    ControlsRow& row = *rows_[i];
    const ControlAction action = kControlActions[i];
    if (row.Name) row.Name->text = Translate(std::string(ControlBindings::TextId(action)));
    if (row.KeyLabel) row.KeyLabel->text = KeyLabel(ControlBindings::Key(action));
    if (row.PadLabel) {
      const std::optional<int> button = ControlBindings::PadButton(action);
      // Three cases: a bound button shows its label, a button action with nothing bound shows a
      // dash, and an action without a pad button shows the stick text.
      row.PadLabel->text = ControlBindings::HasPadButton(action) ? (button ? PadButtonLabel(*button) : "—")
                                                                 : Translate("control_stick");
    }
  }
}

// Only the label of the cell being captured changes; the redraw in EndWaiting puts its text back,
// whether or not something was bound.
void ControlsMenu::ShowWaiting(ControlAction action, bool pad) {
  const std::string name = Translate(std::string(ControlBindings::TextId(action)));
  if (Prompt) Prompt->text = Translate(pad ? "controls_press_button" : "controls_press_key", {name});
  for (size_t i = 0; i < rows_.size() && i < kControlActions.size(); ++i) {
    if (kControlActions[i] != action) continue;
    engine::Text* label = pad ? rows_[i]->PadLabel.get() : rows_[i]->KeyLabel.get();
    if (label) label->text = "…";
  }
}

// The whole table is redrawn afterwards, since a swap also changes the row of the action that lost
// its key.
void ControlsMenu::Bound(ControlAction /*action*/) {
  Keep();
  EndWaiting();
}

void ControlsMenu::EndWaiting() {
  // When the captured press is released the cell no longer captures, so Waiting alone would let
  // that release close the screen. OnPauseReleased passes this frame on to rule it out.
  if (const auto* devices = engine().GetService<engine::InputService>()) waitEndedFrame_ = devices->frame();
  ShowBindings();
  if (Prompt) Prompt->text = Translate("controls_hint");
}

void ControlsMenu::Keep() const {
  // Without a store the new binding is set in ControlBindings but not written anywhere.
  if (engine::PreferenceStore* store = SavedData::store()) SavePlayerBindings(*store);
}

bool ControlsMenu::Waiting() const {
  for (const auto& row : rows_) {
    if ((row->Key && row->Key->isCapturing()) || (row->Pad && row->Pad->isCapturing())) return true;
  }
  return false;
}

}  // namespace game
