#pragma once

#include <QIODevice>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "widgets/core/Canvas.h"
#include "widgets/core/OWDCustomComponent.h"
#include "widgets/core/OWDObject.h"
#include "widgets/core/OWDStream.h"

// What the face controller and the panels ask of a control's state.
class IOWDControlState {
 public:
  virtual ~IOWDControlState() = default;
  virtual bool IsFocused() const = 0;
  virtual bool IsMouseAbove() const = 0;
  virtual bool GetTransparent() const = 0;
  virtual bool GetCtlXP() const = 0;
  virtual bool GetCtlXPBackground() const = 0;
  virtual bool GetCtl3D() const = 0;
  virtual bool GetEnabledState() const = 0;
  virtual TColor GetColor() const = 0;
  // Conditions no control answers yet: false keeps a control out of those states.
  virtual bool IsPressed() const { return false; }
  virtual bool IsModified() const { return false; }
  virtual bool IsReadOnly() const { return false; }
  virtual bool IsWrongData() const { return false; }
};

// The states a control can be in, tried in this order.
enum TOWDCFCState : uint8_t { cfsDisabled, cfsError, cfsFocused, cfsReadOnly, cfsHot, cfsPressed, cfsModified, cfsNormal };
inline constexpr int kCFCStates = 8;
// Over the conditions Focused, MouseAbove, Down, Modified, ReadOnly, WrongData, Disabled:
// 0 any, 1 must hold, 2 must not hold.
using TOWDCFCPattern = std::array<uint8_t, 7>;
struct CFCStateRow {
  const char* name;
  TOWDCFCPattern pattern;
};
inline constexpr std::array<CFCStateRow, kCFCStates> kCFCStateTable = {{
    {"Disabled", {0, 0, 0, 0, 0, 0, 1}},
    {"Error", {0, 0, 0, 0, 0, 1, 2}},
    {"Focused", {1, 0, 0, 0, 0, 2, 2}},
    {"ReadOnly", {2, 0, 0, 0, 1, 2, 2}},
    {"Hot", {2, 1, 0, 0, 2, 2, 2}},
    {"Pressed", {2, 2, 1, 0, 2, 2, 2}},
    {"Modified", {2, 2, 2, 1, 2, 2, 2}},
    {"Normal", {2, 2, 2, 2, 2, 2, 2}},
}};
// The first state whose pattern fits the control.
TOWDCFCState OWDMatchState(const IOWDControlState& control);
// The predefined state of a pattern; Normal when none has it.
TOWDCFCState OWDStateOfPattern(const TOWDCFCPattern& pattern);

// The setting objects of a face controller by name; made by class name among the eight
// kinds (TFont, TOWD3DCaption, TOWDFxCaption, TOWDBevel, TOWDBitmapEffectObject,
// TOWDFillObject, TOWDColorObject, TOWDCtlSettings).
class TOWDCFCSettingObjects : public TOWDCustomComponent {
 public:
  struct Entry {
    std::string className;
    std::string name;
    std::unique_ptr<Persistent> object;
  };
  explicit TOWDCFCSettingObjects(Component* owner = nullptr) : TOWDCustomComponent(owner) {}

  static bool IsKnownClass(const std::string& className);
  // A new object named after its class without the "T" and the first free counter
  // (OWDColorObject1); nullptr for a class not among the kinds.
  Persistent* CreateObject(const std::string& className);
  Persistent* Find(const std::string& name) const;
  const Entry* FindEntry(const std::string& name) const;
  const std::vector<Entry>& Entries() const { return entries_; }
  int Count() const { return int(entries_.size()); }
  void Clear();
  // Copies of the other list's objects.
  void Assign(const Persistent* source) override;

 private:
  friend class TOWDFaceController;
  Persistent* Add(const std::string& className, const std::string& name);
  std::vector<Entry> entries_;
};

class TOWDFaceController;

// One state of the face controller and the names of its setting objects.
class TOWDCFCStateObject : public CollectionItem {
 public:
  TOWDCFCState Kind() const { return kind_; }
  void SetKind(TOWDCFCState value);
  const std::vector<std::string>& Settings() const { return settings_; }
  // Names the controller has no setting object of are dropped.
  void SetSettings(const std::vector<std::string>& names);
  void Assign(const Persistent* source) override;

 private:
  TOWDFaceController* Controller() const;
  TOWDCFCState kind_ = cfsNormal;
  std::vector<std::string> settings_;
};

class TOWDCFCStateObjects : public TOWDCollection {
 public:
  explicit TOWDCFCStateObjects(TOWDFaceController* owner);
  TOWDCFCStateObject* Items(int index) const { return static_cast<TOWDCFCStateObject*>(TOWDCollection::Items(index)); }
  TOWDCFCStateObject* Add() { return static_cast<TOWDCFCStateObject*>(TOWDCollection::Add()); }

 protected:
  void Update(CollectionItem* item) override;
};

// Changes the look of its linked controls by their state.
class TOWDFaceController : public TOWDCustomComponent, public Streamable {
 public:
  explicit TOWDFaceController(Component* owner = nullptr);
  ~TOWDFaceController() override;

  TOWDCFCStateObjects& States() { return states_; }
  const TOWDCFCStateObjects& States() const { return states_; }
  TOWDCFCSettingObjects& Settings() const { return *settings_; }

  // Linked controls are told to repaint on every change; one that goes is forgotten.
  void LinkControl(QWidget* control);
  void UnlinkControl(QWidget* control);
  int LinkedCount() const;

  // The first setting object of the class in the first state object of the control's
  // state; nullptr when there is none.
  Persistent* GetSettingObject(const IOWDControlState& control, const std::string& className) const;

  void Change() override;

  // The settings and states in the library's own byte format; a malformed stream is refused
  // with the controller unchanged.
  void SaveToStream(QIODevice& s) const override;
  void LoadFromStream(QIODevice& s) override;

 private:
  TOWDCFCStateObjects states_;
  TOWDCFCSettingObjects* settings_;
  std::vector<QPointer<QWidget>> controls_;
};
