/*
 * Connects Qt bars, library bars and line edits to a trio in both directions. Operator events call
 * the trio's Scroll, Hold and Enter, and the trio answers through SetEditText and SetBarPosition.
 * Those two raise showing_ while they change a widget, and the handlers ignore events during that
 * time, so a displayed value does not come back as a write. The binder is the trio's view from
 * construction to destruction, so the trio must outlive it.
 */
#include "windows/AdjustmentTrioBinder.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <algorithm>

#include "widgets/core/OWDSBar.h"

AdjustmentTrioBinder::AdjustmentTrioBinder(AdjustmentTrio& trio, std::vector<QScrollBar*> bars,
                                           std::vector<QLineEdit*> edits, QObject* parent)
    : AdjustmentTrioBinder(trio, std::move(bars), std::move(edits), {}, parent) {}

AdjustmentTrioBinder::AdjustmentTrioBinder(AdjustmentTrio& trio, std::vector<QScrollBar*> bars,
                                           std::vector<QLineEdit*> edits, std::vector<TOWDScrollBar*> libraryBars,
                                           QObject* parent)
    : QObject(parent), trio_(trio) {
  for (size_t i = 0; i < bars.size(); ++i) {
    QScrollBar* bar = bars[i];
    // Held by QPointer, so a bar destroyed early reads as null and the later indexes do not shift.
    bars_.emplace_back(bar);
    // The bar's own menu ("Scroll here") moves it without an action: nothing would be written.
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    // The slider position already holds the action's result; the value follows after.
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, i, bar](int action) {
      if (showing_ || action == QAbstractSlider::SliderNoAction) return;
      // During a drag the end of the scroll comes from sliderReleased. Any other action has no
      // release, so the other branch sends the end itself, which also clears the dragged mark its
      // first call set.
      if (action == QAbstractSlider::SliderMove && bar->isSliderDown()) {
        trio_.Scroll(i, bar->sliderPosition(), false);
      } else {
        trio_.Scroll(i, bar->sliderPosition(), false);
        trio_.Scroll(i, bar->sliderPosition(), true);
      }
    });
    connect(bar, &QAbstractSlider::sliderPressed, this, [this, i] {
      if (!showing_) trio_.Hold(i);
    });
    connect(bar, &QAbstractSlider::sliderReleased, this, [this, i, bar] {
      if (!showing_) trio_.Scroll(i, bar->sliderPosition(), true);
    });
  }
  for (size_t k = 0; k < libraryBars.size(); ++k) {
    TOWDScrollBar* bar = libraryBars[k];
    // Library bars are numbered after the Qt ones: with two Qt bars, the first library bar is the
    // trio's bar 2.
    const size_t i = bars.size() + k;
    libraryBars_.emplace_back(bar);
    bar->OnMouseDown = [this, i, bar](Persistent*, TMouseButton, TShiftState, int, int) {
      if (!showing_ && bar->Dragging()) trio_.Hold(i);
    };
    // The release clears the thumb's hold before its scPosition.
    bar->OnScroll = [this, i, bar](Persistent*, TScrollCode, int& position) {
      if (!showing_) trio_.Scroll(i, position, !bar->Dragging());
    };
  }
  for (size_t i = 0; i < edits.size(); ++i) {
    QLineEdit* edit = edits[i];
    edits_.emplace_back(edit);
    connect(edit, &QLineEdit::returnPressed, this, [this, i, edit] {
      if (!showing_) trio_.Enter(i, edit->text().toStdString());
    });
  }
  trio_.SetView(this);
  trio_.OnRefusal = [this](const std::string& message) { ShowRefusal(message); };
}

AdjustmentTrioBinder::~AdjustmentTrioBinder() {
  trio_.SetView(nullptr);
  trio_.OnRefusal = nullptr;
  // The box's parent is the edits' window, not this object, so it must be deleted here. If it was
  // already closed the pointer is null and the delete does nothing.
  delete refusalBox_.data();
}

void AdjustmentTrioBinder::SetEditText(size_t edit, const std::string& text) {
  if (edit >= edits_.size() || !edits_[edit]) return;
  QLineEdit& e = *edits_[edit];
  const QString shown = QString::fromStdString(text);
  // A register dump shows every trio again: an edit already as setText would leave it (the
  // text, the caret at its end, nothing selected, nothing to undo) is left alone.
  if (e.text() == shown && e.cursorPosition() == shown.size() && !e.hasSelectedText() && !e.isModified() &&
      !e.isUndoAvailable() && !e.isRedoAvailable())
    return;
  showing_ = true;
  e.setText(shown);
  showing_ = false;
}

void AdjustmentTrioBinder::SetBarPosition(size_t bar, int32_t position) {
  if (bar >= bars_.size()) {
    const size_t k = bar - bars_.size();
    if (k >= libraryBars_.size() || !libraryBars_[k]) return;
    TOWDScrollBar* library = libraryBars_[k];
    const int32_t scale = std::max(trio_.Spec().barScale, 1);
    // With scale 10, a bar at 57 stands for 5. The echo of 5 asks for 50, and since both divide to
    // 5 the bar keeps its finer position.
    if (library->Position() / scale == position / scale) return;
    showing_ = true;
    library->SetPosition(position);
    showing_ = false;
    return;
  }
  if (!bars_[bar]) return;
  showing_ = true;
  bars_[bar]->setValue(position);
  showing_ = false;
}

void AdjustmentTrioBinder::ShowRefusal(const std::string& message) {
  // One box per trio: a second refusal replaces the text of an open one.
  if (!refusalBox_) {
    QWidget* anchor = nullptr;
    // The first edit that still exists supplies the parent window; with none left the box has no
    // parent.
    for (const auto& edit : edits_)
      if (edit) {
        anchor = edit->window();
        break;
      }
    refusalBox_ = new QMessageBox(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), QString(),
                                  QMessageBox::Ok, anchor);
    refusalBox_->setObjectName("RefusalBox");
    // Closing deletes the box, which clears the QPointer, so the next refusal builds a new one.
    refusalBox_->setAttribute(Qt::WA_DeleteOnClose);
    refusalBox_->setWindowModality(Qt::NonModal);
  }
  refusalBox_->setText(QString::fromStdString(message));
  refusalBox_->show();
  refusalBox_->raise();
}
