#include "app/ui/NMDateiDlg.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

#include "app/Conversions.h"

namespace {

// 265 x 246 dialog units of the usual dialog font.
constexpr int kWidth = 400;
constexpr int kHeight = 400;
constexpr int kCornerGap = 4;

}  // namespace

CNMDateiDlg::CNMDateiDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("NMDateiDlg"));
  setModal(false);
  m_edit = new QPlainTextEdit(this);
  m_edit->setObjectName(QStringLiteral("text"));
  m_edit->setReadOnly(true);
  m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(9);
  font.setBold(false);
  m_edit->setFont(font);
  QPalette palette = m_edit->palette();
  palette.setColor(QPalette::Base, QColor(191, 191, 191));
  m_edit->setPalette(palette);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_edit);
  resize(kWidth, kHeight);
  m_edit->setFocus();
}

void CNMDateiDlg::ShowText() {
  Utf8UmlauteToAnsi(m_text);
  m_edit->setPlainText(m_text);
}

void CNMDateiDlg::reject() {
  hide();
  emit hiddenByUser();
}

void CNMDateiDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!m_placed) {
    m_placed = true;
    MoveToScreenCorner();
  }
}

void CNMDateiDlg::MoveToScreenCorner() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  const QSize size = frameGeometry().size();
  move(area.x() + area.width() - kCornerGap - size.width(),
       area.y() + area.height() - kCornerGap - size.height());
}
