#include "ui/form.h"

#include "ui/keys.h"
#include "ui/paste.h"
#include "ui/toolkit.h"

namespace ui {

ControlKeys::ControlKeys() {
  map_[key::kTab] = {Reply::NextItem};
  map_[key::kShiftTab] = {Reply::PrevItem};
  map_[key::kF10] = Reply::FinishWith(FormResult::Finished);
  map_[key::kEsc] = {Reply::Escape, FormResult::Escaped};
}

Reply ControlKeys::HotKey(int key) {
  auto found = map_.find(key);
  return found == map_.end() ? Reply{} : found->second;
}

FormItem* Form::Item(int index) const { return items_[static_cast<std::size_t>(index)]; }

int Form::NextFocusable(int from, int step) const {
  int count = static_cast<int>(items_.size());
  for (int i = 1; i <= count; ++i) {
    int index = ((from + step * i) % count + count) % count;
    if (Item(index)->Focusable()) return index;
  }
  return from;
}

void Form::MoveFocus(int to) {
  if (to == focus_ || to < 0) return;
  if (focus_ >= 0) {
    Item(focus_)->Leave();
    Item(focus_)->Draw(false);
  }
  focus_ = to;
  Item(focus_)->Draw(true);
  Item(focus_)->Enter();
}

bool Form::Apply(Reply reply, FormItem* source) {
  switch (reply.kind) {
    case Reply::Ignored:
    case Reply::Handled: return false;
    case Reply::NextItem: MoveFocus(NextFocusable(focus_, 1)); return false;
    case Reply::PrevItem: MoveFocus(NextFocusable(focus_, -1)); return false;
    case Reply::TakeFocus:
      for (int i = 0; i < static_cast<int>(items_.size()); ++i)
        if (Item(i) == source && source->Focusable()) MoveFocus(i);
      return false;
    case Reply::Finish:
      if (focus_ >= 0) {
        Item(focus_)->Leave();
        Item(focus_)->Draw(false);
      }
      result_ = reply.result;
      return true;
    case Reply::Escape: result_ = reply.result; return true;
  }
  return false;
}

Reply Form::Dispatch(int key) {
  if (key == key::kCloseIcon) return {Reply::Escape, FormResult::Escaped};
  if (key == key::kPaste) {  // data for the focused item, never a key
    if (focus_ >= 0) Item(focus_)->Paste();
    return Reply::Done();
  }
  for (FormItem* item : items_) {
    Reply reply = item->HotKey(key);
    if (reply.kind != Reply::Ignored) {
      if (Apply(reply, item)) return {Reply::Escape, result_};
      return Reply::Done();
    }
  }
  if (key == key::kLeftButton || key == key::kDoubleClick) return Click(key);
  return focus_ >= 0 ? Item(focus_)->HandleKey(key) : Reply{};
}

Reply Form::Click(int key) {
  int col = LastMouseCol(), row = LastMouseRow();
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    FormItem* item = Item(i);
    if (!item->Focusable() || !item->Contains(col, row)) continue;
    if (i != focus_) {
      Delay(kFocusClickPauseMs);
      MoveFocus(i);
    }
    Reply reply = item->Click(key, col, row);
    // A press that ends the form ends its gesture: the second press of a double
    // click on a button is not for the screen that comes next.
    if (key == key::kLeftButton && (reply.kind == Reply::Finish || reply.kind == Reply::Escape)) DropSecondPress();
    return reply;
  }
  return Reply::Done();
}

FormResult Form::Run() {
  PasteScope pastes;
  focus_ = -1;
  result_ = FormResult::None;
  int first = -1;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i)
    if (Item(i)->Focusable() && first < 0) first = i;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) Item(i)->Draw(i == first);
  focus_ = first;
  if (focus_ >= 0) Item(focus_)->Enter();
  for (;;) {
    int key = ReadKey();
    Reply reply = Dispatch(key);
    if (reply.kind == Reply::Escape) return result_ = reply.result;
    if (Apply(reply, focused())) return result_;
  }
}

}  // namespace ui
