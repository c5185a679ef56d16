#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "model/LinkInterfaces.h"

class QSocketNotifier;
struct termios;

enum TParity : uint8_t { ptNONE, ptODD, ptEVEN, ptMARK, ptSPACE };
// One and a half stop bits do not exist on Linux: sbONE5 gives two.
enum TStopBit : uint8_t { sbONE, sbONE5, snTWO };
enum TReceiveMode : uint8_t { rmRAW, rmTERM };

// Why a port could not be opened, for this errno of open(), TIOCEXCL or flock().
std::string SerialOpenFailureReason(int err);

// Turns Tio into a raw line at this rate and framing: no flow control, receiver on, modem
// lines ignored. False, leaving Tio alone, for a rate termios cannot take.
bool FillLineSettings(termios& Tio, uint32_t Baud, uint8_t DataBits, TParity Parity, TStopBit StopBits);

// A serial port on a tty device. Everything happens on the thread that opened it: the
// descriptor is non-blocking and socket notifiers say when it can be read or written, so
// no call ever waits on the line and closing cannot deadlock.
class TComPort : public ISerialLink {
 public:
  TComPort();
  // Closes an open port without firing OnPortClose: the owner may be half gone.
  ~TComPort() override;
  TComPort(const TComPort&) = delete;
  TComPort& operator=(const TComPort&) = delete;

  // ---- Settings
  // Device path such as /dev/ttyUSB0.
  const std::string& Port() const { return port_; }
  void SetPort(const std::string& Value) { port_ = Value; }
  bool Opened() const override { return fd_ >= 0; }
  // The line setters apply at once while open and throw EComError for a value the
  // line cannot take, keeping the previous one.
  uint32_t Baud() const { return baud_; }
  void SetBaud(uint32_t Value) override;
  uint8_t DataBits() const { return dataBits_; }
  void SetDataBits(uint8_t Value);
  TParity Parity() const { return parity_; }
  void SetParity(TParity Value);
  TStopBit StopBits() const { return stopBits_; }
  void SetStopBits(TStopBit Value);
  // Kept for the settings dialog only: Linux drivers have no queue sizes to set.
  uint32_t WinQSizeIn() const { return winQSizeIn_; }
  void SetWinQSizeIn(uint32_t Value) { winQSizeIn_ = Value; }
  uint32_t WinQSizeOut() const { return winQSizeOut_; }
  void SetWinQSizeOut(uint32_t Value) { winQSizeOut_ = Value; }
  // Read at every receive, so it may change at any time.
  TReceiveMode ReceiveMode() const { return receiveMode_; }
  void SetReceiveMode(TReceiveMode Value) { receiveMode_ = Value; }
  // The frame end as character codes: "#13#10" is CR LF.
  std::string GetTerminator() const;
  void SetTerminator(std::string_view Value);

  // ---- Events
  std::function<void(TComPort& Sender)> OnPortOpen;
  std::function<void(TComPort& Sender)> OnPortClose;
  // The device went away or failed; the port is closed right after.
  std::function<void(TComPort& Sender)> OnError;
  // rmRAW: everything read at once; rmTERM: one call per frame, terminator included.
  std::function<void(std::string_view Data)> ReceiveCallBack;
  // Status is true when the line is now clear.
  std::function<void(bool Status)> OnCTSChanged;
  std::function<void(bool Status)> OnDSRChanged;
  std::function<void(bool Status)> OnRingChanged;
  std::function<void(bool Status)> OnRLSDChanged;

  // ---- Operation
  void Open() override;
  void Close() override;
  void SendString(std::string_view Text) override;
  // Purges both line queues and the unsent output, drops DTR and RTS.
  void ResetPort() override;

  // ---- ISerialLink
  void SetReceiveCallBack(std::function<void(std::string_view)> onReceive) override {
    ReceiveCallBack = std::move(onReceive);
  }
  void SetPortName(const std::string& name) override { SetPort(name); }
  const std::string& PortName() const override { return port_; }

 private:
  int ApplyLineSettings();
  template <typename T>
  void ChangeLineSetting(T& setting, T value);
  void ReadReady();
  void Deliver(const std::string& data);
  void Flush();
  void SampleModemLines(bool fireEvents);
  void LinkLost();
  void CloseDescriptor();

  std::string port_;
  uint32_t baud_ = 9600;
  uint8_t dataBits_ = 8;
  TParity parity_ = ptNONE;
  TStopBit stopBits_ = sbONE;
  uint32_t winQSizeIn_ = 8192;
  uint32_t winQSizeOut_ = 8192;
  TReceiveMode receiveMode_ = rmTERM;
  std::string terminator_ = "\r\n";

  int fd_ = -1;
  // Made on the first open, so a port that is never opened needs no event loop.
  std::unique_ptr<QSocketNotifier> readNotifier_;
  std::unique_ptr<QSocketNotifier> writeNotifier_;
  std::string output_;
  size_t outputSent_ = 0;
  std::string received_;
  int modemLines_ = 0;
  bool modemLinesKnown_ = false;
  // Handlers may destroy the port; code after a handler checks this first.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};
