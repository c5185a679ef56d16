#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/pages/ImageAdjustments.h"

class IRegisterSink;
class PageTrio;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class TSmallCombo;

// "Image" (TabSheet_Image): the picture adjustments of the main and the preview input, each
// half with an "Image" and a "Zoom" sub-page. Which adjustments a half offers follows the
// signal type of its next input; a panel covers a half that cannot be adjusted. The second
// position and size controls (new_...) live hidden on the logo and frame page.
class ImagePage : public QWidget {
 public:
  ImagePage(IRegisterSink& sink, QWidget* logoFramePage, QWidget* parent = nullptr);
  ~ImagePage() override;

  // The registers this page shows: the trios' and the selectors' of both halves.
  static const std::vector<uint16_t>& Rows();
  // A register's echo; rows the page does not show are ignored.
  void RegisterChanged(uint16_t row, uint32_t value);

  // Applied only where it changed.
  void ShowVisibility(const ImageAdjustments::Visibility& visibility);
  void ShowPanels(const ImageAdjustments::Panels& panels);
  // The model adaptation: the preview half, and the main half's caption.
  void ApplyLayout(bool previewShown, const std::string& mainCaption);
  // The output aspect: the half's "Zoom" sub-page as a tab, and back to the first sub-page.
  void ShowZoomTab(ImageHalf half, bool shown, bool firstPage);

  PageTrio& Trio(ImageHalf half, int index) const;
  QWidget* Sheet(ImageHalf half) const { return halves_[size_t(half)].sheet; }
  QTabWidget* Halves() const { return halvesTabs_; }
  QMenu* PopupMenu_IASPx = nullptr;

 private:
  struct Slot {
    std::vector<QWidget*> widgets;  // the first is the bevel, when there is one
    int height = 0;
  };
  struct Half {
    QWidget* sheet = nullptr;  // TabSheet_IMAGE_MAIN / _PREVIEW
    QTabWidget* sub = nullptr;
    QWidget* normal = nullptr;
    QWidget* zoom = nullptr;
    std::array<std::unique_ptr<PageTrio>, kImageTrios> trios;
    TSmallCombo* aspect = nullptr;
    QComboBox* scan = nullptr;
    QComboBox* sharpness = nullptr;
    QPushButton* alignment = nullptr;
    QPushButton* preset = nullptr;
    QFrame* panel = nullptr;
    QLabel* panelLabel = nullptr;
    int aspectShown = -1;
    int scanShown = -1;
    int sharpnessShown = -1;
    // Each control of the column table once, with the column that decides whether it shows.
    std::vector<std::pair<QWidget*, int>> columnControls;
    std::vector<Slot> left;   // position and size, scan, sharpness, aspect
    std::vector<Slot> right;  // the level adjustments in their bevels
    std::optional<ImageAdjustments::HalfVisibility> shown;
    std::optional<ImageAdjustments::Panel> panelShown;
  };

  void CreateHalf(ImageHalf half, QWidget* logoFramePage);
  void CreateNormalPage(ImageHalf half);
  void CreateZoomPage(ImageHalf half);
  void ApplyColumns(Half& h, const ImageAdjustments::HalfVisibility& v);
  void LayOut(Half& h);
  QLabel* AddLabel(QWidget* parent, const QString& name, const char* caption);

  IRegisterSink& sink_;
  QTabWidget* halvesTabs_ = nullptr;
  std::array<Half, kImageHalves> halves_;
};
