#include "mainwindow/OtherWindows.h"

#include <QCloseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

TForm_Panel_MSG::TForm_Panel_MSG(QWidget* parent) : QWidget(parent, Qt::Window) { setWindowTitle(tr("Message")); }
TForm_MessageProjector::TForm_MessageProjector(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Projector Message"));
}
TForm_Transition::TForm_Transition(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(tr("Transition"));
  auto* layout = new QVBoxLayout(this);
  for (int n = 1; n <= 4; ++n) {
    auto* choice = new QRadioButton(tr("Fade Frame %1 -> (Frame %1)").arg(n), this);
    choice->setObjectName(QStringLiteral("RadioButton_TranstionFrame%1_M").arg(n));
    layout->addWidget(choice);
    RadioButton_TranstionFrame_M[size_t(n - 1)] = choice;
  }
  layout->addStretch();
}
TLogoFormProgress::TLogoFormProgress(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(tr("Transfer"));
}
TLogoFrameLoad::TLogoFrameLoad(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(tr("Logos and Frames"));
}

void TLogoFrameLoad::OpenLoader() {
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
}

void TLogoFrameLoad::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (event->isAccepted() && OnClosed) OnClosed();
}
TFormGradient::TFormGradient(QWidget* parent) : QDialog(parent) { setWindowTitle(tr("Gradient")); }
