/*
 * Joins the widgets of a sliding page control to rules_, which works out where buttons and pages
 * go, and hosts the control in a settings window. Clicks, swipes and geometry events go into the
 * rules, and the resulting positions and button states are put on the widgets by Apply. Sheets,
 * buttons, page windows and rules share one index, the tab order at the time SetPageControl ran.
 * AdoptPages sets up rules and sheets first, then hands over the page control, then picks the
 * first page.
 */
#include "windows/GestionSlide.h"

#include <QFrame>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <stdexcept>

#include "common/QtLinkTimer.h"
#include "windows/DrawnPicture.h"

namespace {

std::unique_ptr<ILinkTimer> MakeTimer(const LinkTimerFactory& timers) {
  return timers ? timers() : std::make_unique<QtLinkTimer>();
}

// Qt's styles put the icon only above or beside the text, so top and bottom share one style, and
// left and right the other.
Qt::ToolButtonStyle StyleOf(TButtonLayout layout) {
  return layout == TButtonLayout::blGlyphTop || layout == TButtonLayout::blGlyphBottom ? Qt::ToolButtonTextUnderIcon
                                                                                       : Qt::ToolButtonTextBesideIcon;
}

}  // namespace

TGestionSlide::TGestionSlide(QWidget* owner, LinkTimerFactory timers)
    : QWidget(owner), rules_(MakeTimer(timers)) {
  setObjectName(QStringLiteral("GestionSlide1"));
  setAutoFillBackground(true);
  glide_.setInterval(kSlideIntervalMs);
  // Relayout starts this timer when LayoutStrip reports more to do; each tick lays out one more
  // step until it returns false.
  connect(&glide_, &QTimer::timeout, this, [this] {
    if (!rules_.LayoutStrip()) glide_.stop();
  });
  rules_.OnMoved = [this](int incoming, int outgoing) { Apply(incoming, outgoing); };
  rules_.OnBuildPages = [this] { return BuildPages(); };
  rules_.OnChange = [this] {
    if (OnChange) OnChange(*this);
  };
  rules_.OnFinishSlide = [this] {
    if (OnFinishSlide) OnFinishSlide(*this);
  };
}

// The old page control is let go before the new one is taken: filter off, window flags and place
// restored, buttons deleted. Passing null stops there and leaves an empty strip.
void TGestionSlide::SetPageControl(QTabWidget* pages) {
  if (filteredPages_) filteredPages_->removeEventFilter(this);
  filteredPages_ = nullptr;
  if (pageControl_) Release(*pageControl_);
  for (QToolButton* button : buttons_) delete button;
  buttons_.clear();
  sheets_.clear();
  pageControl_ = pages;
  if (!pages) {
    rules_.ClearSheets();
    return;
  }
  // The filter goes on only after this, so the resizes caused by stowing do not reach eventFilter.
  Stow(*pages);
  std::vector<bool> visible;
  for (int i = 0; i < pages->count(); ++i) {
    QWidget* sheet = pages->widget(i);
    sheets_.push_back(sheet);
    visible.push_back(pages->isTabVisible(i));
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("SpeedButtonOf_") + sheet->objectName());
    button->setText(pages->tabText(i));
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setProperty("tag", i);
    button->setProperty("groupIndex", 1);
    button->setIcon(pages->tabIcon(i));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(StyleOf(layouts_));
    button->setVisible(visible.back());
    button->installEventFilter(this);
    // A click has already toggled the checkable button by itself, so Apply sets the checked state
    // back to what the rules say. The two -1 arguments leave the stacking of the pages alone.
    connect(button, &QToolButton::clicked, this, [this, i] {
      rules_.ButtonClick(i);
      Apply(-1, -1);
    });
    buttons_.push_back(button);
  }
  rules_.SetSheets(visible);
  // A resize of the page control lays the strip out again.
  pages->installEventFilter(this);
  filteredPages_ = pages;
  Relayout();
}

// Qt tells a hidden widget nothing of its resizes. The page control is kept out of sight as a
// window that is never put on screen, so that its resizes still reach the strip.
void TGestionSlide::Stow(QTabWidget& pages) {
  // Flags and position are saved first because becoming a window replaces both.
  stowedFlags_ = pages.windowFlags();
  stowedPos_ = pages.pos();
  pages.setAttribute(Qt::WA_DontShowOnScreen);
  // Changing the window flags hides the widget, hence the show() that follows. The attribute has
  // to be set before that show, or the window would appear on screen.
  pages.setWindowFlags(Qt::Tool);
  pages.show();
}

// The page control goes back to its place on its parent, visible again.
void TGestionSlide::Release(QTabWidget& pages) {
  // Turning it back into a child comes before the move, since the saved position is relative to
  // the parent.
  pages.setWindowFlags(stowedFlags_);
  pages.setAttribute(Qt::WA_DontShowOnScreen, false);
  pages.move(stowedPos_);
  pages.show();
}

// Does nothing without a page control. A std::exception thrown by the rules ends here as a message
// and does not reach the caller.
void TGestionSlide::SetItemIndex(int n) {
  if (!pageControl_) return;
  try {
    rules_.SetItemIndex(n);
  } catch (const std::exception& e) {
    const QString text = QString::fromLatin1(e.what());
    if (ShowError)
      ShowError(text);
    else
      QMessageBox::critical(this, window()->windowTitle(), text);
  }
}

void TGestionSlide::SetLayouts(TButtonLayout layout) {
  layouts_ = layout;
  for (QToolButton* button : buttons_) button->setToolButtonStyle(StyleOf(layout));
}

void TGestionSlide::SetColor(TColor color) {
  color_ = color;
  for (const QPointer<QFrame>& page : pageWindows_)
    if (page) Dress(*page);
}

void TGestionSlide::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  for (const QPointer<QFrame>& page : pageWindows_)
    if (page) Dress(*page);
}

// Sets colour and border together, whichever of the two changed, so new and existing pages go
// through the same path.
void TGestionSlide::Dress(QFrame& page) const {
  // The button face is the platform's own: the page keeps the palette it inherits.
  if (color_ == clBtnFace) {
    page.setPalette(QPalette());
  } else {
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, ToQColor(color_));
    page.setPalette(palette);
  }
  // Every style other than bsNone gets the same raised panel.
  if (borderStyle_ == TFormBorderStyle::bsNone)
    page.setFrameStyle(QFrame::NoFrame);
  else
    page.setFrameStyle(QFrame::Panel | QFrame::Raised);
}

int TGestionSlide::SheetIndex(const QWidget* sheet) const {
  for (size_t i = 0; i < sheets_.size(); ++i)
    if (sheets_[i] == sheet) return int(i);
  return -1;
}

void TGestionSlide::SetTabVisible(QWidget* sheet, bool visible) {
  const int i = SheetIndex(sheet);
  if (i < 0) return;
  // Once BuildPages has moved a sheet to its page window the tab widget no longer holds it and
  // indexOf gives -1; from then on only the rules are told.
  if (pageControl_ && pageControl_->indexOf(sheet) >= 0) pageControl_->setTabVisible(pageControl_->indexOf(sheet), visible);
  rules_.SetTabVisible(i, visible);
  Relayout();
}

// Called by the rules through OnBuildPages; the result holds one width and height per sheet, in
// index order. A sheet that has been destroyed still gets an empty page and the size (-1, -1), so
// later indices do not shift.
std::vector<std::pair<int, int>> TGestionSlide::BuildPages() {
  std::vector<std::pair<int, int>> sizes;
  pageWindows_.clear();
  for (const QPointer<QWidget>& sheet : sheets_) {
    // The page is a sibling of this control, not its child, so it can slide beside the strip
    // without being clipped by it.
    auto* page = new QFrame(parentWidget());
    page->setObjectName(QStringLiteral("PageOf_") + (sheet ? sheet->objectName() : QString()));
    page->setAutoFillBackground(true);
    Dress(*page);
    // Without tracking, the page would send move events only while a button is held.
    page->setMouseTracking(true);
    page->installEventFilter(this);
    const QSize size = sheet ? sheet->size() : QSize();
    if (sheet) {
      // The sheet with its controls moves onto the page window; they keep their names.
      page->setWindowTitle(pageControl_ ? pageControl_->tabText(pageControl_->indexOf(sheet)) : QString());
      // The title must be read before this line: reparenting takes the sheet out of the tab widget
      // and moves the later tabs down by one. That is also why the title is looked up with indexOf
      // and not by a loop count. Reparenting hides the sheet, so it is shown again below.
      sheet->setParent(page);
      sheet->move(0, 0);
      sheet->show();
      // Presses on the bare sheet arrive here first, not at the page, so both are watched for
      // swipes.
      sheet->installEventFilter(this);
    }
    page->show();
    pageWindows_.push_back(page);
    sizes.emplace_back(size.width(), size.height());
  }
  return sizes;
}

// Copies the rules' current geometry and button states to the widgets. The arguments are page
// indices, with -1 for none; when both are -1 the stacking order stays as it is.
void TGestionSlide::Apply(int incoming, int outgoing) {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    QToolButton* button = buttons_[i];
    const int index = int(i);
    button->setGeometry(rules_.ButtonRect(index).left, rules_.ButtonRect(index).top, rules_.ButtonRect(index).width,
                        rules_.ButtonRect(index).height);
    button->setVisible(rules_.ButtonVisible(index));
    button->setChecked(rules_.ButtonDown(index));
    QFont font = button->font();
    // The font is set only when its weight changes, which spares the button a needless update on
    // each call.
    if (font.bold() != rules_.ButtonBold(index)) {
      font.setBold(rules_.ButtonBold(index));
      button->setFont(font);
    }
  }
  for (size_t i = 0; i < pageWindows_.size(); ++i) {
    if (!pageWindows_[i]) continue;
    const SlideRect& r = rules_.Page(int(i));
    pageWindows_[i]->setGeometry(r.left, r.top, r.width, r.height);
  }
  auto stack = [this](int page) {
    if (page < 0 || size_t(page) >= pageWindows_.size() || !pageWindows_[size_t(page)]) return;
    if (rules_.Layer() == TLayer::_BringToFront)
      pageWindows_[size_t(page)]->raise();
    else
      pageWindows_[size_t(page)]->lower();
  };
  // The outgoing page is stacked last. With _BringToFront it therefore ends above the incoming
  // one, otherwise below it. The strip is raised at the end so that no page covers it.
  if (incoming >= 0 || outgoing >= 0) {
    stack(incoming);
    stack(outgoing);
    raise();
  }
}

// Feeds the rules the control's rectangle in its parent's coordinates and the parent's width, then
// starts the glide if the strip is not yet at rest.
void TGestionSlide::Relayout() {
  rules_.SetControlRect({x(), y(), width(), height()});
  if (parentWidget()) rules_.SetOwnerWidth(parentWidget()->width());
  if (rules_.LayoutStrip()) glide_.start();
}

void TGestionSlide::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

void TGestionSlide::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  Relayout();
}

void TGestionSlide::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Relayout();
}

// Serves three kinds of watched object: the page control for resizes, the buttons for OnMouseDown,
// and pages and sheets for swipes. Mouse events are only observed; returning false lets them go on
// to their widget.
bool TGestionSlide::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  // Compared as an object only: the page control may be on its way out.
  if (watched == filteredPages_) {
    if (type == QEvent::Resize && !pageControl_.isNull()) {
      // The tabs the page control still holds say which buttons show.
      for (size_t i = 0; i < sheets_.size(); ++i) {
        // Sheets already moved to a page window give -1 and keep the visibility the rules hold for
        // them.
        const int tab = sheets_[i] ? pageControl_->indexOf(sheets_[i]) : -1;
        if (tab >= 0) rules_.SetTabVisible(int(i), pageControl_->isTabVisible(tab));
      }
      Relayout();
    }
    return QWidget::eventFilter(watched, event);
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return QWidget::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (watched != buttons_[i]) continue;
    if (type == QEvent::MouseButtonPress && OnMouseDown)
      OnMouseDown(*this, mouse->button(), int(i), mouse->modifiers(), int(mouse->position().x()),
                  int(mouse->position().y()));
    return false;
  }
  // Scene coordinates are relative to the top-level window, which is the owner itself in
  // TForm_Settings. Coordinates relative to the page would shift as the page moves under the
  // mouse.
  if (!rules_.PagesBuilt() || !rules_.ISlide()) return false;
  // Page windows and sheets: the swipe is measured in the owner's coordinates.
  if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
    rules_.SwipePress();
  else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
    rules_.SwipeRelease();
  else if (type == QEvent::MouseMove && parentWidget())
    rules_.SwipeMove(int(mouse->scenePosition().x()), mouse->buttons().testFlag(Qt::LeftButton));
  return false;
}

TForm_Settings::TForm_Settings(QWidget* parent, LinkTimerFactory timers) : QWidget(parent, Qt::Tool) {
  setWindowTitle(tr("Settings"));
  setObjectName(QStringLiteral("TForm_Settings"));
  // The design's 894 x 397 counts the tool window's frame and title bar.
  setFixedSize(kWidth, kHeight);
  // The form is the control's owner, so the page windows become children of the form.
  GestionSlide1 = new TGestionSlide(this, std::move(timers));
  GestionSlide1->Rules().SetLayer(TLayer::_SendToBack);
  GestionSlide1->SetLayouts(TButtonLayout::blGlyphLeft);
  GestionSlide1->OnChange = [this](TGestionSlide&) {
    if (OnChange) OnChange(*this);
  };
}

// The order matters: SetPageControl copies the tab icons to the buttons and lays out with the
// rules as set, and BuildPages reads the sheet sizes. SetItemIndex is ignored until a page control
// is there.
void TForm_Settings::AdoptPages(QTabWidget* pages, QWidget* centreOn) {
  centreOn_ = centreOn;
  TGestionSlide& slide = *GestionSlide1;
  slide.setGeometry(0, 0, kSlideWidth, kHeight);
  GestionSlideRules& rules = slide.Rules();
  rules.SetSlideTop(0);
  rules.SetSlideLeft(kSlideWidth);
  rules.SetSpeed(4);
  rules.SetWithClose(false);
  rules.SetSpace(1);
  slide.SetLayouts(TButtonLayout::blGlyphTop);
  rules.SetISlide(true);
  // Every page comes to rest inside the window, right of the strip.
  const QSize pageSize(kPageWidth, kPageHeight);
  for (int i = 0; i < pages->count(); ++i) {
    QWidget* sheet = pages->widget(i);
    pages->setTabIcon(i, SettingsPageGlyph(sheet->objectName()));
    sheet->setFixedSize(pageSize);
  }
  // Done before SetPageControl, so the flags and position that Stow saves are those of a child of
  // this form.
  pages->setParent(this);
  slide.SetPageControl(pages);
  slide.SetItemIndex(0);
}

void TForm_Settings::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first show places the window; later ones leave it where the user moved it.
  if (placed_) return;
  placed_ = true;
  // Without a live centreOn_ the screen's free area is used. An area centred at (960, 540) puts
  // the 1016 by 524 window at (452, 278).
  QRect area = centreOn_ ? centreOn_->frameGeometry() : QRect();
  if (!area.isValid() && screen()) area = screen()->availableGeometry();
  if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
}

namespace {

// Draws on a 32 by 32 area; kind is the sheet's position in the name list of SettingsPageGlyph.
void DrawSettingsPageGlyph(QPainter& p, int kind) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 60), 1.5));
  switch (kind) {
    case 0:  // four inputs
      // Fills a two by two grid. For i = 3 the square sits at (17, 17) and the hue is 360 % 360 =
      // 0.
      for (int i = 0; i < 4; ++i) {
        p.setBrush(QColor::fromHsv((i * 60 + 180) % 360, 160, 230));
        p.drawRect(3 + (i % 2) * 14, 3 + (i / 2) * 14, 11, 11);
      }
      break;
    case 1:  // a monitor
      p.setBrush(QColor(90, 150, 220));
      p.drawRoundedRect(3, 4, 26, 18, 2, 2);
      p.drawLine(16, 22, 16, 27);
      p.drawLine(9, 28, 23, 28);
      break;
    case 2: {  // sun over hills
      p.setBrush(QColor(170, 210, 250));
      p.drawRect(2, 4, 28, 24);
      p.setBrush(QColor(250, 200, 40));
      p.drawEllipse(QPointF(22, 11), 4, 4);
      QPainterPath hills;
      hills.moveTo(2, 28);
      hills.lineTo(11, 15);
      hills.lineTo(18, 22);
      hills.lineTo(23, 18);
      hills.lineTo(30, 28);
      hills.closeSubpath();
      p.setBrush(QColor(70, 150, 70));
      p.drawPath(hills);
      break;
    }
    case 3:  // a frame with a mark in its corner
      p.setBrush(QColor(230, 230, 230));
      p.drawRect(3, 5, 26, 22);
      p.setBrush(QColor(210, 60, 60));
      p.drawEllipse(QPointF(24, 10), 3.5, 3.5);
      break;
    case 4: {  // a loudspeaker
      QPainterPath speaker;
      speaker.moveTo(4, 12);
      speaker.lineTo(10, 12);
      speaker.lineTo(17, 5);
      speaker.lineTo(17, 27);
      speaker.lineTo(10, 20);
      speaker.lineTo(4, 20);
      speaker.closeSubpath();
      p.setBrush(QColor(120, 120, 140));
      p.drawPath(speaker);
      p.setBrush(Qt::NoBrush);
      // Qt counts arc angles in sixteenths of a degree: both waves start at -60 degrees and span
      // 120, so they bulge to the right.
      p.drawArc(QRectF(14, 9, 10, 14), -60 * 16, 120 * 16);
      p.drawArc(QRectF(13, 4, 16, 24), -60 * 16, 120 * 16);
      break;
    }
    default:  // one picture passing into another
      p.setBrush(QColor(90, 150, 220));
      p.drawRect(3, 6, 17, 17);
      // Alpha 200 lets the first picture show through where the two overlap.
      p.setBrush(QColor(250, 170, 60, 200));
      p.drawRect(12, 10, 17, 17);
      break;
  }
}

}  // namespace

QIcon SettingsPageGlyph(const QString& sheetName) {
  // The order here must match the cases of DrawSettingsPageGlyph; the last name, index 5, takes
  // the default branch.
  static const QStringList names = {QStringLiteral("TabSheet_Setting"),    QStringLiteral("TabSheet_Output"),
                                    QStringLiteral("TabSheet_Image"),      QStringLiteral("TabSheet_LogoFrame"),
                                    QStringLiteral("TabSheet_Audio"),      QStringLiteral("TabSheet_transition")};
  const int kind = int(names.indexOf(sheetName));
  if (kind < 0) return {};
  return DrawnPicture{QSize(32, 32), [kind](QPainter& p) { DrawSettingsPageGlyph(p, kind); }}.Icon();
}
