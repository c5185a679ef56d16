#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "widgets/core/OWDCustomComponent.h"
#include "widgets/core/OWDObject.h"

// A shortcut: the key code in the low byte, Shift 0x2000, Ctrl 0x4000, Alt 0x8000.
using TShortCut = uint16_t;
enum : TShortCut { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };
// Shift state of a key event.
enum TShiftStateFlag : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = uint8_t;
using TKeyEvent = std::function<void(Persistent* Sender, uint16_t& Key, TShiftState Shift)>;

void ShortCutToKey(TShortCut shortCut, uint16_t& key, TShiftState& shift);

// A system-wide hot-key service: a registration is held or refused, presses come back by
// identifier.
class IOWDHotKeyService {
 public:
  virtual ~IOWDHotKeyService() = default;
  virtual bool Available() const = 0;
  // key is the shortcut's key code, modifiers its Shift/Ctrl/Alt bits.
  virtual bool Register(int identifier, uint8_t key, TShortCut modifiers) = 0;
  virtual void Unregister(int identifier) = 0;
  std::function<void(int identifier)> OnPress;
};

// Records what it is asked; refuses when told to.
class FakeHotKeyService : public IOWDHotKeyService {
 public:
  struct Call {
    bool registering;
    int identifier;
    uint8_t key;
    TShortCut modifiers;
  };
  std::vector<Call> calls;
  bool refuse = false;

  bool Available() const override { return true; }
  bool Register(int identifier, uint8_t key, TShortCut modifiers) override {
    calls.push_back({true, identifier, key, modifiers});
    return !refuse;
  }
  void Unregister(int identifier) override { calls.push_back({false, identifier, 0, 0}); }
  void Press(int identifier) {
    if (OnPress) OnPress(identifier);
  }
};

// The keysym of a key code a shortcut can name; 0 for any other code.
uint32_t OWDKeyCodeToKeysym(uint8_t key);
// The X modifier masks to grab for a shortcut's modifiers: with and without Caps Lock and
// the Num Lock modifier (none when numLockMask is 0).
std::vector<uint16_t> OWDGrabModifierMasks(TShortCut modifiers, uint16_t numLockMask);

// The process's service: global keys on X11, not available elsewhere.
IOWDHotKeyService& OWDSystemHotKeyService();

// One system-wide hot key; OnKeyDown runs on each press, whichever program has the focus.
class TOWDGlobalHotKey : public TOWDCustomComponent {
 public:
  // service nullptr: the system's.
  explicit TOWDGlobalHotKey(QObject* owner = nullptr, IOWDHotKeyService* service = nullptr);
  ~TOWDGlobalHotKey() override;

  bool Active() const { return active_; }
  void SetActive(bool value);
  TShortCut HotKey() const { return hotKey_; }
  void SetHotKey(TShortCut value);
  TKeyEvent OnKeyDown;
  // Whether the key is held now.
  bool Registered() const { return registered_; }
  // Unique in the process, never 0.
  int Identifier() const { return identifier_; }

 private:
  static void Deliver(int identifier);
  void RegisterKey();
  void UnregisterKey();

  IOWDHotKeyService* service_;
  int identifier_;
  bool active_ = true;
  TShortCut hotKey_ = 0;
  bool registered_ = false;
};
