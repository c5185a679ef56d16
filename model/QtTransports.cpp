/*
 * Implements the UDP and TCP links on Qt sockets and hands them to the model together with the
 * serial port and two timers. Socket signals are turned into the callbacks the owner registered,
 * so incoming data and connection events need a running Qt event loop. The TCP side raises a
 * counter on each open and close, and its read loop and delayed error report compare it to drop
 * work that belongs to an earlier connection.
 */
#include "model/QtTransports.h"

#include "model/ComPort.h"
#include "model/KTR417d.h"

#include <QNetworkDatagram>
#include <cmath>

namespace {
constexpr qint64 kReadBlock = 8192;
}

UdpSocketLink::UdpSocketLink() {
  QObject::connect(&socket_, &QUdpSocket::readyRead, &socket_, [this] { ReadPending(); });
}

bool UdpSocketLink::Activate(std::string& error) {
  if (socket_.bind(QHostAddress::AnyIPv4, quint16(localPort_))) return true;
  error = socket_.errorString().toStdString();
  return false;
}

void UdpSocketLink::Deactivate() { socket_.close(); }

bool UdpSocketLink::SendTo(std::string_view data, const std::string& address, int port, std::string& error) {
  // QHostAddress parses address literals only. A host name gives a null address and is refused
  // below, as no lookup is made.
  const QHostAddress host(QString::fromStdString(address));
  if (host.isNull() || port < 0 || port > 65535) {
    error = "not a valid IP address or port";
    return false;
  }
  if (socket_.writeDatagram(data.data(), qint64(data.size()), host, quint16(port)) < 0) {
    error = socket_.errorString().toStdString();
    return false;
  }
  return true;
}

void UdpSocketLink::ReadPending() {
  // The state is tested again on each round because the callback may deactivate the link, which
  // closes the socket under this loop.
  while (Active() && socket_.hasPendingDatagrams()) {
    const QNetworkDatagram datagram = socket_.receiveDatagram();
    const QByteArray data = datagram.data();
    if (onRead_)
      onRead_(std::string_view(data.constData(), size_t(data.size())),
              datagram.senderAddress().toString().toStdString(), datagram.senderPort());
  }
}

TcpClientLink::TcpClientLink() {
  QObject::connect(&socket_, &QTcpSocket::connected, &socket_, [this] {
    // Commands are a few bytes each, answered one by one: no coalescing delay.
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (events_.onConnect) events_.onConnect();
  });
  QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_, [this] { ReadAvailable(); });
  QObject::connect(&socket_, &QTcpSocket::errorOccurred, &socket_, [this] { ReportError(); });
}

bool TcpClientLink::Open() {
  // The old connection must go first: Qt refuses connectToHost on a socket that is still
  // connecting or connected.
  socket_.abort();
  ++generation_;
  socket_.connectToHost(QString::fromStdString(address_), quint16(port_));
  return true;
}

void TcpClientLink::Close() {
  ++generation_;
  socket_.abort();
}

void TcpClientLink::Send(std::string_view data) {
  // The socket buffers the whole text and writes it out in order.
  if (Active()) socket_.write(data.data(), qint64(data.size()));
}

void TcpClientLink::ReadAvailable() {
  // The callback may close or reopen the link. The counter then differs and the loop ends instead
  // of reading on for the old connection.
  const unsigned generation = generation_;
  char block[kReadBlock];
  while (generation == generation_ && socket_.bytesAvailable() > 0) {
    const qint64 n = socket_.read(block, kReadBlock);
    if (n <= 0) break;
    if (events_.onRead) events_.onRead(std::string_view(block, size_t(n)));
  }
}

void TcpClientLink::ReportError() {
  const unsigned generation = generation_;
  // The text is copied now, since a reopened socket could hold another error by the time the timer
  // fires. Using the socket as context cancels the call if the link is destroyed first.
  const std::string reason = socket_.errorString().toStdString();
  QTimer::singleShot(0, &socket_, [this, generation, reason] {
    if (generation == generation_ && events_.onError) events_.onError(reason);
  });
}

LinkParts DeviceLinkParts(double timeScale) {
  LinkParts parts;
  auto serial = std::make_unique<TComPort>();
  // The model cuts lines itself, and raw transfers need every byte at once.
  serial->SetReceiveMode(rmRAW);
  parts.serial = std::move(serial);
  parts.udp = std::make_unique<UdpSocketLink>();
  parts.tcp = std::make_unique<TcpClientLink>();
  parts.timer = std::make_unique<QtLinkTimer>(timeScale);
  parts.replayTimer = std::make_unique<QtLinkTimer>(timeScale);
  return parts;
}
