/*
 * Checks the base classes under the widgets: change notification in look objects, broadcasts from
 * a controller to its links, ownership and free notification between components, collections and
 * rectangles. A small look class supplies setters that report changes, and a recorder turns each
 * handler call into a "tag:sender" string, so tests can compare both the order and the sender of
 * calls. Much of the code deals with lifetimes: either side of a link may go first, and links may
 * change while a broadcast is running.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "widgets/core/OWDBaseController.h"
#include "widgets/core/OWDError.h"
#include "widgets/core/OWDObject.h"
#include "widgets/core/OWDRect.h"

namespace {

// A look object with two properties, following the setter rule.
class TestLook : public TOWDObject {
 public:
  using TOWDObject::TOWDObject;
  int Size() const { return size_; }
  void SetSize(int v) { SetValue(size_, v); }
  const std::string& Text() const { return text_; }
  void SetText(const std::string& v) { SetValue(text_, v); }
  // Sets both under one lock, with one change.
  void SetBoth(int size, const std::string& text) {
    // The lock holds back the notifications of both setters, and EndUpdate(true) then sends a
    // single one for the pair.
    BeginUpdate();
    SetSize(size);
    SetText(text);
    EndUpdate(true);
  }
  // The cast gives null both for another class and for a null source, so both end in the base
  // method, which throws. Nothing has been written by then, so a refused source leaves this object
  // as it was.
  void Assign(const Persistent* source) override {
    if (auto* other = dynamic_cast<const TestLook*>(source)) {
      SetBoth(other->size_, other->text_);
      return;
    }
    TOWDObject::Assign(source);
  }

 private:
  int size_ = 0;
  std::string text_;
};

// Exists to be a source that TestLook must refuse.
class OtherLook : public TOWDObject {};

// Records Senders in the order handlers ran.
struct Recorder {
  std::vector<std::string> calls;
  // The handler keeps a pointer to this recorder and its own copy of the tag, so the recorder must
  // outlive every object that may still call it.
  NotifyEvent Handler(std::string tag) {
    return [this, tag](Persistent* sender) { calls.push_back(tag + ":" + Name(sender)); };
  }
  // A component is recorded by its name, such as "List", and other objects by their class name. A
  // null sender gives "nil" so that it shows up in a comparison instead of crashing.
  std::string Name(Persistent* p) const {
    if (!p) return "nil";
    if (auto* c = dynamic_cast<Component*>(p)) return c->Name().toStdString();
    return p->ClassName();
  }
};

TEST(TOWDObject, SettersFireOnlyOnChangeOfValue) {
  TestLook look;
  Recorder r;
  look.OnChange = r.Handler("look");
  look.SetSize(0);
  look.SetText("");
  EXPECT_TRUE(r.calls.empty()) << "equal values fire nothing";
  look.SetSize(3);
  look.SetText("x");
  EXPECT_EQ(r.calls, (std::vector<std::string>{"look:(anonymous namespace)::TestLook",
                                               "look:(anonymous namespace)::TestLook"}));
  EXPECT_EQ(look.GetSetStr(), "");
}

TEST(TOWDObject, UpdateLockIsAFlag) {
  TestLook look;
  int fired = 0;
  look.OnChange = [&](Persistent* sender) {
    EXPECT_EQ(sender, &look);
    ++fired;
  };
  look.BeginUpdate();
  look.SetSize(1);
  look.SetSize(2);
  // EndUpdate(false) lifts the lock and drops the notification, but the values set under it stay.
  look.EndUpdate(false);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(look.Size(), 2);

  look.BeginUpdate();
  look.SetSize(5);
  look.EndUpdate(true);
  EXPECT_EQ(fired, 1);

  // An inner EndUpdate unlocks: a change after it fires.
  look.BeginUpdate();
  look.BeginUpdate();
  look.EndUpdate(false);
  // With a counting lock this change would still be held back by the outer BeginUpdate and fired
  // would stay at 1.
  look.SetSize(6);
  EXPECT_EQ(fired, 2);
  look.EndUpdate(false);
  EXPECT_EQ(fired, 2);

  // No handler: nothing to call.
  look.OnChange = nullptr;
  look.SetSize(7);
  // Asks for a notification while no handler is set, which must be harmless.
  look.EndUpdate(true);
}

TEST(TOWDObject, NestedChangeClimbsToTheOwner) {
  TestLook outer;
  TestLook inner(&outer);
  EXPECT_EQ(inner.Owner(), &outer);
  // The owner given to the constructor is not what the test relies on for passing changes up: this
  // handler does it. NotifyChange receives inner as sender, yet outer must report itself, so a
  // listener sees only the object it listens to.
  inner.OnChange = [&](Persistent* s) { outer.NotifyChange(s); };
  std::vector<Persistent*> senders;
  outer.OnChange = [&](Persistent* s) { senders.push_back(s); };
  inner.SetSize(9);
  EXPECT_EQ(senders, std::vector<Persistent*>{&outer});
}

TEST(TOWDObject, AssignCopiesItsClassAndRefusesOthers) {
  TestLook a, b;
  b.SetBoth(4, "four");
  int fired = 0;
  a.OnChange = [&](Persistent*) { ++fired; };
  a.Assign(&b);
  EXPECT_EQ(a.Size(), 4);
  EXPECT_EQ(a.Text(), "four");
  // Size and text both changed, but Assign goes through the shared lock and so fires once.
  EXPECT_EQ(fired, 1);

  OtherLook other;
  // Caught by hand instead of with EXPECT_THROW because the text of the message is checked too,
  // including which class is named first.
  try {
    a.Assign(&other);
    FAIL() << "no error";
  } catch (const EOWDError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a (anonymous namespace)::OtherLook to a (anonymous namespace)::TestLook");
  }
  EXPECT_THROW(a.Assign(nullptr), EOWDError);
  EXPECT_EQ(a.Size(), 4);
  // Still 1 from the successful Assign: neither refusal fired a change.
  EXPECT_EQ(fired, 1);
}

// A controller with named links, as controls would hold them.
struct ControllerFixture : testing::Test {
  ControllerFixture() {
    // Held by a plain pointer so that a test can delete the controller early and set it to null.
    controller = new TOWDBaseController;
    controller->SetName("List");
    for (int i = 0; i < 3; ++i) links.push_back(std::make_unique<TOWDChangeLink>());
    controller->OnChange = r.Handler("own");
    for (size_t i = 0; i < links.size(); ++i) {
      links[i]->OnChange = r.Handler("link" + std::to_string(i));
      // The controller is given bare pointers, while the vector keeps ownership of the links.
      controller->RegisterChanges(links[i].get());
    }
  }
  // Runs before the members are destroyed, so the controller goes while its links still exist.
  // After a test that deleted it and set null, this delete does nothing.
  ~ControllerFixture() override { delete controller; }
  Recorder r;
  TOWDBaseController* controller;
  std::vector<std::unique_ptr<TOWDChangeLink>> links;
};

TEST_F(ControllerFixture, BroadcastsOwnEventThenLinksInOrder) {
  controller->Change();
  EXPECT_EQ(r.calls, (std::vector<std::string>{"own:List", "link0:List", "link1:List", "link2:List"}));
  for (auto& link : links) EXPECT_EQ(link->Sender(), controller);
}

TEST_F(ControllerFixture, RegisteringNilAndUnregisteringTwiceDoNothing) {
  controller->RegisterChanges(nullptr);
  EXPECT_EQ(controller->Links().size(), 3u);
  controller->UnRegisterChanges(links[1].get());
  EXPECT_EQ(links[1]->Sender(), nullptr);
  // The link is no longer in the list, and a second call must leave the other two in place and in
  // order.
  controller->UnRegisterChanges(links[1].get());
  EXPECT_EQ(controller->Links(), (std::vector<TOWDChangeLink*>{links[0].get(), links[2].get()}));
  controller->Change();
  EXPECT_EQ(r.calls, (std::vector<std::string>{"own:List", "link0:List", "link2:List"}));
}

TEST_F(ControllerFixture, LockAndLoadingHoldBackBroadcasts) {
  controller->BeginUpdate();
  controller->Change();
  // The change asked for under the lock is lost, not postponed: nothing fires here or later.
  controller->EndUpdate(false);
  EXPECT_TRUE(r.calls.empty());
  controller->BeginLoading();
  EXPECT_TRUE(controller->IsLoading());
  EXPECT_TRUE(controller->IsReading());
  controller->Change();
  EXPECT_TRUE(r.calls.empty());
  // Ends the loading state without sending the change that was held back, as the total at the end
  // shows.
  controller->Loaded();
  EXPECT_FALSE(controller->IsLoading());
  controller->BeginUpdate();
  // No Change was called under this lock, so the argument alone asks for the broadcast. The four
  // calls are the controller's own event and one for each of the three links.
  controller->EndUpdate(true);
  EXPECT_EQ(r.calls.size(), 4u);
}

TEST_F(ControllerFixture, LinksChangedDuringABroadcast) {
  auto late = std::make_unique<TOWDChangeLink>();
  late->OnChange = r.Handler("late");
  // link0 registers a new link, unregisters link1 and frees link2.
  links[0]->OnChange = [&](Persistent* s) {
    r.calls.push_back("link0:" + r.Name(s));
    controller->RegisterChanges(late.get());
    controller->UnRegisterChanges(links[1].get());
    // Destroys a link that is still waiting for its turn. The running broadcast must see that it
    // is gone and not follow the old pointer.
    links[2].reset();
  };
  controller->Change();
  // link1 and link2 drop out at once, while the link added during the broadcast has to wait for
  // the next one.
  EXPECT_EQ(r.calls, (std::vector<std::string>{"own:List", "link0:List"}));
  r.calls.clear();
  // link0 stays registered but has no handler now, so it adds no entry, and the changes above are
  // not made a second time.
  links[0]->OnChange = nullptr;
  controller->Change();
  EXPECT_EQ(r.calls, (std::vector<std::string>{"own:List", "late:List"}));
}

TEST_F(ControllerFixture, DestroyingTheControllerFirstLeavesLinksUnregistered) {
  delete controller;
  // Keeps the fixture's destructor from deleting the controller again.
  controller = nullptr;
  for (auto& link : links) EXPECT_EQ(link->Sender(), nullptr);
  links.clear();  // must not touch the freed controller (ASan)
}

TEST_F(ControllerFixture, DestroyingALinkFirstUnregistersIt) {
  links[0].reset();
  EXPECT_EQ(controller->Links(), (std::vector<TOWDChangeLink*>{links[1].get(), links[2].get()}));
}

// Counts the notifications it is sent.
class Watcher : public Component {
 public:
  using Component::Component;
  // Holds addresses of components that may already be freed, so compare them but never follow
  // them.
  std::vector<Component*> removed;

 protected:
  void Notification(Component* c, Operation op) override {
    if (op == Operation::Remove) removed.push_back(c);
  }
};

// Records whether it saw its destroying state while going.
class Probe : public Component {
 public:
  Probe(Component* owner, bool* sawDestroying) : Component(owner), saw_(sawDestroying) {}
  // Read before the base destructor runs, so it is true only if the component was marked before
  // its deletion began. The flag belongs to the caller and must outlive the probe.
  ~Probe() override { *saw_ = IsDestroying(); }

 private:
  bool* saw_;
};

TEST(Component, OwnerFreesWhatItOwnsAndFreeNotificationTellsTheAsker) {
  Watcher watcher;
  bool sawDestroying = false;
  auto* owner = new Component;
  // Freed by its owner, so the test never deletes it.
  auto* owned = new Probe(owner, &sawDestroying);
  EXPECT_EQ(owned->Owner(), owner);
  owned->FreeNotification(&watcher);
  owned->FreeNotification(&watcher);  // asked twice, told once
  delete owner;
  EXPECT_TRUE(sawDestroying) << "an owner marks what it owns before freeing it";
  EXPECT_EQ(watcher.removed, std::vector<Component*>{owned});

  // A watcher gone first is not told; one removed is not told.
  auto* a = new Component;
  auto* gone = new Watcher;
  Watcher kept;
  a->FreeNotification(gone);
  a->FreeNotification(&kept);
  a->RemoveFreeNotification(&kept);
  // Destroying a watcher must withdraw its request, or deleting a next would notify a freed
  // object.
  delete gone;
  delete a;
  EXPECT_TRUE(kept.removed.empty());
}

TEST(Component, EachFreeNotificationIsAClaimOfItsOwn) {
  // claims asked, claims withdrawn, told at the end
  const struct {
    int asked, withdrawn;
    // True when more claims were asked than withdrawn: 3 asked and 2 withdrawn leave one, so the
    // watcher is told, while 2 and 2 leave none.
    bool told;
  } cases[] = {{2, 1, true}, {2, 2, false}, {3, 2, true}, {1, 3, false}};
  for (const auto& c : cases) {
    Watcher watcher;
    auto* list = new Component;
    for (int i = 0; i < c.asked; ++i) list->FreeNotification(&watcher);
    for (int i = 0; i < c.withdrawn; ++i) list->RemoveFreeNotification(&watcher);
    delete list;
    EXPECT_EQ(watcher.removed.size(), c.told ? 1u : 0u) << c.asked << " asked, " << c.withdrawn << " withdrawn";
  }
  // Withdrawing more than was asked leaves no debt: a later claim still counts.
  Watcher watcher;
  auto* list = new Component;
  // The count must stop at zero. If it went to -1, the claim on the next line would only bring it
  // back to 0 and the watcher would not be told.
  list->RemoveFreeNotification(&watcher);
  list->FreeNotification(&watcher);
  delete list;
  EXPECT_EQ(watcher.removed.size(), 1u);
}

// A collection whose update hook records what changed.
class TestCollection : public TOWDCollection {
 public:
  // The second argument is the factory that Add and Insert use to make items, so every item in
  // this collection is a TestItem.
  TestCollection() : TOWDCollection(nullptr, [] { return std::make_unique<TestItem>(); }) {}
  struct TestItem : CollectionItem {
    // A change to one item reaches the update hook with that item, whereas changes to the list
    // itself arrive there as null.
    void Touch() { Changed(false); }
  };
  std::vector<CollectionItem*> updates;

 protected:
  void Update(CollectionItem* item) override { updates.push_back(item); }
};

TEST(TOWDCollection, ItemsKnowTheirCollectionAndIndex) {
  TestCollection c;
  auto* a = c.Add();
  auto* b = c.Add();
  // Inserting at the front moves a from 0 to 1 and b from 1 to 2. The indexes follow the position
  // in the list, not the order of creation.
  auto* first = c.Insert(0);
  EXPECT_EQ(c.Count(), 3);
  EXPECT_EQ(first->Index(), 0);
  EXPECT_EQ(a->Index(), 1);
  EXPECT_EQ(b->Index(), 2);
  EXPECT_EQ(b->Collection(), &c);
  EXPECT_EQ(c.updates, (std::vector<CollectionItem*>{nullptr, nullptr, nullptr}));

  c.updates.clear();
  // The cast is valid because the collection's factory makes nothing but TestItems.
  static_cast<TestCollection::TestItem*>(a)->Touch();
  EXPECT_EQ(c.updates, std::vector<CollectionItem*>{a});

  c.Delete(0);
  EXPECT_EQ(a->Index(), 0);
  delete a;  // an item freed on its own leaves the collection
  EXPECT_EQ(c.Count(), 1);
  EXPECT_EQ(c.Items(0), b);
  // Only b is left, so 0 is the last valid index and 1 is already out of range.
  EXPECT_THROW(c.Items(1), EOWDError);
  EXPECT_THROW(c.Insert(5), EOWDError);

  c.updates.clear();
  c.Add();
  // Two items go here, b and the one just added, but the hook is called once for the whole
  // operation.
  c.Clear();
  EXPECT_EQ(c.Count(), 0);
  EXPECT_EQ(c.updates, (std::vector<CollectionItem*>{nullptr, nullptr})) << "one for Add, one for Clear";
}

TEST(Rect, ConvertsByPositionAndSize) {
  const Rect r{10, 20, 30, 60};
  EXPECT_EQ(r.Width(), 20);
  EXPECT_EQ(r.Height(), 40);
  const QRect q = r.ToQRect();
  EXPECT_EQ(q, QRect(10, 20, 20, 40));
  // QRect's right() is left + width - 1, so it gives 29 where Rect holds 30. Converting through
  // right() or bottom() would lose a pixel, and the round trip below would fail.
  EXPECT_EQ(q.right(), 29);
  EXPECT_EQ(Rect::FromQRect(q), r);
  // The left and top edges belong to the rectangle; the right and bottom edges, tried next, do
  // not.
  EXPECT_TRUE(PtInRect(r, 10, 20));
  EXPECT_FALSE(PtInRect(r, 30, 20));
  EXPECT_FALSE(PtInRect(r, 10, 60));
  // A width of 0 is enough to be empty, even though the height is 4.
  EXPECT_TRUE((Rect{5, 5, 5, 9}).IsEmpty());
}

}  // namespace
