/*
 * Offers completions for an edit from stored strings, both as a selected tail inside the text and
 * as a list window below it. CompleteText is the entry for text changes: it looks up a match,
 * opens or closes the window, and then writes the completion back. While the window is open, an
 * event filter on the edit's key widget steers it, so that the keyboard focus can stay in the
 * edit. CloseDropDown releases the window together with the filter and the pointers to the edit. A
 * flag marks text written here, so that the change it causes is not completed again.
 */
#include "widgets/editors/OWDEditCompletionList.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <algorithm>

#include "widgets/core/OWDLists.h"
#include "widgets/core/OWDText.h"

TOWDEditCompletionList::TOWDEditCompletionList(QObject* parent) : QObject(parent) {}

TOWDEditCompletionList::~TOWDEditCompletionList() { CloseDropDown(); }

// Looked up anew on each call, so a change of strings or listIndex takes effect at once.
TOWDStrings* TOWDEditCompletionList::Entries() const {
  if (!strings || listIndex < 0 || listIndex >= strings->Count()) return nullptr;
  auto* item = dynamic_cast<TOWDStringListItem*>(strings->Items(listIndex));
  return item ? &item->Items() : nullptr;
}

QString TOWDEditCompletionList::FindMatch(const QString& text) const {
  TOWDStrings* entries = Entries();
  // Empty text would be a prefix of every entry, so it is returned unchanged.
  if (!(completionOptions & coCompleteInPlace) || !entries || text.isEmpty()) return text;
  const QString key = Normal(text);
  for (const std::string& line : entries->Lines()) {
    const QString entry = OWDToQString(line);
    if (Normal(entry).startsWith(key)) return entry;
  }
  return text;
}

void TOWDEditCompletionList::CompleteText(ICompletionEdit& edit, const QString& text) {
  // The text set here is not a change of the operator's.
  if (!active || settingText_) return;
  // Completes only at the end of the text and after an insertion; after a deletion it would put
  // back what was just removed.
  const bool inPlace = edit.LastChangeInserted() && edit.CaretPosition() == text.size();
  const QString completion = inPlace ? FindMatch(text) : text;
  // The list comes before the text is completed, because ShowDropDown compares a single match with
  // edit.Text(): once completed, the two would be equal and the list would close.
  if (completionOptions & coShowDropDown) {
    if (dropDown != 0)
      ShowDropDown(edit, text);
    else
      CloseDropDown();
  }
  if (inPlace && Normal(completion) != Normal(text)) {
    settingText_ = true;
    // With "be" typed and the entry "Berlin", the text becomes "Berlin" with 4 characters selected
    // from 2, so the next typed character replaces the proposed tail.
    edit.SetTextAndSelection(completion, int(text.size()), int(completion.size() - text.size()));
    settingText_ = false;
  }
}

QStringList TOWDEditCompletionList::WorkingList(const QString& text) const {
  QStringList work;
  TOWDStrings* entries = Entries();
  if (!listOption || !entries || text.isEmpty()) return work;
  const QString key = Normal(text);
  for (const std::string& line : entries->Lines()) {
    const QString entry = OWDToQString(line);
    if (Normal(entry).startsWith(key)) work.push_back(entry);
  }
  // Stable, so entries that differ only in case keep their stored order when case is ignored.
  std::stable_sort(work.begin(), work.end(), [this](const QString& a, const QString& b) { return Normal(a) < Normal(b); });
  return work;
}

void TOWDEditCompletionList::ShowDropDown(ICompletionEdit& edit, const QString& text) {
  const QStringList work = WorkingList(text);
  // A single match that the edit already holds offers nothing to choose.
  if (work.isEmpty() || (work.size() == 1 && Normal(work.front()) == Normal(edit.Text()))) {
    CloseDropDown();
    return;
  }
  // The window is reused while the same edit goes on typing; for another edit the old window goes
  // first, taking its filter and connection with it.
  if (!list_ || edit_ != &edit) {
    CloseDropDown();
    list_ = std::make_unique<QListWidget>();
    // The window must not take the focus, because FocusOut on the key widget closes it.
    list_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus);
    list_->setAttribute(Qt::WA_ShowWithoutActivating);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setFrameStyle(QFrame::Box | QFrame::Plain);
    list_->setLineWidth(1);
    list_->setObjectName("CompletionList");
    connect(list_.get(), &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
      const QString entry = item->text();
      // Queued, since TakeEntry destroys the list, which must not happen while it is still
      // emitting itemClicked. The text is captured because the item dies with the list.
      QMetaObject::invokeMethod(this, [this, entry] { TakeEntry(entry); }, Qt::QueuedConnection);
    });
    edit_ = &edit;
    editWidget_ = edit.KeyWidget();
    if (editWidget_) {
      editWidget_->installEventFilter(this);
      editGone_ = connect(editWidget_, &QObject::destroyed, this, [this] {
        // The QPointer is already null when destroyed is emitted, so CloseDropDown does not touch
        // the dying widget.
        edit_ = nullptr;
        CloseDropDown();
      });
    }
  }
  list_->setFont(edit.EditFont());
  list_->clear();
  list_->addItems(work);
  const QRect r = edit.ScreenRect();
  // A maxRows below 1 still shows one row. With 7 matches, maxRows 5 and a text height of 14, the
  // window is 5 * 14 + 5 = 75 high.
  const int rows = std::min<int>(int(work.size()), std::max(maxRows, 1));
  const int textHeight = QFontMetrics(list_->font()).boundingRect(work.front()).height();
  list_->setGeometry(r.left(), r.top() + r.height(), r.width(), rows * textHeight + 5);
  list_->show();
}

void TOWDEditCompletionList::CloseDropDown() {
  if (!list_) return;
  disconnect(editGone_);
  if (editWidget_) editWidget_->removeEventFilter(this);
  editWidget_ = nullptr;
  edit_ = nullptr;
  list_.reset();
}

void TOWDEditCompletionList::TakeEntry(const QString& entry) {
  // A queued click can arrive after the list was closed.
  if (!list_ || !edit_) return;
  settingText_ = true;
  edit_->SetTextAndSelection(entry, int(entry.size()), 0);
  settingText_ = false;
  CloseDropDown();
}

bool TOWDEditCompletionList::eventFilter(QObject* watched, QEvent* event) {
  if (watched != editWidget_ || !list_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(event);
      const int rows = list_->count();
      switch (k->key()) {
        case Qt::Key_Down:
          // With no current row (-1), Down selects row 0; at the last row it stays.
          list_->setCurrentRow(std::min(list_->currentRow() + 1, rows - 1));
          return true;
        case Qt::Key_Up:
          list_->setCurrentRow(std::max(list_->currentRow() - 1, 0));
          return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
          // Without a current row, Return is left to the edit.
          if (QListWidgetItem* item = list_->currentItem()) {
            TakeEntry(item->text());
            return true;
          }
          break;
        case Qt::Key_Escape:
          CloseDropDown();
          return true;
        default:
          break;
      }
      break;
    }
    case QEvent::FocusOut:
    case QEvent::Hide:
      CloseDropDown();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void TOWDEditCompletionList::AddEntry(ICompletionEdit&, const QString& text) {
  if (!active) return;
  TOWDStrings* entries = Entries();
  if (entries) {
    // A text already stored, compared in Normal form, ends here without OnAdd being asked.
    const QString key = Normal(text);
    for (const std::string& line : entries->Lines())
      if (Normal(OWDToQString(line)) == key) return;
  }
  bool handled = false, accept = true, third = false;
  if (OnAdd) OnAdd(this, handled, accept, third);
  if (accept && !handled && entries) entries->Add(OWDFromQString(text));
}
