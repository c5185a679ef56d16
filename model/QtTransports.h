#pragma once

#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include "common/QtLinkTimer.h"
#include "model/LinkInterfaces.h"

// The UDP socket: bound to the local port on all IPv4 interfaces while active.
class UdpSocketLink : public IUdpLink {
 public:
  UdpSocketLink();
  void SetOnRead(std::function<void(std::string_view, const std::string&, int)> onRead) override {
    onRead_ = std::move(onRead);
  }
  void SetLocalPort(int port) override { localPort_ = port; }
  bool Active() const override { return socket_.state() == QAbstractSocket::BoundState; }
  bool Activate(std::string& error) override;
  void Deactivate() override;
  bool SendTo(std::string_view data, const std::string& address, int port, std::string& error) override;

 private:
  void ReadPending();

  QUdpSocket socket_;
  std::function<void(std::string_view, const std::string&, int)> onRead_;
  int localPort_ = 0;
};

// The TCP client. Socket errors and a peer's close reach the owner after the socket's own
// signal has returned, and never for a connection the owner has closed since.
class TcpClientLink : public ITcpLink {
 public:
  TcpClientLink();
  void SetEvents(Events events) override { events_ = std::move(events); }
  void SetAddress(const std::string& address) override { address_ = address; }
  void SetPort(int port) override { port_ = port; }
  bool Active() const override { return socket_.state() == QAbstractSocket::ConnectedState; }
  bool Open() override;
  void Close() override;
  void Send(std::string_view data) override;

 private:
  void ReadAvailable();
  void ReportError();

  QTcpSocket socket_;
  Events events_;
  std::string address_;
  int port_ = 0;
  unsigned generation_ = 0;  // counts connections, so late events of an old one are ignored
};

struct LinkParts;
// The model's real parts: the serial port, the UDP and TCP sockets and the Qt timer.
LinkParts DeviceLinkParts(double timeScale = 1.0);
