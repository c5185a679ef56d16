/*
 * Shows the remembered picture files as a column of thumbnails and turns mouse clicks on them into
 * requests. The names live in list_ and the labels in thumbnails_, and a label's position is the
 * index of its name, so a change to one must be matched in the other. BuildStrip fills both from
 * the file at path_, while TryAddFileName extends both in memory only. The file is written by
 * SaveHistory, which Refresh, and through it Delete, calls before rebuilding. Loading itself is
 * left to the owner through the callbacks.
 */
#include "pictures/ImageHistory.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "model/TextFile.h"
#include "pictures/LoaderRules.h"
#include "windows/ProgramImages.h"
#include "pictures/PictureFiles.h"

namespace {

bool FileExists(const std::string& name) { return QFileInfo::exists(QFile::decodeName(name.c_str())); }
QString FromBytes(const std::string& name) { return QFile::decodeName(name.c_str()); }

}  // namespace

TImageHistory::TImageHistory(QWidget* loader, ILoaderDialogs& dialogs) : QWidget(loader), dialogs_(dialogs) {
  setObjectName(QStringLiteral("TImageHistory"));
  setGeometry(603, 0, 148, 499);
  auto* bevel = new QFrame(this);
  bevel->setFrameShape(QFrame::Box);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setGeometry(0, 0, 148, 499);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("ScrollBox_History"));
  scroll_->setGeometry(2, 1, 144, 497);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Only the strip is white: its scroll bar keeps the style's look.
  auto paintWhite = [](QWidget* w) {
    QPalette white = w->palette();
    white.setColor(QPalette::Window, Qt::white);
    w->setPalette(white);
    w->setBackgroundRole(QPalette::Window);
    w->setAutoFillBackground(true);
  };
  paintWhite(scroll_->viewport());
  memo_ = new QWidget;
  memo_->setObjectName(QStringLiteral("Memo_History"));
  paintWhite(memo_);
  // Both memo_ and the viewport are watched, since a right click on the empty strip can land on
  // either; eventFilter treats them alike.
  memo_->installEventFilter(this);
  // The scroll area takes ownership of memo_, which was created without a parent.
  scroll_->setWidget(memo_);
  scroll_->viewport()->installEventFilter(this);

  thumbnailMenu_ = new QMenu(this);
  thumbnailMenu_->setObjectName(QStringLiteral("PopupMenu_Thumbnail"));
  QAction* load = thumbnailMenu_->addAction(QStringLiteral("Load..."));
  load->setObjectName(QStringLiteral("MenuItem_HistoryLoad"));
  load->setIcon(ProgramIcon(kImageLoad));
  QAction* refresh = thumbnailMenu_->addAction(QStringLiteral("Refresh"));
  refresh->setObjectName(QStringLiteral("MenuItem_HistoryRefresh"));
  refresh->setIcon(ProgramIcon(kImageRefresh));
  QAction* remove = thumbnailMenu_->addAction(QStringLiteral("Delete"));
  remove->setObjectName(QStringLiteral("MenuItem_HistoryDelete"));
  remove->setIcon(ProgramIcon(kImageDelete));
  connect(load, &QAction::triggered, this, [this] {
    if (OnLoadRequest) OnLoadRequest();
  });
  connect(refresh, &QAction::triggered, this, [this] { Refresh(); });
  // menuIndex_ is read when the action fires, not when it is connected, so ShowThumbnailMenu has
  // to set it before the menu opens.
  connect(remove, &QAction::triggered, this, [this] { Delete(menuIndex_); });
  stripMenu_ = new QMenu(this);
  stripMenu_->setObjectName(QStringLiteral("PopupMenu_History"));
  QAction* stripLoad = stripMenu_->addAction(QStringLiteral("Load..."));
  stripLoad->setObjectName(QStringLiteral("MenuItem_HistoryLoad"));
  connect(stripLoad, &QAction::triggered, this, [this] {
    if (OnLoadRequest) OnLoadRequest();
  });
}

TImageHistory::~TImageHistory() = default;

void TImageHistory::BuildStrip() {
  ClearThumbnails();
  LoadHistory();
}

// Appends a label for each name read and removes none, so thumbnails_ must be empty on entry, as
// BuildStrip ensures. An unreadable file gives an empty strip without a dialog.
void TImageHistory::LoadHistory() {
  try {
    list_.Read(path_, FileExists, [this](const std::string& text) {
      if (OnNoFoundChange) OnNoFoundChange(text);
    });
  } catch (const EFileError&) {
    list_.Clear();
  }
  for (size_t i = 0; i < list_.Count(); ++i) RebuildThumbnails(i);
  LayoutThumbnails();
  // The newest name is last, so the strip scrolls to its lower end.
  scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->maximum());
}

void TImageHistory::SaveHistory() {
  if (path_.empty()) return;
  try {
    list_.Write(path_);
  } catch (const EFileError& e) {
    dialogs_.ShowError(e.what());
  }
}

// Changes the strip but not the file: the name is stored at the next SaveHistory. A name already
// listed keeps its place and only brings up a message; one that cannot be stored is passed over
// silently.
void TImageHistory::TryAddFileName(const std::string& name) {
  switch (list_.Add(name)) {
    case ImageHistoryList::AddResult::AlreadyPresent:
      dialogs_.ShowInformation("Already preselected!");
      return;
    case ImageHistoryList::AddResult::NotStorable:
      return;
    case ImageHistoryList::AddResult::Added:
      break;
  }
  // With the list full, Add removed the first name and the others moved up by one. The first label
  // has to go too, or every later click would load its neighbour's file.
  if (list_.DroppedOldest() && !thumbnails_.empty()) {
    delete thumbnails_.front();
    thumbnails_.erase(thumbnails_.begin());
  }
  RebuildThumbnails(list_.Count() - 1);
  LayoutThumbnails();
  scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->maximum());
}

void TImageHistory::ClearThumbnails() {
  for (QLabel* thumbnail : thumbnails_) delete thumbnail;
  thumbnails_.clear();
  list_.Clear();
  LayoutThumbnails();
}

// The save has to come first: ClearThumbnails empties list_, and BuildStrip then restores it from
// the file. Reading checks again which files exist, so vanished ones leave the strip here.
void TImageHistory::Refresh() {
  SaveHistory();
  ClearThumbnails();
  BuildStrip();
}

// Takes the name out of list_ and lets Refresh write the shorter list and rebuild all labels,
// which lines the indices up again. An index past the end does nothing.
void TImageHistory::Delete(size_t index) {
  if (index >= list_.Count()) return;
  const std::string name = list_.Names()[index];
  const std::string shortName = QFileInfo(FromBytes(name)).fileName().toStdString();
  if (!dialogs_.AskYesNo("Are you sure that you want to remove \"" + shortName + "\" from the list")) return;
  list_.Remove(index);
  Refresh();
}

// Makes the label for the name at index, which must be below list_.Count(). If LoadThumbnail
// leaves size invalid, the box is worked out from a 128 by 128 square, so the entry still takes up
// room and can be clicked.
void TImageHistory::RebuildThumbnails(size_t index) {
  const std::string& name = list_.Names()[index];
  QSize size;
  const QImage picture = LoadThumbnail(name, kThumbnailSide, size);
  auto* thumbnail = new QLabel(memo_);
  thumbnail->setAlignment(Qt::AlignCenter);
  thumbnail->setFixedSize(ThumbnailBox(size.isValid() ? size : QSize(kThumbnailSide, kThumbnailSide), kThumbnailSide));
  if (!picture.isNull()) thumbnail->setPixmap(QPixmap::fromImage(picture));
  thumbnail->setToolTip(QStringLiteral("Files : ") + FromBytes(name) + QStringLiteral("\r\nSizes : ") +
                        QString::number(size.width()) + QStringLiteral("x") + QString::number(size.height()));
  thumbnail->setCursor(Qt::PointingHandCursor);
  thumbnail->installEventFilter(this);
  // Qt keeps a child added to an already visible parent hidden until it is shown.
  thumbnail->show();
  // The position is capped at the end of the vector; when loading or adding, the index equals the
  // current size and the label is appended.
  thumbnails_.insert(thumbnails_.begin() + ptrdiff_t(std::min(index, thumbnails_.size())), thumbnail);
}

// Stacks the labels with a gap of 2 pixels: heights 128 and 96 give tops 0 and 130, and memo_
// becomes 229 high unless the viewport is higher. The object names are numbered again from 1, so
// they follow the positions after a removal.
void TImageHistory::LayoutThumbnails() {
  int top = 0;
  for (size_t i = 0; i < thumbnails_.size(); ++i) {
    QLabel* t = thumbnails_[i];
    t->setObjectName(QStringLiteral("Thumbnail_%1").arg(i + 1));
    t->move(1, top);
    top += t->height() + 2;
  }
  // Being at least as high as the viewport, memo_ also covers the space below the last thumbnail.
  memo_->setFixedSize(kThumbnailSide, std::max(top + 1, scroll_->viewport()->height()));
}

void TImageHistory::ShowThumbnailMenu(size_t index, QPoint at) {
  menuIndex_ = index;
  thumbnailMenu_->popup(at);
}

// Finds the watched label in thumbnails_ and uses its position as the index into list_. Returning
// true ends the event here, so a right click on a thumbnail does not go on to memo_ and open the
// strip's menu as well.
bool TImageHistory::eventFilter(QObject* watched, QEvent* event) {
  const auto it = std::find(thumbnails_.begin(), thumbnails_.end(), watched);
  if (it != thumbnails_.end()) {
    const size_t index = size_t(it - thumbnails_.begin());
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      if (OnLoadFile && index < list_.Count()) OnLoadFile(list_.Names()[index]);
      return true;
    }
    if (event->type() == QEvent::ContextMenu) {
      ShowThumbnailMenu(index, static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
  } else if ((watched == memo_ || watched == scroll_->viewport()) && event->type() == QEvent::ContextMenu) {
    stripMenu_->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
