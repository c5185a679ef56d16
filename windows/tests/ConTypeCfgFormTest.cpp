#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "windows/ConTypeCfgForm.h"

class ConTypeCfgFormTest : public testing::Test {
 protected:
  ConTypeCfgFormTest() {
    form.ShowError = [this](const QString& text) { errors.push_back(text.toStdString()); };
    form.OnChange = [this](TConTypeCfgForm&) { ++changes; };
    form.OnOk = [this](TConTypeCfgForm&) { ++oks; };
    for (const char* port : {"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1"}) form.AddSerialPort(port);
  }
  TConTypeCfgForm form;
  std::vector<std::string> errors;
  int changes = 0;
  int oks = 0;
};

TEST_F(ConTypeCfgFormTest, PortNumbersAreChecked) {
  const std::pair<const char*, bool> cases[] = {{"0", true},   {"65535", true}, {"10500", true}, {"65536", false},
                                                {"-1", false}, {"12a", false},  {"", false},     {" 12", false}};
  for (auto [text, ok] : cases) {
    for (int type : {2, 3}) {
      errors.clear();
      form.SetConnectionType(type);
      form.show();
      (type == 2 ? form.EUdpRemotePort : form.ETcpPort)->setText(text);
      form.EUdpLocalPort->setText("10000");
      form.Accept();
      EXPECT_EQ(form.Confirmed(), ok) << text;
      EXPECT_EQ(form.isVisible(), !ok) << text;
      if (!ok) {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], ConnectionChoice::kBadRemotePort);
        // What was typed stays.
        EXPECT_EQ((type == 2 ? form.EUdpRemotePort : form.ETcpPort)->text().toStdString(), text);
      } else {
        EXPECT_EQ(form.Choice().RemotePort(), std::stoi(text));
      }
    }
  }
  form.SetConnectionType(2);
  form.show();
  form.EUdpRemotePort->setText("10500");
  form.EUdpLocalPort->setText("70000");
  form.Accept();
  EXPECT_FALSE(form.Confirmed());
  EXPECT_EQ(errors.back(), ConnectionChoice::kBadLocalPort);
}

TEST_F(ConTypeCfgFormTest, SerialPortSelection) {
  form.SetSerialPort("/dev/ttyUSB1");
  EXPECT_EQ(form.CBRs232->currentIndex(), 2);
  EXPECT_EQ(form.Choice().SerialPort(), "/dev/ttyUSB1");
  form.SetSerialPort("/dev/ttyACM9");  // gone: the first port
  EXPECT_EQ(form.CBRs232->currentIndex(), 0);
  EXPECT_EQ(form.Choice().SerialPort(), "/dev/ttyS0");
  form.SetConnectionType(1);
  form.CBRs232->setCurrentIndex(1);
  form.show();
  form.Accept();
  EXPECT_TRUE(form.Confirmed());
  EXPECT_EQ(form.Choice().SerialPort(), "/dev/ttyUSB0");

  form.ClearSerialPorts();
  form.SetSerialPort("/dev/ttyUSB0");
  EXPECT_EQ(form.Choice().SerialPort(), "");
  form.show();
  form.Accept();
  EXPECT_FALSE(form.Confirmed());
  EXPECT_EQ(errors.back(), ConnectionChoice::kBadSerialPort);
}

TEST_F(ConTypeCfgFormTest, PagesAddressAndButtons) {
  const std::pair<int, QWidget*> pages[] = {{0, nullptr}, {1, form.PRs232}, {2, form.PUdp}, {3, form.PTcp}};
  form.show();
  for (auto [type, page] : pages) {
    changes = 0;
    form.SetConnectionType(type);
    EXPECT_EQ(changes, 1);
    for (QWidget* p : {form.PRs232, form.PUdp, form.PTcp}) EXPECT_EQ(p->isVisible(), p == page) << type;
  }
  // The radio buttons choose the type.
  QTest::mouseClick(form.RBUDP, Qt::LeftButton);
  EXPECT_EQ(form.Choice().ConnectionType(), 2);
  // The TCP address is the UDP address too.
  form.SetConnectionType(3);
  form.ETcpAddress->clear();
  QTest::keyClicks(form.ETcpAddress, "127.0.0.1");
  EXPECT_EQ(form.EUdpRemoteAddress->text(), "127.0.0.1");
  EXPECT_EQ(form.Choice().RemoteAddress(), "127.0.0.1");

  form.SetConnectionType(0);
  form.Accept();
  EXPECT_TRUE(form.Confirmed());
  EXPECT_EQ(oks, 1);
  form.show();
  form.Cancel();
  EXPECT_FALSE(form.Confirmed());
  form.show();
  form.close();  // the window's own close counts as Cancel
  EXPECT_FALSE(form.Confirmed());

  form.HideAmxChoice();
  form.show();
  EXPECT_FALSE(form.RBAMX->isVisible());
  form.SetSerialChoiceEnabled(false);
  EXPECT_FALSE(form.RBRS232->isEnabled());
}
