/*
 * Copies one caption effect onto another inside a single update bracket, and gives the chosen
 * style as a braced word.
 */
#include "widgets/core/OWD3DCaption.h"

void TOWD3DCaption::Assign(const Persistent* source) {
  if (auto* s = dynamic_cast<const TOWD3DCaption*>(source)) {
    BeginUpdate();
    disabledStyle_ = s->disabledStyle_;
    lightDepth_ = s->lightDepth_;
    shadowDepth_ = s->shadowDepth_;
    lightColor_ = s->lightColor_;
    shadowColor_ = s->shadowColor_;
    style_ = s->style_;
    orientation_ = s->orientation_;
    tracing_ = s->tracing_;
    EndUpdate(true);
    return;
  }
  // A null source or one of another type fails the cast and is left to the base class.
  TOWDObject::Assign(source);
}

std::string TOWD3DCaption::GetSetStr() const {
  static const char* const kWords[] = {"Disabled", "sunken",  "raised", "sunken shadow", "raised shadow", "PColor sunken",
                                       "",         "shadow", "outline", "extrude",       "extrude enh"};
  // The style's value is the table index, so tdRaised (2) gives "{raised}"; a value past the last
  // style gives "{}".
  return std::string("{") + (style_ <= tdExtrudeEnh ? kWords[style_] : "") + "}";
}
