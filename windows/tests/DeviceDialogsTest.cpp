/*
 * Checks the LAN, EDID and input format dialogs twice over where it can: first the rule classes
 * LanSetup and EdidSettings without a window, then the windows that sit on them. One fake plays
 * all three device interfaces and turns each write into a line such as "LOCAL_PORT=10500", so a
 * test compares both the values and their order. State flows the other way through plain fields
 * that a test sets before it calls the code. The window tests replace ShowError with a lambda that
 * collects the messages, and drive buttons and menu actions directly.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <string>
#include <vector>

#include "windows/DeviceDialogs.h"
#include "windows/LookupUtils.h"
#include "windows/SmallCombo.h"

namespace {

// Records what the dialogs send, one entry per setter call.
class FakeDevice : public ILanDevice, public IEdidDevice, public IInputFormatDevice {
 public:
  bool Connected() const override { return connected; }
  void SetTCPIP(bool tcp) override { Log("TCPIP", tcp); }
  void SetLOCAL_IP(const std::string& text) override { Log("LOCAL_IP", text); }
  void SetREMOTE_IP(const std::string& text) override { Log("REMOTE_IP", text); }
  void SetGATEWAY_IP(const std::string& text) override { Log("GATEWAY_IP", text); }
  void SetLOCAL_PORT(int32_t port) override { Log("LOCAL_PORT", port); }
  void SetREMOTE_PORT(int32_t port) override { Log("REMOTE_PORT", port); }
  void SetNETMASK(const std::string& text) override { Log("NETMASK", text); }
  void SetLANSTORE(bool store) override { Log("LANSTORE", store); }
  void SetLANENABLE(bool enable) override { Log("LANENABLE", enable); }
  uint32_t EDIDFMT() const override { return format; }
  uint32_t EDIDRATE() const override { return rate; }
  void SetEDIDFMT(uint32_t v) override { Log("EDIDFMT", v); }
  void SetEDIDRATE(uint32_t v) override { Log("EDIDRATE", v); }
  void SetEDIDSTORE(bool v) override { Log("EDIDSTORE", v); }
  void SetUSERFAMM(uint32_t v) override { Log("USERFAMM", v); }
  void SetUSERFAMP(uint32_t v) override { Log("USERFAMP", v); }

  // Empties the log as it returns it, so the next comparison sees only the writes made after this
  // call.
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  bool connected = true;
  // The setters log without storing here, so these values change only when a test assigns them.
  uint32_t format = 0;
  uint32_t rate = 0;
  std::vector<std::string> log;

 private:
  void Log(const char* name, const std::string& v) { log.push_back(std::string(name) + "=" + v); }
  // Bool, signed and unsigned arguments all widen to this overload, which is why flags appear as
  // "=1" and "=0".
  void Log(const char* name, int64_t v) { log.push_back(std::string(name) + "=" + std::to_string(v)); }
};

using Texts = std::array<std::string, kLanFields>;
// Indexed by LanField: local, remote and gateway address, local and remote port, mask. All six
// differ, so two swapped fields would show up in the log.
const Texts kGood = {"10.0.0.5", "10.0.0.9", "10.0.0.1", "10500", "10600", "255.255.0.0"};

}  // namespace

TEST(LanSetup, ModeAndPlaces) {
  // The first argument decides alone when it is false: the second one is true here and the mode is
  // still Rs232.
  EXPECT_EQ(LanSetup::ModeFor(false, true), LanSetup::kRs232);
  EXPECT_EQ(LanSetup::ModeFor(true, false), LanSetup::kUdp);
  EXPECT_EQ(LanSetup::ModeFor(true, true), LanSetup::kTcp);
  for (const LanFieldPlace& p : LanSetup::Places(LanSetup::kRs232)) EXPECT_FALSE(p.shown);
  // A mode number outside the known ones hides every field, just as Rs232 does.
  for (const LanFieldPlace& p : LanSetup::Places(7)) EXPECT_FALSE(p.shown);
  const auto tcp = LanSetup::Places(LanSetup::kTcp);
  // The members are shown, label top and edit top. Tcp hides the two remote fields and closes the
  // gaps, so the four left stand about 52 pixels apart: labels at 52, 104, 156 and 209.
  EXPECT_EQ(tcp[kLanLocalAddr], (LanFieldPlace{true, 52, 48}));
  EXPECT_EQ(tcp[kLanGatewayAddr], (LanFieldPlace{true, 104, 100}));
  EXPECT_EQ(tcp[kLanLocalPort], (LanFieldPlace{true, 156, 153}));
  EXPECT_EQ(tcp[kLanNetMask], (LanFieldPlace{true, 209, 206}));
  EXPECT_FALSE(tcp[kLanRemoteAddr].shown);
  EXPECT_FALSE(tcp[kLanRemotePort].shown);
  EXPECT_EQ(LanSetup::Places(LanSetup::kUdp), LanSetup::kDesignPlaces);
}

TEST(LanSetup, EachFieldIsChecked) {
  struct Case {
    LanField field;
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {kLanLocalAddr, "192.168.0.1", true},   {kLanLocalAddr, "0.0.0.0", true},
      {kLanLocalAddr, "256.1.1.1", false},    {kLanLocalAddr, "1.2.3", false},
      {kLanLocalAddr, "1.2.3.4.5", false},    {kLanLocalAddr, "", false},
      {kLanRemoteAddr, "a.b.c.d", false},     {kLanGatewayAddr, "10.0.0.-1", false},
      {kLanLocalPort, "0", true},             {kLanLocalPort, "65535", true},
      {kLanLocalPort, "65536", false},        {kLanLocalPort, "-1", false},
      {kLanRemotePort, "12x", false},         {kLanRemotePort, "", false},
      {kLanNetMask, "255.255.255.0", true},   {kLanNetMask, "255.0.0.0", true},
      {kLanNetMask, "255.255.255.255", true}, {kLanNetMask, "254.0.0.0", false},  // 25 host bits
      {kLanNetMask, "255.0.255.0", false},    {kLanNetMask, "0.0.0.0", false},
      {kLanNetMask, "255.255.255.1", false},  {kLanNetMask, "255.255.255", false},
  };
  // CheckField returns an empty optional for accepted text and the message otherwise, hence the
  // negation.
  for (const Case& c : cases) EXPECT_EQ(!LanSetup::CheckField(c.field, c.text), c.ok) << c.field << " " << c.text;
  EXPECT_EQ(*LanSetup::CheckField(kLanLocalPort, "70000"), "Device Port must be an integer between 0 and 65535.");
  // A match of rfind at position 0 is a prefix test, so the rest of the message may change freely.
  EXPECT_EQ(LanSetup::CheckField(kLanGatewayAddr, "x")->rfind("Gateway must", 0), 0u);
  EXPECT_EQ(LanSetup::CheckField(kLanNetMask, "x")->rfind("NetMask must", 0), 0u);
}

TEST(LanSetup, WritesPerMode) {
  FakeDevice device;
  LanSetup setup;
  setup.SetConnectionMode(LanSetup::kTcp);
  ASSERT_FALSE(setup.Apply(kGood, true));
  EXPECT_TRUE(setup.Ok());
  setup.SendTo(device);
  // The remote address and port are sent although Tcp hides them. LANENABLE comes last, after the
  // settings and the store.
  EXPECT_EQ(device.Take(), (std::vector<std::string>{"TCPIP=1", "LOCAL_IP=10.0.0.5", "REMOTE_IP=10.0.0.9",
                                                     "GATEWAY_IP=10.0.0.1", "LOCAL_PORT=10500", "REMOTE_PORT=10600",
                                                     "NETMASK=255.255.0.0", "LANSTORE=1", "LANENABLE=1"}));
  setup.SetConnectionMode(LanSetup::kUdp);
  ASSERT_FALSE(setup.Apply(kGood, true));
  setup.SendTo(device);
  EXPECT_EQ(device.Take().front(), "TCPIP=0");
  // Rs232: whatever the fields hold, only the LAN goes off.
  setup.SetConnectionMode(LanSetup::kRs232);
  Texts bad = kGood;
  bad[kLanNetMask] = "nonsense";
  bad[kLanLocalPort] = "x";
  // Rs232 skips the field checks, so text that Tcp or Udp would refuse does not stop the user from
  // switching the LAN off.
  ASSERT_FALSE(setup.Apply(bad, true));
  setup.SendTo(device);
  EXPECT_EQ(device.Take(), (std::vector<std::string>{"LANENABLE=0"}));
}

TEST(LanSetup, RefusalsKeepEverything) {
  LanSetup setup;
  setup.SetConnectionMode(LanSetup::kTcp);
  // A hidden field is checked too, and the first bad one is named.
  Texts bad = kGood;
  bad[kLanRemotePort] = "99999";
  bad[kLanNetMask] = "255.0.255.0";
  // Both the port and the mask are bad; the port has the lower field index, so its message is the
  // one returned.
  EXPECT_EQ(*setup.Apply(bad, true), "Remote Port must be an integer between 0 and 65535.");
  EXPECT_FALSE(setup.Ok());
  // The local address and port in the refused set were valid, yet the initial values remain: one
  // bad field keeps all of them from being stored.
  EXPECT_EQ(setup.Text(kLanLocalAddr), "192.168.0.1");
  EXPECT_EQ(setup.LocalPort(), 10100);
  EXPECT_EQ(*setup.Apply(kGood, false), LanSetup::kNotConnected);
  EXPECT_FALSE(setup.Ok());
  setup.SetConnectionMode(LanSetup::kRs232);
  // Rs232 waives the field checks but not the need for a connection.
  EXPECT_EQ(*setup.Apply(kGood, false), LanSetup::kNotConnected);
}

TEST(LanDialog, ModesPlaceFieldsAndApplyChecks) {
  FakeDevice device;
  TLanDlg dialog;
  EXPECT_EQ(dialog.size(), QSize(341, 302));
  EXPECT_EQ(dialog.windowTitle(), "BRENK LAN Status");
  EXPECT_EQ(dialog.ENetMask->text(), "255.255.255.0");
  EXPECT_EQ(dialog.ELocalPort->text(), "10100");
  EXPECT_EQ(dialog.ERemotePort->text(), "1000");
  dialog.SetDevice(&device);
  QStringList errors;
  dialog.ShowError = [&](const QString& text) { errors << text; };

  dialog.SetConnectionMode(LanSetup::kTcp);
  EXPECT_TRUE(dialog.RBTcp->isChecked());
  EXPECT_EQ(dialog.ELocalAddr->y(), 48);
  EXPECT_EQ(dialog.labels[kLanNetMask]->y(), 209);
  // The dialog has not been shown yet, so isVisible() would be false for every child; isVisibleTo
  // tells whether the field itself was hidden.
  EXPECT_FALSE(dialog.ERemoteAddr->isVisibleTo(&dialog));
  // Back to Udp: every field at its design place.
  dialog.RBUdp->click();
  EXPECT_EQ(dialog.Setup().ConnectionMode(), LanSetup::kUdp);
  for (int f = 0; f < kLanFields; ++f) {
    EXPECT_TRUE(dialog.edits[size_t(f)]->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.edits[size_t(f)]->y(), LanSetup::kDesignPlaces[size_t(f)].editTop);
    EXPECT_EQ(dialog.labels[size_t(f)]->y(), LanSetup::kDesignPlaces[size_t(f)].labelTop);
  }
  dialog.RBRs232->click();
  for (int f = 0; f < kLanFields; ++f) EXPECT_FALSE(dialog.edits[size_t(f)]->isVisibleTo(&dialog));

  dialog.SetConnectionMode(LanSetup::kUdp);
  dialog.SetLocalPort(2000);
  dialog.SetNetMask("255.255.255.0");
  dialog.show();
  dialog.ENetMask->setText("255.255.0.255");
  dialog.Apply();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith("NetMask must"));
  EXPECT_TRUE(dialog.isVisible());
  // A refusal leaves the typed text in the edit, ready to be corrected.
  EXPECT_EQ(dialog.ENetMask->text(), "255.255.0.255");
  dialog.ENetMask->setText("255.255.0.0");
  device.connected = false;
  dialog.Apply();
  EXPECT_EQ(errors.back(), "Device not connected");
  EXPECT_TRUE(dialog.isVisible());
  device.connected = true;
  dialog.Apply();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(dialog.Ok());
  EXPECT_EQ(dialog.Setup().Text(kLanNetMask), "255.255.0.0");
  EXPECT_EQ(dialog.Setup().LocalPort(), 2000);
  // A new show clears the flag.
  dialog.show();
  EXPECT_FALSE(dialog.Ok());
  dialog.Cancel();
  EXPECT_FALSE(dialog.Ok());
  // The log was never taken, so this covers the whole test: the dialog's Apply checks, stores and
  // hides, but writes nothing to the device. That is left to SendTo.
  EXPECT_TRUE(device.log.empty());
}

// The mode buttons share a short box: in the desktop's usual font (DejaVu Sans at 12 pixels)
// each keeps a whole line, so that no caption loses its descenders ("Tcp", "Udp").
TEST(LanDialog, ModeButtonsHoldALineOfTheirFont) {
  TLanDlg dialog;
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  dialog.setFont(font);
  dialog.show();
  // Each height is compared with the button's own metrics, so the check still means something if
  // Qt has to substitute another font.
  for (const QRadioButton* button : {dialog.RBRs232, dialog.RBTcp, dialog.RBUdp})
    EXPECT_GE(button->height(), button->fontMetrics().height()) << button->text().toStdString();
}

TEST(EdidSettings, WritesRestoresAndGating) {
  FakeDevice device;
  EdidSettings edid(device);
  // Formats go through a table from menu index to device value (0 gives 5, 8 gives 2), while the
  // rate index is sent unchanged.
  edid.FormatClicked(0);
  edid.FormatClicked(8);
  edid.RateClicked(3);
  EXPECT_EQ(device.Take(), (std::vector<std::string>{"EDIDFMT=5", "EDIDFMT=2", "EDIDRATE=3"}));
  // An index outside the table warns and sends 0.
  std::string warned;
  const auto previous = SetTableWarningHandler([&](const std::string& text) { warned = text; });
  edid.FormatClicked(16);
  // The handler outlives this test unless it is put back, and the lambda refers to a local string.
  SetTableWarningHandler(previous);
  EXPECT_EQ(warned, kTableIndexWarning);
  EXPECT_EQ(device.Take(), (std::vector<std::string>{"EDIDFMT=0"}));

  device.format = 9;
  device.rate = 1;
  edid.SaveEdidSettings();
  // The device now reports 4, so the 9 written by Cancel can only come from the saved copy.
  device.format = 4;
  edid.Cancel();
  EXPECT_EQ(device.Take(), (std::vector<std::string>{"EDIDFMT=9", "EDIDRATE=1"}));
  // Restoring does not use up the saved values; a second restore writes the same pair.
  edid.FrameClosed();
  EXPECT_EQ(device.Take(), (std::vector<std::string>{"EDIDFMT=9", "EDIDRATE=1"}));
  EXPECT_FALSE(edid.Apply());
  EXPECT_EQ(device.Take(), (std::vector<std::string>{"EDIDSTORE=1"}));
  device.connected = false;
  EXPECT_EQ(*edid.Apply(), EdidSettings::kNotConnected);
  EXPECT_TRUE(device.Take().empty());

  // This is the table read backwards, from device value to menu position: 5 returns to position 0,
  // and 16 has no position, so nothing is selected.
  const auto echo = EdidSettings::FormatEchoed(4);  // 1280x768: not at 72 and 75 Hz
  EXPECT_EQ(echo.position, 11);
  EXPECT_EQ(echo.rateEnabled, (std::array<bool, 4>{true, true, false, false}));
  EXPECT_EQ(EdidSettings::FormatEchoed(5).position, 0);
  EXPECT_EQ(EdidSettings::FormatEchoed(16).position, std::nullopt);
  const auto formats = EdidSettings::FormatEntriesEnabled();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(formats[size_t(i)], i < 14) << i;
}

TEST(EdidDialog, ApplyHidesCancelAndCloseRestore) {
  FakeDevice device;
  TForm_EDIDDVI window;
  window.SetDevice(device);
  QStringList errors;
  window.ShowError = [&](const QString& text) { errors << text; };
  // Single letters make the selected index readable from the text. Filling the menus selects the
  // first entry of each.
  window.FillMenus({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"},
                   {"50 Hz", "60 Hz", "72 Hz", "75 Hz"});
  EXPECT_EQ(window.SmallCombo_EDIDFMT->Text(), "a");
  EXPECT_EQ(window.SmallCombo_EDIDRATE->Text(), "50 Hz");
  EXPECT_FALSE(window.PopupMenu_EDITDVI_OFMT->actions()[14]->isEnabled());
  EXPECT_FALSE(window.PopupMenu_EDITDVI_OFMT->actions()[15]->isEnabled());
  EXPECT_TRUE(window.PopupMenu_EDITDVI_OFMT->actions()[13]->isEnabled());
  window.ShowFormat(4);
  EXPECT_EQ(window.SmallCombo_EDIDFMT->ItemIndex(), 11);
  // Showing a format also updates the rate menu: format 4 has no 72 Hz, which is entry 2.
  EXPECT_FALSE(window.PopupMenu_EDIDDVI_ORAT->actions()[2]->isEnabled());
  // A rate reported by the device is shown even though its menu entry is disabled at this point.
  window.ShowRate(2);
  EXPECT_EQ(window.SmallCombo_EDIDRATE->ItemIndex(), 2);

  device.format = 3;
  device.rate = 0;
  window.SaveEdidSettings();
  window.show();
  window.Apply();
  EXPECT_FALSE(window.isVisible());
  // Hiding after Apply must not count as closing, or the saved format and rate would be written
  // back over the user's choice.
  EXPECT_EQ(device.Take(), (std::vector<std::string>{"EDIDSTORE=1"}));
  window.show();
  window.Cancel();
  EXPECT_FALSE(window.isVisible());
  // Exactly one restore: Cancel hides the window without setting off the close path as well.
  EXPECT_EQ(device.Take(), (std::vector<std::string>{"EDIDFMT=3", "EDIDRATE=0"}));
  window.show();
  window.close();
  EXPECT_EQ(device.Take(), (std::vector<std::string>{"EDIDFMT=3", "EDIDRATE=0"}));
  device.connected = false;
  window.show();
  window.Apply();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(errors, QStringList{"Device not connected"});
  EXPECT_TRUE(device.Take().empty());
}

TEST(InputFormat, BitsEnableItemsAndPicksWrite) {
  FakeDevice device;
  TForm_UserFamx window;
  window.SetDevice(device);
  EXPECT_EQ(window.width(), 569);
  EXPECT_EQ(window.SmallCombo_USERFAMM->ItemIndex(), 0);
  EXPECT_EQ(window.SmallCombo_USERFAMP->ItemIndex(), 0);
  EXPECT_EQ(window.PopupMenu_USERFAMM->actions().size(), 16);
  EXPECT_EQ(window.PopupMenu_USERFAMP->actions()[3]->text(), "800x600");
  // One bit per entry, lowest first: 5 is binary 101, so only entries 0 and 2 are enabled.
  window.ShowMainList(5);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(window.PopupMenu_USERFAMM->actions()[i]->isEnabled(), i == 0 || i == 2) << i;
  window.ShowPreviewList(0xFFFF);
  for (QAction* item : window.PopupMenu_USERFAMP->actions()) EXPECT_TRUE(item->isEnabled());
  window.SmallCombo_USERFAMM->DropDown();
  // The mask above disabled entry 3, and Qt ignores trigger() on a disabled action.
  window.PopupMenu_USERFAMM->actions()[3]->setEnabled(true);
  window.PopupMenu_USERFAMM->actions()[3]->trigger();
  window.PopupMenu_USERFAMM->hide();
  window.SmallCombo_USERFAMP->DropDown();
  window.PopupMenu_USERFAMP->actions()[15]->trigger();
  window.PopupMenu_USERFAMP->hide();
  // Unlike the EDID formats, the picked index is sent as it is.
  EXPECT_EQ(device.Take(), (std::vector<std::string>{"USERFAMM=3", "USERFAMP=15"}));
  window.ShowMain(3);
  EXPECT_EQ(window.SmallCombo_USERFAMM->Text(), "800x600");
  window.SetPreviewShown(false);
  // The combo and its label are hidden together, so no caption is left without its control.
  EXPECT_FALSE(window.SmallCombo_USERFAMP->isVisibleTo(&window));
  EXPECT_FALSE(window.Label_Preview->isVisibleTo(&window));
}
