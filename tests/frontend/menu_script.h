// Scripted keys for the text menus: each ReadMenuKey takes the next set of
// held keys into HostKeyState. When the script runs out, Esc is held, so a
// menu that waits for more keys than the test gave still ends (the test is
// marked failed when that goes on for long).
#pragma once

#include "frontend/keyboard_bindings.h"
#include "frontend/text_screen.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

namespace menutest {

// Virtual-key codes used by the scripts.
enum Vk : int {
  VkBack = 0x08, VkEnter = 0x0D, VkShift = 0x10, VkCtrl = 0x11, VkAlt = 0x12, VkEsc = 0x1B,
  VkSpace = 0x20, VkPgUp = 0x21, VkPgDn = 0x22, VkEnd = 0x23, VkHome = 0x24, VkLeft = 0x25,
  VkUp = 0x26, VkRight = 0x27, VkDown = 0x28, VkIns = 0x2D, VkDel = 0x2E, VkF1 = 0x70,
  VkEquals = 0xBB, VkComma = 0xBC, VkPeriod = 0xBE,
};
inline int VkF(int n) { return VkF1 + n - 1; }

class MenuScript {
public:
  using Chord = std::vector<int>;

  MenuScript() {
    Current() = this;
    MenuKeyDelayMs = 0;
    MenuKeyHook = &Hook;
    ClearHostKeys();
  }
  ~MenuScript() {
    MenuKeyHook = nullptr;
    Current() = nullptr;
    ClearHostKeys();
  }
  MenuScript(const MenuScript &) = delete;
  MenuScript &operator=(const MenuScript &) = delete;

  // One read with these keys held together.
  MenuScript &Press(std::initializer_list<int> chord) {
    chords_.emplace_back(chord);
    return *this;
  }
  MenuScript &Press(int vk) { return Press({vk}); }
  MenuScript &Repeat(int vk, int times) {
    for (int i = 0; i < times; ++i)
      Press(vk);
    return *this;
  }
  // Letters, digits and "." typed one read each.
  MenuScript &Type(const std::string &text) {
    for (char c : text)
      Press(c == '.' ? static_cast<int>(VkPeriod) : static_cast<unsigned char>(c));
    return *this;
  }
  // A read that finds no key held.
  MenuScript &Idle() {
    chords_.emplace_back();
    return *this;
  }

  int Reads() const { return reads_; }
  bool Finished() const { return chords_.empty(); }
  // Runs between two reads, for tests that look at the screen mid-way.
  void (*AfterRead)(int read) = nullptr;

private:
  static MenuScript *&Current() {
    static MenuScript *s = nullptr;
    return s;
  }
  static void Hook() {
    MenuScript *s = Current();
    ClearHostKeys();
    if (!s)
      return;
    if (s->AfterRead)
      s->AfterRead(s->reads_);
    ++s->reads_;
    if (s->chords_.empty()) {
      if (++s->overrun_ == 200)
        ADD_FAILURE() << "the menu kept reading keys after the script ended";
      HostKeyState[VkEsc] = 0x80;
      return;
    }
    for (int vk : s->chords_.front())
      HostKeyState[vk] = 0x80;
    s->chords_.pop_front();
  }

  std::deque<Chord> chords_;
  int reads_ = 0;
  int overrun_ = 0;
};

} // namespace menutest
