/*
 * Holds the state of the picture loader and decides what its view shows, which controls are
 * enabled and when a transfer may start. Load turns a file into transfer_, the picture both
 * transfer frames work on; for a still, Rekey also makes display_, the picture on screen. kind_ is
 * 0 for no picture, 1 for a still and 2 for an animation, and together with destination_ it
 * determines the controls. StartTransfer hands over to a frame, a timer polls it, and
 * TransferEnded returns to the idle state. While running_ is set, loading, keying and level writes
 * are refused.
 */
#include "pictures/LoaderRules.h"

#include <cmath>

#include "common/LinkTimer.h"
#include "common/Rounding.h"
#include "pictures/PictureFiles.h"

namespace {

constexpr const char* kUpdating = "Updating...";
constexpr const char* kInProgress = "Transfer in progress...";
constexpr const char* kElapsedPrefix = "Time elapsed  ";

AdjustmentTrioSpec LevelSpec() {
  AdjustmentTrioSpec spec;
  spec.row = LoaderRules::kLLEVELRow;
  spec.editMin = 0;
  spec.editMax = 255;
  return spec;
}

// Pads below 10 only; values of 100 and more keep all their digits.
std::string TwoDigits(int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

void LoaderRules::AttachTrioView() {
  trio_.SetView(this);
  // Refusals by the trio reach the user through the same dialogs as the loader's own errors.
  trio_.OnRefusal = [this](const std::string& message) { parts_.dialogs.ShowError(message); };
}

LoaderRules::LoaderRules(Parts parts) : parts_(parts), trio_(*this, LevelSpec()) {
  AttachTrioView();
  trio_.SetPacing(parts_.levelPacing);
  // The 150 ms timer polls the running transfer and the 1000 ms timer counts its seconds;
  // StartTransfer enables both and TransferEnded stops them.
  parts_.timerUpdate.SetInterval(150);
  parts_.timerUpdate.SetOnTick([this] { OnTimerUpdate(); });
  parts_.timerSec.SetInterval(1000);
  parts_.timerSec.SetOnTick([this] { OnTimerSec(); });
  for (TThreadFrame* frame : {static_cast<TThreadFrame*>(&parts_.download), static_cast<TThreadFrame*>(&parts_.upload)}) {
    // Both frames share transfer_, so an upload overwrites the picture loaded before, and nothing
    // else may change it while a frame runs.
    frame->SetBitmap(&transfer_);
    frame->Reset();
  }
  elapsed_ = ElapsedText(0);
  parts_.view.ShowElapsed(elapsed_);
  parts_.view.ShowCaptions(DefaultCaptions());
  parts_.view.ShowKeyColor(keyColor_);
  parts_.view.ShowKeyType(0);
  SetDestination(0);
  controls_.download = false;
  ApplyControls();
}

// The tick handlers capture this, so they are stopped and removed before the object goes.
LoaderRules::~LoaderRules() {
  parts_.timerUpdate.SetEnabled(false);
  parts_.timerUpdate.SetOnTick(nullptr);
  parts_.timerSec.SetEnabled(false);
  parts_.timerSec.SetOnTick(nullptr);
}

void LoaderRules::SetKTRDriver(TKTR_417_d* driver) {
  driver_ = driver;
  // During a transfer the frames are neither reset nor given the new driver, as that would disturb
  // the one at work.
  if (running_) return;
  parts_.download.SetDriver(driver);
  parts_.upload.SetDriver(driver);
  parts_.download.Reset();
  parts_.upload.Reset();
}

bool LoaderRules::Connected() const { return driver_ && driver_->Connected(); }

// ---------------------------------------------------------------- Luma key

bool LoaderRules::Write(uint16_t, uint32_t value) {
  if (!Connected() || running_) return false;
  if (OnLLEVELEvent) OnLLEVELEvent(value);
  return true;
}

// Stores the level, echoes it to the trio and applies it to the still on screen. Only the low byte
// is kept.
void LoaderRules::SetLLEVEL(uint32_t level) {
  level_ = uint8_t(level);
  trio_.Echo(level_);
  Rekey();
}

void LoaderRules::SetLLUMTYPE(uint32_t type) {
  keyType_ = uint8_t(type);
  parts_.view.ShowKeyType(keyType_);
  Rekey();
}

void LoaderRules::SetLumaKeyColor(uint32_t color) {
  keyColor_ = color;
  parts_.view.ShowKeyColor(color);
}

void LoaderRules::LumaKeyScroll(int position, bool endOfScroll) { trio_.Scroll(0, position, endOfScroll); }

void LoaderRules::LumaKeyHold() { trio_.Hold(0); }

void LoaderRules::LumaKeyEnter(const std::string& text) { trio_.Enter(0, text); }

// A click is only a request: keyType_ changes through SetLLUMTYPE. Without a connection, or during
// a transfer, the click just puts the old choice back.
void LoaderRules::KeyTypeClick(int type) {
  if (Connected() && !running_ && OnLLUMTYPEEvent) OnLLUMTYPEEvent(uint32_t(type));
  // The buttons show what the device reports.
  parts_.view.ShowKeyType(keyType_);
}

void LoaderRules::ColorButtonClick() {
  const std::optional<uint32_t> color = parts_.dialogs.PickColor(keyColor_);
  if (!color) return;
  SetLumaKeyColor(*color);
  Rekey();
}

// Converts again from source_, which stays unkeyed, so repeated changes of level, type or color do
// not add up. It does nothing for animations, which have no source_ to key, nor during a transfer,
// when transfer_ is in use.
void LoaderRules::Rekey() {
  if (kind_ != 1 || source_.isNull() || running_) return;
  const uint32_t rgb = ResolveColor ? ResolveColor(keyColor_) : keyColor_;
  // The color carries red in its lowest byte: 0xFF8040 means red 64, green 128 and blue 255.
  ConvertPicture(source_, level_, keyType_, qRgb(int(rgb & 0xFF), int(rgb >> 8 & 0xFF), int(rgb >> 16 & 0xFF)),
                 transfer_, display_);
  parts_.view.ShowPicture(display_);
}

// ---------------------------------------------------------------- Loading and saving

void LoaderRules::BtnLoadClick() {
  if (running_) return;
  std::string name;
  if (historyRequest_) {
    name = fileName_;
  } else {
    name = parts_.dialogs.OpenFileName(kOpenFilter);
    if (name.empty()) return;
  }
  Load(name);
}

void LoaderRules::LoadFromHistory(const std::string& fileName) {
  if (running_) return;
  // Tells Load that the name came from the history, so that it is not offered there again.
  historyRequest_ = true;
  fileName_ = fileName;
  Load(fileName);
}

// Reads the file, prepares it by kind and ends by setting the controls through SetStatusText. The
// destination is cleared first, so it must be chosen anew for a still.
void LoaderRules::Load(const std::string& fileName) {
  // The flag is copied and cleared at once; a failed load returns early and would otherwise leave
  // it set for the next one.
  const bool fromHistory = historyRequest_;
  historyRequest_ = false;
  fileName_ = fileName;
  SetDestination(0);
  controls_.download = false;
  ApplyControls();
  LoadedPicture picture;
  try {
    picture = LoadPictureFile(fileName);
  } catch (const EPictureError& e) {
    parts_.dialogs.ShowError(InvalidPictureText(fileName, e.what()));
    // transfer_ and display_ still hold the previous picture after a failure; kind_ 0 is what
    // keeps it from being saved or sent.
    kind_ = 0;
    SetStatusText(false, kIdle);
    return;
  }
  parts_.view.ShowStatus(kUpdating);
  if (picture.kind == 2) {
    kind_ = 2;
    animation_ = ConvertAnimation(picture.gif, transfer_);
    // For an animation level_ serves as a flag: BtnDownloadClick passes level_ != 0 as keyed, so a
    // transparent one goes out as kind 19 and any other as kind 3.
    level_ = animation_.transparent ? 1 : 0;
    if (OnLLEVELEvent) OnLLEVELEvent(level_);
    const SizeVerdict verdict = CheckPictureSize(PictureCheck::AnimatedLogo, transfer_.Width, transfer_.Height,
                                                 animation_.frameCount);
    // An animation that does not fit is still shown; the stored verdict keeps its download control
    // off.
    animationFits_ = verdict.fits;
    parts_.view.ShowAnimation(transfer_, animation_.frameHeight, int(animation_.delayMs));
    if (!verdict.fits && !verdict.message.empty()) parts_.dialogs.ShowError(verdict.message);
  } else {
    kind_ = 1;
    source_ = std::move(picture.still);
    Rekey();
  }
  SetStatusText(false, kIdle);
  // Reached only after a successful load, so unreadable files are not offered to the history.
  if (!fromHistory && OfferToHistory) OfferToHistory(fileName);
}

void LoaderRules::BtnSaveClick() {
  // Only stills can be saved, and what is saved is display_, the picture as shown, not source_.
  if (kind_ != 1 || display_.isNull()) return;
  bool jpeg = false;
  const std::string chosen = parts_.dialogs.SaveFileName(jpeg);
  if (chosen.empty()) return;
  const std::string name = ForcedSaveName(chosen, jpeg);
  try {
    SavePictureFile(display_, name, jpeg);
  } catch (const EPictureError& e) {
    parts_.dialogs.ShowError(e.what());
  }
}

// ---------------------------------------------------------------- Status and enables

void LoaderRules::SetStatusText(bool busy, const std::string& text) {
  status_ = text;
  parts_.view.ShowStatus(text);
  if (busy) return;
  parts_.progress.SetProgress(0);
  controls_.load = true;
  controls_.save = kind_ == 1;
  if (kind_ == 2) {
    // An animation has a single possible destination, so it is selected here and the selector is
    // locked.
    SetDestination(kAnimatedLogo);
    controls_.selector = false;
    controls_.download = animationFits_;
    controls_.upload = true;
    controls_.lumaKey = false;
    controls_.animatedLogoItem = true;
  } else {
    controls_.animatedLogoItem = false;
    controls_.download = destination_ != 0 && kind_ != 0;
    controls_.upload = destination_ != 0;
    controls_.selector = true;
    controls_.lumaKey = true;
  }
  ApplyControls();
}

void LoaderRules::SetDestination(int index) {
  destination_ = index;
  parts_.view.ShowDestination(index);
}

void LoaderRules::ApplyControls() { parts_.view.ShowControls(controls_); }

// Takes the index the user chose without showing it back. Below 1 nothing is selected and both
// transfers are off; an animation must also fit before it can be downloaded.
void LoaderRules::CboDestinationChange(int index) {
  destination_ = index;
  if (index < 1) {
    controls_.download = controls_.upload = false;
  } else {
    controls_.download = kind_ != 0 && (kind_ != 2 || animationFits_);
    controls_.upload = true;
  }
  ApplyControls();
}

void LoaderRules::DisableControls() {
  controls_.load = controls_.save = controls_.download = controls_.upload = controls_.selector = false;
  controls_.lumaKey = false;
  ApplyControls();
}

void LoaderRules::FormShow() { SetStatusText(false, kIdle); }

// ---------------------------------------------------------------- Transfers

std::optional<LoaderRules::Target> LoaderRules::DownloadTarget(int destination, bool keyed) {
  // Entries 2 to 9 are logos 1 to 8 and 13 to 16 are frames 1 to 4. Entry 5 gives number 4, with
  // kind 18 when keyed and 2 when not; frames have no keyed kind. Other entries, such as 0 or 1,
  // give no target.
  if (destination >= 2 && destination <= 9) return Target{uint8_t(keyed ? 18 : 2), uint8_t(destination - 1)};
  if (destination == kAnimatedLogo) return Target{uint8_t(keyed ? 19 : 3), 9};
  if (destination >= 13 && destination <= 16) return Target{1, uint8_t(destination - 12)};
  return std::nullopt;
}

// Uses the same numbering as DownloadTarget, but asks for the plain kinds only, as keying plays no
// part in reading back.
std::optional<LoaderRules::Target> LoaderRules::UploadTarget(int destination) {
  if (destination >= 2 && destination <= 9) return Target{2, uint8_t(destination - 1)};
  if (destination == kAnimatedLogo) return Target{3, 9};
  if (destination >= 13 && destination <= 16) return Target{1, uint8_t(destination - 12)};
  return std::nullopt;
}

void LoaderRules::Failure() {
  if (kind_ != 2 && destination_ == kAnimatedLogo) {
    parts_.dialogs.ShowError(kStillToAnimated);
    // Has to precede SetStatusText, which derives the controls from the destination.
    SetDestination(0);
  }
  SetStatusText(false, TThreadFrame::kFailure);
}

void LoaderRules::BtnDownloadClick() {
  if (running_) return;
  if (!Connected()) {
    SetStatusText(false, kNotConnected);
    return;
  }
  if (transfer_.Width == 0 || transfer_.Height == 0) {
    BtnLoadClick();
    if (running_) return;
  }
  if (kind_ == 2) {
    // An animation that does not fit is shown but never sent.
    const SizeVerdict verdict =
        CheckPictureSize(PictureCheck::AnimatedLogo, transfer_.Width, transfer_.Height, animation_.frameCount);
    if (!verdict.fits) {
      if (!verdict.message.empty()) parts_.dialogs.ShowError(verdict.message);
      SetStatusText(false, TThreadFrame::kFailure);
      return;
    }
  } else {
    // Destinations from 12 up are checked against the frame size, those below against the logo
    // size.
    const SizeVerdict verdict = CheckPictureSize(destination_ >= 12 ? PictureCheck::Frame : PictureCheck::StillLogo,
                                                 transfer_.Width, transfer_.Height);
    if (!verdict.fits) {
      if (!verdict.message.empty()) parts_.dialogs.ShowError(verdict.message);
      // Clearing the destination makes the test for destination_ < 2 below end in Failure, so a
      // misfit is not sent.
      SetDestination(0);
    }
  }
  if (transfer_.Width < 1 || transfer_.Height < 1 || kind_ == 0) return Failure();
  if (destination_ < 2) return Failure();
  // An animation may go only to the animated logo, and a still only elsewhere.
  if ((kind_ == 2) != (destination_ == kAnimatedLogo)) return Failure();
  const std::optional<Target> target = DownloadTarget(destination_, level_ != 0);
  if (!target) return Failure();
  TThreadFrameRaw& frame = parts_.download;
  frame.SetPicKind(target->kind);
  frame.SetPicNumber(target->number);
  // A still counts as one segment; only an animation has a delay to send.
  frame.SetSegments(kind_ == 2 ? uint8_t(animation_.frameCount) : 1);
  if (kind_ == 2) frame.SetDelay(animation_.delayMs);
  StartTransfer(frame);
}

void LoaderRules::BtnUploadClick() {
  if (running_ || destination_ <= 0) return;
  if (!Connected()) {
    SetStatusText(false, kNotConnected);
    return;
  }
  const std::optional<Target> target = UploadTarget(destination_);
  if (!target) return Failure();
  parts_.upload.SetPicKind(target->kind);
  parts_.upload.SetPicNumber(target->number);
  StartTransfer(parts_.upload);
}

void LoaderRules::StartTransfer(TThreadFrame& frame) {
  // The level's pacing is for register mode: what is pending now would go into the transfer.
  trio_.LinkDropped();
  frame.Reset();
  parts_.progress.SetProgress(0);
  // Set before Start, so that from the frame's first step on Rekey and the load functions leave
  // transfer_ alone.
  running_ = true;
  active_ = &frame;
  frame.Start();
  SetStatusText(true, kInProgress);
  DisableControls();
  parts_.timerUpdate.SetEnabled(true);
  seconds_ = 0;
  parts_.timerSec.SetEnabled(true);
  elapsed_ = ElapsedText(0);
  parts_.view.ShowElapsed(elapsed_);
  parts_.progress.ShowProgress();
}

// The end of a transfer is found by polling: the first tick that sees the frame no longer busy
// calls TransferEnded. An aborted transfer is wound up the same way, on a later tick.
void LoaderRules::OnTimerUpdate() {
  if (!active_) return;
  if (active_->IsBusy()) {
    parts_.progress.SetProgress(int(RoundHalfEven(active_->Progress())));
    if (parts_.progress.IsAborded()) AbortTransfer();
    return;
  }
  TransferEnded();
}

void LoaderRules::TransferEnded() {
  TThreadFrame* frame = active_;
  // An upload is adopted only if it is done and left no message; after any other end kind_ and the
  // picture shown stay as they were.
  const bool uploaded = frame == &parts_.upload && frame->IsDone() && frame->Message().empty();
  parts_.timerUpdate.SetEnabled(false);
  parts_.timerSec.SetEnabled(false);
  parts_.progress.CloseProgress();
  parts_.progress.SetProgress(0);
  running_ = false;
  active_ = nullptr;
  SetDestination(0);
  // Comes before SetStatusText because it sets kind_, which decides the controls.
  if (uploaded) AdoptUploadedPicture();
  const std::string message = frame->Message();
  // An empty memory place is reported in a dialog and the status returns to idle; any other
  // message becomes the status text.
  if (message == kNothingStored) {
    parts_.dialogs.ShowError(kNothingStored);
    SetStatusText(false, kIdle);
  } else {
    SetStatusText(false, message);
  }
}

// Makes the uploaded picture the current one, as if it had been loaded from a file. The frames of
// an animation lie one below the other in transfer_: a height of 400 with 4 segments means frames
// 100 high.
void LoaderRules::AdoptUploadedPicture() {
  // At least 1, as the height is divided by it.
  const int segments = std::max<int>(parts_.upload.Segments(), 1);
  if (segments > 1) {
    kind_ = 2;
    animation_ = Animation{segments, transfer_.Width, transfer_.Height / segments, false, parts_.upload.Delay()};
    animationFits_ =
        CheckPictureSize(PictureCheck::AnimatedLogo, transfer_.Width, transfer_.Height, segments).fits;
    parts_.view.ShowAnimation(transfer_, animation_.frameHeight, int(animation_.delayMs));
  } else {
    kind_ = 1;
    // Storing it as source_ as well lets later changes of the key work on the uploaded still.
    source_ = TransferImage(transfer_);
    display_ = source_;
    parts_.view.ShowPicture(display_);
  }
}

void LoaderRules::OnTimerSec() {
  ++seconds_;
  elapsed_ = ElapsedText(seconds_);
  parts_.view.ShowElapsed(elapsed_);
}

// 75 seconds end in "01:15". Minutes are not turned into hours, so 6000 seconds end in "100:00".
std::string LoaderRules::ElapsedText(int64_t seconds) {
  return kElapsedPrefix + TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60);
}

// Asks a busy frame to stop and returns; OnTimerUpdate does the clearing up. With nothing busy,
// the same call closes the window.
void LoaderRules::AbortTransfer() {
  if (active_ && active_->IsBusy())
    active_->Abort();
  else if (CloseWindow)
    CloseWindow();
}

// Stops a busy frame as AbortTransfer does, but never calls CloseWindow.
void LoaderRules::AbortForExit() {
  if (active_ && active_->IsBusy()) active_->Abort();
}

bool LoaderRules::FormCloseQuery() {
  // timerUpdate is enabled just while a transfer runs, so it serves as the test here. Answering no
  // keeps the window open and the transfer going.
  if (!parts_.timerUpdate.Enabled()) return true;
  if (!parts_.dialogs.AskYesNo(kCloseQuestion)) return false;
  AbortTransfer();
  return true;
}

// ---------------------------------------------------------------- Captions

std::array<std::string, 17> LoaderRules::DefaultCaptions() {
  std::array<std::string, 17> c;
  c[0] = "None";
  c[1] = c[10] = c[12] = "-";
  // The position in the array is the destination index, so "Logo 1" is at 2 and, below, "Frame 1"
  // at 13; DownloadTarget and UploadTarget rely on the same layout.
  for (int i = 1; i <= 8; ++i) c[size_t(i + 1)] = "Logo " + std::to_string(i);
  c[11] = "Animated Logo";
  for (int i = 1; i <= 4; ++i) c[size_t(i + 12)] = "Frame " + std::to_string(i);
  return c;
}

std::array<std::string, 17> LoaderRules::DestinationCaptions(const std::array<std::string, 9>& logoNames,
                                                             const std::array<bool, 9>& logoEmpty,
                                                             const std::array<std::string, 4>& frameNames,
                                                             const std::array<bool, 4>& frameEmpty) {
  std::array<std::string, 17> c = DefaultCaptions();
  // Latin-1, as the names.
  const std::string degree = "n\xB0";
  auto caption = [&](const std::string& what, int n, bool empty, const std::string& name) {
    return what + " " + degree + std::to_string(n) + " (" + (empty ? std::string("Empty") : name) + ")";
  };
  // The ninth logo goes to the animated logo's entry, the others to n + 1: logo 3 is at index 4,
  // with its name or "Empty" in brackets. The "None" and "-" entries keep their default text.
  for (int n = 1; n <= 9; ++n)
    c[size_t(n == 9 ? kAnimatedLogo : n + 1)] = caption("Logo", n, logoEmpty[size_t(n - 1)], logoNames[size_t(n - 1)]);
  for (int n = 1; n <= 4; ++n)
    c[size_t(n + 12)] = caption("Frame", n, frameEmpty[size_t(n - 1)], frameNames[size_t(n - 1)]);
  return c;
}

void LoaderRules::UpdateDestinationCaptions(const std::array<std::string, 9>& logoNames,
                                            const std::array<bool, 9>& logoEmpty,
                                            const std::array<std::string, 4>& frameNames,
                                            const std::array<bool, 4>& frameEmpty) {
  parts_.view.ShowCaptions(DestinationCaptions(logoNames, logoEmpty, frameNames, frameEmpty));
  // Shown again after the captions, so that the selector agrees with destination_.
  parts_.view.ShowDestination(destination_);
}
