// The configuration file ("*.USR.KTR"): a file is refused whole, having sent nothing, or
// replayed line by line, each line after the device's reply to the one before, against a
// fake device that answers every line with its register's reply. A replayed file leaves
// a mirror that saves to a file which replays to the same mirror.
#include <charconv>

#include "fuzz/FakeLinkModel.h"
#include "fuzz/FuzzFiles.h"

namespace {

// The device's reply to a configuration line: its register's reply name and the value.
std::string DeviceReply(std::string_view line) {
  const size_t digits = line.find_first_not_of("-0123456789");
  FUZZ_CHECK(digits != std::string_view::npos);
  int64_t value = 0;
  std::from_chars(line.data(), line.data() + digits, value);
  const std::string_view mnemonic = line.substr(digits);
  int row = kVarCount - 1;
  while (row >= 0 && VarTable[size_t(row)].mnemonic != mnemonic) --row;
  FUZZ_CHECK(row >= 0);
  return std::string(VarTable[size_t(row)].replyName) + std::to_string(uint32_t(value)) + "\r\n";
}

class Rig {
 public:
  Rig() {
    links_.ConnectSerial();
    model().OnMiniConfigFailed = [this](TKTR_417_d&, const std::string&) { ++failures_; };
  }
  TKTR_417_d& model() { return *links_.model; }

  // Loads the file and answers every line sent until `silentAt` (0-based; none when past
  // the end), where the device falls silent and the reply time-out ends the replay.
  // Returns the lines sent, or false when the file was refused.
  bool Replay(const std::string& file, size_t silentAt, std::vector<std::string>& sent) {
    std::vector<std::string>& wire = links_.serial->sent;
    wire.clear();
    failures_ = 0;
    try {
      model().SetPropertyVarLoadMiniConfigToFile(file);
    } catch (const EMiniConfigError&) {
      FUZZ_CHECK(wire.empty() && !model().MiniConfigSending());
      return false;
    }
    for (size_t answered = 0; answered < wire.size() && answered < silentAt; ++answered) {
      FUZZ_CHECK(links_.replayTimer->Enabled() == model().MiniConfigSending());
      // Sending the next line while this one waits for its reply would be out of order.
      FUZZ_CHECK(wire.size() == answered + 1);
      links_.serial->receive(DeviceReply(wire[answered]));
    }
    if (model().MiniConfigSending()) {
      links_.replayTimer->Fire();
      FUZZ_CHECK(failures_ == 1 && !model().MiniConfigSending());
    } else {
      FUZZ_CHECK(failures_ == 0 && model().PropertyVarNroLigneMiniConfigOfFile() == 100);
    }
    FUZZ_CHECK(!links_.replayTimer->Enabled());
    sent = wire;
    return true;
  }

 private:
  FakeLinkModel links_;
  int failures_ = 0;
};

}  // namespace

TARNEL_FUZZ_TARGET {
  static FuzzTempDir dir;
  static const std::string loaded = dir.File("loaded.USR.KTR");
  static const std::string saved = dir.File("saved.USR.KTR");
  static Rig rig;
  const std::string_view text = AsText(data, size);

  // The file's own lines, blank ones skipped.
  std::vector<std::string> lines;
  for (std::string& line : ReferenceLines(text))
    if (!line.empty()) lines.push_back(std::move(line));
  // Now and then the device stops answering part-way.
  const size_t silentAt = size % 5 == 4 ? size / 5 % (lines.size() + 1) : SIZE_MAX;

  WriteBytes(loaded, text);
  std::vector<std::string> sent;
  if (!rig.Replay(loaded, silentAt, sent)) return 0;
  if (silentAt < lines.size()) {
    FUZZ_CHECK(sent.size() == silentAt + 1);
    lines.resize(silentAt + 1);
    FUZZ_CHECK(sent == lines);
    return 0;
  }
  FUZZ_CHECK(sent == lines);

  const std::vector<std::string> mirror = rig.model().MiniConfigLines();
  rig.model().SetPropertyVarSaveMiniConfigToFile(saved);
  FUZZ_CHECK(rig.Replay(saved, SIZE_MAX, sent));
  FUZZ_CHECK(sent == mirror);
  FUZZ_CHECK(rig.model().MiniConfigLines() == mirror);
  return 0;
}
