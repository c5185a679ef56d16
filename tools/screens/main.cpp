// Takes pictures of the program's windows as a user sees them, against the simulated device,
// and lists the texts that do not fit their controls or do not read on their face, and library
// controls drawn at half resolution. Run under a virtual screen of the size to check:
//   xvfb-run -s "-screen 0 1366x768x24" tarnel-screens [--palette dark [--late]] OUTDIR
//   xvfb-run -s "-screen 0 2732x1536x24" tarnel-screens --scale 2 OUTDIR
//   xvfb-run -s "-screen 0 2049x1152x24" tarnel-screens --scale 1.5 OUTDIR
#include <stdlib.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableView>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <cxxabi.h>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <typeinfo>
#include <unordered_map>

#include "mainwindow/InputPanel.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/pages/AudioPage.h"
#include "mainwindow/pages/EffectKeys.h"
#include "mainwindow/pages/EffectPage.h"
#include "mainwindow/pages/ImagePage.h"
#include "mainwindow/pages/LogoPage.h"
#include "mainwindow/pages/OutputPage.h"
#include "mainwindow/pages/SwitcherPage.h"
#include "mainwindow/pages/TransitionPage.h"
#include "pictures/ImageHistory.h"
#include "pictures/PictureFiles.h"
#include "pictures/tests/TestPictures.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"
#include "widgets/core/OWDButton.h"
#include "widgets/core/OWDButtonControl.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDCustomGlyphLabel.h"
#include "widgets/core/OWDCustomGraphicLabel.h"
#include "widgets/core/OWDCustomGroupBox.h"
#include "widgets/core/OWDCustomPanelFill.h"
#include "widgets/core/OWDTechnicalLine.h"
#include "widgets/core/OWDTextEffects.h"
#include "widgets/core/tests/TestPalettes.h"
#include "widgets/editors/OWDBaseEdit.h"
#include "widgets/editors/OWDBaseMeter.h"
#include "widgets/editors/OWDCustomProgress.h"
#include "windows/CadrageDoubleLogo.h"
#include "windows/CadragePIP.h"
#include "windows/Debug2007.h"
#include "windows/PiPFramingWindows.h"
#include "windows/SmallCombo.h"
#include "windows/StatusControl.h"

namespace {

QString outDir;
int problems = 0;

QString WindowName(const QWidget& window) {
  return window.objectName().isEmpty() ? window.windowTitle() : window.objectName();
}

void Report(const QWidget& window, const QString& what) {
  std::printf("%s: %s\n", qPrintable(WindowName(window)), qPrintable(what));
  ++problems;
}

// The width and height a library control needs for its caption; 0 when it has no caption to
// measure. A library push button keeps its caption inside its border; a radio or check button
// puts its glyph and the layout's spacing before the text and wraps a multi-line caption rather
// than cut it; a group box keeps room beside its title.
QSize LibraryCaptionNeeds(const QWidget& w, QString& text) {
  if (const auto* button = dynamic_cast<const TOWDButtonControl*>(&w)) {
    text = button->Caption();
    const QString plain = QString(text).remove('&');
    const QFontMetrics fm(button->EffectiveFont().ToQFont());
    // From where the button's last layout put the text; before any layout, after the glyph.
    auto& layout = const_cast<TOWDButtonControl*>(button)->Alignment();
    const int glyph = button->TextRect().Left > 0 ? button->TextRect().Left
                                                  : button->GlyphSize() + layout.Spacing() + layout.OffsetX();
    const int line = fm.horizontalAdvance(plain) + glyph;
    if (line <= w.width() || !button->MultiLine()) return {line, fm.height()};
    const QRect wrapped = fm.boundingRect(QRect(0, 0, std::max(1, w.width() - glyph), 10000), Qt::TextWordWrap, plain);
    return {wrapped.width() + glyph, wrapped.height()};
  }
  if (const auto* push = dynamic_cast<const TOWDCustomButton*>(&w)) {
    // Drawn by the library: the caption inside its 3D border.
    text = push->Caption();
    const QFontMetrics fm(const_cast<TOWDCustomButton*>(push)->Font().ToQFont());
    return {fm.horizontalAdvance(QString(text).remove('&')) + 8, fm.height() + 4};
  }
  if (const auto* label = dynamic_cast<const TOWDCustomGraphicLabel*>(&w)) {
    // The shaped figure's ink, inside the label's bevel. The figure starts at the top-left of
    // the bevel's inside; it is drawn here with room around it, so that ink the label would
    // cut shows. The font's cell, which the figure measures, reaches past the ink by as much as
    // the font's ascent and descent leave empty.
    text = label->Caption();
    const QSize figure = OWDMeasureTextFigure(label->Figure());
    if (figure.isEmpty()) return {};
    const int room = figure.height();
    ImageCanvas canvas(figure.width() + 2 * room, figure.height() + 2 * room);
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect({0, 0, canvas.Width(), canvas.Height()});
    OWDDrawTextFigure(canvas, {room, room, room + figure.width(), room + figure.height()}, label->Figure(), true);
    const QImage& ink = canvas.Buffer();
    int right = 0, bottom = 0;
    for (int y = 0; y < ink.height(); ++y)
      for (int x = 0; x < ink.width(); ++x)
        if ((ink.pixel(x, y) & 0xffffff) != 0xffffff) right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
    const int bevel = label->BevelExtBoth();
    return {std::max(0, right - room) + bevel, std::max(0, bottom - room) + bevel};
  }
  if (const auto* group = dynamic_cast<const TOWDCustomGroupBox*>(&w)) {
    text = group->Caption();
    if (text.isEmpty()) return {};
    const QFontMetrics fm(group->Font().ToQFont());
    return {fm.horizontalAdvance(QString(text).remove('&')) + 16, fm.height()};
  }
  return {};
}

// A widget's exact class, as typeid names it.
QString ClassName(const QWidget& w) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(w).name(), nullptr, nullptr, &status);
  const QString result = QString::fromLatin1(status == 0 ? name : typeid(w).name());
  std::free(name);
  return result;
}

// A widget's name, or its class's in its nearest named parent.
QString NameOf(const QWidget& w) {
  if (!w.objectName().isEmpty()) return w.objectName();
  for (const QWidget* p = w.parentWidget(); p; p = p->parentWidget())
    if (!p->objectName().isEmpty()) return QStringLiteral("%1 in %2").arg(QLatin1String(w.metaObject()->className()), p->objectName());
  return QLatin1String(w.metaObject()->className());
}

// Library captions wider or higher than their controls, and windows that do not fit the screen.
void CheckFits(const QWidget& window) {
  const QRect screen = window.screen()->availableGeometry();
  if (!screen.contains(window.frameGeometry()))
    Report(window, QStringLiteral("window %1x%2 at %3,%4 leaves the screen %5x%6")
                       .arg(window.frameGeometry().width())
                       .arg(window.frameGeometry().height())
                       .arg(window.frameGeometry().x())
                       .arg(window.frameGeometry().y())
                       .arg(screen.width())
                       .arg(screen.height()));
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&window)) continue;
    QString text;
    const QSize library = LibraryCaptionNeeds(*w, text);
    if (library.isEmpty()) continue;
    text.remove('&');
    if (library.height() > w->height())
      Report(window, QStringLiteral("\"%1\" in %2 needs %3 px of height, has %4")
                         .arg(text, NameOf(*w))
                         .arg(library.height())
                         .arg(w->height()));
    if (!text.isEmpty() && library.width() > w->width())
      Report(window, QStringLiteral("\"%1\" in %2 needs %3 px, has %4").arg(text, NameOf(*w)).arg(library.width()).arg(w->width()));
  }
}

// The style options of Qt's widgets, which they build only for themselves.
template <class Widget, class Option>
struct OptionOf : Widget {
  static Option Of(const Widget& w) {
    Option option;
    (w.*(&OptionOf::initStyleOption))(&option);
    return option;
  }
};
struct TabOption : QTabBar {
  static QStyleOptionTab Of(const QTabBar& bar, int tab) {
    QStyleOptionTab option;
    (bar.*(&TabOption::initStyleOption))(&option, tab);
    return option;
  }
};
struct ViewOption : QAbstractItemView {
  static QStyleOptionViewItem Of(const QAbstractItemView& view, const QModelIndex& index) {
    QStyleOptionViewItem option;
    (view.*(&ViewOption::initViewItemOption))(&option);
    option.rect = view.visualRect(index);
    option.index = index;
    if (const auto* styled = qobject_cast<const QStyledItemDelegate*>(view.itemDelegateForIndex(index)))
      DelegateOption::Init(*styled, option, index);
    return option;
  }
  struct DelegateOption : QStyledItemDelegate {
    static void Init(const QStyledItemDelegate& d, QStyleOptionViewItem& o, const QModelIndex& i) {
      (d.*(&DelegateOption::initStyleOption))(&o, i);
    }
  };
};

// How a text must lie in its box: anywhere (the library lays its own texts out, a menu sizes
// itself to its items), with all its glyphs inside, or as a cell, which may cut a text that
// ends in an ellipsis and shows whole in its tooltip.
enum class Fit { Free, Inside, Cell };

// One text as drawn: where its glyphs lie in its owner, and in what.
struct TextSpot {
  const QWidget* owner = nullptr;
  QRect area;
  QString text;
  QFont font;
  bool enabled = true;
  // A caption (label, button, group title): checked for the room beside its neighbours.
  bool caption = false;
  QString name;
  Fit fit = Fit::Free;
  // Where it is drawn, as QPainter::drawText takes it.
  QRect box;
  int flags = 0;
  // Drawn over several faces side by side (a meter's figure over its bar and beside it): its
  // contrast is measured on each.
  bool faces = false;
};

// A caption as shown: "&&" is an ampersand, a single one marks the next letter.
QString Shown(const QString& text) {
  QString shown;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    else if (text[i] == QLatin1Char('&')) continue;
    shown += text[i];
  }
  return shown;
}

// The part of box that text aligned by flags covers.
QRect CutToText(const QRect& box, int flags, const QFont& font, const QString& text) {
  return QFontMetrics(font).boundingRect(box, flags, text).intersected(box);
}

constexpr int kMnemonic = Qt::TextShowMnemonic;

// A text its owner lays out itself, where its glyphs lie.
TextSpot LaidOut(const QWidget& owner, const QRect& area, const QString& text, const QFont& font, bool enabled,
                 bool caption, const QString& name) {
  TextSpot spot;
  spot.owner = &owner;
  spot.area = area;
  spot.text = text;
  spot.font = font;
  spot.enabled = enabled;
  spot.caption = caption;
  spot.name = name;
  return spot;
}

TextSpot* AddSpot(std::vector<TextSpot>& spots, const QWidget& owner, const QRect& box, int flags, const QFont& font,
                  const QString& text, bool caption, Fit fit, bool enabled = true, QString name = {}) {
  if (text.isEmpty()) return nullptr;
  const bool mnemonic = flags & kMnemonic;
  return &spots.emplace_back(TextSpot{&owner, CutToText(box, flags, font, text), mnemonic ? Shown(text) : text, font,
                                      enabled && owner.isEnabled(), caption, name.isEmpty() ? NameOf(owner) : name, fit,
                                      box, flags & ~kMnemonic});
}

int Flags(TAlignment alignment) {
  return (alignment == taRightJustify ? Qt::AlignRight : alignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft) |
         Qt::AlignVCenter;
}

// The cells of an item view: what the delegate lays out inside the style's margins.
void ItemViewTexts(const QAbstractItemView& view, std::vector<TextSpot>& spots) {
  const QAbstractItemModel* model = view.model();
  if (!model) return;
  const auto* table = qobject_cast<const QTableView*>(&view);
  const auto* list = qobject_cast<const QListView*>(&view);
  const QWidget& viewport = *view.viewport();
  const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  for (int r = 0; r < model->rowCount(view.rootIndex()); ++r) {
    if ((table && table->isRowHidden(r)) || (list && list->isRowHidden(r))) continue;
    for (int c = 0; c < model->columnCount(view.rootIndex()); ++c) {
      if (table && table->isColumnHidden(c)) continue;
      const QModelIndex index = model->index(r, c, view.rootIndex());
      const QStyleOptionViewItem option = ViewOption::Of(view, index);
      if (option.text.isEmpty() || !option.rect.intersects(viewport.rect())) continue;
      const QRect box =
          view.style()->subElementRect(QStyle::SE_ItemViewItemText, &option, &view).adjusted(margin, 0, -margin, 0);
      AddSpot(spots, viewport, box, int(option.displayAlignment), option.font, option.text, false, Fit::Cell,
              model->flags(index) & Qt::ItemIsEnabled, QStringLiteral("%1 cell %2,%3").arg(NameOf(view)).arg(r).arg(c));
    }
  }
}

// The texts of a picture the program draws with texts in it; nothing for other widgets.
std::optional<std::vector<DrawnText>> PictureTexts(const QWidget& w) {
  const QString name = ClassName(w);
  if (name == QLatin1String("CalculatorKeypad")) return CalculatorKeypadTexts();
  if (name == QLatin1String("(anonymous namespace)::CalculatorTitle")) return std::vector{CalculatorTitleText()};
  if (const auto* framing = dynamic_cast<const TCadrageDoubleLogo*>(w.parentWidget()); framing && framing->PaintBox() == &w)
    return framing->Notes(w.font());
  return std::nullopt;
}

// The lines a plain text edit shows, where its layout puts them.
struct PlainTextAccess : QPlainTextEdit {
  static void Lines(const QPlainTextEdit& edit, std::vector<TextSpot>& spots) {
    const QWidget& viewport = *edit.viewport();
    if (edit.document()->isEmpty()) {
      // The placeholder is greyed on purpose.
      AddSpot(spots, viewport, viewport.rect(), Qt::AlignLeft | Qt::AlignTop, edit.font(), edit.placeholderText(),
              false, Fit::Free, false);
      return;
    }
    const QPointF offset = (edit.*(&PlainTextAccess::contentOffset))();
    for (QTextBlock block = (edit.*(&PlainTextAccess::firstVisibleBlock))(); block.isValid() && block.isVisible();
         block = block.next()) {
      const QRectF geometry = (edit.*(&PlainTextAccess::blockBoundingGeometry))(block).translated(offset);
      if (geometry.top() > viewport.height()) break;
      const QTextLayout& layout = *block.layout();
      for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const QRect area = line.naturalTextRect().translated(geometry.topLeft()).toAlignedRect();
        AddSpot(spots, viewport, area, Qt::AlignLeft | Qt::AlignTop, edit.font(),
                block.text().mid(line.textStart(), line.textLength()), false, Fit::Free);
      }
    }
  }
};

// The texts a widget draws itself; its children draw their own.
bool CollectTexts(const QWidget& w, std::vector<TextSpot>& spots) {
  const QStyle& style = *w.style();
  // The fade colour figure shows the operator's colour as it is.
  if (w.objectName() == QLatin1String("OWDGraphicLabel_Transition")) return true;
  if (const std::optional<std::vector<DrawnText>> drawn = PictureTexts(w)) {
    for (const DrawnText& t : *drawn) AddSpot(spots, w, t.box, t.flags, t.font, t.text, false, Fit::Inside);
    return true;
  }
  if (const auto* button = dynamic_cast<const TOWDButtonControl*>(&w)) {
    const QFont font = button->EffectiveFont().ToQFont();
    const QRect box = button->TextRect().ToQRect();
    // The layout places the text exactly: no cut.
    if (!box.isEmpty() && !button->Caption().isEmpty())
      spots.push_back(LaidOut(w, box, Shown(button->Caption()), font, w.isEnabled(), true, NameOf(w)));
  } else if (const auto* group = dynamic_cast<const TOWDCustomGroupBox*>(&w)) {
    Rect band, frame;
    group->CaptionGeometry(band, frame);
    const int across[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    const QRect box = band.ToQRect();
    const bool level = box.width() >= box.height();
    AddSpot(spots, w, box, level ? across[group->Alignment() % 3] | Qt::AlignVCenter | kMnemonic : Qt::AlignCenter,
            const_cast<TOWDCustomGroupBox*>(group)->CaptionFont().ToQFont(), level ? group->Caption() : QString(), true,
            Fit::Free);
  } else if (const auto* label = dynamic_cast<const TOWDCustomGraphicLabel*>(&w)) {
    if (!label->Caption().isEmpty())
      spots.push_back(LaidOut(w, w.rect(), label->Caption(), w.font(), w.isEnabled(), false, NameOf(w)));
  } else if (const auto* edit = dynamic_cast<const TOWDBaseEdit*>(&w)) {
    auto& e = const_cast<TOWDBaseEdit&>(*edit);
    AddSpot(spots, w, edit->TextArea().ToQRect(), Flags(edit->Alignment()), e.Font().ToQFont(), e.Text(), false, Fit::Free);
  } else if (const auto* label = qobject_cast<const QLabel*>(&w)) {
    if (!label->pixmap().isNull() || label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
      return true;
    QRect box = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0) indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    const Qt::Alignment align = label->alignment();
    if (indent > 0) {
      if (align & Qt::AlignLeft) box.setLeft(box.left() + indent);
      if (align & Qt::AlignRight) box.setRight(box.right() - indent);
      if (align & Qt::AlignTop) box.setTop(box.top() + indent);
      if (align & Qt::AlignBottom) box.setBottom(box.bottom() - indent);
    }
    AddSpot(spots, w, box, int(align) | (label->wordWrap() ? Qt::TextWordWrap : 0) | (label->buddy() ? kMnemonic : 0),
            label->font(), label->text(), true, Fit::Inside);
  } else if (const auto* push = qobject_cast<const QPushButton*>(&w)) {
    const QStyleOptionButton option = OptionOf<QPushButton, QStyleOptionButton>::Of(*push);
    QRect box = style.subElementRect(QStyle::SE_PushButtonContents, &option, &w);
    if (!option.icon.isNull()) box.setLeft(box.left() + option.iconSize.width() + 4);
    // A library button draws its own caption.
    AddSpot(spots, w, box, Qt::AlignCenter | kMnemonic, w.font(), push->text(), true,
            dynamic_cast<const TOWDCustomButton*>(&w) ? Fit::Free : Fit::Inside);
  } else if (qobject_cast<const QCheckBox*>(&w) || qobject_cast<const QRadioButton*>(&w)) {
    const auto& button = static_cast<const QAbstractButton&>(w);
    const bool check = qobject_cast<const QCheckBox*>(&w);
    const QStyleOptionButton option = check ? OptionOf<QCheckBox, QStyleOptionButton>::Of(static_cast<const QCheckBox&>(w))
                                            : OptionOf<QRadioButton, QStyleOptionButton>::Of(static_cast<const QRadioButton&>(w));
    QRect box = style.subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, &w);
    if (!option.icon.isNull()) box.setLeft(box.left() + option.iconSize.width() + 4);
    AddSpot(spots, w, box, Qt::AlignLeft | Qt::AlignVCenter | kMnemonic, w.font(), button.text(), true, Fit::Inside);
  } else if (const auto* tool = qobject_cast<const QToolButton*>(&w)) {
    const QStyleOptionToolButton option = OptionOf<QToolButton, QStyleOptionToolButton>::Of(*tool);
    const int frame = style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &w);
    QRect box = style.subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, &w)
                    .adjusted(frame, frame, -frame, -frame);
    int flags = Qt::AlignCenter;
    if (const auto* above = dynamic_cast<const GlyphAboveCaptionButton*>(&w)) {
      // The caption under the glyph, as the key places it.
      const int flags2 = Qt::AlignHCenter | Qt::AlignTop;
      const QSize text = tool->fontMetrics().size(flags2, option.text);
      const int glyph = option.icon.isNull() ? 0 : option.iconSize.height();
      const int spacing = glyph == 0 || text.isEmpty() ? 0 : above->Spacing();
      const int top = above->Margin() >= 0 ? box.top() + above->Margin()
                                           : box.top() + (box.height() - glyph - spacing - text.height()) / 2;
      box.setTop(top + glyph + spacing);
      flags = flags2;
    } else if (option.toolButtonStyle == Qt::ToolButtonIconOnly && !option.icon.isNull()) {
      return true;
    } else if (!option.icon.isNull() && option.toolButtonStyle == Qt::ToolButtonTextBesideIcon) {
      box.setLeft(box.left() + option.iconSize.width() + 4);
      flags = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (!option.icon.isNull() && option.toolButtonStyle == Qt::ToolButtonTextUnderIcon) {
      // Under the glyph's band, which is 4 pixels higher than the glyph.
      box.adjust(0, option.iconSize.height() + 3, 0, -1);
    }
    AddSpot(spots, w, box, flags | kMnemonic, w.font(), tool->text(), true, Fit::Inside);
  } else if (const auto* edit = qobject_cast<const QLineEdit*>(&w)) {
    const QStyleOptionFrame option = OptionOf<QLineEdit, QStyleOptionFrame>::Of(*edit);
    const QRect box =
        style.subElementRect(QStyle::SE_LineEditContents, &option, &w).marginsRemoved(edit->textMargins()).adjusted(2, 0, -2, 0);
    AddSpot(spots, w, box, int(edit->alignment()), w.font(), edit->displayText(), false, Fit::Inside);
  } else if (const auto* combo = qobject_cast<const QComboBox*>(&w)) {
    if (combo->isEditable()) return true;
    const QStyleOptionComboBox option = OptionOf<QComboBox, QStyleOptionComboBox>::Of(*combo);
    const QRect box =
        style.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &w).adjusted(1, 0, -1, 0);
    AddSpot(spots, w, box, Qt::AlignLeft | Qt::AlignVCenter, w.font(), combo->currentText(), false, Fit::Inside);
  } else if (const auto* box = qobject_cast<const QGroupBox*>(&w)) {
    const QStyleOptionGroupBox option = OptionOf<QGroupBox, QStyleOptionGroupBox>::Of(*box);
    const QRect title = style.subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &w);
    AddSpot(spots, w, title, Qt::AlignCenter | kMnemonic, w.font(), box->title(), true, Fit::Inside);
  } else if (const auto* bar = qobject_cast<const QTabBar*>(&w)) {
    for (int i = 0; i < bar->count(); ++i) {
      if (!bar->isTabVisible(i)) continue;
      const QStyleOptionTab option = TabOption::Of(*bar, i);
      const QRect text = style.subElementRect(QStyle::SE_TabBarTabText, &option, &w);
      const bool level = bar->shape() == QTabBar::RoundedNorth || bar->shape() == QTabBar::RoundedSouth ||
                         bar->shape() == QTabBar::TriangularNorth || bar->shape() == QTabBar::TriangularSouth;
      // A tab drawn in the palette's disabled ink is greyed on purpose, as a disabled one.
      const bool enabled = bar->isTabEnabled(i) && bar->tabTextColor(i) != bar->palette().color(QPalette::Disabled, QPalette::WindowText);
      if (level)
        AddSpot(spots, w, text, Qt::AlignCenter | kMnemonic, w.font(), bar->tabText(i), false, Fit::Inside, enabled);
      else if (!bar->tabText(i).isEmpty())
        spots.push_back(LaidOut(w, text, Shown(bar->tabText(i)), w.font(), w.isEnabled() && enabled, false, NameOf(w)));
    }
  } else if (const auto* progress = qobject_cast<const QProgressBar*>(&w)) {
    if (!progress->isTextVisible()) return true;
    const QStyleOptionProgressBar option = OptionOf<QProgressBar, QStyleOptionProgressBar>::Of(*progress);
    const QRect box = style.subElementRect(QStyle::SE_ProgressBarLabel, &option, &w);
    AddSpot(spots, w, box, int(progress->alignment()) | Qt::AlignVCenter, w.font(), progress->text(), false,
            Fit::Inside);
  } else if (const auto* view = qobject_cast<const QAbstractItemView*>(&w)) {
    if (!qobject_cast<const QHeaderView*>(view)) ItemViewTexts(*view, spots);
  } else if (const auto* menu = qobject_cast<const QMenu*>(&w)) {
    for (QAction* action : menu->actions())
      if (action->isVisible() && !action->isSeparator() && !action->text().isEmpty())
        spots.push_back(LaidOut(w, menu->actionGeometry(action), MenuItemCaption(*action), menu->font(),
                                w.isEnabled() && action->isEnabled(), false, NameOf(w) + ": " + MenuItemCaption(*action)));
  } else if (const auto* bar = qobject_cast<const QMenuBar*>(&w)) {
    for (QAction* action : bar->actions())
      if (action->isVisible() && !action->isSeparator())
        AddSpot(spots, w, bar->actionGeometry(action), Qt::AlignCenter | kMnemonic, w.font(), action->text(), false,
                Fit::Free, action->isEnabled());
  } else if (const auto* status = dynamic_cast<const TStatusTqCustomControl_2*>(w.parentWidget());
             status && (&w == status->InputGrid() || &w == status->OutputGrid())) {
    // A status grid: a title row and rows of cells, each 15 pixels high under a 1-pixel line;
    // the text 2 pixels in.
    const bool input = &w == status->InputGrid();
    const StatusTexts::Grid& cells = input ? status->Texts().input : status->Texts().output;
    const int column = status->ColumnWidth();
    for (size_t r = 0; r < cells.size(); ++r)
      for (int c = 0; c < StatusTexts::kColumns; ++c) {
        const QRect cell(c * (column + 1) + 2, int(r) * 16, column - 2, 15);
        AddSpot(spots, w, cell, Qt::AlignLeft | Qt::AlignVCenter, w.font(), QString::fromLatin1(cells[r][size_t(c)]),
                false, Fit::Cell, true,
                QStringLiteral("status %1 cell %2,%3").arg(QLatin1String(input ? "input" : "output")).arg(r).arg(c));
      }
  } else if (const auto* label = dynamic_cast<const TOWDCustomGlyphLabel*>(&w)) {
    // Where its last paint put the caption.
    const QString caption = label->ShowAccelChar() ? Shown(label->Caption()) : label->Caption();
    if (label->BlinkVisible() && !caption.isEmpty() && !label->TextRect().IsEmpty())
      spots.push_back(LaidOut(w, label->TextRect().ToQRect(), caption, label->Font().ToQFont(), w.isEnabled(), true, NameOf(w)));
  } else if (const auto* meter = dynamic_cast<const TOWDBaseMeter*>(&w)) {
    // The figure or caption, inverted over the bar.
    if (meter->OptionsText() == toNoText) return true;
    const QString text =
        meter->OptionsText() == toCaption ? meter->Caption() : QStringLiteral("%1%").arg(meter->GetPercent());
    if (TextSpot* spot =
            AddSpot(spots, w, w.rect(), Flags(meter->Alignment()), meter->Font().ToQFont(), text, false, Fit::Free))
      spot->faces = true;
  } else if (const auto* panel = dynamic_cast<const TOWDCustomPanelFill*>(&w)) {
    constexpr int across[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    AddSpot(spots, w, w.rect(), across[panel->CaptionAlignment() % 3] | Qt::AlignVCenter,
            panel->EffectiveFont().ToQFont(), panel->Caption(), true, Fit::Free);
  } else if (const auto* edit = qobject_cast<const QPlainTextEdit*>(&w)) {
    PlainTextAccess::Lines(*edit, spots);
  } else if (const auto* bar = qobject_cast<const QStatusBar*>(&w)) {
    // Left of the size grip and the permanent widgets, which this does not measure.
    AddSpot(spots, w, w.rect().adjusted(6, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter, w.font(), bar->currentMessage(),
            false, Fit::Free);
  } else {
    return false;
  }
  return true;
}

// WCAG relative luminance and contrast.
double Luminance(QRgb c) {
  auto linear = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}
double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The most common colour of a row of pixels, or of the whole area.
QRgb MostCommon(const QImage& shot, const QRect& area) {
  std::unordered_map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[shot.pixel(x, y) | 0xff000000u];
  QRgb face = 0;
  int most = 0;
  for (const auto& [colour, n] : counts)
    if (n > most) most = n, face = colour;
  return face;
}

// A text's face is the most common colour of its area, or of each row where that is nearly the
// same (a style's face may be a gradient; a row along a stroke is mostly ink); its pixels are
// the others. Its ink is the strongest of them that a few pixels reach: antialiased edges are
// weaker than the strokes and do not count, and a stray pixel cannot carry an unreadable text.
// Thin strokes between pixels may cover none whole: the text as the tool draws it at the same
// place tells how much the pixel of that rank covers, and the ink is taken that much further
// from the face.
struct InkMeasure {
  QRgb face = 0, ink = 0;
  double contrast = 1;
};

// A text drawn by the tool in black on white where the window draws it: the device box of its
// glyphs in the window, and the picture with its device origin there.
struct Painted {
  QRect ink;
  QImage picture;
  QPoint origin;
};

// How much the glyphs cover their k-th fullest device pixel within area (window device pixels).
double CoverageOfRank(const Painted& painted, const QRect& area, size_t k) {
  std::vector<double> covered;
  const QRect inside = area.translated(-painted.origin).intersected(painted.picture.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (const int gray = qGray(painted.picture.pixel(x, y)); gray < 255) covered.push_back((255 - gray) / 255.0);
  if (covered.empty()) return 1;
  k = std::min(k, covered.size());
  std::nth_element(covered.begin(), covered.begin() + ptrdiff_t(k - 1), covered.end(), std::greater<>());
  return covered[k - 1];
}

InkMeasure MeasureInk(const QImage& shot, const QRect& area, const Painted* painted = nullptr) {
  struct Pixel {
    double contrast;
    QRgb colour, face;
  };
  std::vector<Pixel> text;
  InkMeasure m;
  m.face = m.ink = MostCommon(shot, area);
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const QRect row(area.left(), y, area.width(), 1);
    QRgb face = MostCommon(shot, row);
    if (Contrast(face, m.face) > 1.1) face = m.face;
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb colour = shot.pixel(x, y) | 0xff000000u;
      if (colour != face) text.push_back({Contrast(colour, face), colour, face});
    }
  }
  if (text.empty()) return m;
  const size_t k = std::min(text.size(), std::max<size_t>(3, text.size() / 50));
  std::nth_element(text.begin(), text.begin() + ptrdiff_t(k - 1), text.end(),
                   [](const Pixel& a, const Pixel& b) { return a.contrast > b.contrast; });
  m.ink = text[k - 1].colour;
  m.face = text[k - 1].face;
  m.contrast = text[k - 1].contrast;
  if (const double covered = painted ? CoverageOfRank(*painted, area, k) : 1; covered > 0.5 && covered < 1) {
    const auto further = [covered](int ink, int face) {
      return std::clamp(int(std::lround(face + (ink - face) / covered)), 0, 255);
    };
    m.ink = qRgb(further(qRed(m.ink), qRed(m.face)), further(qGreen(m.ink), qGreen(m.face)), further(qBlue(m.ink), qBlue(m.face)));
    m.contrast = Contrast(m.ink, m.face);
  }
  return m;
}

// A logical rectangle of the window in the shot's pixels, as Qt places aliased fills.
QRect DevicePixels(const QRect& r, double ratio) {
  auto edge = [ratio](int v) { return int(std::floor(v * ratio + 0.5)); };
  return QRect(QPoint(edge(r.left()), edge(r.top())), QPoint(edge(r.right() + 1) - 1, edge(r.bottom() + 1) - 1));
}

// The owner's rectangle in the window, cut by every parent on the way.
QRect InWindow(const QWidget& owner, QRect r, const QWidget& window) {
  for (const QWidget* w = &owner; w && w != &window; w = w->parentWidget()) {
    r = r.intersected(w->rect()).translated(w->pos());
  }
  return r;
}

// The nearest logical point of the window at or above and left of p that lies on a device edge:
// a picture of the window's widgets that starts there meets the device grid as the window's does.
// Every ratio used is a multiple of a quarter.
QPoint OnDeviceEdge(QPoint p, double ratio) {
  auto grid = [ratio](int v) {
    while (std::abs(v * ratio - std::round(v * ratio)) > 1e-9) --v;
    return v;
  };
  return {grid(p.x()), grid(p.y())};
}

// Whether something else is drawn over the owner's area, `logical` in the window: the strongest
// pixels of its own picture of it are not in the window's. Only those, and nearly: its background
// may differ where the window shows its parent's, and so may its antialiased edges. Its picture
// meets the device grid where the window's does, or at a ratio such as 1.5 no stroke would match.
bool Covered(const QWidget& owner, const QRect& logical, const QWidget& window, const QImage& shot) {
  const double ratio = shot.devicePixelRatio();
  const QRect area = logical.translated(-owner.mapTo(&window, QPoint(0, 0)));
  const QPoint start = OnDeviceEdge(logical.topLeft(), ratio);
  QImage own(DeviceEdge(logical.right() + 1 - start.x(), ratio), DeviceEdge(logical.bottom() + 1 - start.y(), ratio),
             QImage::Format_ARGB32);
  own.setDevicePixelRatio(ratio);
  own.fill(Qt::transparent);
  const_cast<QWidget&>(owner).render(&own, logical.topLeft() - start, QRegion(area),
                                     QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
  const QPoint corner(int(std::round(start.x() * ratio)), int(std::round(start.y() * ratio)));
  const QRect inShot = own.rect().intersected(shot.rect().translated(-corner));
  std::unordered_map<QRgb, int> counts;
  for (int y = inShot.top(); y <= inShot.bottom(); ++y)
    for (int x = inShot.left(); x <= inShot.right(); ++x)
      if (qAlpha(own.pixel(x, y)) == 255) ++counts[own.pixel(x, y)];
  QRgb face = 0;
  int most = 0;
  for (const auto& [colour, n] : counts)
    if (n > most) most = n, face = colour;
  double strongest = 1;
  for (const auto& [colour, n] : counts) strongest = std::max(strongest, Contrast(colour, face));
  if (strongest == 1) return false;
  int strokes = 0, different = 0;
  for (int y = inShot.top(); y <= inShot.bottom(); ++y)
    for (int x = inShot.left(); x <= inShot.right(); ++x) {
      const QRgb p = own.pixel(x, y);
      if (qAlpha(p) != 255 || Contrast(p, face) < 1 + 0.95 * (strongest - 1)) continue;
      ++strokes;
      const QRgb q = shot.pixel(corner + QPoint(x, y));
      if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > 24)
        ++different;
    }
  return different * 10 > strokes;
}

// The topmost widget at a point of parent that paints over what lies under it: plain frames
// (bevels) and containers are seen through.
const QWidget* PaintedAt(const QWidget& parent, const QPoint& p) {
  const QObjectList& children = parent.children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    const auto* w = qobject_cast<const QWidget*>(*it);
    if (!w || w->isWindow() || w->isHidden() || !w->geometry().contains(p)) continue;
    if (const QWidget* inner = PaintedAt(*w, p - w->pos())) return inner;
    if (w->autoFillBackground() || (typeid(*w) != typeid(QWidget) && typeid(*w) != typeid(QFrame))) return w;
  }
  return nullptr;
}

// Whether another widget lies over the middle of a text: a panel or a window's own part laid
// over it.
bool Beneath(const QWidget& owner, const QRect& logical, const QWidget& window) {
  const QWidget* top = PaintedAt(window, logical.center());
  return top && top != &owner && !owner.isAncestorOf(top) && !top->isAncestorOf(&owner);
}

// A class the tool knows: whose texts a rule of CollectTexts reads, or which draws none.
struct KnownClass {
  std::string_view name;  // as typeid names it, demangled
  std::string_view why;
};

// By exact class: a subclass may draw more than its base, so it is known only when listed.
constexpr KnownClass kTextClasses[] = {
    {"QLabel", "its text, unless a picture or rich text"},
    {"QPushButton", "its caption"},
    {"QCheckBox", "its caption"},
    {"QRadioButton", "its caption"},
    {"QToolButton", "its caption"},
    {"QLineEdit", "its text"},
    {"QComboBox", "the chosen item"},
    {"QGroupBox", "its title"},
    {"QTabBar", "the tab titles"},
    {"QProgressBar", "its figure"},
    {"QTableView", "its cells"},
    {"QTableWidget", "its cells"},
    {"QListWidget", "its items"},
    {"QMenu", "its items"},
    {"QMenuBar", "its items"},
    {"DrawnPictureLabel", "a QLabel showing a picture without text"},
    {"InkKey", "a QToolButton with its caption colour"},
    {"GlyphAboveCaptionButton", "its caption under its glyph"},
    {"GlyphSpeedButton", "a QToolButton"},
    {"(anonymous namespace)::MacroButton", "a QPushButton"},
    {"(anonymous namespace)::DictionaryList", "a QListWidget"},
    {"CommitSpinEdit", "a library spin edit"},
    {"TOWDButton", "its caption"},
    {"TOWDCheckBox", "its caption"},
    {"TOWDRadioButton", "its caption"},
    {"TOWDRadioGroupButton", "its caption"},
    {"TOWDRadioGroup", "its title"},
    {"TOWDSpinEdit", "its text"},
    {"TOWDGraphicLabel", "its shaped caption"},
    {"TOWDGlyphLabel", "its caption beside its glyph"},
    {"TOWDProgress", "its figure, inverted over the bar"},
    {"TOWDScrollBarThumb", "a panel's caption"},
    {"QPlainTextEdit", "its lines"},
    {"(anonymous namespace)::SendMemo", "a QPlainTextEdit"},
    {"QStatusBar", "its passing message"},
    {"StatusGridView", "its cells"},
    {"CalculatorKeypad", "the keys' captions"},
    {"(anonymous namespace)::CalculatorTitle", "the title in its picture"},
    {"TCadrageDoubleLogo::Box", "the notes in place of logos"},
};

constexpr KnownClass kTextlessClasses[] = {
    {"QWidget", "a plain container: at most its background"},
    {"QFrame", "its frame"},
    {"QScrollArea", "a frame around its viewport"},
    {"QAbstractScrollAreaScrollBarContainer", "holds a scroll area's scroll bar"},
    {"QScrollBar", "arrows, groove and slider"},
    {"QSizeGrip", "a grip pattern"},
    {"QSplitter", "holds the parts and their handles"},
    {"QSplitterHandle", "the handle's grip"},
    {"QStackedWidget", "a frame around its pages"},
    {"QTabWidget", "the pane's frame; its tab bar draws the titles"},
    {"(anonymous namespace)::GroupCover", "the radio group's face over a choice"},
    {"AudioPage", "a page of controls"},
    {"EffectPage", "a page of controls"},
    {"ImagePage", "a page of controls"},
    {"LogoPage", "a page of controls"},
    {"OutputPage", "a page of controls"},
    {"SwitcherPage", "a page of controls"},
    {"TransitionPage", "a page of controls"},
    {"EffectKeys", "a panel of keys"},
    {"InputPanel", "a panel of keys"},
    {"PlayerDial", "circles and a needle"},
    {"TCadrageDoubleLogo", "holds the paint box"},
    {"TCadragePIP", "holds the miniature"},
    {"TCadragePIP::Image", "the PiP miniature: rectangles and hatching"},
    {"TForm_CadragePIP", "holds the PiP framing control"},
    {"TGestionSlide", "holds the page keys and the sliding pages"},
    {"TImageHistory", "holds the thumbnails"},
    {"TOWDBackPanel", "a face, a bevel or a picture"},
    {"TOWDSimplePanel", "a face and a bevel"},
    {"TOWDDrawEdge", "an edge"},
    {"TOWDScrollBar", "track and arrow buttons"},
    {"TOWDSpinButton", "two arrow buttons"},
    {"TOWDTechnicalLine", "lines, curves and signs"},
    {"TOWDTrackBar", "track, ticks and thumb"},
    {"TSmallBitBtn", "a selector's arrow"},
    {"TSmallCombo", "holds a selector's line edit and arrow"},
    {"TStatusTqCustomControl_2", "holds the two status grids"},
    // Windows: their controls draw the texts.
    {"TForm_Main_Zorvane", "a window"},
    {"TForm_Settings", "a window"},
    {"TForm_Status", "a window"},
    {"TForm_Customize", "a window"},
    {"TForm_MessageProjector", "a window"},
    {"TForm_Panel_MSG", "a window"},
    {"TForm_Debug2007", "a window"},
    {"(anonymous namespace)::PlayerForm", "a window"},
    {"TForm_ManuelCadrage", "a window"},
    {"TForm_doubleLogo_Main", "a window"},
    {"TForm_doubleLogo_Preview", "a window"},
    {"TForm_EDIDDVI", "a window"},
    {"TForm_UserFamx", "a window"},
    {"TLanDlg", "a window"},
    {"TConTypeCfgForm", "a window"},
    {"TAbout_KTR", "a window"},
    {"TStoringBar", "a window"},
    {"TLogoFrameLoad", "a window"},
    {"TLogoFormProgress", "a window"},
    {"TFormGradient", "a window"},
    {"TOWDForm", "a window; a form styler would draw its title band, and none is enabled on one"},
};

template <size_t N>
bool Listed(const KnownClass (&table)[N], const QString& name) {
  return std::any_of(std::begin(table), std::end(table),
                     [&](const KnownClass& k) { return name == QLatin1String(k.name.data(), qsizetype(k.name.size())); });
}

// A class the tool knows nothing of may draw a text that no check sees: listed once per window.
void CheckClass(const QWidget& window, const QWidget& w, bool ruled) {
  static std::set<std::pair<QString, QString>> reported;
  const QString name = ClassName(w);
  const bool text = Listed(kTextClasses, name), textless = Listed(kTextlessClasses, name);
  QString problem;
  if (!text && !textless)
    problem = QStringLiteral("class %1 (%2) has no text rule and is not listed as drawing none");
  else if (text && !ruled)
    problem = QStringLiteral("class %1 (%2) is listed with a text rule, but no rule reads it");
  if (!problem.isEmpty() && reported.insert({WindowName(window), name}).second)
    Report(window, problem.arg(name, NameOf(w)));
}

// The part of a widget that shows in its window, in the widget's pixels: cut by every parent,
// except across a way a scroll area scrolls, which brings into view what its viewport cuts.
QRect ShownPart(const QWidget& owner, const QWidget& window) {
  constexpr int kFar = 1 << 24;
  QRect shown(-kFar, -kFar, 2 * kFar, 2 * kFar);
  QPoint origin;  // the owner's corner in w's pixels
  bool across = false, down = false;
  for (const QWidget* w = &owner;; w = w->parentWidget()) {
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget()); area && area->viewport() == w) {
      across = across || area->horizontalScrollBar()->maximum() > area->horizontalScrollBar()->minimum();
      down = down || area->verticalScrollBar()->maximum() > area->verticalScrollBar()->minimum();
    }
    QRect cut = w->rect();
    if (across) cut.setLeft(-kFar), cut.setRight(kFar);
    if (down) cut.setTop(-kFar), cut.setBottom(kFar);
    shown &= cut.translated(-origin);
    if (w == &window || !w->parentWidget()) return shown;
    origin += w->pos();
  }
}

// The device pixels of the window that the glyphs of a text drawn into its box cover, the box
// standing at `at` in the window: its ink where the flags place it, at the phase of the device
// grid where it is drawn. An antialiased edge counts from an eighth of a pixel covered; less
// does not show (a "T" reaches a thirtieth of a pixel left of its origin).
Painted PaintedInk(const TextSpot& spot, const QPoint& at, double ratio) {
  const QFontMetrics fm(spot.font);
  const QRect box(at, spot.box.size());
  const QRect laid =
      box.united(fm.boundingRect(box, spot.flags, spot.text)).adjusted(-fm.height(), -fm.height(), fm.height(), fm.height());
  const QRect canvas(OnDeviceEdge(laid.topLeft(), ratio), laid.bottomRight());
  using Key = std::tuple<QString, QString, int, int, int, double, int, int>;
  static std::map<Key, Painted> known;
  const Key key{spot.text,        spot.font.key(), spot.box.width(),       spot.box.height(),
                spot.flags,       ratio,           at.x() - canvas.left(), at.y() - canvas.top()};
  const QPoint corner(int(std::round(canvas.left() * ratio)), int(std::round(canvas.top() * ratio)));
  const auto placed = [&corner](Painted painted) {
    painted.ink.translate(corner);
    painted.origin = corner;
    return painted;
  };
  if (const auto it = known.find(key); it != known.end()) return placed(it->second);
  QImage image(DeviceEdge(canvas.width(), ratio), DeviceEdge(canvas.height(), ratio), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    p.translate(-canvas.topLeft());
    p.setFont(spot.font);
    p.setPen(Qt::black);
    // Unclipped: where the glyphs go, whatever the owner cuts.
    p.drawText(box, spot.flags | Qt::TextDontClip, spot.text);
  }
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qGray(line[x]) < 224) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  }
  Painted painted;
  if (right >= 0) painted.ink = QRect(QPoint(left, top), QPoint(right, bottom));
  painted.picture = image;
  return placed(known.emplace(key, painted).first->second);
}

// Hides a tooltip at once, where QToolTip::hideText lets it linger: the next one is new.
void HideToolTip() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("qtooltip_label")) w->hide();
}

// The tooltip a widget shows for a point, as the pointer resting there asks for it. No event
// is handled meanwhile: the window stays as it was shot.
QString ToolTipAt(QWidget& w, const QPoint& p) {
  HideToolTip();
  QHelpEvent help(QEvent::ToolTip, p, w.mapToGlobal(p));
  QCoreApplication::sendEvent(&w, &help);
  const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
  HideToolTip();
  return text;
}

// Whether the ink in a cell's pixels ends in an ellipsis: its last glyph is the cell font's
// "…", placed in the cell's height as the cell places its text, within a pixel.
bool EndsInEllipsis(const QImage& shot, const QRect& device, const TextSpot& spot, double ratio) {
  const QRgb face = MostCommon(shot, device);
  const auto inked = [&](int x, int y) {
    return device.contains(x, y) && Contrast(shot.pixel(x, y) | 0xff000000u, face) > 1.2;
  };
  int last = device.right();
  auto columnInked = [&](int x) {
    for (int y = device.top(); y <= device.bottom(); ++y)
      if (inked(x, y)) return true;
    return false;
  };
  while (last >= device.left() && !columnInked(last)) --last;
  if (last < device.left()) return false;
  const QString ellipsis(QChar(0x2026));
  const int width = QFontMetrics(spot.font).horizontalAdvance(ellipsis) + 4;
  QImage reference(DeviceEdge(width, ratio), DeviceEdge(spot.box.height(), ratio), QImage::Format_RGB32);
  reference.setDevicePixelRatio(ratio);
  reference.fill(Qt::white);
  {
    QPainter p(&reference);
    p.setFont(spot.font);
    p.setPen(Qt::black);
    p.drawText(QRect(2, 0, width - 4, spot.box.height()), (spot.flags & Qt::AlignVertical_Mask) | Qt::AlignLeft, ellipsis);
  }
  const auto dotted = [&](int x, int y) {
    return reference.rect().contains(x, y) && Contrast(reference.pixel(x, y), qRgb(255, 255, 255)) > 1.2;
  };
  int first = reference.width(), end = -1;
  for (int y = 0; y < reference.height(); ++y)
    for (int x = 0; x < reference.width(); ++x)
      if (dotted(x, y)) first = std::min(first, x), end = std::max(end, x);
  if (end < 0) return false;
  // The reference's last column on the cell's last inked one; each inked pixel of either must
  // have one of the other within a pixel.
  const int dx = last - end, dy = device.top();
  const auto near = [](auto&& set, int x, int y) {
    for (int v = -1; v <= 1; ++v)
      for (int u = -1; u <= 1; ++u)
        if (set(x + u, y + v)) return true;
    return false;
  };
  int inkedPixels = 0, misses = 0;
  for (int y = 0; y < reference.height(); ++y)
    for (int x = first; x <= end; ++x) {
      if (dotted(x, y)) ++inkedPixels, misses += !near(inked, x + dx, y + dy);
      if (inked(x + dx, y + dy)) ++inkedPixels, misses += !near(dotted, x, y);
    }
  return misses * 10 <= inkedPixels;
}

// How far past each side of its box a text runs, in logical pixels.
QString Lengths(int left, int top, int right, int bottom, double ratio) {
  QStringList parts;
  const std::pair<int, const char*> sides[] = {{left, "left"}, {top, "top"}, {right, "right"}, {bottom, "bottom"}};
  for (const auto& [n, side] : sides)
    if (n > 0) parts << QStringLiteral("%1 px %2").arg(n / ratio, 0, 'g', 3).arg(QLatin1String(side));
  return parts.join(QStringLiteral(", "));
}

// A text shown whose glyphs do not all lie in its box where the window shows it. A cell may cut
// its text across when the text ends in an ellipsis and its tooltip reads whole.
void CheckFit(const QWidget& window, const QImage& shot, const TextSpot& spot, bool seen) {
  if (!seen) return;
  const double ratio = shot.devicePixelRatio();
  const QRect limit = spot.box.intersected(ShownPart(*spot.owner, window));
  const QPoint offset = spot.owner->mapTo(&window, QPoint(0, 0));
  const QRect ink = PaintedInk(spot, spot.box.topLeft() + offset, ratio).ink;
  if (limit.isEmpty() || ink.isEmpty()) return;
  // Every device pixel the box reaches into: at a ratio such as 1.5 its edge may halve one.
  const QRectF exact(QPointF(limit.translated(offset).topLeft()) * ratio, QSizeF(limit.size()) * ratio);
  const QRect room(QPoint(int(std::floor(exact.left())), int(std::floor(exact.top()))),
                   QPoint(int(std::ceil(exact.right())) - 1, int(std::ceil(exact.bottom())) - 1));
  const int left = room.left() - ink.left(), right = ink.right() - room.right();
  const int top = room.top() - ink.top(), bottom = ink.bottom() - room.bottom();
  if (std::max({left, right, top, bottom}) <= 0) return;
  const QString text = QString(spot.text).replace(QLatin1Char('\n'), QLatin1Char(' '));
  if (spot.fit == Fit::Cell && top <= 0 && bottom <= 0) {
    const QRect shown = InWindow(*spot.owner, limit, window);
    // A row scrolled partly out of view is checked where it shows whole.
    if (shown.height() < limit.height()) return;
    const QRect device = DevicePixels(shown, ratio).intersected(shot.rect());
    const bool ellipsis = EndsInEllipsis(shot, device, spot, ratio);
    const bool tip = ToolTipAt(const_cast<QWidget&>(*spot.owner), limit.center()) == spot.text;
    if (!ellipsis || !tip)
      Report(window, QStringLiteral("\"%1\" in %2 is cut (%3)%4%5")
                         .arg(text, spot.name, Lengths(left, top, right, bottom, ratio),
                              ellipsis ? QString() : QStringLiteral(" without an ellipsis"),
                              tip ? QString() : QStringLiteral(" and no tooltip shows it whole")));
    return;
  }
  Report(window, QStringLiteral("\"%1\" in %2: its glyphs run past its %3x%4 box by %5")
                     .arg(text, spot.name)
                     .arg(limit.width())
                     .arg(limit.height())
                     .arg(Lengths(left, top, right, bottom, ratio)));
}

// The runs of columns of one face that a text's pixels cross; the face of a column is its most
// common colour over the owner's height, where a text's strokes are few.
std::vector<QRect> FaceRuns(const QImage& shot, const QRect& device, const QWidget& owner, const QWidget& window) {
  const QRect column = DevicePixels(InWindow(owner, owner.rect(), window), shot.devicePixelRatio()).intersected(shot.rect());
  std::vector<QRect> runs;
  QRgb face = 0;
  for (int x = device.left(); x <= device.right(); ++x) {
    const QRgb here = MostCommon(shot, QRect(x, column.top(), 1, column.height()));
    if (runs.empty() || Contrast(here, face) > 1.1) {
      runs.emplace_back(x, device.top(), 0, device.height());
      face = here;
    }
    runs.back().setWidth(runs.back().width() + 1);
  }
  // A column or two where the faces meet is neither.
  std::erase_if(runs, [](const QRect& r) { return r.width() < 3; });
  return runs;
}

constexpr double kMinimumContrast = 3.0;

// Contrast of every enabled text, and captions that run into each other on one line.
void CheckTexts(const QWidget& window, const QImage& shot) {
  const double ratio = shot.devicePixelRatio();
  std::vector<TextSpot> spots;
  CheckClass(window, window, CollectTexts(window, spots));
  for (const QWidget* w : window.findChildren<QWidget*>())
    if (w->isVisibleTo(&window) && w->window() == &window) CheckClass(window, *w, CollectTexts(*w, spots));
  struct Placed {
    const TextSpot* spot;
    QRect rect;
  };
  std::vector<Placed> placed;
  for (const TextSpot& spot : spots) {
    const QRect logical = InWindow(*spot.owner, spot.area, window);
    const QRect device = DevicePixels(logical, ratio).intersected(shot.rect());
    const bool seen = !logical.isEmpty() && !device.isEmpty() && !Beneath(*spot.owner, logical, window) &&
                      !Covered(*spot.owner, logical, window, shot);
    if (spot.fit != Fit::Free) CheckFit(window, shot, spot, seen);
    if (!seen) continue;
    placed.push_back({&spot, logical});
    if (!spot.enabled) continue;
    const Painted painted = PaintedInk(spot, spot.box.topLeft() + spot.owner->mapTo(&window, QPoint(0, 0)), ratio);
    for (const QRect& part : spot.faces ? FaceRuns(shot, device, *spot.owner, window) : std::vector{device}) {
      const InkMeasure m = MeasureInk(shot, part, &painted);
      if (m.contrast < kMinimumContrast)
        Report(window, QStringLiteral("\"%1\" in %2: ink %3 on face %4, contrast %5:1")
                           .arg(QString(spot.text).replace(QLatin1Char('\n'), QLatin1Char(' ')), spot.name,
                                QColor(m.ink).name(), QColor(m.face).name())
                           .arg(m.contrast, 0, 'f', 2));
    }
  }
  for (size_t i = 0; i < placed.size(); ++i)
    for (size_t j = 0; j < placed.size(); ++j) {
      const Placed &a = placed[i], &b = placed[j];
      if (i == j || !a.spot->caption || !b.spot->caption || a.spot->owner == b.spot->owner) continue;
      const int overlap = std::min(a.rect.bottom(), b.rect.bottom()) - std::max(a.rect.top(), b.rect.top()) + 1;
      if (overlap * 2 < std::min(a.rect.height(), b.rect.height()) || a.rect.left() > b.rect.left()) continue;
      const int gap = b.rect.left() - a.rect.right() - 1;
      const double space = std::max(QFontMetricsF(a.spot->font).horizontalAdvance(QLatin1Char(' ')),
                                    QFontMetricsF(b.spot->font).horizontalAdvance(QLatin1Char(' ')));
      if (gap < space)
        Report(window, QStringLiteral("\"%1\" (%2) and \"%3\" (%4) stand %5 px apart on one line, less than a space")
                           .arg(a.spot->text, a.spot->name, b.spot->text, b.spot->name)
                           .arg(gap));
    }
}

// Whether a technical line draws something that is not whole logical pixels: a slant, a curve
// or a sign. Straight edges of whole pixels are 2x2 blocks at any resolution.
bool DrawsCurves(const TOWDTechnicalLine& line) {
  const TOWDSignPlaces places = line.SignPlaces();
  const bool sign = ((places == spStart || places == spBoth) && line.LineStartSign() != leNothing) ||
                    ((places == spEnd || places == spBoth) && line.LineEndingsign() != leNothing);
  const TOWDTechnicalLineTypes type = line.LineType();
  return sign || type == lsTopLeftToBottomRight || type == lsBottomLeftToTopRight || type >= lsTopLeftCurve;
}

// At a ratio of 2, a library control that paints at the device's resolution shows its text's
// antialiasing in some 2x2 block; one painted at half resolution and doubled has none.
void CheckDeviceResolution(const QWidget& window, const QImage& shot) {
  if (shot.devicePixelRatio() != 2) return;
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&window) || w->window() != &window) continue;
    const auto* control = dynamic_cast<const Control*>(w);
    if (!control) continue;
    QString text = control->Caption();
    if (const auto* edit = dynamic_cast<const TOWDBaseEdit*>(w)) text = const_cast<TOWDBaseEdit*>(edit)->Text();
    const auto* line = dynamic_cast<const TOWDTechnicalLine*>(w);
    if (text.isEmpty() && !(line && DrawsCurves(*line))) continue;
    const QRect logical = InWindow(*w, w->rect(), window);
    const QRect device = DevicePixels(logical, 2).intersected(shot.rect());
    if (device.width() < 2 || device.height() < 2 || Beneath(*w, logical, window)) continue;
    bool mixed = false;
    for (int y = device.top() & ~1; y + 1 <= device.bottom() && !mixed; y += 2)
      for (int x = device.left() & ~1; x + 1 <= device.right() && !mixed; x += 2) {
        const QRgb p = shot.pixel(x, y);
        mixed = shot.pixel(x + 1, y) != p || shot.pixel(x, y + 1) != p || shot.pixel(x + 1, y + 1) != p;
      }
    if (!mixed)
      Report(window, QStringLiteral("%1%2 is drawn at half resolution: only uniform 2x2 blocks")
                         .arg(text.isEmpty() ? QString() : QStringLiteral("\"%1\" in ").arg(Shown(text)), NameOf(*w)));
  }
}

// Checks the window as shown and saves its picture.
void Save(QWidget& window, const QString& name) {
  CheckFits(window);
  const QPixmap picture = window.grab();
  QImage shot = picture.toImage().convertToFormat(QImage::Format_RGB32);
  shot.setDevicePixelRatio(picture.devicePixelRatio());
  CheckTexts(window, shot);
  CheckDeviceResolution(window, shot);
  const QString path = QDir(outDir).filePath(name + ".png");
  picture.save(path);
  std::printf("%s\n", qPrintable(path));
}

void Shoot(QWidget& window, const QString& name) {
  window.show();
  window.raise();
  RunFor(300);
  Save(window, name);
}

// Slides a settings page into view and waits for it to rest.
void ShowPage(ProgramWindows& windows, QWidget* sheet) {
  TGestionSlide& slide = *windows.Form_Settings->GestionSlide1;
  const int i = slide.SheetIndex(sheet);
  if (i < 0) {
    Report(*windows.Form_Settings, "no page button for " + (sheet ? sheet->objectName() : QString()));
    return;
  }
  slide.Button(i)->click();
  if (!WaitFor([&] { return !slide.Rules().Sliding(); }, 5000)) Report(slide, "the slide does not end");
}

std::unique_ptr<ProgramWindows> Start(const QString& dir) {
  TForm_Main_Zorvane::Options options;
  options.settingsFile = (dir + "/Tarnel.ini").toStdString();
  options.logoTimingFile = (dir + "/TarnelLogo.ini").toStdString();
  options.sysClassTty = (dir + "/no-serial-ports").toStdString();
  options.linkTimeScale = 0.25;
  options.showWarning = [](const std::string& text) { std::printf("warning box: %s\n", text.c_str()); };
  options.askConfirmation = [](const std::string&) { return false; };
  return StartProgram(options);
}

// As the connection dialog hands the choice over.
void ConnectTcp(TForm_Main_Zorvane& main, quint16 port) {
  TKTR_417_d& model = main.KTR_417_d1();
  model.SetIpRemoteAddress("127.0.0.1");
  model.SetIpRemotePort(port);
  model.SetConType(CON_TCP);
  main.ShowCommunicationStatus();
}

// The device's options changed and reported, as it reports them with its register dump.
void ShowReportedOptions(TForm_Main_Zorvane& main, SimDeviceServer& sim, uint32_t OPT) {
  sim.device().SetOptions(OPT);
  main.KTR_417_d1().QueryVar(VAR_OPT);
  if (!WaitFor([&] { return main.KTR_417_d1().OPT() == OPT; }, 3000)) std::printf("OPT %u not reported\n", OPT);
}

// The loader's dialogs: the open dialog answers from a list, nothing else shows.
class ScriptedDialogs : public ILoaderDialogs {
 public:
  void ShowError(const std::string& text) override { std::printf("loader error box: %s\n", text.c_str()); }
  void ShowInformation(const std::string& text) override { std::printf("loader box: %s\n", text.c_str()); }
  bool AskYesNo(const std::string&) override { return false; }
  std::string OpenFileName(const std::string&) override { return next; }
  std::string SaveFileName(bool&) override { return {}; }
  std::optional<uint32_t> PickColor(uint32_t) override { return std::nullopt; }
  std::string next;
};

// A sunset with a dark foreground: keyed in part at level 16.
QImage Sunset(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool ground = y > height * 2 / 3 + int(10 * std::sin(x / 23.0));
      image.setPixel(x, y, ground ? qRgb(4 + x % 10, 4, 8) : qRgb(255 - y / 2, 120 + y / 3 % 100, 60 + x % 120));
    }
  return image;
}

// A ball moving over a transparent background.
std::string BallGif() {
  const std::vector<uint32_t> palette = {0x000000, 0x2060F0, 0x40C0FF, 0xFFFFFF};
  std::vector<TestGifImage> images;
  for (int i = 0; i < 6; ++i) {
    TestGifImage image = SolidImage(0, 0, 160, 100, 3);
    image.transparent = 3;
    image.delay = 12;
    image.disposal = 2;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 160; ++x) {
        const int dx = x - (20 + i * 24), dy = y - 50;
        if (dx * dx + dy * dy < 300) image.indices[size_t(y * 160 + x)] = dx * dx + dy * dy < 80 ? 2 : 1;
      }
    images.push_back(image);
  }
  return WriteTestGif(160, 100, palette, 0, images);
}

void WriteBytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes.data(), qint64(bytes.size()));
}

// The loader: empty, a keyed still with its strip, an animation, the destination list, a
// transfer with its progress window, and the gradient dialog.
void ShootLoader(ProgramWindows& windows, SimDeviceServer& sim, const QString& dir) {
  TLogoFrameLoad& loader = *windows.LogoFrameLoad;
  ScriptedDialogs dialogs;
  loader.SetDialogs(&dialogs);
  TKTR_417_d& model = windows.Form_Main_Zorvane->KTR_417_d1();
  loader.OnLLEVELEvent = [&model](uint32_t v) { model.SetLLEVEL(v); };
  model.OnLLEVELchange = [&loader](TKTR_417_d& m, int) { loader.SetLLEVEL(m.LLEVEL()); };
  loader.OpenLoader();
  Shoot(loader, "loader-empty");

  model.SetLLEVEL(16);
  WaitFor([&] { return loader.LLEVEL() == 16; });
  const QString files[] = {dir + "/sunset.bmp", dir + "/IMG_0001.JPG", dir + "/small.bmp"};
  WriteBytes(files[1], EncodeJpeg(TestPicture(800, 600, 3)));
  WriteBytes(files[2], EncodeBmp24(TestPicture(60, 40, 9)));
  WriteBytes(files[0], EncodeBmp24(Sunset(512, 384)));
  for (int i = 2; i >= 0; --i) {
    dialogs.next = files[i].toStdString();
    loader.BtnLoad->click();
  }
  Shoot(loader, "loader-keyed-still");

  const QString ball = dir + "/ball.gif";
  WriteBytes(ball, BallGif());
  dialogs.next = ball.toStdString();
  loader.BtnLoad->click();
  Shoot(loader, "loader-animation");

  dialogs.next = files[0].toStdString();
  loader.BtnLoad->click();
  std::array<std::string, 9> logos = {"Sponsor", "Channel", "Clock", "News", "Sport", "Weather", "Live", "Replay",
                                      "Spinner"};
  std::array<bool, 9> logoEmpty{};
  logoEmpty[5] = logoEmpty[8] = true;
  loader.UpdateDestinationCaptions(logos, logoEmpty, {"Stage", "Backdrop", "Pause", "End"},
                                   {false, false, true, true});
  loader.CboDestination->DropDown();
  RunFor(300);
  QMenu& list = *loader.PopupDestination;
  Save(list, "loader-destinations");
  list.actions()[13]->trigger();
  list.close();

  WriteBytes(dir + "/frame.bmp", EncodeBmp24(TestPicture(1280, 720, 5)));
  dialogs.next = (dir + "/frame.bmp").toStdString();
  loader.BtnLoad->click();
  loader.CboDestination->DropDown();
  list.actions()[13]->trigger();
  list.close();
  loader.BtnDownload->click();
  WaitFor([&] { return loader.Progress()->ProgressBar->Position() >= 3; }, 20000);
  Shoot(*loader.Progress(), "loader-progress");
  Save(loader, "loader-transfer");
  loader.Progress()->BtnAbort->click();
  WaitFor([&] { return !loader.Rules().TransferRunning(); }, 10000);
  if (sim.device().PictureModeActive()) std::printf("the device stayed in picture mode\n");
  loader.SetDialogs(nullptr);
  loader.hide();
  Shoot(*windows.FormGradient, "gradient");
  windows.FormGradient->hide();
}

// The logo page in its modes on both panels, a logo selector's list with empty memories, and
// the storing bar during a store.
void ShootLogoPage(TForm_Main_Zorvane& main, ProgramWindows& windows, SimDeviceServer& sim, uint32_t code) {
  LogoPage& page = *main.TabSheet_LogoFrame;
  TForm_Settings& settings = *windows.Form_Settings;
  ShowPage(windows, &page);
  auto mode = [&](int tab, uint32_t LMODE) {
    page.ModeStrip(kLogoMain)->setCurrentIndex(tab);
    if (!WaitFor([&] { return main.KTR_417_d1().LMODE() == LMODE; })) std::printf("LMODE %u not reached\n", LMODE);
  };
  const bool preview = page.Panels()->isTabVisible(kLogoPreview);
  for (uint32_t LMODE = 0; LMODE <= 4; ++LMODE) {
    mode(int(LMODE), LMODE);
    page.Panels()->setCurrentIndex(kLogoMain);
    Shoot(settings, QStringLiteral("settings-logo-mode%1-main-%2").arg(LMODE).arg(code));
    if (preview) {
      page.Panels()->setCurrentIndex(kLogoPreview);
      Shoot(settings, QStringLiteral("settings-logo-mode%1-preview-%2").arg(LMODE).arg(code));
      page.Panels()->setCurrentIndex(kLogoMain);
    }
  }
  if (code != 88) {
    mode(0, 0);
    return;
  }
  // Erase logo 2 and the animated logo: they read "Empty" and are greyed.
  for (const char* key : {"Button_EraseLogo2", "Button_EraseAnimatedLogo"}) {
    mode(kEraseTab, 4);
    page.findChild<QPushButton*>(key)->click();
    if (!WaitFor([&] { return main.KTR_417_d1().LMODE() == 0; }, 3000)) std::printf("%s did not end\n", key);
  }
  // "Erase all logos or frames": the "ERASE ALL" box, left with Escape.
  mode(kEraseTab, 4);
  page.StoreButton(kLogoMain)->click();
  if (const QList<QMenu*> lists = page.StoreListCombo(kLogoMain)->findChildren<QMenu*>(); !lists.isEmpty()) {
    QTimer::singleShot(400, [] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box) {
        std::printf("no ERASE ALL box\n");
        return;
      }
      Shoot(*box, QStringLiteral("erase-all-box"));
      QWidget* target = box->focusWidget() ? box->focusWidget() : box;
      QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    // The answer rebuilds the list.
    const QPointer<QMenu> menu = lists.back();
    menu->actions().at(0)->trigger();
    if (menu) menu->close();
  }
  if (!WaitFor([&] { return main.KTR_417_d1().LMODE() == 0; }, 3000)) std::printf("ERASE ALL did not end\n");
  Shoot(main, QStringLiteral("main-logo-selectors-%1").arg(code));
  page.Selector(1, 1)->DropDown();
  Shoot(*page.PopupMenu_Logos, QStringLiteral("logo-selector-list-%1").arg(code));
  page.PopupMenu_Logos->hide();

  sim.device().SetActionDurationMs(4000);
  mode(1, 1);
  page.StoreButton(kLogoMain)->click();
  TSmallCombo* list = page.StoreListCombo(kLogoMain);
  const QList<QMenu*> menus = list->findChildren<QMenu*>();
  if (!menus.isEmpty()) {
    Shoot(*menus.back(), QStringLiteral("store-list-%1").arg(code));
    menus.back()->actions().at(4)->trigger();
    menus.back()->close();
  }
  TStoringBar& bar = *windows.StoringBar;
  if (!WaitFor([&] { return bar.isVisible(); })) std::printf("no storing bar\n");
  RunFor(1600);
  Shoot(bar, QStringLiteral("storing-bar-%1").arg(code));
  Shoot(settings, QStringLiteral("settings-logo-storing-%1").arg(code));
  if (!WaitFor([&] { return bar.isHidden(); }, 8000)) std::printf("the storing bar stays\n");
  mode(0, 0);
}

// The device menu, the output page and the device's own windows of one device.
// The docked double-logo framing controls with a 4:3 and a 16:9 output: two logos, a mismatch,
// no logo and the capture window's handles; then both host windows on their own.
void ShootDoubleLogo(TForm_Main_Zorvane& main, ProgramWindows& windows) {
  using P = DoubleLogoProperty;
  LogoPage& page = *main.TabSheet_LogoFrame;
  TForm_Settings& settings = *windows.Form_Settings;
  ShowPage(windows, &page);
  auto mode = [&](int tab, uint32_t LMODE) {
    page.ModeStrip(kLogoMain)->setCurrentIndex(tab);
    if (!WaitFor([&] { return main.KTR_417_d1().LMODE() == LMODE; })) std::printf("LMODE %u not reached\n", LMODE);
  };
  std::vector<DoubleLogoHostWindow*> hosts = {windows.Form_doubleLogo_Main.get(), windows.Form_doubleLogo_Preview.get()};
  auto push = [&](std::initializer_list<std::pair<P, uint32_t>> values) {
    for (DoubleLogoHostWindow* host : hosts)
      for (auto [p, v] : values) host->SetFraming(p, v);
  };
  auto logos = [&](uint32_t oh, uint32_t ov) {
    push({{P::OHSIZx, oh},     {P::OVSIZx, ov},     {P::LHSIZ1x, 60},   {P::LVSIZ1x, 50},  {P::LHPOS1x, 40},
          {P::LVPOS1x, 30},    {P::LHSIZ2x, 40},    {P::LVSIZ2x, 60},   {P::LHPOS2x, 200}, {P::LVPOS2x, 180},
          {P::PIXELSIZ1, 200}, {P::LINESIZ1, 100},  {P::PIXELSIZ2, 150}, {P::LINESIZ2, 150}, {P::Logo1, 1},
          {P::Logo2, 1}});
  };
  const struct {
    const char* name;
    uint32_t oh, ov;
  } outputs[] = {{"4x3", 1024, 768}, {"16x9", 1920, 1080}};
  for (const auto& out : outputs) {
    const QString aspect = QString::fromLatin1(out.name);
    mode(0, 0);
    logos(out.oh, out.ov);
    page.Panels()->setCurrentIndex(kLogoMain);
    Shoot(settings, QStringLiteral("framing-logos-main-%1").arg(aspect));
    page.Panels()->setCurrentIndex(kLogoPreview);
    Shoot(settings, QStringLiteral("framing-logos-preview-%1").arg(aspect));
    page.Panels()->setCurrentIndex(kLogoMain);
    push({{P::PIXELSIZ1, out.oh + 1}});
    Shoot(settings, QStringLiteral("framing-mismatch-main-%1").arg(aspect));
    push({{P::PIXELSIZ1, 200}, {P::Logo1, 0}, {P::Logo2, 0}});
    Shoot(settings, QStringLiteral("framing-nologo-main-%1").arg(aspect));
    mode(1, 1);
    push({{P::OHSIZx, out.oh}, {P::OVSIZx, out.ov}, {P::LHPCAP, 60}, {P::LVPCAP, 50}, {P::LHSCAP, 120},
          {P::LVSCAP, 110}});
    Shoot(settings, QStringLiteral("framing-capture-main-%1").arg(aspect));
  }
  mode(0, 0);
  TForm_doubleLogo_Main mainHost;
  TForm_doubleLogo_Preview previewHost;
  hosts = {&mainHost, &previewHost};
  logos(1920, 1080);
  previewHost.SetFraming(P::Color, 0x008000);
  mainHost.ShowHost();
  Shoot(mainHost, QStringLiteral("doublelogo-main-host"));
  previewHost.ShowHost();
  Shoot(previewHost, QStringLiteral("doublelogo-preview-host"));
}

// The choice list that a press where the window's edge meets the image's offers: the image
// is narrowed until they meet, and goes back after.
void ShootPiPChoice(PiPFramingRules& framing, QWidget& settings) {
  auto onEdge = [](const PixelRect& r, int x, int y) {
    return (x >= r.left + 5 && x <= r.right - 5 && (std::abs(y - r.top) <= 5 || std::abs(y - r.bottom) <= 5)) ||
           (y >= r.top + 5 && y <= r.bottom - 5 && (std::abs(x - r.left) <= 5 || std::abs(x - r.right) <= 5));
  };
  auto press = [&] {
    const PiPGeometry& g = framing.Geometry();
    for (int y = 0; y < framing.Height(); ++y)
      for (int x = 0; x < framing.Width(); ++x)
        if (onEdge(g.window, x, y) && onEdge(g.image, x, y)) {
          framing.Press(0, x, y);
          framing.Release();
          framing.Redraw();
          return true;
        }
    return false;
  };
  const int32_t width = framing.Get(PiPValue::PiPHSIZ);
  bool shown = press();
  for (int32_t v = 0; v <= 255 && !shown; v += 5) {
    framing.Set(PiPValue::PiPHSIZ, v);
    shown = press();
  }
  if (!shown || !framing.ChoiceShown()) {
    Report(settings, QStringLiteral("the PiP choice list could not be shown"));
  } else {
    Shoot(settings, QStringLiteral("settings-effect-PiP-choice"));
  }
  framing.Press(0, 0, 0);
  framing.Release();
  framing.Set(PiPValue::PiPHSIZ, width);
}

void ShootServiceWindow(ProgramWindows& windows) {
  TForm_Debug2007& debug = *windows.Form_Debug2007;
  debug.show();
  RunFor(2500);  // the link's probes and replies arrive as rows
  Shoot(debug, "service");
  debug.ShowCalculator(88);
  Shoot(debug, "service-calculator");
  const QString file = QDir(outDir).filePath("service-player.txt");
  QFile f(file);
  if (f.open(QIODevice::WriteOnly)) f.write("?\r\nxV\r\n");
  f.close();
  debug.ChooseTextFile(file);
  if (debug.PlayerWindow()) Shoot(*debug.PlayerWindow(), "service-player");
  debug.Player().Close();
  QFile::remove(file);
  debug.hide();
}

void ShootDeviceWindows(ProgramWindows& windows, SimDeviceServer& sim, uint32_t code) {
  TForm_Main_Zorvane& main = *windows.Form_Main_Zorvane;
  const QString suffix = QStringLiteral("-%1").arg(code);
  ShowPage(windows, main.TabSheet_Output);
  Shoot(*windows.Form_Settings, "settings-outputs" + suffix);
  windows.Form_Settings->hide();

  main.show();
  main.Device1->popup(main.mapToGlobal(QPoint(120, 24)));
  RunFor(300);
  Save(*main.Device1, "device-menu" + suffix);
  main.Device1->hide();
  main.ShowStandbyPanelAt(QPoint(330, 120));
  // The device reports a delay: the bar and the label follow.
  main.KTR_417_d1().SetSTDBYEN(135);
  WaitFor([&] { return main.KTR_417_d1().STDBYEN() == 135; }, 3000);
  Shoot(main, "standby-panel" + suffix);
  main.Panel_panelstby->hide();

  // A message stored in the device, read back into the dialog.
  sim.device().Feed("1wt80wo111wo119wo101wo114wo32wo79wo78wo13wo0wo");
  main.MessageOn1Click();
  WaitFor([&] { return !windows.Form_MessageProjector->Rules().Codes().empty(); }, 3000);
  Shoot(*windows.Form_MessageProjector, "projector-message" + suffix);
  windows.Form_MessageProjector->hide();

  TLanDlg& lan = *windows.LanDlg;
  for (int mode : {LanSetup::kUdp, LanSetup::kTcp}) {
    lan.SetConnectionMode(mode);
    Shoot(lan, QStringLiteral("lan-%1%2").arg(mode == LanSetup::kUdp ? "udp" : "tcp", suffix));
  }
  lan.hide();
  main.EDIDDVIClick();
  Shoot(*windows.Form_EDIDDVI, "edid" + suffix);
  windows.Form_EDIDDVI->hide();
  main.SelectedInputFamillyFormat1Click();
  Shoot(*windows.Form_UserFamx, "input-format" + suffix);
  windows.Form_UserFamx->hide();
  // As the device reports an automatic set-up under way.
  main.KTR_417_d1().ReceiveChunk("az1\r\n");
  Shoot(*windows.Form_Panel_MSG, "auto-setting" + suffix);
  main.KTR_417_d1().ReceiveChunk("az0\r\n");
  main.hide();
}

struct Options {
  QString outDir;
  bool dark = false;
  bool late = false;
  QByteArray scale;
};

std::optional<Options> ReadOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg = argv[i];
    if (arg == "--palette" && i + 1 < argc && QByteArray(argv[i + 1]) == "dark") {
      options.dark = true;
      ++i;
    } else if (arg == "--late") {
      options.late = true;
    } else if (arg == "--scale" && i + 1 < argc && (QByteArray(argv[i + 1]) == "2" || QByteArray(argv[i + 1]) == "1.5")) {
      options.scale = argv[++i];
    } else if (!arg.startsWith("-") && options.outDir.isEmpty()) {
      options.outDir = QString::fromLocal8Bit(arg);
    } else {
      return std::nullopt;
    }
  }
  if (options.outDir.isEmpty() || (options.late && !options.dark)) return std::nullopt;
  return options;
}

// With --late the windows are built, filled with the device's data and shown, every settings
// page in turn, in the desktop's palette, and the dark one comes while they are shown: what
// was set from the device's data must follow it.
void SwitchWhileShown(ProgramWindows& windows, const QPalette& dark) {
  std::vector<QWidget*> shown;
  for (QWidget* w : std::initializer_list<QWidget*>{
           windows.Form_Main_Zorvane.get(), windows.Form_Settings.get(), windows.Form_Status.get(),
           windows.Form_Customize.get(), windows.Form_MessageProjector.get(), windows.Form_Debug2007.get(),
           windows.About_KTR.get(), windows.LanDlg.get()})
    if (!w->isVisible()) {
      w->show();
      shown.push_back(w);
    }
  TGestionSlide& slide = *windows.Form_Settings->GestionSlide1;
  for (int i = 0; i < slide.SheetCount(); ++i) {
    slide.Button(i)->click();
    WaitFor([&] { return !slide.Rules().Sliding(); }, 5000);
  }
  RunFor(300);
  QApplication::setPalette(dark);
  RunFor(100);
  for (QWidget* w : shown) w->hide();
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ReadOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: tarnel-screens [--palette dark [--late]] [--scale 2|1.5] OUTDIR\n");
    return 2;
  }
  // Read when the application object is built.
  if (!options->scale.isEmpty()) qputenv("QT_SCALE_FACTOR", options->scale);
  QApplication app(argc, argv);
  // A tooltip shows at once, as the checks read it.
  QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
  QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
  const QPalette light = QApplication::palette();
  const QPalette dark = DarkPalette();
  if (options->dark && !options->late) QApplication::setPalette(dark);
  outDir = options->outDir;
  QDir().mkpath(outDir);
  std::string temp = QDir::tempPath().toStdString() + "/tarnel-screens-XXXXXX";
  const QString dir = QString::fromStdString(mkdtemp(temp.data()));
  // The widget library as the program starts it, so that its controls take their real look.
  TOWDApplication::Options library;
  library.lockFolder = dir;
  library.programName = "tarnel-screens";
  const OWDLibraryScope widgetLibrary(std::move(library));

  for (uint32_t code : {88u, 89u}) {
    SimDeviceServer sim;
    sim.device().SetDeviceCode(code);
    // Every input used; input 1 DVI. On 88 a computer input comes to main and an audio-only
    // input is on preview; on 89 a composite input is on both.
    // An XGA main output, which the logos are compared with.
    sim.device().Feed("1PC8PR0PC1PE1024OH768OW");
    if (code == 88)
      sim.device().Feed("2PC7PR3PC10PR0PC1LD4PC0LD0PC2CC2CN3cc3cn40AL20AB1AO");
    else
      sim.device().Feed("2CC2CN3cc3cn");
    if (!sim.listenTcp(0)) return 1;
    if (options->late) QApplication::setPalette(light);
    auto windows = Start(dir);
    TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
    ConnectTcp(main, sim.tcpPort());
    if (!WaitFor([&] { return main.StatusPanelText(0) == "Device connected" && main.Panel_initial_please->isHidden(); },
                 10000))
      std::printf("device %u did not connect\n", code);
    if (options->late) SwitchWhileShown(*windows, dark);
    Shoot(main, QStringLiteral("main-%1").arg(code));
    if (code == 88) {
      // A freeze blinks its key once a second: three shots half a second apart see each face.
      QToolButton& freeze = *main.Panel_inputs->BitBtn_Freeze_main;
      freeze.click();
      for (int shot = 1; shot <= 3; ++shot) {
        Shoot(main, QStringLiteral("main-freeze-%1-%2").arg(code).arg(shot));
        RunFor(200);
      }
      freeze.click();
    }
    TForm_Settings& settings = *windows->Form_Settings;
    ShowPage(*windows, main.TabSheet_Setting);
    Shoot(settings, QStringLiteral("settings-inputs-%1").arg(code));
    if (code == 88) {
      // Half way: the outputs page comes in as the inputs page leaves.
      TGestionSlide& slide = *settings.GestionSlide1;
      slide.Button(slide.SheetIndex(main.TabSheet_Output))->click();
      RunFor(75);
      settings.grab().save(QDir(outDir).filePath("settings-mid-slide.png"));
      WaitFor([&] { return !slide.Rules().Sliding(); }, 5000);
    }
    ShowPage(*windows, main.TabSheet_Image);
    main.TabSheet_Image->Halves()->setCurrentIndex(0);
    Shoot(settings, QStringLiteral("settings-image-main-%1").arg(code));
    if (code == 88) {
      main.TabSheet_Image->Halves()->setCurrentIndex(1);
      Shoot(settings, QStringLiteral("settings-image-preview-audio-only-%1").arg(code));
      main.TabSheet_Image->Halves()->setCurrentIndex(0);
      // The zoom tab as an output zoom shows it.
      main.TabSheet_Image->ShowZoomTab(kImageMain, true, false);
      main.TabSheet_Image->findChild<QTabWidget*>("PageControl_image_M")->setCurrentIndex(1);
      Shoot(settings, QStringLiteral("settings-image-zoom-%1").arg(code));
      main.TabSheet_Image->ShowZoomTab(kImageMain, false, true);
    }
    ShowPage(*windows, main.TabSheet_Audio);
    Shoot(settings, QStringLiteral("settings-audio-%1").arg(code));
    ShowPage(*windows, main.TabSheet_transition);
    Shoot(settings, QStringLiteral("settings-transitions-%1").arg(code));
    Shoot(*main.Panel_Transition->PopupMenu_SwitchEffect, QStringLiteral("switch-effect-list-%1").arg(code));
    main.Panel_Transition->PopupMenu_SwitchEffect->hide();
    // The device reports its clean-fade option (OPT bit 1): the choice shows on the page and
    // in the down-transition key's list.
    ShowReportedOptions(main, sim, 2);
    Shoot(main, QStringLiteral("main-%1-clean-fade").arg(code));
    Shoot(settings, QStringLiteral("settings-transitions-%1-clean-fade").arg(code));
    Shoot(*main.Panel_Transition->PopupMenu_SwitchEffect, QStringLiteral("switch-effect-list-%1-clean-fade").arg(code));
    main.Panel_Transition->PopupMenu_SwitchEffect->hide();
    ShowReportedOptions(main, sim, 0);
    ShootLogoPage(main, *windows, sim, code);
    if (code == 88) ShootDoubleLogo(main, *windows);
    if (code == 88) {
      // The effect panel of user key 9 with each effect type.
      main.Panel_Effect_keys->SpeedButton_Effet[9]->click();
      WaitFor([&] { return main.KTR_417_d1().EFFINDEX() == 7u; }, 5000);
      ShowPage(*windows, main.TabSheet_transition);
      for (int type = 0; type < kEffectTypes; ++type) {
        main.Panel_Effect_keys->Apply(main.Effects().SelectorChosen(type));
        Shoot(settings, QStringLiteral("settings-effect-%1").arg(QString::fromLatin1(EffectTypeNames[size_t(type)])));
      }
      // The PiP framing: the image edited, then the manual window with and without its image rows.
      PiPFramingRules& framing = windows->Form_CadragePIP->CadragePIP1->Rules();
      framing.SetTabTypeOfPiP(TTabTypeOfPiP::top_PiP);
      Shoot(settings, QStringLiteral("settings-effect-PiP-image"));
      ShootPiPChoice(framing, settings);
      framing.SetTabTypeOfPiP(TTabTypeOfPiP::top_Mask);
      TForm_ManuelCadrage& manual = *windows->Form_ManuelCadrage;
      Shoot(manual, QStringLiteral("pip-manual"));
      manual.SetLockGlyph(manual.BitBtn_Window, true);
      manual.SetLockGlyph(manual.BitBtn_Image, true);
      Shoot(manual, QStringLiteral("pip-manual-locked"));
      manual.ShowImageControls(false);
      Shoot(manual, QStringLiteral("pip-manual-no-image"));
      manual.ShowImageControls(true);
      manual.hide();
      // 16:9 chosen in the manual window: the control keeps its width and takes 16:9's height.
      auto pickAspect = [&](int item) {
        manual.SmallCombo_AspectRatioPiP->DropDown();
        manual.PopupMenu_AspectRatioPiP->actions().at(item)->trigger();
        manual.PopupMenu_AspectRatioPiP->close();
      };
      pickAspect(1);
      manual.hide();
      Shoot(settings, QStringLiteral("settings-effect-PiP-16x9"));
      framing.SetTabTypeOfPiP(TTabTypeOfPiP::top_PiP);
      Shoot(settings, QStringLiteral("settings-effect-PiP-image-16x9"));
      framing.SetTabTypeOfPiP(TTabTypeOfPiP::top_Mask);
      pickAspect(0);
      manual.hide();
    }
    settings.hide();
    ShootDeviceWindows(*windows, sim, code);
    if (code == 88) {
      ShootServiceWindow(*windows);
      Shoot(*windows->Form_Status, "status");
      Shoot(*windows->ConTypeCfgForm, "connection-dialog");
      windows->ConTypeCfgForm->hide();
      ShowPage(*windows, main.TabSheet_Output);
      Shoot(*windows->Form_Settings, "settings-outputs");
      main.TabSheet_Output->ComboBox_OFTMTM_Main->SetDroppedDown(true);
      Shoot(*main.PopupMenu_OFMTx, "output-format-list");
      main.PopupMenu_OFMTx->hide();
      TForm_Customize& customize = *windows->Form_Customize;
      const std::pair<int, const char*> sections[] = {
          {-1, "customize"}, {3, "customize-input"}, {9, "customize-frame"}, {22, "customize-audio"}};
      for (const auto& [section, name] : sections) {
        customize.ShowCustomize(section);
        Shoot(customize, name);
      }
      customize.hide();
      Shoot(*windows->About_KTR, "about");
      windows->About_KTR->Button_advancedClick();
      Shoot(*windows->About_KTR, "about-advanced");
      windows->About_KTR->Button_advancedClick();
      windows->About_KTR->hide();
      ShootLoader(*windows, sim, dir);
    }
    main.KTR_417_d1().SetConType(CON_NONE);
  }

  // A port where nothing listens.
  {
    SimDeviceServer sim;
    if (!sim.listenTcp(0)) return 1;
    const quint16 port = sim.tcpPort();
    sim.stop();
    if (options->late) QApplication::setPalette(light);
    auto windows = Start(dir);
    TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
    ConnectTcp(main, port);
    RunFor(3000);
    if (options->late) SwitchWhileShown(*windows, dark);
    Shoot(main, "main-refused");
    main.KTR_417_d1().SetConType(CON_NONE);
  }
  std::printf("%d problem(s)\n", problems);
  return problems == 0 ? 0 : 3;
}
