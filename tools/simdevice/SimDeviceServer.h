#pragma once

#include "tools/simdevice/SimDevice.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <deque>
#include <random>

class QSocketNotifier;
class QTcpServer;
class QUdpSocket;

// Puts a SimDevice on one transport, always on 127.0.0.1: a TCP server (one client at a
// time), a UDP socket, or a pseudo-terminal. Runs in the thread that creates it.
class SimDeviceServer : public QObject {
  Q_OBJECT

 public:
  enum class Transport { None, Tcp, Udp, Pty };

  explicit SimDeviceServer(QObject* parent = nullptr);
  ~SimDeviceServer() override;

  SimDevice& device() { return device_; }

  // Port 0 binds an ephemeral port; start() later binds the same port again.
  bool listenTcp(quint16 port = 0);
  bool listenUdp(quint16 port = 0);
  bool openPty();

  // Stops listening and drops the client (TCP), closes the socket (UDP) or the pty.
  void stop();
  // Starts the last transport again: same TCP/UDP port, a new pty.
  bool start();

  QString errorString() const { return error_; }

  quint16 tcpPort() const { return tcpPort_; }
  quint16 udpPort() const { return udpPort_; }
  QString ptyPath() const { return ptyPath_; }
  // Baud rate the far side set on the pty, 0 when unknown.
  int ptyBaud() const;

  // Drops the current TCP connection; the server keeps listening.
  void closeClient();
  // Closes the pty master: the far side sees the device vanish.
  void closePty();

  // Faults of the transport.
  void setReplyDelayMs(int ms) { replyDelayMs_ = ms > 0 ? ms : 0; }
  // Each reply goes out in pieces of 1..3 bytes, a few milliseconds apart.
  void setSplitReplies(bool on) { splitReplies_ = on; }
  // UDP replies come from a second socket on another port.
  void setUdpWrongPort(bool on) { udpWrongPort_ = on; }
  // Paces both directions as a serial line at this rate would, 10 bits a byte; 0 = off.
  void setLineRate(int baud) { lineRate_ = baud > 0 ? baud : 0; }
  // Bytes that crossed the link, both ways.
  uint64_t bytesReceived() const { return bytesReceived_; }
  uint64_t bytesSent() const { return bytesSent_; }
  // Time replies waited past their due time because the simulator woke late, ns, summed:
  // time a real line would not lose.
  qint64 lateNs() const { return lateNs_; }

 private:
  struct Target {
    QPointer<QTcpSocket> tcp;
    QHostAddress address;
    quint16 port = 0;
  };
  struct Piece {
    Target target;
    QByteArray data;
    qint64 due = 0;  // ns on clock_
  };

  void onNewConnection();
  void onClientReadyRead();
  void onUdpReadyRead();
  void onPtyReadable();
  void onPtyWritable();

  void dropClient();
  void closeUdp();
  void handleInput(const QByteArray& bytes, const Target& target);
  // `arrived`: when the input that produced the reply finished arriving, ns on clock_.
  void enqueue(const Target& target, QByteArray reply, qint64 arrived);
  // Time the line takes to carry `bytes`, ns.
  qint64 wireNs(qsizetype bytes) const;
  void pump();
  // The device's action is over: its own reports go to whoever started it.
  void endAction();
  // The pump runs in ns from now; negative: not at all.
  void armPump(qint64 ns);
  void send(const Target& target, const QByteArray& data);
  void writePty(const QByteArray& data);

  SimDevice device_;
  Transport transport_ = Transport::None;
  QString error_;

  QTcpServer* tcpServer_ = nullptr;
  QPointer<QTcpSocket> client_;
  quint16 tcpPort_ = 0;

  QUdpSocket* udp_ = nullptr;
  QUdpSocket* udpAlt_ = nullptr;
  quint16 udpPort_ = 0;

  int ptyMaster_ = -1;
  int ptySlave_ = -1;  // kept open so the master never reads EIO while nobody has the line
  QString ptyPath_;
  QSocketNotifier* ptyRead_ = nullptr;
  QSocketNotifier* ptyWrite_ = nullptr;
  QByteArray ptyOut_;
  QTimer ptyRetry_;
  QTimer actionTimer_;
  Target actionTarget_;

  int replyDelayMs_ = 0;
  bool splitReplies_ = false;
  bool udpWrongPort_ = false;
  int lineRate_ = 0;
  uint64_t bytesReceived_ = 0;
  uint64_t bytesSent_ = 0;
  qint64 lateNs_ = 0;
  qint64 rxFree_ = 0;  // when the last byte received so far has arrived, ns on clock_
  qint64 txFree_ = 0;  // when the last byte queued so far has left

  std::deque<Piece> queue_;
  int pumpFd_ = -1;  // timerfd
  QSocketNotifier* pumpNotifier_ = nullptr;
  QElapsedTimer clock_;
  std::mt19937 rng_{88};
};
