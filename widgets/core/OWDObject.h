#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "widgets/core/Component.h"

// The string type of every component's About property (shown only).
using TOWDAboutVar = std::string;

// A look sub-object owned by a control: reports each change through OnChange.
class TOWDObject : public Persistent {
 public:
  explicit TOWDObject(Persistent* owner = nullptr) : owner_(owner) {}

  NotifyEvent OnChange;

  Persistent* Owner() const { return owner_; }
  bool IsUpdating() const { return locked_; }

  // The lock is a flag, not a counter: an inner EndUpdate unlocks.
  void BeginUpdate() { locked_ = true; }
  void EndUpdate(bool Notify);

  // Fires OnChange with this object unless locked.
  virtual void Change();
  // Handler shape for a nested sub-object's OnChange: passes the change on to this one.
  virtual void NotifyChange(Persistent* Sender);
  // A short summary of the settings; empty in the base.
  virtual std::string GetSetStr() const { return {}; }

 protected:
  // The setter rule: an equal value changes nothing; otherwise store and Change.
  template <class T, class U>
  bool SetValue(T& field, const U& value) {
    if (field == value) return false;
    field = value;
    Change();
    return true;
  }

 private:
  Persistent* owner_;
  bool locked_ = false;
};

class TOWDCollection;

// An item of a TOWDCollection. Deleting an item removes it from its collection.
class CollectionItem : public Persistent {
 public:
  CollectionItem() = default;
  ~CollectionItem() override;
  CollectionItem(const CollectionItem&) = delete;
  CollectionItem& operator=(const CollectionItem&) = delete;

  TOWDCollection* Collection() const { return collection_; }
  int Index() const;
  // Moves the item to another place of its collection; out of range does nothing.
  void SetIndex(int value);

 protected:
  // Tells the collection's update hook: this item, or every item.
  void Changed(bool allItems);

 private:
  friend class TOWDCollection;
  TOWDCollection* collection_ = nullptr;
};

// An owned, ordered collection of items made by a factory.
class TOWDCollection : public Persistent {
 public:
  using ItemFactory = std::function<std::unique_ptr<CollectionItem>()>;

  TOWDCollection(Persistent* owner, ItemFactory factory);
  ~TOWDCollection() override;
  TOWDCollection(const TOWDCollection&) = delete;
  TOWDCollection& operator=(const TOWDCollection&) = delete;

  Persistent* Owner() const { return owner_; }
  int Count() const { return int(items_.size()); }
  // Raises "List index out of bounds (i)" outside 0..Count-1.
  CollectionItem* Items(int index) const;
  int IndexOf(const CollectionItem* item) const;

  CollectionItem* Add();
  CollectionItem* Insert(int index);
  void Delete(int index);
  void Clear();

  // Changes inside BeginUpdate .. EndUpdate reach Update once, at the last EndUpdate.
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

 protected:
  // The update hook: one item changed, or (nullptr) the collection as a whole.
  virtual void Update(CollectionItem* item);

 private:
  friend class CollectionItem;
  void Changed(CollectionItem* item);
  void Detach(CollectionItem* item);

  Persistent* owner_;
  ItemFactory factory_;
  std::vector<CollectionItem*> items_;
  int updateCount_ = 0;
};
