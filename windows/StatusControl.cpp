/*
 * Draws the two status grids and keeps them in step with the stored values. Register setters store
 * into texts_ and queue one rebuild, while a changed name rebuilds at once. RefreshStatus copies
 * the menu captions into texts_, builds the cells and assigns them to grids_. Both views hold
 * pointers into grids_, so they see new contents without being handed anything and only need a
 * repaint. Painting, tooltips and readers go through Texts(), which first runs a rebuild that is
 * still pending.
 */
#include "windows/StatusControl.h"
#include "windows/SmallCombo.h"

#include "windows/Latin1Text.h"

#include <QAction>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/core/TextInk.h"

namespace {

// A row takes 16 pixels with its line: row 3 has its text in y 48..62 and its line at y 63.
constexpr int kRowHeight = 15;
constexpr int kLine = 1;
constexpr int kTextMargin = 2;

}  // namespace

// One grid of texts: a title row, horizontal lines only, no selection.
class StatusGridView : public QWidget {
 public:
  // The pointer goes to a grid inside the parent control; the cells may be reassigned there, but
  // the grid object itself must stay where it is.
  StatusGridView(TStatusTqCustomControl_2* parent, const StatusTexts::Grid* cells)
      : QWidget(parent), control_(parent), cells_(cells) {}

  void SetColor(TColor color) {
    color_ = color;
    update();
  }
  void SetFixedColor(TColor color) {
    fixedColor_ = color;
    update();
  }
  void SetColumnWidth(int width) {
    columnWidth_ = width;
    update();
  }
  int ColumnWidth() const { return columnWidth_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Values assigned since the last rebuild show.
    control_->Texts();
    QPainter p(this);
    p.fillRect(rect(), ToQColor(ColorToRGB(color_)));
    const int w = std::max(columnWidth_, 0);
    // Each face with the ink that reads on it: a palette face's own ink, black on a plain one.
    const TColor cellInk = TextInk(PaletteInk(color_), color_);
    const QColor ink = ToQColor(cellInk);
    const QColor fixedInk = ToQColor(TextInk(PaletteInk(fixedColor_), fixedColor_));
    // The row lines tell the rows apart on the cells' face, also where the palette's Mid does not.
    const QColor line =
        ToQColor(MixReaching(FromQColor(palette().color(QPalette::Mid)), cellInk, color_, kMarkContrast));
    for (size_t r = 0; r < cells_->size(); ++r) {
      const int top = int(r) * (kRowHeight + kLine);
      // The title face spans the columns only, each w + 1 pixels wide, while the row lines run
      // over the whole widget.
      if (r == 0) p.fillRect(0, 0, StatusTexts::kColumns * (w + kLine), kRowHeight, ToQColor(ColorToRGB(fixedColor_)));
      for (int c = 0; c < StatusTexts::kColumns; ++c) {
        p.setPen(r == 0 ? fixedInk : ink);
        p.drawText(Cell(int(r), c).adjusted(kTextMargin, 0, 0, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Shown(p.fontMetrics(), int(r), c));
      }
      p.fillRect(0, top + kRowHeight, width(), kLine, line);
    }
  }

  // A cut text shows whole in the cell's tooltip.
  bool event(QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    control_->Texts();
    const auto* help = static_cast<QHelpEvent*>(event);
    // The divisor is at least 1 because the width is clamped to 0 first. A position on a line
    // counts to the row above, y 63 giving row 3, and is then turned down by Cell(r, c).contains.
    const int r = help->pos().y() / (kRowHeight + kLine), c = help->pos().x() / (std::max(columnWidth_, 0) + kLine);
    // The bounds tests must come first, since Whole indexes the grid unchecked. A text counts as
    // cut when its drawn form differs from the full one.
    if (r < int(cells_->size()) && c < StatusTexts::kColumns && Cell(r, c).contains(help->pos()) &&
        Shown(fontMetrics(), r, c) != Whole(r, c)) {
      // Passing the cell's rectangle makes Qt hide the tip as soon as the mouse leaves that cell.
      QToolTip::showText(help->globalPos(), Whole(r, c), this, Cell(r, c));
    } else {
      QToolTip::hideText();
      // An ignored tooltip event is offered to the parent widget by Qt, even though true is
      // returned here.
      event->ignore();
    }
    return true;
  }

 private:
  QRect Cell(int row, int column) const {
    const int w = std::max(columnWidth_, 0);
    return {column * (w + kLine), row * (kRowHeight + kLine), w, kRowHeight};
  }
  QString Whole(int row, int column) const { return Latin1((*cells_)[size_t(row)][size_t(column)]); }
  // The text as drawn: one that does not fit its cell ends in an ellipsis.
  QString Shown(const QFontMetrics& metrics, int row, int column) const {
    // The margin taken off here is the one paintEvent shifts the text by; the two must change
    // together or texts would be clipped without an ellipsis.
    return metrics.elidedText(Whole(row, column), Qt::ElideRight, Cell(row, column).width() - kTextMargin);
  }

  const TStatusTqCustomControl_2* control_;
  const StatusTexts::Grid* cells_;
  // A grid's own colours, resolved at each paint.
  TColor color_ = clWindow;
  TColor fixedColor_ = clBtnFace;
  // Equals StatusColumnWidth(337), the control's default width: (337 - 4) / 3 = 111.
  int columnWidth_ = 111;
};

TStatusTqCustomControl_2::TStatusTqCustomControl_2(QWidget* parent)
    : QWidget(parent),
      grids_(StatusTexts::Labels()) {
  input_ = new StatusGridView(this, &grids_.input);
  output_ = new StatusGridView(this, &grids_.output);
  // The grids keep their own colours until the properties are assigned.
  PlaceGrids();
  // The texts take the separator as a single char, so a locale whose decimal point is longer or
  // not ASCII leaves the separator of texts_ as it was.
  const QString separator = QLocale().decimalPoint();
  if (separator.size() == 1 && separator.at(0).unicode() < 0x80) texts_.SetDecimalSeparator(char(separator.at(0).unicode()));
}

TStatusTqCustomControl_2::~TStatusTqCustomControl_2() = default;

QMenu* TStatusTqCustomControl_2::Menu(StatusMenu which) const { return menus_[size_t(which)]; }
// Assigning a menu queues no rebuild; its captions are read by the next one. The control does not
// own the menu.
void TStatusTqCustomControl_2::SetMenu(StatusMenu which, QMenu* menu) { menus_[size_t(which)] = menu; }

void TStatusTqCustomControl_2::SetPRGBI(uint32_t Value) {
  // The value is filed under the PCHAN stored last, so PCHAN has to be set before it.
  texts_.SetPRGBI(Value);
  RefreshLater();
}

void TStatusTqCustomControl_2::SetInputName(int Index, const std::string& Name) {
  // An equal name stops at the first test, and a name that could not be stored at the second;
  // neither causes a rebuild. The rebuild also takes in register values still waiting, and the
  // queued call then finds nothing to do.
  if (texts_.InputName(Index) != Name && texts_.SetInputName(Index, Name)) RefreshStatus();
}
void TStatusTqCustomControl_2::SetFrameName(int Index, const std::string& Name) {
  if (texts_.FrameName(Index) != Name && texts_.SetFrameName(Index, Name)) RefreshStatus();
}
void TStatusTqCustomControl_2::SetLogoName(int Index, const std::string& Name) {
  if (texts_.LogoName(Index) != Name && texts_.SetLogoName(Index, Name)) RefreshStatus();
}
void TStatusTqCustomControl_2::SetAudioName(int Index, const std::string& Name) {
  if (texts_.AudioName(Index) != Name && texts_.SetAudioName(Index, Name)) RefreshStatus();
}
void TStatusTqCustomControl_2::SetOutputName(int Index, const std::string& Name) {
  if (texts_.OutputName(Index) != Name && texts_.SetOutputName(Index, Name)) RefreshStatus();
}

void TStatusTqCustomControl_2::SetEnable_FRAME(bool Value) {
  texts_.SetEnable_FRAME(Value);
  RefreshLater();
}
void TStatusTqCustomControl_2::SetEnable_LOGO(bool Value) {
  texts_.SetEnable_LOGO(Value);
  RefreshLater();
}
void TStatusTqCustomControl_2::SetEnable_OUTPUTPreview(bool Value) {
  texts_.SetEnable_OUTPUTPreview(Value);
  RefreshLater();
}

void TStatusTqCustomControl_2::SetStatusColor(TColor Value) {
  // Colours are no part of the texts, so the views just repaint and no rebuild is needed.
  statusColor_ = Value;
  input_->SetColor(Value);
  output_->SetColor(Value);
}

void TStatusTqCustomControl_2::SetStatusFixedColor(TColor Value) {
  statusFixedColor_ = Value;
  input_->SetFixedColor(Value);
  output_->SetFixedColor(Value);
}

void TStatusTqCustomControl_2::SetStatusWidth(int Value) {
  statusWidth_ = Value;
  // A width of 337 gives columns of 111 pixels; both grids get the same.
  const int column = StatusColumnWidth(Value);
  input_->SetColumnWidth(column);
  output_->SetColumnWidth(column);
  // The grids keep their places until the position is set again.
  for (QWidget* grid : {static_cast<QWidget*>(input_), static_cast<QWidget*>(output_)})
    grid->resize(std::max(Value, 0), grid->height());
  updateGeometry();
  resize(sizeHint());
}

void TStatusTqCustomControl_2::SetCanvasStatusPosition(TStatusPosition Value) {
  position_ = Value;
  PlaceGrids();
}

void TStatusTqCustomControl_2::PlaceGrids() {
  const StatusPlacement place = PlaceStatusGrids(position_, statusWidth_);
  const int width = std::max(statusWidth_, 0);
  // A grid that the position leaves out gets height 0, which hides it without a separate visible
  // flag.
  input_->setGeometry(place.input.left, place.input.top, width, place.input.height);
  output_->setGeometry(place.output.left, place.output.top, width, place.output.height);
  // Sized to its grids.
  updateGeometry();
  resize(sizeHint());
}

QSize TStatusTqCustomControl_2::sizeHint() const {
  // QRect's right and bottom are the last pixels inside, hence the + 1. At width 337 side by side,
  // the output grid starts at 340 and ends at 676, giving 677. A grid of height 0 at the top has
  // bottom -1, so the other one decides the height.
  const QRect all = input_->geometry().united(output_->geometry());
  return {all.right() + 1, all.bottom() + 1};
}

QWidget* TStatusTqCustomControl_2::InputGrid() const { return input_; }
QWidget* TStatusTqCustomControl_2::OutputGrid() const { return output_; }
int TStatusTqCustomControl_2::ColumnWidth() const { return input_->ColumnWidth(); }

void TStatusTqCustomControl_2::RefreshLater() {
  if (refreshPending_) return;
  refreshPending_ = true;
  // Dropped with the control.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The flag is already clear if a name change or a reader rebuilt the texts in the
        // meantime.
        if (refreshPending_) RefreshStatus();
      },
      Qt::QueuedConnection);
}

const StatusTexts::Grids& TStatusTqCustomControl_2::Texts() const {
  if (refreshPending_) const_cast<TStatusTqCustomControl_2*>(this)->RefreshStatus();
  return grids_;
}

void TStatusTqCustomControl_2::RefreshStatus() {
  // Cleared first, so that a ShowWarning handler that calls Texts() does not start the rebuild
  // again, and a value it sets queues a new one.
  refreshPending_ = false;
  for (int i = 0; i < kStatusMenuCount; ++i) {
    // The enum's values serve as array indexes and must run from 0 without gaps.
    const auto which = StatusMenu(i);
    // A missing menu is not the same as an empty one: UnassignMenu makes Build report
    // menusMissing, while an empty menu passes an empty list.
    if (!menus_[size_t(i)]) {
      texts_.UnassignMenu(which);
      continue;
    }
    std::vector<std::string> captions;
    // Register values look captions up by position, so no action may be skipped here, separators
    // included.
    for (const QAction* action : menus_[size_t(i)]->actions())
      captions.push_back(Latin1(MenuItemCaption(*action)));
    texts_.SetMenu(which, std::move(captions));
  }
  grids_ = texts_.Build();
  input_->update();
  output_->update();
  if (!grids_.menusMissing) return;
  if (ShowWarning) {
    ShowWarning(StatusTexts::kMenusMissing);
    return;
  }
  // One box, shown again by each refresh while it lasts: a modal box here would run the
  // event loop inside a register push.
  if (!warning_) {
    warning_ = new QMessageBox(QMessageBox::Warning, window()->windowTitle(), QString::fromLatin1(StatusTexts::kMenusMissing),
                               QMessageBox::Ok, this);
    warning_->setModal(false);
  }
  warning_->show();
  warning_->raise();
}

TForm_Status::TForm_Status(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setWindowTitle(tr("Status"));
  StatusTqCustomControl1 = new TStatusTqCustomControl_2(this);
  StatusTqCustomControl1->setObjectName("StatusTqCustomControl1");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Keeps the window at the layout's size hint, so it follows the control when the width or
  // position changes.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(StatusTqCustomControl1);
}

void TForm_Status::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Centred on the first show only; later shows leave the window where it was moved to.
  if (centred_) return;
  centred_ = true;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // The frame's rectangle includes the title bar, and move() places the frame's corner, so the
    // whole window is centred.
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}
