// The face controller's stored settings and states: damaged data is refused with the
// library's error and the controller unchanged; anything accepted is written back and
// reads the same.
#include <QBuffer>

#include "fuzz/FuzzCheck.h"
#include "widgets/core/OWDError.h"
#include "widgets/core/OWDFaceController.h"

namespace {

QByteArray Save(const TOWDFaceController& fc) {
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  fc.SaveToStream(b);
  return b.data();
}

void Load(TOWDFaceController& fc, const QByteArray& bytes) {
  QBuffer b;
  b.setData(bytes);
  b.open(QIODevice::ReadOnly);
  fc.LoadFromStream(b);
}

}  // namespace

TARNEL_FUZZ_TARGET {
  TOWDFaceController fc;
  const QByteArray empty = Save(fc);
  try {
    Load(fc, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  } catch (const EOWDError&) {
    FUZZ_CHECK(Save(fc) == empty);
    return 0;
  }
  const QByteArray saved = Save(fc);
  TOWDFaceController again;
  Load(again, saved);
  FUZZ_CHECK(Save(again) == saved);
  return 0;
}
