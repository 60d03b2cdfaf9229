#include "app/ui/SplashDlg.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The window's size in dialog units of its font: a unit is a quarter of the average
// character width across, an eighth of the line height down.
constexpr int kWidthDlu = 126;
constexpr int kHeightDlu = 21;

}  // namespace

CSplashDlg::CSplashDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("IDD_SPLASH"));
  setModal(false);

  auto* frame = new QFrame;
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame->setLineWidth(2);
  auto* text = new QLabel(QStringLiteral("Moment bitte ..."));
  text->setObjectName(QStringLiteral("IDC_MOMENT"));
  text->setAlignment(Qt::AlignCenter);
  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->addWidget(text);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);

  const QFontMetrics metrics(font());
  setFixedSize(kWidthDlu * metrics.averageCharWidth() / 4, kHeightDlu * metrics.height() / 8);
}

bool CSplashDlg::Create() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = frameGeometry();
    area.moveCenter(screen->availableGeometry().center());
    move(area.topLeft());
  }
  show();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return isVisible();
}

bool CSplashDlg::DestroyWindow() {
  hide();
  return true;
}
