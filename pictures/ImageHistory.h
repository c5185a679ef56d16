#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "pictures/ImageHistoryList.h"

class ILoaderDialogs;
class QLabel;
class QMenu;
class QScrollArea;

// The strip of thumbnails of the pictures loaded before, at the loader's right edge, kept in
// "ImagesFile.ini".
class TImageHistory : public QWidget {
 public:
  static constexpr int kThumbnailSide = 128;

  TImageHistory(QWidget* loader, ILoaderDialogs& dialogs);
  ~TImageHistory() override;

  // Where the list is kept.
  void SetFileName(const std::string& path) { path_ = path; }
  const std::string& FileName() const { return path_; }

  void BuildStrip();
  void LoadHistory();
  // A failure is reported through the dialogs.
  void SaveHistory();
  // A picture loaded through the open dialog.
  void TryAddFileName(const std::string& name);
  void ClearThumbnails();
  void Refresh();
  void Delete(size_t index);

  const ImageHistoryList& List() const { return list_; }
  const std::vector<QLabel*>& Thumbnails() const { return thumbnails_; }
  QMenu* ThumbnailMenu() const { return thumbnailMenu_; }
  QMenu* StripMenu() const { return stripMenu_; }
  QScrollArea* ScrollArea() const { return scroll_; }

  // A listed file that went.
  std::function<void(const std::string&)> OnNoFoundChange;
  // A thumbnail clicked: load its file.
  std::function<void(const std::string&)> OnLoadFile;
  // "Load...": the loader's open dialog.
  std::function<void()> OnLoadRequest;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RebuildThumbnails(size_t index);
  void LayoutThumbnails();
  void ShowThumbnailMenu(size_t index, QPoint at);

  ILoaderDialogs& dialogs_;
  std::string path_;
  ImageHistoryList list_;
  QScrollArea* scroll_ = nullptr;
  QWidget* memo_ = nullptr;
  std::vector<QLabel*> thumbnails_;
  QMenu* thumbnailMenu_ = nullptr;
  QMenu* stripMenu_ = nullptr;
  size_t menuIndex_ = 0;
};
