/*
 * Turns shortcuts into key grabs on the X root window and brings their presses back to the
 * component that asked. A component registers under its own identifier; the service translates key
 * to keysym to keycodes and grabs them with the needed modifier masks. A native event filter
 * matches incoming presses against the stored grabs and reports the identifier through OnPress,
 * and Deliver finds the component and calls its handler. The identifier set, the component map and
 * the service are shared by the whole process.
 */
#include "widgets/core/OWDGlobalHotKey.h"

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace {

struct KeysymEntry {
  uint8_t key;
  uint32_t keysym;
};

// Key codes a shortcut names that are not letters, digits, F-keys or keypad digits.
constexpr KeysymEntry kNamedKeys[] = {
    {0x08, 0xff08},  // Backspace
    {0x09, 0xff09},  // Tab
    {0x0D, 0xff0d},  // Enter
    {0x13, 0xff13},  // Pause
    {0x1B, 0xff1b},  // Escape
    {0x20, 0x0020},  // Space
    {0x21, 0xff55},  // Page Up
    {0x22, 0xff56},  // Page Down
    {0x23, 0xff57},  // End
    {0x24, 0xff50},  // Home
    {0x25, 0xff51},  // Left
    {0x26, 0xff52},  // Up
    {0x27, 0xff53},  // Right
    {0x28, 0xff54},  // Down
    {0x2C, 0xff61},  // Print
    {0x2D, 0xff63},  // Insert
    {0x2E, 0xffff},  // Delete
};

// Bits of the X modifier state; the lock bit is Caps Lock, and Mod1 is used for Alt.
constexpr uint16_t kShiftMask = 1, kLockMask = 2, kControlMask = 4, kMod1Mask = 8;
constexpr uint32_t kNumLockKeysym = 0xff7f;

// The constructor's search for a free number relies on the set being sorted.
std::set<int>& UsedIdentifiers() {
  static std::set<int> used;
  return used;
}
// Holds live components only: the constructor enters them and the destructor takes them out.
std::map<int, TOWDGlobalHotKey*>& HotKeys() {
  static std::map<int, TOWDGlobalHotKey*> keys;
  return keys;
}

// Global keys grabbed on the root window of Qt's own X connection.
class X11HotKeyService : public IOWDHotKeyService, public QAbstractNativeEventFilter {
 public:
  bool Available() const override { return Connection() != nullptr; }

  bool Register(int identifier, uint8_t key, TShortCut modifiers) override {
    // A second call for an identifier replaces its grab; if the new one fails, the old one is gone
    // too.
    Unregister(identifier);
    xcb_connection_t* c = Connection();
    const uint32_t keysym = OWDKeyCodeToKeysym(key);
    if (!c || !keysym) return false;
    // X lets one client grab the same key twice without an error, so a clash within the process
    // must be found here.
    for (const auto& [id, held] : grabs_)
      if (held.key == key && held.modifiers == modifiers) return false;  // held by another component
    const xcb_window_t root = Root(c);
    Grab grab{key, modifiers, {}, {}};
    grab.keycodes = KeycodesOf(c, keysym);
    grab.masks = OWDGrabModifierMasks(modifiers, NumLockMask(c));
    // A keysym that is on no key of the current layout counts as a refusal.
    bool refused = grab.keycodes.empty();
    // All requests go out before the first answer is awaited. One keycode with four masks makes
    // four grabs.
    std::vector<xcb_void_cookie_t> cookies;
    for (xcb_keycode_t code : grab.keycodes)
      for (uint16_t mask : grab.masks)
        cookies.push_back(
            xcb_grab_key_checked(c, 1, root, mask, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // Goes on after a refusal so that each answer is collected and each error freed.
    for (const xcb_void_cookie_t& cookie : cookies)
      if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
        refused = true;  // BadAccess: another client holds the combination
        std::free(error);
      }
    if (refused) {
      // It is all or nothing: the grabs that did succeed are released. Ungrabbing a combination
      // this client does not hold has no effect.
      Ungrab(c, grab);
      return false;
    }
    // Installed with the first successful grab and left in place afterwards.
    if (!filterInstalled_) {
      QCoreApplication::instance()->installNativeEventFilter(this);
      filterInstalled_ = true;
    }
    grabs_[identifier] = std::move(grab);
    return true;
  }

  void Unregister(int identifier) override {
    auto it = grabs_.find(identifier);
    if (it == grabs_.end()) return;
    // Without a connection there is nothing to ungrab, but the entry is still dropped.
    if (xcb_connection_t* c = Connection()) Ungrab(c, it->second);
    grabs_.erase(it);
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, so it is masked off.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    // Drops the lock bits: Ctrl with Caps Lock on arrives as 6 and is compared as 4.
    const uint16_t state = press->state & (kShiftMask | kControlMask | kMod1Mask);
    for (const auto& [id, grab] : grabs_) {
      if (ModifierMask(grab.modifiers) != state) continue;
      if (std::find(grab.keycodes.begin(), grab.keycodes.end(), press->detail) == grab.keycodes.end()) continue;
      if (OnPress) OnPress(id);
      // Consumes the press even when OnPress is empty. Leaving at once also matters because the
      // handler may change grabs_ during this loop.
      return true;
    }
    return false;
  }

 private:
  // Keycodes and masks are kept as grabbed, so Ungrab releases the same combinations even if the
  // keyboard layout has changed since.
  struct Grab {
    uint8_t key;
    TShortCut modifiers;
    std::vector<xcb_keycode_t> keycodes;
    std::vector<uint16_t> masks;
  };

  // Must agree with the base mask in OWDGrabModifierMasks; otherwise a grabbed key would arrive
  // and match no entry.
  static uint16_t ModifierMask(TShortCut modifiers) {
    return uint16_t((modifiers & scShift ? kShiftMask : 0) | (modifiers & scCtrl ? kControlMask : 0) |
                    (modifiers & scAlt ? kMod1Mask : 0));
  }

  // Null without a GUI application or on a platform other than xcb, such as Wayland; Register then
  // answers false.
  static xcb_connection_t* Connection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
  }

  // The root of the first screen.
  static xcb_window_t Root(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

  // The answer is empty when the server sends no mapping.
  static std::vector<xcb_keycode_t> KeycodesOf(xcb_connection_t* c, uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
    std::vector<xcb_keycode_t> codes;
    xcb_get_keyboard_mapping_reply_t* reply =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, xcb_keycode_t(first), uint8_t(count)), nullptr);
    if (!reply) return codes;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int perCode = reply->keysyms_per_keycode;
    const int total = xcb_get_keyboard_mapping_keysyms_length(reply);
    for (int i = 0; perCode > 0 && i < total; ++i)
      if (syms[i] == keysym) {
        // The mapping holds perCode symbols for each keycode in turn. With first 8 and perCode 7,
        // index 212 belongs to keycode 8 + 30 = 38. A key can list a symbol more than once, hence
        // the duplicate check.
        const auto code = xcb_keycode_t(first + i / perCode);
        if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
      }
    std::free(reply);
    return codes;
  }

  // Num Lock has no fixed modifier bit, so the one its key is assigned to is looked up; 0 means it
  // has none.
  static uint16_t NumLockMask(xcb_connection_t* c) {
    const std::vector<xcb_keycode_t> numLock = KeycodesOf(c, kNumLockKeysym);
    xcb_get_modifier_mapping_reply_t* reply =
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (!reply) return 0;
    uint16_t mask = 0;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8 && !mask; ++modifier)
      for (int k = 0; k < perModifier; ++k) {
        const xcb_keycode_t code = codes[modifier * perModifier + k];
        // Unused slots hold 0. A match in row 4 gives the mask 16.
        if (code && std::find(numLock.begin(), numLock.end(), code) != numLock.end()) mask = uint16_t(1u << modifier);
      }
    std::free(reply);
    return mask;
  }

  static void Ungrab(xcb_connection_t* c, const Grab& grab) {
    const xcb_window_t root = Root(c);
    for (xcb_keycode_t code : grab.keycodes)
      for (uint16_t mask : grab.masks) xcb_ungrab_key(c, code, root, mask);
    // No answer is awaited here, so without the flush the requests could linger in the output
    // buffer.
    xcb_flush(c);
  }

  std::map<int, Grab> grabs_;
  bool filterInstalled_ = false;
};

}  // namespace

void ShortCutToKey(TShortCut shortCut, uint16_t& key, TShiftState& shift) {
  key = shortCut & 0xFF;
  shift = TShiftState((shortCut & scShift ? ssShift : 0) | (shortCut & scCtrl ? ssCtrl : 0) |
                      (shortCut & scAlt ? ssAlt : 0));
}

// Letters become lower case, 0x41 to 0x61, as the keyboard mapping lists them. F5, 0x74, gives
// 0xffbe + 4 = 0xffc2. A result of 0 makes Register refuse the key.
uint32_t OWDKeyCodeToKeysym(uint8_t key) {
  if (key >= 'A' && key <= 'Z') return uint32_t(key - 'A' + 'a');
  if (key >= '0' && key <= '9') return key;
  if (key >= 0x60 && key <= 0x69) return 0xffb0u + (key - 0x60u);  // keypad digits
  if (key >= 0x70 && key <= 0x87) return 0xffbeu + (key - 0x70u);  // F1 .. F24
  for (const KeysymEntry& e : kNamedKeys)
    if (e.key == key) return e.keysym;
  return 0;
}

// X compares the modifiers of a grab exactly, so each lock state needs its own grab. Ctrl with a
// Num Lock mask of 16 gives 4, 6, 20 and 22.
std::vector<uint16_t> OWDGrabModifierMasks(TShortCut modifiers, uint16_t numLockMask) {
  const uint16_t base = uint16_t((modifiers & scShift ? kShiftMask : 0) | (modifiers & scCtrl ? kControlMask : 0) |
                                 (modifiers & scAlt ? kMod1Mask : 0));
  std::vector<uint16_t> masks{base, uint16_t(base | kLockMask)};
  if (numLockMask) {
    masks.push_back(uint16_t(base | numLockMask));
    masks.push_back(uint16_t(base | kLockMask | numLockMask));
  }
  return masks;
}

IOWDHotKeyService& OWDSystemHotKeyService() {
  static X11HotKeyService service;
  return service;
}

TOWDGlobalHotKey::TOWDGlobalHotKey(QObject* owner, IOWDHotKeyService* service)
    : TOWDCustomComponent(nullptr), service_(service ? service : &OWDSystemHotKeyService()) {
  setParent(owner);
  // Takes the lowest free number: with 1, 2 and 4 in use the loop stops at 4 and yields 3.
  int id = 1;
  for (int used : UsedIdentifiers()) {
    if (used != id) break;
    ++id;
  }
  identifier_ = id;
  UsedIdentifiers().insert(id);
  HotKeys()[id] = this;
  // Each component sets the same static function; the identifier tells them apart.
  service_->OnPress = &TOWDGlobalHotKey::Deliver;
}

TOWDGlobalHotKey::~TOWDGlobalHotKey() {
  Destroying();
  // Gives the grab back while the identifier is still reserved, so a new component cannot take
  // over the number with a grab attached.
  if (hotKey_ != 0) SetHotKey(0);
  HotKeys().erase(identifier_);
  UsedIdentifiers().erase(identifier_);
}

void TOWDGlobalHotKey::Deliver(int identifier) {
  auto it = HotKeys().find(identifier);
  // A press for an identifier no longer in the map is ignored.
  if (it == HotKeys().end()) return;
  TOWDGlobalHotKey* hotKey = it->second;
  if (!hotKey->OnKeyDown) return;
  uint16_t key;
  TShiftState shift;
  ShortCutToKey(hotKey->hotKey_, key, shift);
  // Called through a copy, because the handler may replace OnKeyDown or delete the component while
  // it runs.
  const TKeyEvent onKeyDown = hotKey->OnKeyDown;
  onKeyDown(hotKey, key, shift);
}

void TOWDGlobalHotKey::RegisterKey() {
  if (hotKey_ == 0) return;
  // A refusal shows only in registered_; hotKey_ and active_ keep their values.
  registered_ = service_->Register(identifier_, uint8_t(hotKey_ & 0xFF), TShortCut(hotKey_ & 0xFF00));
}

void TOWDGlobalHotKey::UnregisterKey() {
  service_->Unregister(identifier_);
  registered_ = false;
}

// Activating without a hot key just sets the flag, and SetHotKey registers once a key is given.
void TOWDGlobalHotKey::SetActive(bool value) {
  if (value == active_) return;
  active_ = value;
  if (value)
    RegisterKey();
  else if (hotKey_ != 0)
    UnregisterKey();
}

void TOWDGlobalHotKey::SetHotKey(TShortCut value) {
  if (value == hotKey_) return;
  const TShortCut old = hotKey_;
  hotKey_ = value;
  // While inactive there is no grab to change; the value waits for SetActive.
  if (!active_) return;
  // The old combination is given back before the new one is taken.
  if (old != 0) UnregisterKey();
  if (value != 0) RegisterKey();
}
