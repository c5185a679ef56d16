/*
 * Carries bytes between one simulated device and a TCP client, UDP peers or a pseudo-terminal.
 * Input from each transport goes to handleInput(), which feeds the device and gives the reply to
 * enqueue(). That sends at once when no delay, pacing or splitting is set and nothing waits;
 * otherwise it queues pieces with due times on clock_, which pump() sends as the timerfd fires.
 * The listen and open calls begin with stop(), which clears the queue, the line timing and the
 * connections but keeps transport_ and the port numbers, so start() can open the same transport
 * again.
 */
#include "tools/simdevice/SimDeviceServer.h"

#include <QNetworkDatagram>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr qint64 kNsPerMs = 1'000'000;
// Pause between the pieces of a split reply.
constexpr qint64 kSplitGapNs = 1 * kNsPerMs;
// Pause before reading the pty master again after it reported EIO.
constexpr int kPtyRetryMs = 20;

// speed_t holds a code, not a number of bauds, so the rate comes from a table: B115200 gives
// 115200. A code outside the table gives 0, which ptyBaud() passes on as unknown.
int BaudOf(speed_t speed) {
  static constexpr struct {
    speed_t code;
    int baud;
  } kRates[] = {
      {B50, 50},           {B75, 75},           {B110, 110},         {B134, 134},
      {B150, 150},         {B200, 200},         {B300, 300},         {B600, 600},
      {B1200, 1200},       {B1800, 1800},       {B2400, 2400},       {B4800, 4800},
      {B9600, 9600},       {B19200, 19200},     {B38400, 38400},     {B57600, 57600},
      {B115200, 115200},   {B230400, 230400},   {B460800, 460800},   {B500000, 500000},
      {B576000, 576000},   {B921600, 921600},   {B1000000, 1000000}, {B1152000, 1152000},
      {B1500000, 1500000}, {B2000000, 2000000}, {B2500000, 2500000}, {B3000000, 3000000},
      {B3500000, 3500000}, {B4000000, 4000000},
  };
  for (const auto& r : kRates)
    if (r.code == speed) return r.baud;
  return 0;
}

}  // namespace

SimDeviceServer::SimDeviceServer(QObject* parent) : QObject(parent) {
  // Due times and arrival times are nanoseconds on this clock, so it must run before the first
  // input.
  clock_.start();
  // A QTimer counts whole milliseconds: each paced reply would leave up to 1 ms late.
  pumpFd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (pumpFd_ < 0) qFatal("simulated device: no timer: %s", strerror(errno));
  pumpNotifier_ = new QSocketNotifier(qintptr(pumpFd_), QSocketNotifier::Read, this);
  connect(pumpNotifier_, &QSocketNotifier::activated, this, [this] {
    // Empties the timer's count; the pump goes by the clock.
    uint64_t expirations;
    // The timerfd stays readable until it is read, so without this the notifier would fire over
    // and over. The descriptor is non-blocking: a read with nothing to fetch returns at once.
    [[maybe_unused]] const ssize_t n = ::read(pumpFd_, &expirations, sizeof expirations);
    pump();
  });
  actionTimer_.setSingleShot(true);
  connect(&actionTimer_, &QTimer::timeout, this, [this] { endAction(); });
  ptyRetry_.setSingleShot(true);
  ptyRetry_.setInterval(kPtyRetryMs);
  connect(&ptyRetry_, &QTimer::timeout, this, [this] {
    // closePty() sets the notifier to null, and a new pty brings its own.
    if (ptyRead_) ptyRead_->setEnabled(true);
  });
}

SimDeviceServer::~SimDeviceServer() {
  // stop() disarms the timer through pumpFd_, so it has to come before the close. The notifier
  // goes before the close as well, so that Qt does not watch a closed descriptor.
  stop();
  delete pumpNotifier_;
  ::close(pumpFd_);
}

// ---------------------------------------------------------------- TCP

bool SimDeviceServer::listenTcp(quint16 port) {
  stop();
  transport_ = Transport::Tcp;
  // The server object survives stop() and is used again, so newConnection is connected once and a
  // connection is not handled twice.
  if (!tcpServer_) {
    tcpServer_ = new QTcpServer(this);
    connect(tcpServer_, &QTcpServer::newConnection, this, &SimDeviceServer::onNewConnection);
  }
  if (!tcpServer_->listen(QHostAddress::LocalHost, port)) {
    error_ = tcpServer_->errorString();
    return false;
  }
  // With port 0 the system picks the port, and this reads back which one. On failure the earlier
  // number stays.
  tcpPort_ = tcpServer_->serverPort();
  return true;
}

void SimDeviceServer::onNewConnection() {
  // One signal can stand for several waiting connections. Each pass drops the client before it, so
  // the last one taken stays.
  while (QTcpSocket* socket = tcpServer_->nextPendingConnection()) {
    dropClient();
    // dropClient() returns early when there is no client, so input left half-parsed is cleared
    // here too.
    device_.DropPending();
    client_ = socket;
    // Small pieces of a split reply must leave one by one.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::readyRead, this, &SimDeviceServer::onClientReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      // A replaced socket may report its end after client_ already points to the new one; that
      // must not clear the new client or its half-sent command.
      if (client_ == socket) {
        client_ = nullptr;
        device_.DropPending();
      }
      socket->deleteLater();
    });
  }
}

void SimDeviceServer::onClientReadyRead() {
  auto* socket = qobject_cast<QTcpSocket*>(sender());
  // A replaced socket can still deliver data while it closes; the device must not see it.
  if (!socket || socket != client_) return;
  Target target;
  target.tcp = socket;
  handleInput(socket->readAll(), target);
}

void SimDeviceServer::closeClient() { dropClient(); }

void SimDeviceServer::dropClient() {
  if (!client_) return;
  QTcpSocket* socket = client_;
  // Cleared before disconnectFromHost(), which may emit disconnected before it returns; the
  // handler then finds another client_ and just deletes the socket.
  client_ = nullptr;
  device_.DropPending();
  socket->disconnectFromHost();
}

// ---------------------------------------------------------------- UDP

bool SimDeviceServer::listenUdp(quint16 port) {
  stop();
  transport_ = Transport::Udp;
  udp_ = new QUdpSocket(this);
  if (!udp_->bind(QHostAddress::LocalHost, port)) {
    // The text is copied before closeUdp() gives the socket away.
    error_ = udp_->errorString();
    closeUdp();
    return false;
  }
  udpPort_ = udp_->localPort();
  connect(udp_, &QUdpSocket::readyRead, this, &SimDeviceServer::onUdpReadyRead);
  return true;
}

void SimDeviceServer::onUdpReadyRead() {
  while (udp_ && udp_->hasPendingDatagrams()) {
    const QNetworkDatagram datagram = udp_->receiveDatagram();
    Target target;
    target.address = datagram.senderAddress();
    target.port = quint16(datagram.senderPort());
    // The device keeps an unfinished command between datagrams: "3" and then "VP" make 3VP. The
    // reply goes to the sender of the datagram that completed it.
    handleInput(datagram.data(), target);
  }
}

void SimDeviceServer::closeUdp() {
  for (QUdpSocket** socket : {&udp_, &udpAlt_}) {
    if (!*socket) continue;
    (*socket)->close();
    (*socket)->deleteLater();
    *socket = nullptr;
  }
}

// ---------------------------------------------------------------- Pseudo-terminal

bool SimDeviceServer::openPty() {
  stop();
  transport_ = Transport::Pty;
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    error_ = QString::fromLocal8Bit(strerror(errno));
    return false;
  }
  // Raw mode is set before the path is given out: in the default mode the line would echo replies
  // back as input and translate CR and LF. The master is non-blocking so that the read and write
  // loops can end on EAGAIN.
  termios tio{};
  ::tcgetattr(slave, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(slave, TCSANOW, &tio);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  const char* name = ::ttyname(slave);
  ptyPath_ = name ? QString::fromLocal8Bit(name) : QString();
  ptyMaster_ = master;
  ptySlave_ = slave;

  ptyRead_ = new QSocketNotifier(qintptr(master), QSocketNotifier::Read, this);
  connect(ptyRead_, &QSocketNotifier::activated, this, &SimDeviceServer::onPtyReadable);
  ptyWrite_ = new QSocketNotifier(qintptr(master), QSocketNotifier::Write, this);
  // A pty with room for output is writable nearly all the time, so this notifier is on just while
  // ptyOut_ holds bytes.
  ptyWrite_->setEnabled(false);
  connect(ptyWrite_, &QSocketNotifier::activated, this, &SimDeviceServer::onPtyWritable);
  return true;
}

void SimDeviceServer::onPtyReadable() {
  char buf[4096];
  while (ptyMaster_ >= 0) {
    const ssize_t n = ::read(ptyMaster_, buf, sizeof buf);
    if (n > 0) {
      handleInput(QByteArray(buf, int(n)), Target{});
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // EIO or end of file: nobody holds the line; look again a little later.
    ptyRead_->setEnabled(false);
    // With the notifier left on, a hung-up line would report itself readable without pause; the
    // timer turns it on again after kPtyRetryMs.
    ptyRetry_.start();
    break;
  }
}

void SimDeviceServer::writePty(const QByteArray& data) {
  if (ptyMaster_ < 0) return;
  // Appended behind whatever the line has not taken yet, so replies keep their order.
  ptyOut_.append(data);
  onPtyWritable();
}

void SimDeviceServer::onPtyWritable() {
  while (ptyMaster_ >= 0 && !ptyOut_.isEmpty()) {
    const ssize_t n = ::write(ptyMaster_, ptyOut_.constData(), size_t(ptyOut_.size()));
    if (n > 0) {
      // A write may take just a part: of 100 bytes with 60 taken, the other 40 stay for the next
      // pass or for the write notifier.
      ptyOut_.remove(0, int(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // On other errors the waiting output is given up, which also ends the loop.
    ptyOut_.clear();
  }
  if (ptyWrite_) ptyWrite_->setEnabled(ptyMaster_ >= 0 && !ptyOut_.isEmpty());
}

int SimDeviceServer::ptyBaud() const {
  if (ptyMaster_ < 0) return 0;
  // On the master, the line's settings are those the slave side set.
  termios tio{};
  if (::tcgetattr(ptyMaster_, &tio) != 0) return 0;
  return BaudOf(::cfgetospeed(&tio));
}

void SimDeviceServer::closePty() {
  // The notifiers are switched off before the descriptors they watch are closed. Calling this with
  // no pty open does nothing harmful, as stop() does for the other transports.
  for (QSocketNotifier** notifier : {&ptyRead_, &ptyWrite_}) {
    if (!*notifier) continue;
    (*notifier)->setEnabled(false);
    (*notifier)->deleteLater();
    *notifier = nullptr;
  }
  ptyRetry_.stop();
  ptyOut_.clear();
  if (ptyMaster_ >= 0) ::close(ptyMaster_);
  if (ptySlave_ >= 0) ::close(ptySlave_);
  ptyMaster_ = -1;
  ptySlave_ = -1;
}

// ---------------------------------------------------------------- Common

void SimDeviceServer::stop() {
  // Waiting pieces are discarded, so a reply made for one transport cannot leave on the next.
  queue_.clear();
  armPump(-1);
  rxFree_ = 0;
  txFree_ = 0;
  if (tcpServer_) tcpServer_->close();
  if (client_) {
    QTcpSocket* socket = client_;
    // Cleared first because abort() emits disconnected, whose handler would otherwise take this
    // socket for the current client. Unlike dropClient(), abort() also throws away unsent bytes.
    client_ = nullptr;
    socket->abort();
    socket->deleteLater();
  }
  device_.DropPending();
  closeUdp();
  closePty();
}

bool SimDeviceServer::start() {
  switch (transport_) {
    case Transport::Tcp:
      return listenTcp(tcpPort_);
    case Transport::Udp:
      return listenUdp(udpPort_);
    case Transport::Pty:
      return openPty();
    case Transport::None:
      break;
  }
  return false;
}

// Divides by lineRate_, so callers check that it is above 0. At 9600 baud, 7 bytes are 70 bits and
// take 7,291,667 ns, rounded up from 7,291,666.67.
qint64 SimDeviceServer::wireNs(qsizetype bytes) const {
  // Rounded up: a byte never arrives or leaves early.
  constexpr qint64 kBitNsPerByte = 10 * 1'000'000'000LL;
  return (qint64(bytes) * kBitNsPerByte + lineRate_ - 1) / lineRate_;
}

void SimDeviceServer::handleInput(const QByteArray& bytes, const Target& target) {
  bytesReceived_ += uint64_t(bytes.size());
  qint64 arrived = clock_.nsecsElapsed();
  if (lineRate_ > 0) {
    // Input starts to arrive when the line is free of earlier input. At 9600 baud, two single
    // bytes read at the same time t finish at t + 1,041,667 and t + 2,083,334 ns.
    rxFree_ = std::max(arrived, rxFree_) + wireNs(bytes.size());
    arrived = rxFree_;
  }
  // The device takes the bytes at once; pacing moves the reply's due time, not the change in the
  // registers.
  const std::string reply = device_.Feed(std::string_view(bytes.constData(), size_t(bytes.size())));
  enqueue(target, QByteArray(reply.data(), qsizetype(reply.size())), arrived);
  // The target is kept because the end of the action is reported later, outside any input.
  if (device_.TakeActionStarted()) {
    actionTarget_ = target;
    actionTimer_.start(device_.ActionDurationMs());
  }
}

void SimDeviceServer::endAction() {
  // This is empty when the action was aborted meanwhile, and enqueue() drops an empty reply.
  const std::string reports = device_.EndAction();
  enqueue(actionTarget_, QByteArray(reports.data(), qsizetype(reports.size())), clock_.nsecsElapsed());
}

void SimDeviceServer::enqueue(const Target& target, QByteArray reply, qint64 arrived) {
  if (reply.isEmpty()) return;
  // The direct way needs an empty queue, or this reply would overtake pieces still waiting.
  if (lineRate_ == 0 && replyDelayMs_ == 0 && !splitReplies_ && queue_.empty()) {
    send(target, reply);
    return;
  }
  qint64 due = arrived + replyDelayMs_ * kNsPerMs;
  if (lineRate_ > 0) due = std::max(due, txFree_);
  // Due times must not fall from front to back, as pump() looks at the front alone. This matters
  // when the delay is lowered while pieces wait.
  if (!queue_.empty()) due = std::max(due, queue_.back().due);
  std::uniform_int_distribution<int> length(1, 3);
  for (qsizetype pos = 0; pos < reply.size();) {
    // The last piece is cut to what is left: 7 bytes with drawn lengths 3, 3 and 2 go as 3, 3 and
    // 1. Unpaced, they are due at t, t + 1 ms and t + 2 ms.
    const qsizetype n = splitReplies_ ? std::min<qsizetype>(length(rng_), reply.size() - pos) : reply.size();
    // On a paced line a piece goes when its last byte has left the wire.
    if (lineRate_ > 0) due += wireNs(n);
    queue_.push_back({target, reply.mid(pos, n), due});
    pos += n;
    if (lineRate_ == 0) due += kSplitGapNs;
  }
  // The next reply cannot start before the last byte of this one has left.
  if (lineRate_ > 0) txFree_ = due;
  pump();
}

void SimDeviceServer::pump() {
  const qint64 now = clock_.nsecsElapsed();
  // Lateness is added once per run, for the front piece: due at 5.0 ms and sent at 5.2 ms adds
  // 200,000 ns, whatever else goes out in the same run.
  if (!queue_.empty() && queue_.front().due <= now) lateNs_ += now - queue_.front().due;
  while (!queue_.empty() && queue_.front().due <= now) {
    const Piece piece = std::move(queue_.front());
    queue_.pop_front();
    send(piece.target, piece.data);
  }
  // The loop ended on the same `now`, so the front piece is still ahead and the wait is positive.
  armPump(queue_.empty() ? -1 : queue_.front().due - now);
}

void SimDeviceServer::armPump(qint64 ns) {
  // A zeroed it_value disarms the timer, which is what a negative ns leaves. it_interval stays
  // zero, so each arming fires once.
  itimerspec when{};
  if (ns >= 0) {
    ns = std::max<qint64>(ns, 1);  // 0 would disarm
    when.it_value.tv_sec = time_t(ns / 1'000'000'000);
    when.it_value.tv_nsec = long(ns % 1'000'000'000);
  }
  ::timerfd_settime(pumpFd_, 0, &when, nullptr);
}

void SimDeviceServer::send(const Target& target, const QByteArray& data) {
  bytesSent_ += uint64_t(data.size());
  switch (transport_) {
    case Transport::Tcp:
      // The QPointer turns null when the socket is deleted, so a piece queued for a client that
      // has gone is dropped here.
      if (target.tcp && target.tcp->state() == QAbstractSocket::ConnectedState) {
        target.tcp->write(data);
        // Pushes the piece out now; left in Qt's buffer it could join the next one.
        target.tcp->flush();
      }
      break;
    case Transport::Udp: {
      if (!udp_) break;
      QUdpSocket* from = udp_;
      if (udpWrongPort_) {
        // Made on first use and kept until closeUdp(), so the wrong port stays the same from reply
        // to reply. Port 0 lets the system choose one that udp_ does not hold.
        if (!udpAlt_) {
          udpAlt_ = new QUdpSocket(this);
          udpAlt_->bind(QHostAddress::LocalHost, 0);
        }
        from = udpAlt_;
      }
      from->writeDatagram(data, target.address, target.port);
      break;
    }
    case Transport::Pty:
      writePty(data);
      break;
    case Transport::None:
      break;
  }
}
