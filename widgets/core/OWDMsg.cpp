/*
 * Builds and runs a modal message box, together with the text formatter and size arithmetic it
 * relies on. Execute hands over to ExecuteBox, which settles caption, buttons and text, creates a
 * new form with its controls, measures them, has OWDMessageBoxGeometry turn the measures into
 * positions, and shows the form. The order matters: the label needs its font, text, picture and
 * offsets before it is measured, and the check box needs its size before the geometry is computed.
 * The component holds the settings between calls, and the check box writes ShowAgain back to it.
 */
#include "widgets/core/OWDMsg.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "widgets/core/OWDBackPanel.h"
#include "widgets/core/OWDButton.h"
#include "widgets/core/OWDCheckBox.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDError.h"
#include "widgets/core/OWDForm.h"
#include "widgets/core/OWDFormStyler.h"
#include "widgets/core/OWDGlyphLabel.h"
#include "widgets/core/OWDLists.h"
#include "widgets/core/OWDProcs.h"
#include "widgets/core/OWDSimplePanel.h"

// ---- Format ----

namespace {

[[noreturn]] void InvalidFormat(const QString& format) {
  throw EOWDError("Format '" + format.toStdString() + "' invalid or incompatible with argument");
}

// The C library's exponent has at least two digits; the framework's always three.
QString ThreeDigitExponent(QString s) {
  // For "1.5E+05" the sign is "+" and the digits "05" become "005", giving "1.5E+005". Text
  // without an E, such as a %G result in plain notation, passes through unchanged.
  const int e = s.indexOf('E');
  if (e < 0 || e + 1 >= s.size()) return s;
  const QString sign = s.mid(e + 1, 1);
  QString digits = s.mid(e + 2);
  while (digits.size() < 3) digits.prepend('0');
  return s.left(e + 1) + sign + digits;
}

QString Fixed(double v, int precision) {
  // Large enough for any finite double: a sign, up to 309 whole digits, the point, 18 decimals and
  // the terminator come to 330 characters.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", std::clamp(precision, 0, 18), v);
  return QString::fromLatin1(buf);
}

// Works on the finished text, so rounding is already done. The sign and the decimals are set aside
// and commas go in from the right: "-1234567.89" has the whole part "1234567", which gets commas
// at 4 and then at 1, giving "-1,234,567.89". Three digits or fewer get none.
QString WithThousands(const QString& fixed) {
  const int dot = fixed.indexOf('.');
  const int start = fixed.startsWith('-') ? 1 : 0;
  QString whole = fixed.mid(start, (dot < 0 ? fixed.size() : dot) - start);
  for (int i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, ',');
  return fixed.left(start) + whole + (dot < 0 ? QString() : fixed.mid(dot));
}

QString FormatFloat(QChar type, double v, int precision) {
  char buf[400];
  switch (type.unicode()) {
    case 'e':
      // Here the precision counts significant digits while C's %E counts decimals, hence the minus
      // 1: the default of 15 prints one digit before the point and 14 after it.
      std::snprintf(buf, sizeof buf, "%.*E", std::clamp(precision < 0 ? 15 : precision, 1, 18) - 1, v);
      return ThreeDigitExponent(QString::fromLatin1(buf));
    case 'f': return Fixed(v, precision < 0 ? 2 : precision);
    case 'n': return WithThousands(Fixed(v, precision < 0 ? 2 : precision));
    case 'm': return WithThousands(Fixed(v, precision < 0 ? 2 : precision));
    default: {  // 'g'
      std::snprintf(buf, sizeof buf, "%.*G", std::clamp(precision < 0 ? 15 : precision, 1, 18), v);
      return ThreeDigitExponent(QString::fromLatin1(buf));
    }
  }
}

}  // namespace

// Copies plain text and expands one directive per pass. The counter next names the argument to
// use; it moves on after each use, also for a *, and an explicit index resets it, so "%1:s %s"
// takes arguments 1 and 2. Arguments left over are ignored.
QString OWDFormat(const QString& format, const std::vector<TOWDFormatArg>& args) {
  QString out;
  size_t next = 0;
  const int n = int(format.size());
  auto argAt = [&](size_t index) -> const TOWDFormatArg& {
    if (index >= args.size()) throw EOWDError("No argument for format '" + format.toStdString() + "'");
    return args[index];
  };
  auto intArg = [&](size_t index) -> int64_t {
    const auto* v = std::get_if<int64_t>(&argAt(index));
    if (!v) InvalidFormat(format);
    return *v;
  };
  for (int i = 0; i < n; ++i) {
    const QChar c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (++i >= n) InvalidFormat(format);
    if (format[i] == '%') {
      out += '%';
      continue;
    }
    // [index:][-][width][.precision]type; a number or * before ':' is the index.
    auto number = [&](int& value) -> bool {
      // A * consumes an argument of its own before the value to be printed, so "%*d" with 6 and 42
      // prints 42 in a field of six. That argument has to be an integer.
      if (i < n && format[i] == '*') {
        value = int(intArg(next++));
        ++i;
        return true;
      }
      if (i >= n || !format[i].isDigit()) return false;
      value = 0;
      while (i < n && format[i].isDigit()) {
        // The cap keeps a long run of digits from overflowing the int; the product stays near ten
        // million at most.
        value = std::min(value * 10 + format[i].digitValue(), 1 << 20);
        ++i;
      }
      return true;
    };
    int first = -1;
    bool left = false;
    int width = -1, precision = -1;
    // A leading number is either an index or a width, and only the character after it tells which.
    // It is read once: with a colon it becomes the index and first is reset, otherwise it is kept
    // and used as the width below. A leading minus skips this step, since it can only introduce a
    // left-aligned width.
    if (i < n && format[i] != '-' && number(first) && i < n && format[i] == ':') {
      next = size_t(std::max(first, 0));
      ++i;
      first = -1;
    }
    if (first >= 0) {
      width = first;
    } else {
      if (i < n && format[i] == '-') {
        left = true;
        ++i;
      }
      number(width);
    }
    if (i < n && format[i] == '.') {
      ++i;
      // A point without a number means precision 0, which differs from no precision at all (-1):
      // "%.f" prints no decimals, "%f" prints two.
      if (!number(precision)) precision = 0;
    }
    if (i >= n) InvalidFormat(format);
    const QChar type = format[i].toLower();
    const TOWDFormatArg& arg = argAt(next++);
    QString text;
    switch (type.unicode()) {
      case 'd':
      case 'u':
      case 'x':
      case 'p': {
        const auto* v = std::get_if<int64_t>(&arg);
        if (!v) InvalidFormat(format);
        int64_t value = *v;
        // A negative value is reduced to its low 32 bits, so -1 prints as 4294967295.
        if (type == 'u' && value < 0) value = int64_t(uint32_t(value));
        const bool negative = value < 0 && type == 'd';
        // Negating in unsigned arithmetic also works for the smallest int64_t, whose positive
        // counterpart does not fit the signed type.
        const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
        QString digits = type == 'x' || type == 'p' ? QString::number(type == 'p' ? uint32_t(magnitude) : magnitude, 16).toUpper()
                                                    : QString::number(magnitude);
        // For integers the precision is a minimum number of digits, not counting the sign: -5 with
        // "%.3d" gives "-005". A p is fixed at eight hexadecimal digits.
        const int minDigits = type == 'p' ? 8 : precision;
        while (digits.size() < minDigits) digits.prepend('0');
        text = negative ? "-" + digits : digits;
        break;
      }
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm': {
        const auto* v = std::get_if<double>(&arg);
        if (!v) InvalidFormat(format);
        text = FormatFloat(type, *v, precision);
        break;
      }
      case 's': {
        const auto* v = std::get_if<QString>(&arg);
        if (!v) InvalidFormat(format);
        // For strings the precision is a maximum length: "%.3s" cuts "abcdef" to "abc".
        text = precision >= 0 ? v->left(precision) : *v;
        break;
      }
      default: InvalidFormat(format);
    }
    // The width only pads; longer text is kept whole.
    if (width > text.size()) text = left ? text.leftJustified(width) : text.rightJustified(width);
    out += text;
  }
  return out;
}

// ---- geometry ----

TOWDMsgBoxGeometry OWDMessageBoxGeometry(const TOWDMsgBoxMeasures& m) {
  TOWDMsgBoxGeometry g;
  int w = m.labelWidth + 2 * m.offsetX;
  int h = m.captionHeight + m.labelHeight + 10;
  const int n = m.buttons;
  if (n > 0) {
    g.panelTop = h;
    g.panelHeight = 47;
    if (m.checkBox) {
      g.checkBoxLeft = m.offsetX + m.showAgainOffsetX;
      g.checkBoxTop = m.showAgainOffsetY + 50;
      if (m.checkBoxWidth + g.checkBoxLeft + 4 > w) w = m.checkBoxWidth + 2 * g.checkBoxLeft + 7;
      g.panelHeight += m.checkBoxHeight + 6 + m.showAgainOffsetY;
    }
    h += g.panelHeight;
  }
  // Each button takes a column of 80. Three buttons need more than 260, so a box of 120 grows to
  // 266. The fixed sizes come afterwards and replace whatever was computed, this minimum included.
  if (80 * n + 20 > w) w = 80 * n + 26;
  if (m.boxWidth != 0) w = m.boxWidth + 4;
  if (m.boxHeight != 0) h = m.boxHeight + 20;
  g.width = w;
  g.height = h;
  // Centres the row of columns: for width 220 and two buttons x starts at 25, and the left edges
  // are 30 and 110.
  int x = (w - 80 * n) / 2 - 5;
  for (int i = 0; i < n; ++i, x += 80) g.buttonLefts.push_back(x + 5);
  return g;
}

std::optional<TOWDUserButtonStyle> OWDReadMsgButtonStyle(std::string_view identifier) {
  if (identifier == "nbsAutoDetect" || identifier == "nbsWin40") return ubsWin40;
  if (identifier == "nbsWin31") return ubsWin31;
  return std::nullopt;
}

// ---- the component ----

TOWDMessageBoxDlg::TOWDMessageBoxDlg(Component* owner) : TOWDContainerComponent(owner), messageAlignment_(this) {
  auto changed = [this](Persistent*) { Change(); };
  captionFont_.OnChange = changed;
  messageFont_.OnChange = changed;
  buttonFont_.OnChange = changed;
  captionFont3D_.OnChange = changed;
  messageFont3D_.OnChange = changed;
  messageAlignment_.OnChange = changed;
}

TOWDMessageBoxDlg::~TOWDMessageBoxDlg() {
  // The change hooks are cleared while the members still exist, so nothing done to them from here
  // on can call Change on a component that is going away. Setting both lists to null then drops
  // the links to them.
  Destroying();
  captionFont_.OnChange = nullptr;
  messageFont_.OnChange = nullptr;
  buttonFont_.OnChange = nullptr;
  captionFont3D_.OnChange = nullptr;
  messageFont3D_.OnChange = nullptr;
  messageAlignment_.OnChange = nullptr;
  SetCustomGlyphImageList(nullptr);
  SetWaveList(nullptr);
}

void TOWDMessageBoxDlg::SetCustomGlyphImageList(TOWDCustomImageList* list) {
  if (customGlyphList_ == list) return;
  OWDRelinkImageList(customGlyphList_, list, customGlyphLink_, this);
}

void TOWDMessageBoxDlg::SetCustomGlyphListIndex(int v) {
  if (v >= 0) customGlyphListIndex_ = v;
}

void TOWDMessageBoxDlg::SetCustomGlyphImageIndex(int v) {
  if (v >= 0) customGlyphImageIndex_ = v;
}

void TOWDMessageBoxDlg::SetWaveList(TOWDWaveList* list) {
  if (waveList_ == list) return;
  // The old list is released before the pointer changes, so the link and the free notification
  // belong to one list at a time.
  if (waveList_) {
    waveList_->UnRegisterChanges(&waveLink_);
    waveList_->RemoveFreeNotification(this);
  }
  waveList_ = list;
  if (list) {
    list->RegisterChanges(&waveLink_);
    list->FreeNotification(this);
  }
}

void TOWDMessageBoxDlg::SetWaveIndex(int v) {
  // Only negative values are rejected here; the upper bound is tested when the sound is played,
  // because the list may be set or changed later.
  if (v >= 0) waveIndex_ = v;
}

void TOWDMessageBoxDlg::Notification(Component* component, Operation operation) {
  TOWDContainerComponent::Notification(component, operation);
  if (operation != Operation::Remove) return;
  // A list being removed is simply forgotten, without calling back into it through the setters.
  // Both pointers are tested because the notice arrives for other components too.
  if (component == customGlyphList_) customGlyphList_ = nullptr;
  if (component == waveList_) waveList_ = nullptr;
}

int TOWDMessageBoxDlg::Execute(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int helpCtx) {
  (void)helpCtx;
  // Passing no arguments keeps the message from going through OWDFormat, so a percent sign in it
  // is shown as written.
  return ExecuteBox(QString(), msg, std::nullopt, buttons, dlgType, 0);
}

int TOWDMessageBoxDlg::ExecuteBox(const QString& caption, const QString& msg,
                                  const std::optional<std::vector<TOWDFormatArg>>& args, TMsgDlgButtons buttons,
                                  std::optional<TMsgDlgType> dlgType, int defaultButton) {
  // 1. What to show; a bad format raises before anything is built.
  const TMsgDlgType type = dlgType.value_or(DlgType);
  // An empty set falls back to the property; the box has no buttons, and so no panel or check box,
  // only when both are empty.
  const TMsgDlgButtons set = buttons.Empty() ? Buttons : buttons;
  const QString title = !caption.isEmpty()        ? caption
                        : !CaptionTitle.isEmpty() ? CaptionTitle
                                                  : QGuiApplication::applicationDisplayName();
  const QString text = args ? OWDFormat(msg, *args) : msg;

  // Declared first so that it outlives the form whose label shows it.
  std::unique_ptr<TOWDBitmapList> icons;
  // 2. The form.
  auto form = std::make_unique<TOWDForm>();
  TOWDForm* f = form.get();
  f->setObjectName("TOWDMessageForm");
  QPalette palette = f->palette();
  palette.setColor(QPalette::Window, ToQColor(Color));
  f->setPalette(palette);
  f->KeyPreview = true;
  f->OnKeyDown = [f](Persistent*, uint16_t& key, TShiftState) {
    // Escape answers mrCancel even when the set has no Cancel button.
    if (key == 0x1B) f->SetModalResult(mrCancel);  // VK_ESCAPE
  };
  // 3. The caption bar.
  auto* styler = new TOWDFormStyler(f);
  // Kept off while the form is being built; it is switched to CaptionFill once size and position
  // are settled.
  styler->SetEnabled(false);
  styler->SetOptions(OWDStyleOption(fsAdjustRect) | OWDStyleOption(fsUseDefaultFont) | OWDStyleOption(fsUseFormCaption));
  styler->SetColors(Colors);
  styler->SetFont(captionFont_);
  styler->SetFont3D(&captionFont3D_);
  styler->SetAlignment(CaptionAlignment);
  // 4. The background.
  auto* back = new TOWDBackPanel(f);
  back->setObjectName("BackPanel");
  back->SetColor(Color);
  back->SetImageList(ImageList());
  back->SetListIndex(ListIndex());
  back->SetImageIndex(ImageIndex());
  // 5. Caption, frame and a provisional size.
  f->setWindowTitle(title);
  f->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
  back->SetBounds(0, 0, screen.width(), screen.height());
  // 6. The icon, drawn over the form's colour.
  if (!CustomGlyph) {
    icons = std::make_unique<TOWDBitmapList>();
    icons->Add();
    if (kMsgIcons[type] >= 0) {
      const QIcon icon = QApplication::style()->standardIcon(QStyle::StandardPixmap(kMsgIcons[type]));
      // QIcon may return a pixmap smaller than requested, so the image is scaled to the full size.
      // A type whose icon is -1 skips this block and leaves item 0 empty.
      const QImage image = icon.pixmap(kMsgIconSize, kMsgIconSize).toImage().scaled(kMsgIconSize, kMsgIconSize);
      OWDGraphicToBitmap(icons->GetBitmapItem(0)->Bitmap(), image, Color);
    }
  }
  // 7. The message.
  auto* label = new TOWDGlyphLabel(back);
  label->setObjectName("MessageLabel");
  label->SetAutoSize(false);
  label->SetBounds(0, 0, screen.width(), label->Height());
  label->SetFont(messageFont_);
  label->SetFont3D(&messageFont3D_);
  label->SetCaption(text);
  label->SetMultiLine(true);
  label->SetTransparent(true);
  label->SetShowHint(ShowHints);
  if (Hints.size() > kMessageHintLine && !Hints[kMessageHintLine].isEmpty()) label->SetHint(Hints[kMessageHintLine]);
  label->SetAlignment(&messageAlignment_);
  if (CustomGlyph) {
    label->SetImageList(customGlyphList_);
    label->SetListIndex(customGlyphListIndex_);
    label->SetImageIndex(customGlyphImageIndex_);
  } else {
    label->SetImageList(icons.get());
    label->SetListIndex(0);
    label->SetImageIndex(0);
  }
  TOWDGlyphTextLayout& layout = label->Alignment();
  // These offsets must be added before measuring. The enlarged OffsetX is also read into the
  // measures, where it counts once for each side: 0 becomes 10 and widens the box by 20.
  layout.SetOffsetY(layout.OffsetY() + 3);
  layout.SetOffsetX(layout.OffsetX() + 10);
  if (!label->IsImageMissing()) layout.SetSpacing(layout.Spacing() + 4);
  // 8. Measure.
  label->SetAutoSize(true);
  TOWDMsgBoxMeasures m;
  m.labelWidth = label->Width();
  m.labelHeight = label->Height();
  m.offsetX = layout.OffsetX();
  m.buttons = set.Count();
  m.showAgainOffsetX = ShowAgainOffsetX;
  m.showAgainOffsetY = ShowAgainOffsetY;
  m.boxWidth = BoxWidth;
  m.boxHeight = BoxHeight;
  m.captionHeight = OWDCaptionHeight();
  // Filling the client area comes after the size has been copied into m, since it replaces the
  // label's natural size.
  label->SetAlign(alClient);
  label->SetAutoSize(false);
  // 9. The button panel.
  TOWDSimplePanel* panel = nullptr;
  if (m.buttons > 0) {
    panel = new TOWDSimplePanel(back);
    panel->setObjectName("ButtonPanel");
    panel->SetParentColor(true);
    panel->SetTransparent(true);
    panel->SetAlign(alBottom);
  }
  // 11. The check box.
  TOWDCheckBox* check = nullptr;
  const bool useXP = CtlXP && OWDApplication() && OWDApplication()->UseXPThemes();
  if (ShowAgainBox && panel) {
    check = new TOWDCheckBox(panel);
    check->setObjectName("ShowAgainBox");
    check->BeginUpdate();
    check->SetCaption("Don't show again");
    // Sized to its caption: the library's fonts are wider than the default width allows.
    check->SetWidth(screen.width());
    check->SetAutoSize(true);
    check->SetChecked(!ShowAgain);
    check->SetTransparent(true);
    check->SetFlat(true);
    check->SetCtlXP(useXP);
    check->EndUpdate(false);
    // Attached after SetChecked, so the initial state cannot trigger it. The tick is the inverse
    // of ShowAgain and is stored at each click, whichever button closes the box later.
    check->OnClick = [this, check](Persistent*) { ShowAgain = !check->Checked(); };
    m.checkBox = true;
    m.checkBoxWidth = check->Width();
    m.checkBoxHeight = check->Height();
  }
  // 12. Size: the arithmetic gives the outer size; the client loses the frame and caption.
  const TOWDMsgBoxGeometry g = OWDMessageBoxGeometry(m);
  const int clientWidth = std::max(1, g.width - 2 * OWDFixedFrameWidth());
  const int clientHeight = std::max(1, g.height - 2 * OWDFixedFrameHeight() - OWDCaptionHeight());
  f->setFixedSize(clientWidth, clientHeight);
  back->SetBounds(0, 0, clientWidth, clientHeight);
  if (panel) panel->SetBounds(0, g.panelTop, clientWidth, g.panelHeight);
  if (check) check->SetBounds(g.checkBoxLeft, g.checkBoxTop, check->Width(), check->Height());
  // 13. The buttons.
  int created = 0;
  for (int i = 0; i < kMsgButtonCount && panel; ++i) {
    const TOWDMsgButtonRow& row = kMsgButtons[size_t(i)];
    if (!set.Contains(row.button)) continue;
    auto* b = new TOWDButton(panel);
    b->setObjectName(row.name);
    // defaultButton counts the buttons shown, not the table rows: with No and Cancel, 1 means
    // Cancel. A number outside that range leaves the box without a default button.
    if (created == defaultButton) {
      b->SetDefault(true);
      f->SetActiveControl(b);
    }
    b->SetCaption(i < ButtonTitles.size() && !ButtonTitles[i].isEmpty() ? ButtonTitles[i] : QString(row.title));
    const QString hint = i < Hints.size() ? Hints[i] : QString();
    b->setToolTip(ShowHints ? hint : QString());
    b->Font().Assign(&buttonFont_);
    b->SetColor(clBtnFace);
    b->SetModalResult(row.modalResult);
    b->SetCtlXP(useXP);
    b->SetButtonStyle(ButtonsStyle);
    b->SetBounds(g.buttonLefts[size_t(created)], TOWDMsgBoxGeometry::kButtonTop, TOWDMsgBoxGeometry::kButtonWidth,
                 b->Height());
    if (row.button == mbHelp)
      b->OnClick = [this](Persistent* sender) {
        // Help has modal result 0, so the box stays open and the handler may run repeatedly.
        if (OnHelpClick) OnHelpClick(sender);
      };
    ++created;
  }
  // 14. Placement.
  Rect reference = OWDGetReferenceRect(RelatePos);
  if (Position == bpCustom) {
    // Both edges move together, so the reference rectangle is shifted without changing its size.
    reference.Left += BoxLeft;
    reference.Right += BoxLeft;
    reference.Top += BoxTop;
    reference.Bottom += BoxTop;
  }
  f->resize(clientWidth, clientHeight);
  OWDPlaceWindow(f, reference, Position);
  // 15. The caption bar goes live.
  styler->SetEnabled(CaptionFill);
  styler->SetOptions(styler->Options() | OWDStyleOption(fsCheckSystemGradient));
  // 16. The sound.
  if (PlayWave && waveList_ && waveIndex_ < waveList_->Count()) waveList_->GetWaveItem(waveIndex_)->Wave().Play();
  // 17, 18.
  if (OnCustomize) OnCustomize(f);
  // The form is destroyed on return, so a pointer to it or its controls taken in OnCustomize is
  // valid only during this call.
  return f->ShowModal();
}

// The header holds plain numbers and does not include QStyle; this stops the build if they differ
// from Qt's enumeration.
static_assert(kMsgIcons[mtWarning] == QStyle::SP_MessageBoxWarning && kMsgIcons[mtError] == QStyle::SP_MessageBoxCritical &&
              kMsgIcons[mtInformation] == QStyle::SP_MessageBoxInformation &&
              kMsgIcons[mtConfirmation] == QStyle::SP_MessageBoxQuestion);
