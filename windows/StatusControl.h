#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "widgets/core/Canvas.h"
#include "windows/StatusTexts.h"

class QMenu;
class QMessageBox;
class StatusGridView;

// The status display: the device's input and output state as text in two grids. The main
// window assigns each mirrored register as it arrives; the texts are rebuilt from all the
// stored values once per turn of the event loop (a register dump assigns dozens), before the
// grids paint, and whenever they are read. The captions of enumerated values are those of the
// main window's menus. Nothing is ever sent to the device.
class TStatusTqCustomControl_2 : public QWidget {
 public:
  explicit TStatusTqCustomControl_2(QWidget* parent = nullptr);
  ~TStatusTqCustomControl_2() override;

#define TARNEL_STATUS_C(name)                     \
  uint32_t name() const { return texts_.name(); } \
  void Set##name(uint32_t Value) {                \
    texts_.Set##name(Value);                      \
    RefreshLater();                               \
  }
#define TARNEL_STATUS_B(name)                 \
  bool name() const { return texts_.name(); } \
  void Set##name(bool Value) {                \
    texts_.Set##name(Value);                  \
    RefreshLater();                           \
  }
  TARNEL_STATUS_REGISTERS(TARNEL_STATUS_C, TARNEL_STATUS_B)
#undef TARNEL_STATUS_C
#undef TARNEL_STATUS_B

  // Stores only: the input whose signal type the next PRGBI is.
  uint32_t PCHAN() const { return texts_.PCHAN(); }
  void SetPCHAN(uint32_t Value) { texts_.SetPCHAN(Value); }
  uint32_t PRGBI() const { return texts_.PRGBI(); }
  void SetPRGBI(uint32_t Value);

  // Index 0..255, the program's names being numbered from 1; a larger index is ignored. A
  // new name shows at once; the same name again changes nothing.
  void SetInputName(int Index, const std::string& Name);
  void SetFrameName(int Index, const std::string& Name);
  void SetLogoName(int Index, const std::string& Name);
  void SetAudioName(int Index, const std::string& Name);
  void SetOutputName(int Index, const std::string& Name);

  bool Enable_FRAME() const { return texts_.Enable_FRAME(); }
  bool Enable_LOGO() const { return texts_.Enable_LOGO(); }
  bool Enable_OUTPUTPreview() const { return texts_.Enable_OUTPUTPreview(); }
  void SetEnable_FRAME(bool Value);
  void SetEnable_LOGO(bool Value);
  void SetEnable_OUTPUTPreview(bool Value);

  // Only the item captions are read, at every refresh.
  QMenu* PopupMenu_OFMTM() const { return Menu(StatusMenu::OFMTM); }
  QMenu* PopupMenu_OFMTP() const { return Menu(StatusMenu::OFMTP); }
  QMenu* PopupMenu_ORATM() const { return Menu(StatusMenu::ORATM); }
  QMenu* PopupMenu_ORATP() const { return Menu(StatusMenu::ORATP); }
  QMenu* PopupMenu_PRGBI() const { return Menu(StatusMenu::PRGBI); }
  QMenu* PopupMenu_REFREQx() const { return Menu(StatusMenu::REFREQx); }
  QMenu* PopupMenu_IFAMx() const { return Menu(StatusMenu::IFAMx); }
  void SetPopupMenu_OFMTM(QMenu* Value) { SetMenu(StatusMenu::OFMTM, Value); }
  void SetPopupMenu_OFMTP(QMenu* Value) { SetMenu(StatusMenu::OFMTP, Value); }
  void SetPopupMenu_ORATM(QMenu* Value) { SetMenu(StatusMenu::ORATM, Value); }
  void SetPopupMenu_ORATP(QMenu* Value) { SetMenu(StatusMenu::ORATP, Value); }
  void SetPopupMenu_PRGBI(QMenu* Value) { SetMenu(StatusMenu::PRGBI, Value); }
  void SetPopupMenu_REFREQx(QMenu* Value) { SetMenu(StatusMenu::REFREQx, Value); }
  void SetPopupMenu_IFAMx(QMenu* Value) { SetMenu(StatusMenu::IFAMx, Value); }

  // The cell colour (until assigned, the grids keep their own, clWindow) and the title-row
  // colour: colour values, resolved when the grids paint.
  TColor StatusColor() const { return statusColor_; }
  TColor StatusFixedColor() const { return statusFixedColor_; }
  void SetStatusColor(TColor Value);
  void SetStatusFixedColor(TColor Value);

  int StatusWidth() const { return statusWidth_; }
  void SetStatusWidth(int Value);
  TStatusPosition CanvasStatusPosition() const { return position_; }
  void SetCanvasStatusPosition(TStatusPosition Value);

  // Rebuilds every text from the stored values now.
  void RefreshStatus();
  // Whether a rebuild waits for the next turn of the event loop.
  bool RefreshPending() const { return refreshPending_; }

  // What the grids show, the values assigned so far included.
  const StatusTexts::Grids& Texts() const;
  const StatusTexts& Values() const { return texts_; }
  QWidget* InputGrid() const;
  QWidget* OutputGrid() const;
  int ColumnWidth() const;

  // Told on every rebuild while a menu is unassigned; a warning box unless replaced.
  std::function<void(const std::string&)> ShowWarning;

  QSize sizeHint() const override;

 private:
  void PlaceGrids();
  // A value changed: one rebuild for all the changes of this turn of the event loop.
  void RefreshLater();
  QMenu* Menu(StatusMenu which) const;
  void SetMenu(StatusMenu which, QMenu* menu);

  StatusTexts texts_;
  StatusTexts::Grids grids_;
  // A menu that is destroyed reads as unassigned.
  std::array<QPointer<QMenu>, kStatusMenuCount> menus_;
  StatusGridView* input_ = nullptr;
  StatusGridView* output_ = nullptr;
  TColor statusColor_ = clInfoBk;
  TColor statusFixedColor_ = clBtnFace;
  int statusWidth_ = 337;
  TStatusPosition position_ = TStatusPosition::_GaucheDroite;
  QPointer<QMessageBox> warning_;
  bool refreshPending_ = false;
};

// "Status": the window that holds the status display.
class TForm_Status : public QWidget {
 public:
  explicit TForm_Status(QWidget* parent = nullptr);
  TStatusTqCustomControl_2* StatusTqCustomControl1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool centred_ = false;
};
