#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "widgets/core/Component.h"

class QListWidget;
class TOWDStringList;
class TOWDStrings;

// What the completion list needs of an edit.
class ICompletionEdit {
 public:
  virtual ~ICompletionEdit() = default;
  virtual QString Text() const = 0;
  // Replaces the text and selects length characters from start (0-based).
  virtual void SetTextAndSelection(const QString& text, int start, int length) = 0;
  // 0-based caret position.
  virtual int CaretPosition() const = 0;
  virtual QRect ScreenRect() const = 0;
  virtual QFont EditFont() const = 0;
  // The widget whose keys the open list filters; its destruction ends the edit.
  virtual QWidget* KeyWidget() const = 0;
  // The last change inserted characters (typed or pasted, replacing any selection).
  virtual bool LastChangeInserted() const = 0;
};

using TOWDCompletionAddEvent = std::function<void(Persistent* Sender, bool& handled, bool& accept, bool& third)>;

// Completes an edit's text from stored entries, shows the matching entries under the edit and
// adds entered texts.
class TOWDEditCompletionList : public QObject, public Persistent {
 public:
  enum : unsigned { coCompleteInPlace = 1, coShowDropDown = 2 };
  enum : unsigned { aoAddOnExit = 1, aoAddOnEnter = 2 };

  explicit TOWDEditCompletionList(QObject* parent = nullptr);
  ~TOWDEditCompletionList() override;

  bool caseSensitive = false;
  bool active = false;
  int dropDown = 0;
  TOWDStringList* strings = nullptr;
  int maxRows = 0;
  int listIndex = 0;
  bool listOption = false;
  unsigned completionOptions = 0;
  unsigned addOptions = 0;
  TOWDCompletionAddEvent OnAdd;

  // On each text change of the edit.
  void CompleteText(ICompletionEdit& edit, const QString& text);
  // The first entry that starts with the text, or the text itself.
  QString FindMatch(const QString& text) const;
  void AddEntry(ICompletionEdit& edit, const QString& text);
  void ShowDropDown(ICompletionEdit& edit, const QString& text);
  void CloseDropDown();

  // The open list window, or nullptr.
  QListWidget* ListWindow() const { return list_.get(); }
  // The entries the drop-down shows for a text.
  QStringList WorkingList(const QString& text) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The entries; nullptr when no container or the list index names no string item.
  TOWDStrings* Entries() const;
  QString Normal(const QString& s) const { return caseSensitive ? s : s.toUpper(); }
  void TakeEntry(const QString& entry);

  std::unique_ptr<QListWidget> list_;
  ICompletionEdit* edit_ = nullptr;
  QPointer<QWidget> editWidget_;
  QMetaObject::Connection editGone_;
  bool settingText_ = false;
};
