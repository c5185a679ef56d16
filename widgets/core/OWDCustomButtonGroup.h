#pragma once

#include <functional>
#include <vector>

#include "widgets/core/OWDBaseController.h"
#include "widgets/core/OWDButtonControl.h"
#include "widgets/core/OWDCustomGroupBox.h"
#include "widgets/core/OWDLists.h"

class TOWDCustomImageList;

enum TOWDChildHelpContextID : uint8_t { ciDefault, ciSameAsParent, ciAutoNumbered };
// A group's change: the group and the index of the button that changed it (-1: none).
using TOWDChildBtnClick = std::function<void(Persistent* Sender, int ButtonIndex)>;

// A group box that owns one button per line of Items, lays them out in columns and hands
// them its shared settings. The buttons are its children in list order and are never stored.
class TOWDCustomButtonGroup : public TOWDCustomGroupBox {
 public:
  explicit TOWDCustomButtonGroup(QWidget* parent = nullptr);
  ~TOWDCustomButtonGroup() override;

  TOWDChildBtnClick OnChange;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  // Stored only: no help system reads it.
  int HelpContext = 0;

  TOWDGlyphTextLayout& BtnAlignment() { return btnAlignment_; }
  void SetBtnAlignment(const TOWDGlyphTextLayout* v);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int v);
  int ItemOffset() const { return itemOffset_; }
  void SetItemOffset(int v);
  int Columns() const { return columns_; }
  void SetColumns(int v);
  bool FlatGlyphs() const { return flatGlyphs_; }
  void SetFlatGlyphs(bool on);
  bool GlyphFlat() const { return glyphFlat_; }
  void SetGlyphFlat(bool on);
  bool UseBitmap() const { return useBitmap_; }
  void SetUseBitmap(bool on) { useBitmap_ = on; }
  bool UseFocusColor() const { return useFocusColor_; }
  void SetUseFocusColor(bool on);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on) { readOnly_ = on; }
  TOWD3DCaption& Font3D() { return font3D_; }
  void SetFont3D(const TOWD3DCaption* v) { font3D_.Assign(v); }
  TOWDGlyphTextFocusStyle FocusStyle() const { return focusStyle_; }
  void SetFocusStyle(TOWDGlyphTextFocusStyle v);
  TColor FocusColor() const { return focusColor_; }
  void SetFocusColor(TColor v);
  TOWDCustomImageList* GlyphImageList() const { return glyphImageList_; }
  void SetGlyphImageList(TOWDCustomImageList* list);
  int GlyphImageIndex() const { return glyphImageIndex_; }
  void SetGlyphImageIndex(int v);
  int GlyphListIndex() const { return glyphListIndex_; }
  void SetGlyphListIndex(int v);
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool on);
  bool GlyphTransparent() const { return glyphTransparent_; }
  void SetGlyphTransparent(bool on);
  int GlyphSize() const { return glyphSize_; }
  void SetGlyphSize(uint8_t v);
  TColor GlyphTransparentColor() const { return glyphTransparentColor_; }
  void SetGlyphTransparentColor(TColor v);
  TOWDChildHelpContextID HelpContextBtn() const { return helpContextBtn_; }
  void SetHelpContextBtn(TOWDChildHelpContextID v);
  // Sizes the height to the buttons when they have a fixed height.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);

  TOWDStrings& Items() { return items_; }
  void SetItems(const TOWDStrings* items) { items_.Assign(items); }
  int ItemIndex() const { return GetItemIndex(); }
  void SetItemIndex(int v);
  int ButtonCount() const { return int(buttons_.size()); }
  TOWDButtonControl* Buttons(int index) const;
  int IndexOfButton(const Persistent* button) const;

  virtual void SetButtonCount(int count) = 0;
  virtual void RebuildButtons() = 0;
  virtual int GetItemIndex() const { return itemIndex_; }
  virtual bool CanChange() const { return !readOnly_; }

  void ArrangeButtons();
  // The click handler of every button.
  void ButtonClick(Persistent* sender);
  void DoChange(Persistent* sender);
  // The height the buttons need; false when they share the height.
  bool CanAutoSize(int& newWidth, int& newHeight) const;
  // Ends an update; with fire, OnChange reports -1.
  void EndUpdate(bool fire) override;
  void Loaded() override;
  void StateChanged(Persistent* sender = nullptr) override;
  void ThemeChanged() override;

  // Called by the buttons' constructor and destructor.
  void AddButton(TOWDButtonControl* button);
  void RemoveButton(TOWDButtonControl* button);

  // The buttons' mouse and key messages, as the group's own events (group coordinates).
  void ForwardMouseDown(TMouseButton button, TShiftState shift, int x, int y) { MouseDown(button, shift, x, y); }
  void ForwardMouseMove(TShiftState shift, int x, int y) { MouseMove(shift, x, y); }
  void ForwardMouseUp(TMouseButton button, TShiftState shift, int x, int y) { MouseUp(button, shift, x, y); }
  void ForwardDblClick() { DblClick(); }
  void ForwardKeyDown(uint16_t& key, TShiftState shift);
  void ForwardKeyPress(QChar& key);
  void ForwardKeyUp(uint16_t& key, TShiftState shift);

 protected:
  void ItemsChanged();
  void GetChange(Persistent* sender);
  void EnabledChanged() override;
  void FontChanged() override;
  void Notification(Component* component, Component::Operation operation) override;
  void resizeEvent(QResizeEvent* e) override;

  std::vector<TOWDButtonControl*> buttons_;
  bool rebuilding_ = false;
  int itemIndex_ = -1;
  TOWDGlyphTextLayout btnAlignment_{this, agCenterLeft};
  TOWD3DCaption font3D_{this};
  TOWDStrings items_;
  TOWDCustomImageList* glyphImageList_ = nullptr;
  TOWDChangeLink glyphLink_;

 private:
  int itemHeight_ = -1;
  int itemOffset_ = 4;
  int columns_ = 1;
  bool flatGlyphs_ = false;
  bool glyphFlat_ = false;
  bool useBitmap_ = false;
  bool useFocusColor_ = false;
  bool readOnly_ = false;
  TOWDGlyphTextFocusStyle focusStyle_ = fcText;
  TColor focusColor_ = clGray;
  int glyphListIndex_ = 0;
  int glyphImageIndex_ = 0;
  bool multiLine_ = true;

 protected:
  bool glyphTransparent_ = false;
  uint8_t glyphSize_ = 0;

 private:
  TColor glyphTransparentColor_ = clOlive;
  TOWDChildHelpContextID helpContextBtn_ = ciDefault;
  bool autoSize_ = false;
};
