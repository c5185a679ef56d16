#pragma once

#include <QEvent>
#include <cstdint>
#include <vector>

// The library's private messages, as QEvent user types registered once per process.
enum class OWDMessage {
  CM_OWDTRANSPARENTCHANGED,
  CM_OWDBACKCHANGED,
  CM_OWDAFTERENTER,
  CM_OWDAFTEREXIT,
  CM_OWDBEVELCHANGED,
  CM_OWDPARENTBACKCHANGED,
  CM_OWDTHEMECHANGED,
};
QEvent::Type OWDEventType(OWDMessage message);

// The system's theme events: a style, theme or palette change.
bool OWDIsThemeEvent(const QEvent& event);

// What the application object asks of the system's visual styles.
class IOWDThemeLayer {
 public:
  virtual ~IOWDThemeLayer() = default;
  virtual bool ThemeLibraryAvailable() const = 0;
  virtual bool VisualStylesActive() const = 0;
  // STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS (3) or 0.
  virtual void SetThemeAppProperties(uint32_t flags) = 0;
};

// The library is there when a QApplication is, and styles are active when it has a style.
// The application properties have no counterpart: the value is only kept.
class QtThemeLayer : public IOWDThemeLayer {
 public:
  bool ThemeLibraryAvailable() const override;
  bool VisualStylesActive() const override;
  void SetThemeAppProperties(uint32_t flags) override { properties_ = flags; }
  uint32_t ThemeAppProperties() const { return properties_; }

 private:
  uint32_t properties_ = 0;
};

// A layer for tests: answers what it is told and records each property value.
class FakeThemeLayer : public IOWDThemeLayer {
 public:
  bool libraryAvailable = true;
  bool stylesActive = true;
  std::vector<uint32_t> properties;
  mutable int libraryQueries = 0;

  bool ThemeLibraryAvailable() const override {
    ++libraryQueries;
    return libraryAvailable;
  }
  bool VisualStylesActive() const override { return stylesActive; }
  void SetThemeAppProperties(uint32_t flags) override { properties.push_back(flags); }
};
