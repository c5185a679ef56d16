/*
 * Checks the global hot key against a fake service that records each registration and removal, so
 * both the calls and their order can be compared. The component stores the wanted key and the
 * active state, and calls the service only when a key is set and it is active. Whether the service
 * accepted is kept apart from whether the key is wanted. A last test checks the tables that
 * translate key codes and modifiers for the system.
 */
#include <gtest/gtest.h>

#include <memory>

#include "widgets/core/OWDGlobalHotKey.h"

namespace {

using Call = FakeHotKeyService::Call;

bool Same(const Call& a, const Call& b) {
  return a.registering == b.registering && a.identifier == b.identifier && a.key == b.key && a.modifiers == b.modifiers;
}
void ExpectCalls(const std::vector<Call>& actual, const std::vector<Call>& expected) {
  // A size mismatch leaves this helper at once, so the loop cannot read past the shorter list.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_TRUE(Same(actual[i], expected[i])) << "call " << i;
}

TEST(TOWDGlobalHotKey, RegistersOnlyWhatIsAskedInOrder) {
  FakeHotKeyService service;
  auto key = std::make_unique<TOWDGlobalHotKey>(nullptr, &service);
  const int id = key->Identifier();
  EXPECT_NE(id, 0);
  EXPECT_TRUE(key->Active());
  EXPECT_TRUE(service.calls.empty()) << "the constructor registers nothing";
  key->SetActive(false);
  EXPECT_TRUE(service.calls.empty()) << "HotKey 0: nothing to unregister";
  // The value holds modifiers in the high byte and the key in the low byte: 0x402D is Ctrl with
  // key 0x2D.
  key->SetHotKey(0x402D);
  EXPECT_TRUE(service.calls.empty()) << "inactive: only stored";
  key->SetActive(true);
  ExpectCalls(service.calls, {{true, id, 0x2D, scCtrl}});
  EXPECT_TRUE(key->Registered());
  service.calls.clear();
  key->SetHotKey(0xA070);  // Shift+Alt+F1
  // The old registration has to go before the new one, since both use the same identifier.
  ExpectCalls(service.calls, {{false, id, 0, 0}, {true, id, 0x70, scShift | scAlt}});
  service.calls.clear();
  key->SetActive(false);
  ExpectCalls(service.calls, {{false, id, 0, 0}});
  EXPECT_FALSE(key->Registered());
  key->SetActive(true);
  service.calls.clear();
  // Destroying an active key removes its registration exactly once and releases its identifier for
  // the next component.
  key.reset();
  ExpectCalls(service.calls, {{false, id, 0, 0}});
  // The identifier is free again.
  TOWDGlobalHotKey next(nullptr, &service);
  EXPECT_EQ(next.Identifier(), id);
}

TEST(TOWDGlobalHotKey, PressesAndRefusals) {
  FakeHotKeyService service;
  TOWDGlobalHotKey a(nullptr, &service), b(nullptr, &service);
  EXPECT_NE(a.Identifier(), b.Identifier());
  int presses = 0;
  a.OnKeyDown = [&](Persistent* sender, uint16_t& key, TShiftState shift) {
    EXPECT_EQ(sender, &a);
    EXPECT_EQ(key, 0x2D);
    EXPECT_EQ(shift, ssCtrl);
    ++presses;
  };
  a.SetHotKey(0x402D);
  service.Press(a.Identifier());
  // Both components share the service. A press for b must not reach a's handler, so the count
  // stays at 1.
  service.Press(b.Identifier());
  EXPECT_EQ(presses, 1);

  service.refuse = true;
  b.SetHotKey(0x4041);
  // Active is what was asked for and survives the refusal; Registered tells whether the service
  // went along.
  EXPECT_TRUE(b.Active());
  EXPECT_FALSE(b.Registered());
}

TEST(TOWDGlobalHotKey, NotAvailableOffscreen) {
  EXPECT_FALSE(OWDSystemHotKeyService().Available());
  TOWDGlobalHotKey key;
  key.SetHotKey(0x402D);
  EXPECT_TRUE(key.Active());
  EXPECT_FALSE(key.Registered());
}

TEST(HotKeyTables, KeysymsAndModifierMasks) {
  // Letters map to lower case, and ranges keep their spacing: 0x70 to 0x87 is 23 steps, as is
  // 0xffbe to 0xffd5. A result of 0 means there is no keysym for the key.
  const struct {
    uint8_t key;
    uint32_t keysym;
  } keys[] = {{'A', 'a'}, {'Z', 'z'}, {'0', '0'}, {'9', '9'}, {0x70, 0xffbe}, {0x87, 0xffd5},
              {0x2D, 0xff63}, {0x2E, 0xffff}, {0x24, 0xff50}, {0x23, 0xff57}, {0x21, 0xff55},
              {0x22, 0xff56}, {0x25, 0xff51}, {0x28, 0xff54}, {0x20, 0x20}, {0x0D, 0xff0d},
              {0x1B, 0xff1b}, {0x09, 0xff09}, {0x08, 0xff08}, {0x13, 0xff13}, {0x2C, 0xff61},
              {0x60, 0xffb0}, {0x69, 0xffb9}, {0x10, 0}, {0xBA, 0}, {0x5B, 0}};
  for (const auto& k : keys) EXPECT_EQ(OWDKeyCodeToKeysym(k.key), k.keysym) << int(k.key);

  // Each wanted mask is repeated with 2, with the second argument and with both, which gives four
  // entries. If the second argument is 0, only two remain, so no mask appears twice.
  EXPECT_EQ(OWDGrabModifierMasks(scCtrl, 0x10), (std::vector<uint16_t>{4, 4 | 2, 4 | 0x10, 4 | 2 | 0x10}));
  EXPECT_EQ(OWDGrabModifierMasks(scShift | scAlt, 0), (std::vector<uint16_t>{1 | 8, 1 | 8 | 2}));
  EXPECT_EQ(OWDGrabModifierMasks(0, 0x10), (std::vector<uint16_t>{0, 2, 0x10, 0x12}));
}

}  // namespace
