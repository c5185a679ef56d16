#pragma once

#include <QProxyStyle>

// The program's look over the application's style. Tab panes, the selected tab and the insides
// of group boxes show the palette's Window colour inside their frame lines: the face the
// library's classic controls are painted in, so those controls do not stand as blocks on Qt's
// containers. The palette is read when drawn.
class ProgramStyle : public QProxyStyle {
 public:
  explicit ProgramStyle(QStyle* base);

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  // Tables' grid lines reach kMarkContrast against the cells' face.
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
};

// Puts the program's style over the application's current style; a second call changes nothing.
void UseProgramStyle();

// How many frame pictures the program's style has drawn since the start: for tests and benchmarks.
int ProgramStylePictures();
