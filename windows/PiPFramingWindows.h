#pragma once

#include <QWidget>
#include <array>
#include <functional>

class QAbstractButton;
class QLabel;
class QMenu;
class QPushButton;
class CommitSpinEdit;
class TCadragePIP;
class TOWDBitmapList;
class TSmallCombo;

// The picture-in-picture framing window: the framing control and the Tampon button. The main
// window connects them to the framing handlers.
class TForm_CadragePIP : public QWidget {
 public:
  explicit TForm_CadragePIP(QWidget* parent = nullptr);

  // Room for the tab strip above the framing control, and the control itself.
  static constexpr int kWidth = 345, kHeight = 285;

  // Handlers that choose what the control edits; nothing in the window is bound to them. The
  // two with a sender also caption it.
  void SelectMask();
  void SelectPiP();
  void SelectMask(QAbstractButton* sender);
  void SelectPiP(QAbstractButton* sender);

  TCadragePIP* CadragePIP1 = nullptr;
  QPushButton* BitBtn_Tampon = nullptr;
};

// The manual framing window: the eight values typed, the ratio locks, the aspect and 1:1.
class TForm_ManuelCadrage : public QWidget {
 public:
  explicit TForm_ManuelCadrage(QWidget* parent = nullptr);

  // Glyph 0 of LockGlyphs (unlocked) or 1 (locked).
  void SetLockGlyph(QPushButton* button, bool locked);
  void ShowImageControls(bool visible);

  // A click on Label_Mask (false) or Label_PiP (true): the part the framing control edits.
  std::function<void(bool image)> OnPartClick;

  QLabel* Label_Mask = nullptr;
  QLabel* Label_PiP = nullptr;
  std::array<QLabel*, 8> Label_EFFP{};
  std::array<CommitSpinEdit*, 8> SpinEdit_EFFP{};
  // The two lock glyphs, stored with the window.
  TOWDBitmapList* LockGlyphs = nullptr;
  QPushButton* BitBtn_Window = nullptr;
  QPushButton* BitBtn_Image = nullptr;
  QLabel* Label1 = nullptr;
  TSmallCombo* SmallCombo_AspectRatioPiP = nullptr;
  QMenu* PopupMenu_AspectRatioPiP = nullptr;
  QPushButton* SpeedButton_NoScale = nullptr;
  QPushButton* Button_Ok = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
