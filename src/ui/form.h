#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "ui/form_look.h"

namespace ui {

// How a form ended. The numbers are the toolkit's result codes: F10 finishes (3),
// Esc and the window's close icon escape (4).
enum class FormResult {
  None = 0,  // not ended yet, or a reply that ends nothing
  Finished = 3,
  Escaped = 4,
};

// What an item asks of its form after an event.
struct Reply {
  enum Kind {
    Ignored,    // not this item's event
    Handled,    // done, the form goes on
    NextItem,   // focus to the next item
    PrevItem,   // focus to the previous item
    TakeFocus,  // focus to the replying item
    Finish,     // the focused item is left, then the form ends with result
    Escape,     // the form ends with result at once, nothing is left
  } kind = Ignored;
  FormResult result = FormResult::None;

  static Reply Done() { return {Handled, FormResult::None}; }
  static Reply FinishWith(FormResult result) { return {Finish, result}; }
};

// One item of a form. The form draws items, moves the focus between them and hands
// them the events; the item draws itself and keeps its own state.
class FormItem {
 public:
  virtual ~FormItem() = default;

  virtual bool Focusable() const { return true; }
  virtual void Draw(bool focused) = 0;
  // Called after the item was drawn focused.
  virtual void Enter() {}
  // Called before the item is drawn without focus (write back, erase messages).
  virtual void Leave() {}
  // Keys and mouse events while the item has the focus.
  virtual Reply HandleKey(int /*key*/) { return {}; }
  // Offered every key before the focused item sees it (control keys, hot keys).
  virtual Reply HotKey(int /*key*/) { return {}; }
  // Mouse hit test: a press here gives the item the focus, then Click.
  virtual bool Contains(int /*col*/, int /*row*/) const { return false; }
  virtual Reply Click(int /*key*/, int /*col*/, int /*row*/) { return Reply::Done(); }
  // Pasted text while the item has the focus (ui::LastPaste()); ignored by default.
  virtual void Paste() {}
};

// The form's keys: Tab next item, Shift-Tab previous, F10 finish, Esc escape, or
// any other mapping a screen gives it. Never drawn, never focused.
class ControlKeys : public FormItem {
 public:
  ControlKeys();  // the standard mapping
  void Map(int key, Reply reply) { map_[key] = reply; }
  void Clear() { map_.clear(); }

  bool Focusable() const override { return false; }
  void Draw(bool) override {}
  Reply HotKey(int key) override;

 private:
  std::map<int, Reply> map_;
};

// A form runs its items (not owned) until one of them ends it. The window-close
// event (600) escapes. A left press on another item waits 175 ms, then
// moves the focus there.
class Form {
 public:
  void Add(FormItem* item) { items_.push_back(item); }
  FormResult Run();

  FormItem* focused() const { return focus_ < 0 ? nullptr : Item(focus_); }

 private:
  FormItem* Item(int index) const;
  int NextFocusable(int from, int step) const;
  void MoveFocus(int to);
  // Returns true when the form ends.
  bool Apply(Reply reply, FormItem* source);
  Reply Dispatch(int key);
  // A left press or double click on the item under the pointer.
  Reply Click(int key);

  std::vector<FormItem*> items_;
  int focus_ = -1;
  FormResult result_ = FormResult::None;
};

inline constexpr int kFocusClickPauseMs = 175;

}  // namespace ui
