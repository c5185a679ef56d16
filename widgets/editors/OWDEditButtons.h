#pragma once

#include <QPointer>
#include <functional>

#include "widgets/core/OWDButtonLayout.h"
#include "widgets/core/OWDCustomBevelPanel.h"
#include "widgets/core/OWDFXCaption.h"
#include "widgets/core/OWDObject.h"
#include "widgets/editors/OWDSpeedButton.h"

using TOWDOnCustomBtnClick = std::function<void(Persistent* Sender, int index)>;

// What an owner of special buttons offers besides being their parent.
class ISpecialButtonOwner {
 public:
  virtual ~ISpecialButtonOwner() = default;
  // Lays the buttons out again, from the event loop.
  virtual void QueueButtonLayout() = 0;
  // The owner's handling of a click on one of its buttons.
  virtual void CustomButtonClick(TOWDSpeedButton* button, int index) = 0;
};

class TOWDSpecialButtons;

// An item of an owner's extra buttons: it owns a speed button on the owner and mirrors its
// settings onto it.
class TOWDSpecialButton : public CollectionItem {
 public:
  explicit TOWDSpecialButton(TOWDSpecialButtons& buttons);
  ~TOWDSpecialButton() override;

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  QString Hint() const { return hint_; }
  void SetHint(const QString& hint);
  ::Bitmap& Glyph() { return glyph_; }
  void SetGlyph(const ::Bitmap& glyph);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  Qt::CursorShape Cursor() const { return cursor_; }
  void SetCursor(Qt::CursorShape shape);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool on);
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool on);
  ::Font& Font() { return font_; }
  void SetFont(const ::Font& font) { font_.Assign(&font); }
  TOWDFxCaption& FontFX() { return fontFX_; }
  void SetFontFX(const TOWDFxCaption* fx) { fontFX_.Assign(fx); }
  TOWDButtonLayout& Layout() { return layout_; }
  void SetLayout(const TOWDButtonLayout* layout) { layout_.Assign(layout); }
  bool CtlXP() const { return ctlXP_; }
  void SetCtlXP(bool on);
  QString DisplayName() const { return caption_.isEmpty() ? QStringLiteral("TOWDSpecialButton") : caption_; }
  TOWDOnCustomBtnClick OnClick;

  TOWDSpeedButton* Button() const { return button_; }
  void Assign(const Persistent* source) override;

 private:
  void CopyLooks();
  void ButtonClicked();

  TOWDSpecialButtons& buttons_;
  QString caption_, hint_;
  ::Bitmap glyph_;
  bool enabled_ = true;
  Qt::CursorShape cursor_ = Qt::ArrowCursor;
  int groupIndex_ = 0;
  bool allowAllUp_ = false;
  bool parentFont_ = true;
  ::Font font_;
  TOWDFxCaption fontFX_;
  TOWDButtonLayout layout_;
  bool ctlXP_ = false;
  QPointer<TOWDSpeedButton> button_;
};

// The extra buttons of an owner control.
class TOWDSpecialButtons : public TOWDCollection {
 public:
  // notify: collection changes reach the change event and the owner.
  TOWDSpecialButtons(QWidget* owner, bool notify);
  ~TOWDSpecialButtons() override;

  QWidget* OwnerControl() const { return owner_; }
  bool Notify() const { return notify_; }
  TOWDSpecialButton* Add() { return static_cast<TOWDSpecialButton*>(TOWDCollection::Add()); }
  TOWDSpecialButton* Items(int index) const { return static_cast<TOWDSpecialButton*>(TOWDCollection::Items(index)); }
  NotifyEvent OnChange;

 protected:
  void Update(CollectionItem* item) override;

 private:
  QWidget* owner_;
  bool notify_;
  bool destroying_ = false;
};

using TOWDButtonPanelClick = std::function<void(Persistent* Sender, TOWDSpeedButton* button, int index)>;

// Columns and rows of n buttons of bw x bh in an inner area, by the panel's grid rule.
struct TOWDButtonGrid {
  int columns, rows;
};
TOWDButtonGrid OWDButtonGrid(int n, int innerWidth, int innerHeight, int bw, int bh);

// A bevelled panel holding special buttons in a grid.
class TOWDButtonPanel : public TOWDCustomBevelPanel {
 public:
  explicit TOWDButtonPanel(QWidget* parent = nullptr);
  ~TOWDButtonPanel() override;

  TOWDSpecialButtons& CustomButtons() { return buttons_; }
  int ButtonWidth() const { return buttonWidth_; }
  // Values below 1 are refused: the grid divides by them.
  void SetButtonWidth(int width);
  int ButtonHeight() const { return buttonHeight_; }
  void SetButtonHeight(int height);
  TOWDButtonPanelClick OnButtonClick;

  // The inner area the buttons fill.
  Rect InnerRect() const;
  void LayoutButtons();

 private:
  TOWDSpecialButtons buttons_;
  int buttonWidth_ = 23, buttonHeight_ = 22;
  bool layingOut_ = false;
};
