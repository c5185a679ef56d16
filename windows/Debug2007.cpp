#include "windows/Debug2007.h"

#include <QAbstractTableModel>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "common/ProgramPaths.h"
#include "common/QtLinkTimer.h"
#include "model/KTR417d.h"
#include "model/TextFile.h"
#include "widgets/core/TextInk.h"
#include "windows/DrawnPicture.h"
#include "windows/Latin1Text.h"

namespace {

constexpr const char* kMediaNames[4] = {"SpeedButton_MediaDirectSend", "SpeedButton_MediaPlay", "SpeedButton_MediaPause",
                                        "SpeedButton_MediaStop"};

template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// The typing area: every key goes to the window's key rule before the memo takes it.
class SendMemo : public QPlainTextEdit {
 public:
  std::function<void(QChar key, const QString& currentLine)> OnKey;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    QChar key;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) key = QChar(kKeyEnter);
    else if (e->key() == Qt::Key_Backspace) key = QChar(kKeyBackspace);
    else if (!e->text().isEmpty()) key = e->text().at(0);
    const QString line = textCursor().block().text();
    QPlainTextEdit::keyPressEvent(e);
    if (!key.isNull() && OnKey) OnKey(key, line);
  }
};

// The dictionary list remembers where the last press was, to tell its check box from its text.
class DictionaryList : public QListWidget {
 public:
  using QListWidget::QListWidget;
  QPoint lastPress;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    lastPress = e->position().toPoint();
    QListWidget::mousePressEvent(e);
  }
};

// A macro button: the left and right buttons act, the middle one does nothing.
class MacroButton : public QPushButton {
 public:
  std::function<void(Qt::MouseButton)> OnClick;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) QPushButton::mousePressEvent(e);
    else if (e->button() == Qt::RightButton && OnClick) OnClick(Qt::RightButton);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const bool click = e->button() == Qt::LeftButton && isDown() && rect().contains(e->position().toPoint());
    QPushButton::mouseReleaseEvent(e);
    if (click && OnClick) OnClick(Qt::LeftButton);
  }
};

void DrawMediaGlyph(QPainter& p, int which) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 90, 30));
  const QPolygon triangle({QPoint(5, 3), QPoint(16, 10), QPoint(5, 17)});
  switch (which) {
    case 0:  // direct send: double arrow
      p.drawPolygon(QPolygon({QPoint(2, 3), QPoint(10, 10), QPoint(2, 17)}));
      p.drawPolygon(QPolygon({QPoint(10, 3), QPoint(18, 10), QPoint(10, 17)}));
      break;
    case 1:
      p.drawPolygon(triangle);
      break;
    case 2:
      p.drawRect(4, 3, 4, 14);
      p.drawRect(12, 3, 4, 14);
      break;
    default:
      p.drawRect(4, 4, 12, 12);
  }
}

QIcon MediaGlyph(int which) {
  return DrawnPicture{QSize(20, 20), [which](QPainter& p) { DrawMediaGlyph(p, which); }}.Icon();
}

}  // namespace

// ---- The received grid: the kept rows and the always-empty last row. The rows a turn of the
// event loop adds (a register dump adds hundreds) reach the grid together, in Publish.
class ReceivedGridModel : public QAbstractTableModel {
 public:
  explicit ReceivedGridModel(const ReceivedLog& log, QObject* parent)
      : QAbstractTableModel(parent), log_(log), shown_(log.Rows().size()) {}
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(shown_) + 1; }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 5; }
  QVariant data(const QModelIndex& index, int role) const override {
    // The tooltip shows a text the column is too narrow for, a long binary one above all.
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || size_t(index.row()) >= shown_) return {};
    const ReceivedRow& r = log_.Rows()[size_t(index.row())];
    const std::string* cells[5] = {&r.text, &r.name, &r.decimal, &r.binary, &r.hex};
    return Latin1(*cells[index.column()]);
  }
  void Added(size_t dropped) {
    pending_ = true;
    if (dropped) dropped_ = true;
  }
  // Whether the grid's rows are the log's; false while rows wait, and the oldest were dropped.
  bool InStep() const { return !dropped_; }
  // True when rows were added to the grid.
  bool Publish() {
    if (!pending_) return false;
    pending_ = false;
    if (dropped_) {
      Reset();
      return true;
    }
    const size_t rows = log_.Rows().size();
    if (rows <= shown_) return false;
    beginInsertRows({}, int(shown_) + 1, int(rows));
    shown_ = rows;
    endInsertRows();
    return true;
  }
  void Reset() {
    pending_ = dropped_ = false;
    beginResetModel();
    shown_ = log_.Rows().size();
    endResetModel();
  }

 private:
  const ReceivedLog& log_;
  size_t shown_;
  bool pending_ = false;
  bool dropped_ = false;
};

std::vector<DrawnText> CalculatorKeypadTexts() {
  static constexpr const char* kCaptions[Calculator::kKeyCount] = {"1", "2", "3",    "4", "5", "6", "7", "8", "9",
                                                                   "0", "Clr", "\xab", "A", "B", "C", "D", "E", "F"};
  QFont font;
  font.setBold(true);
  font.setPixelSize(13);
  std::vector<DrawnText> texts;
  for (int i = 0; i < Calculator::kKeyCount; ++i) {
    const auto& k = Calculator::kKeys[size_t(i)];
    texts.push_back({QRect(k.left + 3, k.top + 3, k.right - k.left - 6, k.bottom - k.top - 6), Qt::AlignCenter,
                     QString::fromLatin1(kCaptions[i]), font});
  }
  return texts;
}

DrawnText CalculatorTitleText() {
  QFont font;
  font.setBold(true);
  font.setPixelSize(12);
  return {QRect(6, 0, 270, 21), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Calculatrice"), font};
}

// ---- The calculator's keypad: keys at their rectangles, the hovered enabled key framed blue.
class CalculatorKeypad : public QWidget {
 public:
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 210;
  std::function<Calculator::Row()> CurrentRow;
  std::function<void(int key)> OnKey;

  explicit CalculatorKeypad(QWidget* parent) : QWidget(parent) {
    setFixedSize(kWidth, kHeight);
    setMouseTracking(true);
  }
  int Hover() const { return hover_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Drawn at the first paint: the keypad is hidden until the calculator is asked for; drawn
    // again when painted at another ratio.
    QPainter p(this);
    const qreal ratio = PaintRatio(p);
    if (clean_.isNull() || clean_.devicePixelRatio() != ratio) clean_ = Draw(ratio);
    p.drawPixmap(0, 0, clean_);
    if (hover_ && CurrentRow && Calculator::KeyEnabled(CurrentRow(), hover_)) {
      const auto& k = Calculator::kKeys[size_t(hover_ - 1)];
      p.setPen(QPen(Qt::blue, 2));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRect(QPoint(k.left + 1, k.top + 1), QPoint(k.right - 2, k.bottom - 2)));
    }
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const int key = Calculator::KeyAt(int(e->position().x()), int(e->position().y()));
    if (key != hover_) {
      hover_ = key;
      update();
    }
  }
  void leaveEvent(QEvent*) override {
    hover_ = 0;
    update();
  }
  void mousePressEvent(QMouseEvent* e) override {
    const int key = Calculator::KeyAt(int(e->position().x()), int(e->position().y()));
    if (key && e->button() == Qt::LeftButton && OnKey) OnKey(key);
  }

 private:
  static QPixmap Draw(qreal ratio) {
    QPixmap pixmap(DeviceEdge(kWidth, ratio), DeviceEdge(kHeight, ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(QColor(236, 233, 216));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const std::vector<DrawnText> captions = CalculatorKeypadTexts();
    for (int i = 0; i < Calculator::kKeyCount; ++i) {
      const QRectF r = captions[size_t(i)].box;
      const QColor face = i >= 12 ? QColor(205, 220, 245) : (i == 10 || i == 11) ? QColor(245, 215, 200) : QColor(250, 250, 250);
      p.setPen(QPen(QColor(90, 90, 90), 1));
      p.setBrush(face);
      p.drawRoundedRect(r, 6, 6);
      p.setPen(Qt::black);
      DrawText(p, captions[size_t(i)]);
    }
    return pixmap;
  }
  QPixmap clean_;
  int hover_ = 0;
};

// ---- The player's dial: 12 zones around a needle.
class PlayerDial : public QWidget {
 public:
  std::function<int()> Position;
  std::function<void(int)> OnZone;
  explicit PlayerDial(QWidget* parent) : QWidget(parent) {
    setFixedSize(76, 100);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(37, 64);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(230, 235, 245));
    p.drawEllipse(centre, 34, 34);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(QColor(200, 210, 230));
    for (const auto& z : TextPlayer::kDial) p.drawEllipse(QRectF(z.left, z.top, z.right - z.left, z.bottom - z.top).adjusted(3, 1, -3, -1));
    if (Position) {
      const auto& z = TextPlayer::kDial[size_t(Position() - 1)];
      p.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(centre, QPointF((z.left + z.right) / 2.0, (z.top + z.bottom) / 2.0));
    }
    if (hover_) {
      const auto& z = TextPlayer::kDial[size_t(hover_ - 1)];
      p.setPen(QPen(Qt::blue, 1));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRect(z.left, z.top, z.right - z.left - 1, z.bottom - z.top - 1));
    }
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const int zone = TextPlayer::DialZoneAt(int(e->position().x()), int(e->position().y()));
    if (zone && (e->buttons() & Qt::LeftButton) && OnZone) OnZone(zone);
    if (zone != hover_) {
      hover_ = zone;
      update();
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    const int zone = TextPlayer::DialZoneAt(int(e->position().x()), int(e->position().y()));
    if (zone && e->button() == Qt::LeftButton && OnZone) OnZone(zone);
    update();
  }

 private:
  int hover_ = 0;
};

namespace {

// The player window: closing it by its title bar closes the player.
class PlayerForm : public QWidget {
 public:
  std::function<void()> OnClose;
  using QWidget::QWidget;

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (OnClose) OnClose();
    QWidget::closeEvent(e);
  }
};

// The calculator's title: the close box hides the panel, a drag moves it.
class CalculatorTitle : public DrawnPictureLabel {
 public:
  explicit CalculatorTitle(QWidget* panel) : DrawnPictureLabel(panel), panel_(panel) {
    SetPicture({QSize(306, 21), [](QPainter& p) {
                  p.setPen(Qt::white);
                  DrawText(p, CalculatorTitleText());
                  // The close box: filled rather than outlined, so that it keeps its edges at any ratio.
                  p.fillRect(QRect(290, 3, 15, 15), Qt::white);
                  p.fillRect(QRect(291, 4, 13, 13), QColor(200, 60, 60));
                  DrawPixelLine(p, QPoint(293, 6), QPoint(301, 14));
                  DrawPixelLine(p, QPoint(301, 6), QPoint(293, 14));
                },
                QColor(40, 70, 140)});
    setFixedSize(306, 21);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    const QPoint pos = e->position().toPoint();
    if (pos.x() >= 290 && pos.x() <= 304 && pos.y() >= 3 && pos.y() <= 17) {
      panel_->hide();
      return;
    }
    if (e->button() == Qt::LeftButton) grab_ = e->globalPosition().toPoint() - panel_->pos();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (e->buttons() & Qt::LeftButton) panel_->move(e->globalPosition().toPoint() - grab_);
  }

 private:
  QWidget* panel_;
  QPoint grab_;
};

}  // namespace

TForm_Debug2007::TForm_Debug2007(QWidget* parent, const QString& folder, LinkTimerFactory timers)
    : QWidget(parent, Qt::Window),
      player_(timers ? std::move(timers) : LinkTimerFactory([] { return std::make_unique<QtLinkTimer>(); })) {
  setObjectName(QStringLiteral("TForm_Debug2007"));
  setWindowTitle(QStringLiteral("Debug"));
  settingsPath_ = folder.isEmpty() ? FileBesideProgram(kServiceSettingsFile) : FileBesideFolder(folder, kServiceSettingsFile);
  repliesPath_ = folder.isEmpty() ? FileBesideProgram(kServiceRepliesFile) : FileBesideFolder(folder, kServiceRepliesFile);

  AskText = [this](const QString& title, const QString& prompt, const QString& text) -> std::optional<QString> {
    bool ok = false;
    const QString answer = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, text, &ok);
    return ok ? std::optional<QString>(answer) : std::nullopt;
  };
  ShowMessage = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };
  AskTextFile = [this] {
    return QFileDialog::getOpenFileName(this, {}, {}, QStringLiteral("Fichier Texte a envoyer sur la RS232 (*.txt)"));
  };

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  BuildMenus();
  layout->setMenuBar(findChild<QMenuBar*>());
  splitter_ = Named(new QSplitter(Qt::Horizontal, this), "Splitter_Description");
  splitter_->setChildrenCollapsible(false);
  layout->addWidget(splitter_, 1);
  BuildSendPanel();
  BuildMacroPanel();
  BuildReceivedPanel();
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 0);
  splitter_->setStretchFactor(2, 1);
  auto* bottom = new QHBoxLayout;
  progress_ = Named(new QProgressBar(this), "ProgressBar");
  progress_->setTextVisible(false);
  progress_->setValue(0);
  refusal_ = Named(new QLabel(this), "Label_SendRefusal");
  SetWidgetColors(*refusal_, {clNone, QPalette::Window, RGB(160, 0, 0), QPalette::WindowText});
  bottom->addWidget(progress_, 1);
  bottom->addWidget(refusal_, 1);
  layout->addLayout(bottom);
  BuildCalculator();

  sendPath_.OnRefusalChanged = [this] { refusal_->setText(sendPath_.Refusal()); };

  // Creation order: the dictionary, every line checked, the settings file, the hidden set,
  // the send mode.
  settings_.checked.assign(dictionary_.Count(), true);
  try {
    LoadServiceSettings(settingsPath_, settings_);
  } catch (const EFileError& e) {
    loadError_ = QString::fromStdString(e.what());
  }
  dictionary_.SetMarks(settings_.checked);
  for (int i = 0; i < list_->count(); ++i)
    list_->item(i)->setCheckState(dictionary_.Checked(size_t(i)) ? Qt::Checked : Qt::Unchecked);
  for (int i = 0; i < ServiceSettings::kMacroCount; ++i) ShowMacro(i);
  RecomputeSendMode();
  setGeometry(settings_.left, settings_.top, settings_.width, settings_.height);
  FitToScreen();

  player_.Send = [this](const QStringList& calls) { return sendPath_.Send(calls); };
  player_.LoadFile = [this] {
    QFile file(playerFile_);
    if (!file.open(QIODevice::ReadOnly)) return std::string();
    return file.readAll().toStdString();
  };
  player_.AddMemoLine = [this](const QString& line) { AddMemoLine(line); };
  player_.Progress = [this](int position, int maximum) {
    progress_->setMaximum(std::max(1, maximum));
    progress_->setValue(position);
  };
  player_.GetSendMode = [this] { return sendMode_; };
  player_.SetSendMode = [this](int mode) { sendMode_ = mode; };
  player_.Closed = [this] { ClosePlayerWindow(); };
  player_.ButtonsChanged = [this] { UpdatePlayerButtons(); };
  loading_ = false;
}

TForm_Debug2007::~TForm_Debug2007() {
  if (driver_) driver_->OnRecString = nullptr;
}

void TForm_Debug2007::SetDriver(TKTR_417_d* driver) {
  if (driver_ && driver_ != driver) driver_->OnRecString = nullptr;
  driver_ = driver;
  sendPath_.SetModel(driver);
  if (driver_) driver_->OnRecString = [this](TKTR_417_d&, int) { ReceiveVar(); };
  if (menuForceConnect_ && driver_) menuForceConnect_->setChecked(driver_->ForceConn());
}

void TForm_Debug2007::BuildMenus() {
  auto* bar = Named(new QMenuBar(this), "MainMenu1");
  QMenu* transfer = bar->addMenu(QStringLiteral("Transfert"));
  connect(transfer->addAction(QStringLiteral("Envoyer un fichier texte...")), &QAction::triggered, this, [this] {
    const QString file = AskTextFile();
    if (!file.isEmpty()) ChooseTextFile(file);
  });
  QMenu* force = bar->addMenu(QStringLiteral("Force Connect"));
  menuForceConnect_ = force->addAction(QStringLiteral("Force Connect"));
  menuForceConnect_->setCheckable(true);
  connect(menuForceConnect_, &QAction::triggered, this, [this](bool checked) {
    if (!driver_) return;
    driver_->SetForceConn(checked);
    menuForceConnect_->setChecked(driver_->ForceConn());
  });
  QAction* autoDiese = force->addAction(QStringLiteral("Auto Diese"));
  autoDiese->setCheckable(true);
  autoDiese->setVisible(false);
  QMenu* options = bar->addMenu(QStringLiteral("Options..."));
  auto* group = new QActionGroup(this);
  menuDirect_ = options->addAction(QStringLiteral("Envoi Direct"));
  menuOnCarriageReturn_ = options->addAction(QStringLiteral("Envoi sur Carriage Return"));
  for (QAction* a : {menuDirect_, menuOnCarriageReturn_}) {
    a->setCheckable(true);
    group->addAction(a);
    connect(a, &QAction::triggered, this, [this] { RecomputeSendMode(); });
  }
  menuOnCarriageReturn_->setChecked(true);
  options->addSeparator();
  menuTransmitCr_ = options->addAction(QStringLiteral("Transmission du Carriage Return"));
  menuTransmitCr_->setCheckable(true);
  connect(menuTransmitCr_, &QAction::triggered, this, [this] { RecomputeSendMode(); });
  bar->addMenu(QStringLiteral("About"))->addAction(QStringLiteral("Version Debug 2007:") + QStringLiteral("1.00.00.00 Alpha"));
}

void TForm_Debug2007::BuildSendPanel() {
  panelSend_ = Named(new QWidget(splitter_), "Panel_Send");
  auto* v = new QVBoxLayout(panelSend_);
  v->setContentsMargins(4, 2, 4, 2);
  v->addWidget(Named(new QLabel(QStringLiteral("Send"), panelSend_), "Label1"));
  auto* memo = Named(new SendMemo, "Memo_Send");
  memo->OnKey = [this](QChar key, const QString& line) { MemoKey(key, line); };
  memo_ = memo;
  memo_->setMinimumHeight(120);
  v->addWidget(memo_, 2);
  auto* list = Named(new DictionaryList(panelSend_), "_");
  list_ = list;
  list_->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 8));
  for (const std::string& line : RegisterDictionary::Lines()) {
    auto* item = new QListWidgetItem(Latin1(line), list_);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (loading_) return;
    const int row = list_->row(item);
    const bool checked = item->checkState() == Qt::Checked;
    if (dictionary_.Checked(size_t(row)) != checked) SetDictionaryChecked(row, checked);
  });
  // A click on the text, not on the check box, sends the line's code.
  connect(list_, &QListWidget::itemClicked, this, [this, list](QListWidgetItem* item) {
    if (list->lastPress.x() - list_->visualItemRect(item).left() < 20) return;
    ClickDictionaryLine(list_->row(item));
  });
  auto* popup = Named(new QMenu(list_), "PopupMenu_AllChecked");
  const auto all = [this](bool checked) {
    dictionary_.SetAll(checked);
    loading_ = true;
    for (int i = 0; i < list_->count(); ++i) list_->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    loading_ = false;
  };
  connect(popup->addAction(QStringLiteral("All Checked")), &QAction::triggered, this, [all] { all(true); });
  connect(popup->addAction(QStringLiteral("All UnChecked")), &QAction::triggered, this, [all] { all(false); });
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this, popup](const QPoint& p) { popup->popup(list_->viewport()->mapToGlobal(p)); });
  v->addWidget(list_, 5);
  auto* buttons = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) {
    auto* b = Named(new QToolButton(panelSend_), kMediaNames[i]);
    b->setFixedSize(31, 31);
    b->setIcon(MediaGlyph(i));
    b->setVisible(false);
    b->setEnabled(false);
    buttons->addWidget(b);
    media_[size_t(i)] = b;
  }
  buttons->addStretch();
  v->addLayout(buttons);
  connect(media_[0], &QToolButton::clicked, this, [this] { player_.DirectSend(); UpdatePlayerButtons(); });
  connect(media_[1], &QToolButton::clicked, this, [this] { player_.Play(); UpdatePlayerButtons(); });
  connect(media_[2], &QToolButton::clicked, this, [this] { player_.Pause(); UpdatePlayerButtons(); });
  connect(media_[3], &QToolButton::clicked, this, [this] { player_.Stop(); UpdatePlayerButtons(); });
  media_[2]->setCheckable(true);
  media_[3]->setCheckable(true);
}

void TForm_Debug2007::BuildMacroPanel() {
  auto* scroll = Named(new QScrollArea(splitter_), "Panel_Description");
  scroll->setCursor(Qt::SplitHCursor);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setMinimumWidth(83 + 18);
  scroll->setMaximumWidth(83 + 18);
  auto* inner = new QWidget;
  auto* v = new QVBoxLayout(inner);
  v->setContentsMargins(2, 2, 2, 2);
  v->setSpacing(0);
  for (int i = 0; i < ServiceSettings::kMacroCount; ++i) {
    auto* b = new MacroButton;
    b->setObjectName(QStringLiteral("BitBtn_Description%1").arg(i + 1));
    b->setFixedHeight(24);
    b->setMinimumWidth(79);
    b->setCursor(Qt::ArrowCursor);
    b->OnClick = [this, i](Qt::MouseButton button) { MacroClick(i, button); };
    v->addWidget(b);
    macros_[size_t(i)] = b;
  }
  v->addStretch();
  scroll->setWidget(inner);
}

void TForm_Debug2007::BuildReceivedPanel() {
  auto* panel = Named(new QWidget(splitter_), "Panel_Received");
  auto* v = new QVBoxLayout(panel);
  v->setContentsMargins(4, 2, 4, 2);
  v->setSpacing(0);
  v->addWidget(Named(new QLabel(QStringLiteral("Received"), panel), "Label2"));
  auto* title = Named(new QTableWidget(1, 5, panel), "StringGrid_Title");
  title->horizontalHeader()->hide();
  title->verticalHeader()->hide();
  title->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  title->verticalHeader()->setDefaultSectionSize(18);
  title->setFixedHeight(20);
  title->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  title->setEditTriggers(QAbstractItemView::NoEditTriggers);
  const char* heads[5] = {"Received", "Variables", "D\xe9" "c", "Bin", "Hex"};
  // Qt elides a title the column is too narrow for; its tooltip shows it whole.
  for (int c = 0; c < 5; ++c) {
    auto* item = new QTableWidgetItem(QString::fromLatin1(heads[c]));
    item->setToolTip(item->text());
    title->setItem(0, c, item);
  }
  v->addWidget(title);
  received_ = Named(new QTableView(panel), "StringGrid_Received");
  receivedModel_ = new ReceivedGridModel(log_, received_);
  received_->setModel(receivedModel_);
  received_->horizontalHeader()->hide();
  received_->verticalHeader()->hide();
  received_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  received_->verticalHeader()->setDefaultSectionSize(14);
  received_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  received_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SetWidgetColors(*received_, {clInfoBk, QPalette::Base, clNone, QPalette::Text});
  received_->setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
  received_->setMouseTracking(true);
  connect(received_, &QTableView::entered, this, [this](const QModelIndex& index) { PointerOverRow(index.row()); });
  connect(received_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (size_t(index.row()) >= log_.Rows().size() || !receivedModel_->InStep()) return;
    ShowCalculator(VariableValueOf(log_.Rows()[size_t(index.row())].text).value_or(0));
  });
  auto* popup = Named(new QMenu(received_), "PopupMenu_Received");
  connect(popup->addAction(QStringLiteral("Calculatrice")), &QAction::triggered, this, [this] {
    panelCalc_->show();
    panelCalc_->raise();
  });
  connect(popup->addAction(QStringLiteral("Clear All")), &QAction::triggered, this, [this] { ClearReplies(); });
  connect(popup->addAction(QStringLiteral("Save")), &QAction::triggered, this, [this] { SaveReplies(); });
  received_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(received_, &QWidget::customContextMenuRequested, this,
          [this, popup](const QPoint& p) { popup->popup(received_->viewport()->mapToGlobal(p)); });
  v->addWidget(received_, 1);
}

void TForm_Debug2007::BuildCalculator() {
  panelCalc_ = Named(new QFrame(this), "Panel_Calc");
  static_cast<QFrame*>(panelCalc_)->setFrameShape(QFrame::Box);
  panelCalc_->setAutoFillBackground(true);
  panelCalc_->setFixedSize(306, 340);
  auto* title = Named(new CalculatorTitle(panelCalc_), "Image1");
  title->move(0, 0);
  calcGrid_ = Named(new QTableWidget(3, 2, panelCalc_), "StringGrid_Calc");
  calcGrid_->horizontalHeader()->hide();
  calcGrid_->verticalHeader()->hide();
  calcGrid_->setColumnWidth(0, 40);
  calcGrid_->horizontalHeader()->setStretchLastSection(true);
  calcGrid_->verticalHeader()->setDefaultSectionSize(24);
  calcGrid_->setGeometry(3, 24, 300, 76);
  const char* labels[3] = {"D\xe9" "c:", "Bin:", "Hex:"};
  for (int r = 0; r < 3; ++r) {
    auto* label = new QTableWidgetItem(QString::fromLatin1(labels[r]));
    label->setFlags(Qt::ItemIsEnabled);
    calcGrid_->setItem(r, 0, label);
    calcGrid_->setItem(r, 1, new QTableWidgetItem);
  }
  connect(calcGrid_, &QTableWidget::cellChanged, this, [this](int row, int column) {
    if (column != 1 || loading_) return;
    EditCalculator(Calculator::Row(row), calcGrid_->item(row, 1)->text());
  });
  keypad_ = Named(new CalculatorKeypad(panelCalc_), "Image2");
  keypad_->move(3, 110);
  keypad_->CurrentRow = [this] { return Calculator::Row(std::clamp(calcGrid_->currentRow(), 0, 2)); };
  keypad_->OnKey = [this](int key) {
    const auto row = keypad_->CurrentRow();
    calc_.PressKey(row, key);
    RefreshCalculator();
  };
  RefreshCalculator();
  panelCalc_->move(150, 120);
  panelCalc_->hide();
}

void TForm_Debug2007::RefreshCalculator() {
  const bool was = loading_;
  loading_ = true;
  for (int r = 0; r < 3; ++r) calcGrid_->item(r, 1)->setText(Latin1(calc_.Cell(Calculator::Row(r))));
  loading_ = was;
}

void TForm_Debug2007::EditCalculator(Calculator::Row row, const QString& text) {
  calc_.Edit(row, Latin1(text));
  RefreshCalculator();
}

void TForm_Debug2007::ShowCalculator(uint64_t value) {
  calc_.Show(value);
  RefreshCalculator();
  panelCalc_->show();
  panelCalc_->raise();
}

void TForm_Debug2007::RecomputeSendMode() {
  sendMode_ = SendModeFor(menuDirect_->isChecked(), menuTransmitCr_->isChecked());
}

void TForm_Debug2007::MemoKey(QChar key, const QString& currentLine) {
  const QStringList calls = KeySends(sendMode_, key, currentLine);
  if (!calls.isEmpty()) sendPath_.Send(calls);
}

void TForm_Debug2007::AddMemoLine(const QString& line) { memo_->appendPlainText(line); }

void TForm_Debug2007::SendText(const QString& text) {
  const QStringList calls = CharacterCalls(text);
  progress_->setMaximum(std::max<int>(1, int(text.size())));
  progress_->setValue(int(text.size()));
  sendPath_.Send(calls);
  progress_->setValue(0);
}

void TForm_Debug2007::ReceiveVar() {
  if (!driver_) return;
  ReceivedRow row = SplitReceived(driver_->receivedString());
  if (dictionary_.Hidden(row.name)) return;
  receivedModel_->Added(log_.Add(std::move(row)));
  if (publishAsked_) return;
  publishAsked_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        publishAsked_ = false;
        if (receivedModel_->Publish() && isVisible()) received_->scrollToBottom();
      },
      Qt::QueuedConnection);
}

void TForm_Debug2007::PointerOverRow(int row) {
  if (size_t(row) >= log_.Rows().size() || !receivedModel_->InStep()) return;
  const int line = dictionary_.LookUp(VariableNameOf(log_.Rows()[size_t(row)].text));
  if (line < 0) return;
  list_->setCurrentRow(line);
  setWindowTitle(list_->item(line)->text());
}

void TForm_Debug2007::ClickDictionaryLine(int index) {
  if (index < 0 || size_t(index) >= dictionary_.Count()) return;
  const QString word = Latin1(RegisterDictionary::FirstWord(dictionary_.Line(size_t(index))));
  AddMemoLine(word);
  SendText(word + QChar(kKeyEnter));
}

void TForm_Debug2007::SetDictionaryChecked(int index, bool checked) {
  if (index < 0 || size_t(index) >= dictionary_.Count()) return;
  dictionary_.SetChecked(size_t(index), checked);
  const bool was = loading_;
  loading_ = true;
  list_->item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  loading_ = was;
  WriteSettings();
}

void TForm_Debug2007::ShowMacro(int index) {
  const MacroRecord& m = settings_.macros[size_t(index)];
  QPushButton* b = macros_[size_t(index)];
  const bool never = m.descriptor.empty() && m.text.empty();
  b->setText(never ? QStringLiteral("...") : Latin1(m.descriptor));
  b->setToolTip(never ? QString() : Latin1(m.descriptor) + QStringLiteral("\r\n") + Latin1(m.text));
}

void TForm_Debug2007::MacroClick(int index, Qt::MouseButton button) {
  if (index < 0 || index >= ServiceSettings::kMacroCount) return;
  MacroRecord& m = settings_.macros[size_t(index)];
  if (button == Qt::LeftButton) {
    AddMemoLine(Latin1(m.text));
    SendText(Latin1(m.text) + QChar(kKeyEnter));
  } else if (button == Qt::RightButton) {
    if (const auto d = AskText(QStringLiteral("Descriptor"), QStringLiteral("Enter Descriptor"), Latin1(m.descriptor))) {
      const QString why = DescriptorRefusal(*d);
      if (why.isEmpty()) m.descriptor = Latin1(*d);
      else ShowMessage(why);
    }
    if (const auto t = AskText(QStringLiteral("StringToSend"), QStringLiteral("Enter String To Send"), Latin1(m.text))) {
      const QString why = MacroTextRefusal(*t);
      if (why.isEmpty()) m.text = Latin1(*t);
      else ShowMessage(why);
    }
    macros_[size_t(index)]->setText(Latin1(m.descriptor));
    macros_[size_t(index)]->setToolTip(Latin1(m.descriptor) + QStringLiteral("\r\n") + Latin1(m.text));
    WriteSettings();
  }
}

void TForm_Debug2007::WriteSettings() {
  settings_.checked = dictionary_.Marks();
  settings_.top = geometry().top();
  settings_.left = geometry().left();
  settings_.width = width();
  settings_.height = height();
  try {
    SaveServiceSettings(settingsPath_, settings_);
  } catch (const EFileError& e) {
    ShowMessage(QString::fromStdString(e.what()));
  }
}

void TForm_Debug2007::SaveReplies() {
  try {
    SaveReceivedLines(repliesPath_, log_);
  } catch (const EFileError& e) {
    ShowMessage(QString::fromStdString(e.what()));
  }
}

void TForm_Debug2007::ClearReplies() {
  log_.Clear();
  receivedModel_->Reset();
}

void TForm_Debug2007::ChooseTextFile(const QString& fileName) {
  playerFile_ = fileName;
  BuildPlayerWindow();
  player_.Choose();
  UpdatePlayerButtons();
}

void TForm_Debug2007::BuildPlayerWindow() {
  if (playerWindow_) return;
  auto* window = new PlayerForm(this, Qt::Tool);
  window->setObjectName(QStringLiteral("Form_Player"));
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  window->setStyleSheet(QStringLiteral("background: white;"));
  window->OnClose = [this] {
    if (player_.Open()) player_.Close();
  };
  playerWindow_ = window;
  auto* v = new QVBoxLayout(window);
  v->setContentsMargins(6, 6, 6, 6);
  v->setSpacing(3);
  dial_ = Named(new PlayerDial(window), "Image_Dial");
  dial_->Position = [this] { return player_.DialPosition(); };
  dial_->OnZone = [this](int zone) {
    player_.SetDialPosition(zone);
    playerWindow_->setWindowTitle(player_.Caption());
    dial_->update();
  };
  v->addWidget(dial_, 0, Qt::AlignHCenter);
  auto* row = new QHBoxLayout;
  for (QToolButton* b : media_) {
    b->setParent(window);
    b->show();
    row->addWidget(b);
  }
  v->addLayout(row);
  window->setWindowTitle(player_.Caption());
  window->move(mapToGlobal(QPoint(50, 50)));
  window->show();
}

void TForm_Debug2007::ClosePlayerWindow() {
  if (!playerWindow_) return;
  auto* buttons = static_cast<QHBoxLayout*>(panelSend_->layout()->itemAt(panelSend_->layout()->count() - 1)->layout());
  for (int i = 0; i < 4; ++i) {
    QToolButton* b = media_[size_t(i)];
    b->hide();
    b->setParent(panelSend_);
    buttons->insertWidget(i, b);
    b->hide();
  }
  progress_->setValue(0);
  QWidget* window = playerWindow_;
  playerWindow_ = nullptr;
  dial_ = nullptr;
  window->hide();
  window->deleteLater();
}

void TForm_Debug2007::UpdatePlayerButtons() {
  const auto& s = player_.State();
  const bool enabled[4] = {s.directSendEnabled, s.playEnabled, s.pauseEnabled, s.stopEnabled};
  for (int i = 0; i < 4; ++i) media_[size_t(i)]->setEnabled(enabled[i]);
  media_[2]->setChecked(s.pauseDown);
  media_[3]->setChecked(s.stopDown);
}

void TForm_Debug2007::FitToScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  QRect r = geometry();
  // Room for the title bar and frame the window system adds.
  const int frame = 30;
  r.setWidth(std::clamp(r.width(), 300, area.width()));
  r.setHeight(std::clamp(r.height(), 300, area.height() - frame));
  r.moveLeft(std::clamp(r.left(), area.left(), area.right() + 1 - r.width()));
  r.moveTop(std::clamp(r.top(), area.top() + frame, area.bottom() + 1 - r.height()));
  setGeometry(r);
}

void TForm_Debug2007::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window is built hidden at start-up: a settings file it could not read is told when
  // the operator first opens it.
  if (!loadError_.isEmpty()) ShowMessage(std::exchange(loadError_, QString()));
  if (!driver_) ShowMessage(QString::fromLatin1(kNoDriverMessage));
}
