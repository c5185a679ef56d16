/*
 * Keeps the rectangles and state of sliding pages and reports changes through OnMoved. Clicks,
 * page numbers and swipes lead into Request, which picks a direction and gives StartSlide the old
 * and the new page; the timer then drives Tick until neither page has to move, and Finish ends the
 * slide. While finished_ is false, page requests wait in a ring, from which Finish takes one.
 * LayoutStrip also sets slideTop_ and slideLeft_, by which pages are placed, so it belongs before
 * the first slide.
 */
#include "windows/SlideRules.h"

#include <stdexcept>

#include "common/Rounding.h"

namespace {

// Part of the remaining distance, at least 1 pixel while any is left, so a slide cannot stall: at
// speed 4, distance 10 gives 2.5 + 0.5 = 3, and distance 1 gives 0.75, rounded to 1.
int Step(int distance, int speed) { return int(RoundHalfEven(double(distance) / speed + 0.5)); }

}  // namespace

GestionSlideRules::GestionSlideRules(std::unique_ptr<ILinkTimer> slideTimer) : timer_(std::move(slideTimer)) {
  timer_->SetInterval(kSlideIntervalMs);
  timer_->SetEnabled(false);
  timer_->SetOnTick([this] { Tick(); });
}

void GestionSlideRules::SetSheets(const std::vector<bool>& tabVisible) {
  hasPageControl_ = true;
  tabVisible_ = tabVisible;
  pages_.assign(tabVisible.size(), SlideRect{});
  buttons_.assign(tabVisible.size(), SlideRect{});
  buttonVisible_ = tabVisible;
  built_ = false;
  stripPlaced_ = false;
  itemIndex_ = downButton_ = boldButton_ = currentButton_ = -1;
}

void GestionSlideRules::ClearSheets() {
  SetSheets({});
  hasPageControl_ = false;
}

void GestionSlideRules::SetTabVisible(int sheet, bool visible) { tabVisible_.at(size_t(sheet)) = visible; }

void GestionSlideRules::SetWithClose(bool v) {
  withClose_ = v;
  if (v) withSens_ = false;
}

void GestionSlideRules::SetWithSensThereforeNotWithClose(bool v) {
  withSens_ = v;
  if (v) withClose_ = false;
}

void GestionSlideRules::SetEnlarge(bool v) {
  enlarge_ = v;
  LayoutStrip();
}

void GestionSlideRules::SetItemIndex(int n) {
  if (!hasPageControl_) return;
  if (n >= SheetCount()) throw std::runtime_error(kPageControlEmpty);
  if (n >= 0) {
    Request(n);
    return;
  }
  // Closing is not queued: during a slide, or with no page shown, the call does nothing.
  if (!finished_ || itemIndex_ < 0) return;
  const int shown = itemIndex_;
  StartSlide(shown, -1);
  itemIndex_ = -1;
  downButton_ = -1;
  Moved();
}

void GestionSlideRules::ButtonClick(int index) {
  if (index < 0 || index >= SheetCount()) return;
  Request(index);
}

void GestionSlideRules::Request(int index) {
  if (!finished_) {
    // Waits for the slide under way; the same request twice in a row is kept once.
    const bool pending = readIndex_ != writeIndex_;
    if (pending && ring_[size_t(writeIndex_)] == index) {
      Moved();
      return;
    }
    // writeIndex_ is the newest entry and readIndex_ the last one taken, so equal indexes mean
    // empty and at most 254 requests wait; one more is dropped.
    const int next = (writeIndex_ + 1) % kRingSize;
    if (next != readIndex_) {
      writeIndex_ = next;
      ring_[size_t(writeIndex_)] = index;
    }
    Moved();
    return;
  }
  // A swipe has already set forward_, for this one request. Otherwise a backward slide needs
  // withSens_ and an index not above the last requested one.
  if (swipeForced_) {
    swipeForced_ = false;
  } else if (withClose_ || !withSens_) {
    forward_ = true;
  } else {
    forward_ = index > currentButton_;
  }
  boldButton_ = index;
  if (withClose_ && index == itemIndex_) {
    StartSlide(index, -1);
    itemIndex_ = -1;
    downButton_ = -1;
    currentButton_ = index;
    Moved();
    return;
  }
  const int from = itemIndex_;
  currentButton_ = index;
  itemIndex_ = index;
  StartSlide(from, index);
}

void GestionSlideRules::BuildPages() {
  std::vector<std::pair<int, int>> sizes(size_t(SheetCount()), {0, 0});
  if (OnBuildPages) sizes = OnBuildPages();
  for (int i = 0; i < SheetCount(); ++i) {
    SlideRect& page = pages_[size_t(i)];
    const auto [w, h] = sizes.at(size_t(i));
    if (position_ == TPosition::_Horizontal) {
      page.height = h;
      page.width = control_.width;
    } else {
      page.width = w;
      page.height = control_.height;
    }
    page.top = slideTop_;
    // Parks the page 4 pixels left of the control: control left 100 and page width 300 give left
    // -204 and right edge 96.
    page.left = control_.left - page.width - 4;
  }
  built_ = true;
}

void GestionSlideRules::StartSlide(int from, int to) {
  if (!built_) BuildPages();
  if (from == to && from >= 0) {
    Moved();
    return;
  }
  incoming_ = to;
  outgoing_ = from;
  pushing_ = false;
  if (to >= 0) {
    downButton_ = to;
    pages_[size_t(to)].top = slideTop_;
  }
  if (from >= 0) {
    pages_[size_t(from)].top = slideTop_;
    // The extra pixel gives a closing page in Tick a first distance of 1; with 0 its step would be
    // 0 and it would never leave.
    outgoingEdge_ = pages_[size_t(from)].Right() + 1;
  }
  Moved(to, from);
  timer_->SetEnabled(true);
  finished_ = false;
  if (OnFinishSlide) OnFinishSlide();
}

void GestionSlideRules::Tick() {
  if (finished_) return;
  const int target = slideLeft_ + space_;
  const int speed = speed_;
  // Backward: the outgoing page moves left until its right edge is at the target, with the
  // incoming page attached to that edge.
  if (!forward_ && !withClose_ && outgoing_ >= 0) {
    SlideRect& out = pages_[size_t(outgoing_)];
    if (out.Right() > target) {
      out.left = speed == 1 ? target - out.width : out.left - Step(out.Right() - target, speed);
      if (incoming_ >= 0) {
        pages_[size_t(incoming_)].left = out.Right();
        pages_[size_t(incoming_)].top = slideTop_;
      }
    } else {
      incoming_ = outgoing_ = -1;
    }
  } else {
    // Forward: the incoming page moves right. With withClose_ it waits until the outgoing page has
    // gone.
    if (incoming_ >= 0 && (outgoing_ < 0 || !withClose_)) {
      SlideRect& in = pages_[size_t(incoming_)];
      const int step = Step(target - in.left, speed);
      if (in.left < target && in.Right() + step <= ownerWidth_) {
        in.left = speed == 1 ? target : in.left + step;
        if (!withClose_ && outgoing_ >= 0 && pages_[size_t(outgoing_)].left < in.Right() + 1) {
          pages_[size_t(outgoing_)].left = in.Right() + 1;
          pushing_ = true;
        }
      } else {
        if (!withClose_ && outgoing_ >= 0) {
          pages_[size_t(outgoing_)].left = in.left;
          pushing_ = false;
        }
        incoming_ = -1;
      }
    }
    if (outgoing_ >= 0 && !pushing_) {
      SlideRect& out = pages_[size_t(outgoing_)];
      out.top = slideTop_;
      const int gone = 2 - out.width;
      // Without withClose_ the outgoing page is put away in one jump, as soon as the incoming page
      // is not pushing it.
      if (!withClose_ || speed == 1) {
        out.left = gone;
        outgoing_ = -1;
      } else {
        // Measured from the starting edge, so the page speeds up: at speed 4 the distances 1, 4
        // and 10 give steps of 1, 2 and 3.
        out.left -= Step(outgoingEdge_ - out.Right(), speed);
        if (out.left <= gone) {
          out.left = gone;
          outgoing_ = -1;
        }
      }
    }
  }
  Moved();
  if (incoming_ < 0 && outgoing_ < 0) Finish();
}

void GestionSlideRules::Finish() {
  timer_->SetEnabled(false);
  // Called while finished_ is still false, so a page requested from OnChange joins the ring
  // instead of starting a slide inside this one.
  if (OnChange) OnChange();
  finished_ = true;
  if (OnFinishSlide) OnFinishSlide();
  if (readIndex_ != writeIndex_) {
    readIndex_ = (readIndex_ + 1) % kRingSize;
    Request(ring_[size_t(readIndex_)]);
  }
}

bool GestionSlideRules::LayoutStrip() {
  const int count = SheetCount();
  if (count == 0) return false;
  int visibleCount = 0;
  for (bool v : tabVisible_) visibleCount += v ? 1 : 0;
  const int n = enlarge_ && visibleCount > 0 ? visibleCount : count;
  const bool horizontal = position_ == TPosition::_Horizontal;
  const double along = horizontal ? control_.width : control_.height;
  bool anyMoved = false;
  bool othersMoved = false;
  int k = 0;
  for (int i = 0; i < count; ++i) {
    SlideRect place;
    // Rounded from the exact position so that errors do not add up: three buttons in 100 pixels
    // start at 0, 33 and 67, each 33 long.
    const int start = int(RoundHalfEven(along / n * k));
    const int size = int(RoundHalfEven(along / n));
    if (horizontal)
      place = {start, 1, size, control_.height - 2};
    else
      place = {1, start, control_.width - 2, size};
    if (tabVisible_[size_t(i)]) ++k;
    SlideRect& button = buttons_[size_t(i)];
    if (!stripPlaced_) {
      button = place;
      continue;
    }
    if (button == place) continue;
    auto glide = [](int& v, int to) { v += v < to ? 1 : v > to ? -1 : 0; };
    glide(button.left, place.left);
    glide(button.top, place.top);
    glide(button.width, place.width);
    glide(button.height, place.height);
    anyMoved = true;
    if (i != count - 1) othersMoved = true;
  }
  stripPlaced_ = true;
  // New visibility waits until no button but the last has moved in this pass.
  if (!othersMoved) buttonVisible_ = tabVisible_;
  if (horizontal) {
    slideTop_ = control_.top + control_.height;
    slideLeft_ = control_.left;
  } else {
    slideTop_ = control_.top;
    slideLeft_ = control_.left + control_.width;
  }
  Moved();
  return anyMoved;
}

int GestionSlideRules::NextVisible(int step) const {
  const int count = SheetCount();
  int i = itemIndex_;
  for (int tries = 0; tries < count; ++tries) {
    // With no page shown, a step back must start at the last page: for 4 sheets the formula alone
    // would turn -1 into 2, not 3.
    i = i < 0 && step < 0 ? count - 1 : ((i + step) % count + count) % count;
    if (tabVisible_[size_t(i)]) return i;
  }
  return -1;
}

void GestionSlideRules::SwipePress() {
  samples_.clear();
  swipeArmed_ = true;
}

void GestionSlideRules::SwipeRelease() {
  samples_.clear();
  swipeArmed_ = false;
}

void GestionSlideRules::SwipeMove(int x, bool leftButtonHeld) {
  if (!iSlide_ || !swipeArmed_ || !leftButtonHeld) return;
  if (!samples_.empty() && samples_.back() == x) return;
  samples_.push_back(x);
  // Repeated positions were skipped, so a strict run such as 10, 12, 15, 19, 24 counts; one turn
  // back discards all five samples.
  if (int(samples_.size()) < kSwipeSamples) return;
  bool rising = true;
  bool falling = true;
  for (size_t i = 1; i < samples_.size(); ++i) {
    rising = rising && samples_[i] > samples_[i - 1];
    falling = falling && samples_[i] < samples_[i - 1];
  }
  samples_.clear();
  if (!hasPageControl_ || (!rising && !falling) || (falling && withClose_)) return;
  const int page = NextVisible(rising ? 1 : -1);
  if (page < 0) return;
  // During a slide the request is queued without its direction, which Request later picks by its
  // usual rule.
  if (finished_) {
    forward_ = rising;
    swipeForced_ = true;
  }
  Request(page);
}
