/*
 * Keeps a component tied to a shared image list and funnels list edits, list swaps and index
 * changes into the virtual ImageListChanged. The indexes are stored even without a list, but are
 * announced only while one is linked.
 */
#include "widgets/core/OWDContainerComponent.h"

#include "widgets/core/OWDImageList.h"

TOWDContainerComponent::TOWDContainerComponent(Component* owner) : TOWDCustomComponent(owner) {
  imageLink_.OnChange = [this](Persistent*) { ImageListChanged(); };
}

TOWDContainerComponent::~TOWDContainerComponent() {
  Destroying();
  // Unlinks while imageLink_ still exists; a list already removed through Notification has left a
  // null pointer, so nothing is touched.
  if (imageList_) OWDRelinkImageList(imageList_, nullptr, imageLink_, this);
}

void TOWDContainerComponent::SetImageList(TOWDCustomImageList* list) {
  if (imageList_ == list) return;
  OWDRelinkImageList(imageList_, list, imageLink_, this);
  ImageListChanged();
}

void TOWDContainerComponent::SetImageIndex(int v) {
  if (v < 0 || v == imageIndex_) return;
  imageIndex_ = v;
  if (imageList_) ImageListChanged();
}

void TOWDContainerComponent::SetListIndex(int v) {
  if (v < 0 || v == listIndex_) return;
  listIndex_ = v;
  if (imageList_) ImageListChanged();
}

void TOWDContainerComponent::Notification(Component* component, Operation operation) {
  TOWDCustomComponent::Notification(component, operation);
  if (operation == Operation::Remove && component == imageList_) {
    // The list is half gone: forget it without talking to it.
    imageList_ = nullptr;
    ImageListChanged();
  }
}
