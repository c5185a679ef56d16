/*
 * Draws and arranges the input, freeze, Switch and logo display keys and passes clicks on through
 * three callbacks. The constructor creates the keys, sizes the bus keys to their bold captions and
 * gives each numbered key its first face. After that ShowFace is the path for a key's checked
 * state, font, ink and glyph, with faces_ holding what was shown last, while ApplyLayout moves,
 * hides and recaptions keys for a model. Key translates a key number into its widget, so the
 * numbers in the header and the widget arrays have to stay in step.
 */
#include "mainwindow/InputPanel.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <algorithm>

#include "mainwindow/DeviceIdentity.h"
#include "widgets/core/Canvas.h"
#include "windows/DrawnPicture.h"
#include "windows/Latin1Text.h"

namespace {

constexpr int kInputTop = 4;
constexpr int kInputHeight = 84;
constexpr int kSideLeft = 562;   // the frame keys and Black
constexpr int kSideWidth = 80;
// With a step of 22 and a height of 20 there are 2 pixels between frame keys. Frame key 4 sits at
// 5 + 3 * 22 = 71, and one more step gives 93, which is kBlackTop, so Black continues the column.
constexpr int kFrameTop = 5;     // frame key k sits at kFrameTop + (k - 1) * kFrameStep
constexpr int kFrameStep = 22;
constexpr int kSmallHeight = 20;
constexpr int kBlackTop = 93;
constexpr int kLogoTop = 92;  // the logo display buttons, under the input keys
constexpr int kFreezeLeft = 650;
constexpr int kSwitchLeft = 760;
constexpr int kBusKeyWidth = 49;
constexpr int kBusKeyHeight = 40;

// The tally's colour values are the library's.
static_assert(kWindowTextColor == clWindowText);

// Qt breaks a button caption at a line feed alone, so the carriage return of a two-character line
// end is dropped.
QString Caption(const std::string& text) { return Latin1(text).remove(QLatin1Char('\r')); }

QIcon GlyphIcon(int glyph) {
  // ShowFace relies on this null icon: it compares the button's icon with kNoGlyph to see whether
  // an icon still has to be set or removed.
  if (glyph == kNoGlyph) return {};
  // Filled rather than outlined with a pen: fills keep their edges at any ratio.
  return DrawnPicture{QSize(16, 12), [glyph](QPainter& painter) {
                        painter.fillRect(QRect(0, 0, 16, 12), Qt::darkGray);
                        painter.fillRect(QRect(1, 1, 14, 10), glyph == kGlyphMarked ? Qt::red : Qt::lightGray);
                      }}
      .Icon();
}

}  // namespace

GlyphAboveCaptionButton::GlyphAboveCaptionButton(QWidget* parent) : InkKey(parent) {
  setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

void GlyphAboveCaptionButton::SetMargin(int margin) {
  if (margin == margin_) return;
  margin_ = margin;
  update();
}

void GlyphAboveCaptionButton::SetSpacing(int spacing) {
  if (spacing == spacing_) return;
  spacing_ = spacing;
  update();
}

void GlyphAboveCaptionButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  ApplyInk(option);
  // The style draws the face; the glyph and the caption are placed here.
  QStyleOptionToolButton face = option;
  // Text and icon are cleared in the copy only. The full option is still needed below for the
  // metrics, the palette and the caption, and leaving them in the copy would draw them twice.
  face.text.clear();
  face.icon = QIcon();
  p.drawComplexControl(QStyle::CC_ToolButton, face);

  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
  QRect inner = style()
                    ->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this)
                    .adjusted(frame, frame, -frame, -frame);
  // Glyph and caption move with a pressed or checked face by the shift the style uses, because the
  // style no longer places them itself.
  if (option.state & (QStyle::State_Sunken | QStyle::State_On))
    inner.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                    style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
  const bool enabled = option.state & QStyle::State_Enabled;
  const QPixmap glyph = option.icon.pixmap(option.iconSize, devicePixelRatio(), enabled ? QIcon::Normal : QIcon::Disabled,
                                           option.state & QStyle::State_On ? QIcon::On : QIcon::Off);
  const QSize glyphSize = glyph.isNull() ? QSize() : glyph.deviceIndependentSize().toSize();
  const int flags = Qt::AlignHCenter | Qt::AlignTop |
                    (style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this) ? Qt::TextShowMnemonic
                                                                                     : Qt::TextHideMnemonic);
  const QSize textSize = option.text.isEmpty() ? QSize() : fontMetrics().size(flags, option.text);
  // Without a glyph or a caption the spacing counts for nothing.
  const int spacing = glyphSize.isEmpty() || textSize.isEmpty() ? 0 : spacing_;
  // A margin of zero or more fixes the glyph's top. With a negative one, an inner height of 70, a
  // 12-pixel glyph, spacing 4 and a 14-pixel caption start the glyph (70 - 12 - 4 - 14) / 2 = 20
  // pixels down.
  const int glyphTop = margin_ >= 0 ? inner.top() + margin_
                                    : inner.top() + (inner.height() - glyphSize.height() - spacing - textSize.height()) / 2;
  if (!glyph.isNull())
    p.drawPixmap(inner.left() + (inner.width() - glyphSize.width() + 1) / 2, glyphTop, glyph);
  if (!textSize.isEmpty()) {
    // The rectangle is as tall as the whole face although it starts below the glyph; top alignment
    // puts the text directly under the glyph, and its height only leaves room for further lines.
    const QRect caption(inner.left(), glyphTop + glyphSize.height() + spacing, inner.width(), inner.height());
    p.drawItemText(caption, flags, option.palette, enabled, option.text, QPalette::ButtonText);
  }
}

InputPanel::InputPanel(QWidget* parent) : QWidget(parent) {
  // Keys made here are checkable, so Qt toggles them on a click before the callback runs; the
  // owner then calls ShowFace to give them the state it wants. The logo keys below are made
  // separately and stay uncheckable.
  auto make = [this](const QString& name, const QString& caption, bool input = false) {
    InkKey* key = input ? new GlyphAboveCaptionButton(this) : new InkKey(this);
    key->setObjectName(name);
    key->setText(caption);
    key->setCheckable(true);
    return key;
  };
  SpeedButton_input[0] = make(QStringLiteral("SpeedButton_input0"), tr("Black"));
  SpeedButton_input[0]->setGeometry(kSideLeft, kBlackTop, kSideWidth, kSmallHeight);
  const InputColumns columns = LayoutInputColumns(InputTally::kVideoInputs);
  for (int n = 1; n <= InputTally::kInputButtons; ++n) {
    const bool video = n <= InputTally::kVideoInputs;
    InkKey* key = make(QStringLiteral("SpeedButton_input%1").arg(n),
                       video ? tr("Input %1").arg(n) : tr("Frame %1").arg(n - InputTally::kVideoInputs), video);
    if (video) {
      key->setGeometry(columns.left[size_t(n - 1)], kInputTop, columns.width, kInputHeight);
    } else {
      key->setGeometry(kSideLeft, kFrameTop + (n - InputTally::kVideoInputs - 1) * kFrameStep, kSideWidth,
                       kSmallHeight);
    }
    SpeedButton_input[size_t(n)] = key;
  }
  for (int n = 1; n <= InputTally::kVideoInputs; ++n) {
    auto* logo = new InkKey(this);
    logo->setText(QStringLiteral("ON"));
    logo->setObjectName(QStringLiteral("BitBtn_Input_%1").arg(n));
    logo->setGeometry(columns.left[size_t(n - 1)], kLogoTop, columns.width, kSmallHeight);
    connect(logo, &QToolButton::clicked, this, [this, n] {
      // The callback is tested at click time, so the owner can assign it after construction and
      // clicks before that do nothing.
      if (OnLogoDisplayClicked) OnLogoDisplayClicked(n);
    });
    BitBtn_Input[size_t(n)] = logo;
  }
  BitBtn_Freeze_main = make(QStringLiteral("BitBtn_Freeze_main"), tr("FREEZE\nMain"));
  BitBtn_Freeze_preview = make(QStringLiteral("BitBtn_Freeze_preview"), tr("FREEZE\nPreview"));
  SpeedButton_pippop_main = make(QStringLiteral("SpeedButton_pippop_main"), tr("Switch\nMain"));
  SpeedButton_pippop_preview = make(QStringLiteral("SpeedButton_pippop_preview"), tr("Switch\nPreview"));
  // Wide enough for the captions in bold, as the tally may show them.
  busKeyWidth_ = kBusKeyWidth;
  // A throwaway button with the bold font measures each two-line caption, and the widest result
  // becomes the width for all four keys. It never falls below kBusKeyWidth.
  for (QToolButton* key : {BitBtn_Freeze_main, BitBtn_Freeze_preview, SpeedButton_pippop_main, SpeedButton_pippop_preview}) {
    QFont bold = key->font();
    bold.setBold(true);
    QToolButton probe;
    probe.setFont(bold);
    probe.setText(key->text());
    busKeyWidth_ = std::max(busKeyWidth_, probe.minimumSizeHint().width());
  }
  const int width = BusKeyWidth(kBusKeyWidth);
  BitBtn_Freeze_main->setGeometry(kFreezeLeft, 42, width, kBusKeyHeight);
  BitBtn_Freeze_preview->setGeometry(kFreezeLeft + width, 42, width, kBusKeyHeight);
  SpeedButton_pippop_main->setGeometry(SwitchLeft(), 42, width, kBusKeyHeight);
  SpeedButton_pippop_preview->setGeometry(SwitchLeft() + width, 42, width, kBusKeyHeight);

  for (int k = 0; k < kKeys; ++k) {
    // The input keys start with a glyph, so their first face is changed in faces_ before it is
    // shown.
    if (k >= 1 && k <= InputTally::kVideoInputs) faces_[size_t(k)].glyph = kGlyphNormal;
    ShowFace(k, faces_[size_t(k)]);
    // The Switch keys report through OnSwitchClicked instead, without a number, because the owner
    // looks at the checked state of both.
    if (k == kSwitchMain || k == kSwitchPreview) continue;
    connect(Key(k), &QToolButton::clicked, this, [this, k] {
      if (OnKeyClicked) OnKeyClicked(k);
    });
  }
  for (QToolButton* key : {SpeedButton_pippop_main, SpeedButton_pippop_preview})
    connect(key, &QToolButton::clicked, this, [this] {
      if (OnSwitchClicked) OnSwitchClicked();
    });
  resize(SwitchLeft() + 2 * width + 4, kBlackTop + kSmallHeight + 4);
  SetInputButtonLayout();
}

void InputPanel::SetInputButtonLayout() {
  for (int n = 1; n <= InputTally::kVideoInputs; ++n) {
    // The cast holds because the constructor makes keys 1 to kVideoInputs with input set, which
    // gives this class; the frame keys and Black are plain InkKey objects.
    auto* key = static_cast<GlyphAboveCaptionButton*>(SpeedButton_input[size_t(n)]);
    // With a 12-pixel glyph at margin 0 the caption begins 10 pixels below the face's inner top,
    // overlapping the glyph's row by 2.
    key->SetSpacing(-2);
    key->SetMargin(0);
  }
}

// Scales a design width by the measured key width, rounding down. If the captions need 60 pixels
// instead of 49, a design width of 98 becomes 98 * 60 / 49 = 120, and SwitchLeft moves from 760 to
// 782, which keeps the 12-pixel gap.
int InputPanel::BusKeyWidth(int designWidth) const { return designWidth * busKeyWidth_ / kBusKeyWidth; }

// The Switch keys keep their distance to the FREEZE keys.
int InputPanel::SwitchLeft() const { return kSwitchLeft + 2 * (BusKeyWidth(kBusKeyWidth) - kBusKeyWidth); }

InkKey* InputPanel::Key(int key) const {
  if (key == kFreezeMain) return BitBtn_Freeze_main;
  if (key == kFreezePreview) return BitBtn_Freeze_preview;
  if (key == kSwitchMain) return SpeedButton_pippop_main;
  if (key == kSwitchPreview) return SpeedButton_pippop_preview;
  if (key >= 0 && key <= InputTally::kInputButtons) return SpeedButton_input[size_t(key)];
  return nullptr;
}

const ButtonFace& InputPanel::Face(int key) const {
  // Static, so the reference returned for a number out of range stays valid after the call.
  static const ButtonFace blank{};
  return key >= 0 && key < kKeys ? faces_[size_t(key)] : blank;
}

void InputPanel::ShowFace(int key, const ButtonFace& face) {
  InkKey* button = Key(key);
  if (!button) return;
  const ButtonFace old = faces_[size_t(key)];
  faces_[size_t(key)] = face;
  button->setChecked(face.down);
  // Every register report shows the keys again: a font already set as wanted is left alone.
  QFont font = button->font();
  if (!button->testAttribute(Qt::WA_SetFont) || font.bold() != face.bold || font.italic() != face.italic) {
    font.setBold(face.bold);
    font.setItalic(face.italic);
    button->setFont(font);
  }
  button->SetInk(face.color);
  // The second test matters on the first call: the constructor passes the stored face itself, so
  // old and new glyph are equal and only the missing icon shows that one has to be set.
  if (old.glyph != face.glyph || button->icon().isNull() != (face.glyph == kNoGlyph))
    button->setIcon(GlyphIcon(face.glyph));
}

void InputPanel::ShowLogoDisplay(int input, const std::string& caption, uint32_t color) {
  if (input < 1 || input > InputTally::kVideoInputs) return;
  InkKey* button = BitBtn_Input[size_t(input)];
  const QString text = Latin1(caption);
  if (button->text() != text) button->setText(text);
  button->SetInk(color);
}

void InputPanel::ApplyLayout(const ModelLayout& layout) {
  for (int n = 1; n <= InputTally::kVideoInputs; ++n) {
    QToolButton* key = SpeedButton_input[size_t(n)];
    key->setVisible(layout.inputShown[size_t(n - 1)]);
    key->setGeometry(layout.columns.left[size_t(n - 1)], kInputTop, layout.columns.width, kInputHeight);
    QToolButton* logo = BitBtn_Input[size_t(n)];
    logo->setVisible(layout.inputLogoShown[size_t(n - 1)]);
    logo->setGeometry(layout.columns.left[size_t(n - 1)], kLogoTop, layout.columns.width, kSmallHeight);
  }
  for (int k = 0; k < 4; ++k)
    SpeedButton_input[size_t(InputTally::kVideoInputs + 1 + k)]->setVisible(layout.frameButtonShown[size_t(k)]);
  const BlackButtonPlace& black = layout.blackButton;
  // Read after the loop above has placed input key 1, whose height Black may take. A
  // topOfFrameButton of 1 puts Black at 5, the top of frame key 1; a value outside 1 to 4 leaves
  // it at 93.
  const int blackTop =
      black.topOfFrameButton >= 1 && black.topOfFrameButton <= 4
          ? SpeedButton_input[size_t(InputTally::kVideoInputs + black.topOfFrameButton)]->y()
          : kBlackTop;
  SpeedButton_input[0]->setGeometry(kSideLeft, blackTop, kSideWidth,
                                    black.heightOfInput1 ? SpeedButton_input[1]->height() : kSmallHeight);

  BitBtn_Freeze_main->setText(Caption(layout.freezeMainCaption));
  BitBtn_Freeze_main->setGeometry(kFreezeLeft, layout.freezeMainTop, BusKeyWidth(layout.freezeMainWidth), kBusKeyHeight);
  SpeedButton_pippop_main->setText(Caption(layout.switchMainCaption));
  SpeedButton_pippop_main->setGeometry(SwitchLeft(), layout.switchMainTop, BusKeyWidth(layout.switchMainWidth),
                                       kBusKeyHeight);
  BitBtn_Freeze_preview->setVisible(layout.previewShown);
  SpeedButton_pippop_preview->setVisible(layout.previewShown);
}
