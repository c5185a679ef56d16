/*
 * Paints the control by turning its settings into flags for one drawing call. The standard style
 * uses a frame helper and returns early; edges and diagonals share a final DrawEdge().
 */
#include "widgets/core/OWDDrawEdge.h"

TOWDDrawEdge::TOWDDrawEdge(QWidget* parent) : TOWDControl(parent) {
  SetControlStyle(ControlStyle() | csReplicatable);
  SetBounds(Left(), Top(), 40, 40);
}

void TOWDDrawEdge::Paint(Canvas& canvas) {
  Rect r = ClientRect();
  unsigned flags = 0;
  if (Soft()) flags |= BF_SOFT;
  if (Filled()) flags |= BF_MIDDLE;
  if (style_ == esStandard) {
    OWDDrawFrameStyle(canvas, r, standardStyle_, flags);
    return;
  }
  // Indexed by edgeStyle_, so its order must follow the enum's.
  static const unsigned kEdges[] = {BDR_RAISEDINNER, BDR_RAISEDOUTER, BDR_SUNKENINNER, BDR_SUNKENOUTER,
                                    EDGE_BUMP,       EDGE_ETCHED,     EDGE_RAISED,     EDGE_SUNKEN};
  unsigned edge = kEdges[edgeStyle_];
  if (style_ == esEdge) {
    if (frameSides_ & fsBottom) flags |= BF_BOTTOM;
    if (frameSides_ & fsLeft) flags |= BF_LEFT;
    if (frameSides_ & fsRight) flags |= BF_RIGHT;
    if (frameSides_ & fsTop) flags |= BF_TOP;
  } else {
    // One entry per TOWDDiagonalStyle value, in that order; frameSides_ plays no part here.
    static const unsigned kDiagonals[] = {0x19, 0x1C, 0x13, 0x16};
    flags |= kDiagonals[diagonalStyle_];
  }
  canvas.DrawEdge(r, edge, flags);
}
