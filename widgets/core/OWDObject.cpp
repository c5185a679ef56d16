/*
 * Provides change notification for objects and an ordered collection that owns its items. Items
 * and collection point at each other: Insert sets the link, and an item's destructor removes it
 * through Detach, so deleting an item is the one way it leaves the list. Changes reach the Update
 * hook only while updateCount_ is zero.
 */
#include "widgets/core/OWDObject.h"

#include <algorithm>

#include "widgets/core/OWDError.h"

void TOWDObject::EndUpdate(bool Notify) {
  locked_ = false;
  if (Notify) Change();
}

void TOWDObject::Change() {
  // A change made while locked is dropped, not remembered; EndUpdate(true) reports once for all of
  // them.
  if (!locked_ && OnChange) OnChange(this);
}

void TOWDObject::NotifyChange(Persistent*) {
  Change();
}

CollectionItem::~CollectionItem() {
  if (collection_) collection_->Detach(this);
}

int CollectionItem::Index() const {
  return collection_ ? collection_->IndexOf(this) : -1;
}

void CollectionItem::SetIndex(int value) {
  if (!collection_) return;
  const int current = Index();
  auto& items = collection_->items_;
  if (value == current || value < 0 || value >= int(items.size())) return;
  // The value is the final position: moving A to 2 in A, B, C gives B, C, A.
  items.erase(items.begin() + current);
  items.insert(items.begin() + value, this);
  Changed(true);
}

void CollectionItem::Changed(bool allItems) {
  if (collection_) collection_->Changed(allItems ? nullptr : this);
}

TOWDCollection::TOWDCollection(Persistent* owner, ItemFactory factory)
    : owner_(owner), factory_(std::move(factory)) {}

TOWDCollection::~TOWDCollection() {
  ++updateCount_;  // no hook calls while going
  while (!items_.empty()) delete items_.back();
}

CollectionItem* TOWDCollection::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EOWDError(std::string("List index out of bounds (") + std::to_string(index) + ")");
  return items_[size_t(index)];
}

int TOWDCollection::IndexOf(const CollectionItem* item) const {
  const auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : int(it - items_.begin());
}

CollectionItem* TOWDCollection::Add() {
  return Insert(Count());
}

CollectionItem* TOWDCollection::Insert(int index) {
  if (index < 0 || index > Count())
    throw EOWDError(std::string("List index out of bounds (") + std::to_string(index) + ")");
  std::unique_ptr<CollectionItem> item = factory_();
  // The item is still held by the unique_ptr here, so it is freed if the vector cannot grow.
  items_.insert(items_.begin() + index, item.get());
  item->collection_ = this;
  Changed(nullptr);
  return item.release();
}

void TOWDCollection::Delete(int index) {
  delete Items(index);
}

void TOWDCollection::Clear() {
  if (items_.empty()) return;
  BeginUpdate();
  while (!items_.empty()) delete items_.back();
  EndUpdate();
}

void TOWDCollection::EndUpdate() {
  // Only the outermost call reports; a surplus call is ignored.
  if (updateCount_ > 0 && --updateCount_ == 0) Changed(nullptr);
}

void TOWDCollection::Update(CollectionItem*) {}

void TOWDCollection::Changed(CollectionItem* item) {
  if (updateCount_ == 0) Update(item);
}

void TOWDCollection::Detach(CollectionItem* item) {
  // Removed before the notice, so Update sees the list without it.
  items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
  item->collection_ = nullptr;
  Changed(nullptr);
}
