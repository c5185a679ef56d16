#pragma once

#include "widgets/core/OWDBaseController.h"
#include "widgets/core/OWDCustomComponent.h"

class TOWDCustomImageList;

// A non-visual component linked to an image list.
class TOWDContainerComponent : public TOWDCustomComponent {
 public:
  explicit TOWDContainerComponent(Component* owner = nullptr);
  ~TOWDContainerComponent() override;

  TOWDCustomImageList* ImageList() const { return imageList_; }
  void SetImageList(TOWDCustomImageList* list);
  // Negative and unchanged values are ignored.
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  int ListIndex() const { return listIndex_; }
  void SetListIndex(int v);

 protected:
  // The linked list, or which of its images, changed; nothing here.
  virtual void ImageListChanged() {}
  void Notification(Component* component, Operation operation) override;

 private:
  TOWDCustomImageList* imageList_ = nullptr;
  int imageIndex_ = 0, listIndex_ = 0;
  TOWDChangeLink imageLink_;
};
