#include "mainwindow/OtherWindows.h"

TForm_Panel_MSG::TForm_Panel_MSG(QWidget* parent) : QWidget(parent, Qt::Window) { setWindowTitle(tr("Message")); }
TForm_MessageProjector::TForm_MessageProjector(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Projector Message"));
}
TForm_Transition::TForm_Transition(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(tr("Transition"));
}
TLogoFormProgress::TLogoFormProgress(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(tr("Transfer"));
}
TLogoFrameLoad::TLogoFrameLoad(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(tr("Logos and Frames"));
}
TFormGradient::TFormGradient(QWidget* parent) : QDialog(parent) { setWindowTitle(tr("Gradient")); }
