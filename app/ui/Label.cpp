/*
 * Paints the whole label itself in paintEvent: the frame first, then the background (a plain
 * colour, gradient bands or the palette colour), then the text with flags derived from the
 * alignment. Every setter stores its state and asks for a repaint through Redraw, which only calls
 * update. Flashing runs on a QBasicTimer, and each tick toggles m_flashPhase. A left click either
 * emits Notification or hands the link address to the replaceable opener.
 */
#include "app/ui/Label.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>

#include "app/GradientBand.h"
#include "platform/ui/QtColor.h"

CLabel::CLabel(QWidget* parent) : CLabel(QString(), parent) {}

// The default opener passes the address to QDesktopServices; SetLinkOpener replaces it.
CLabel::CLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent), m_opener([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
  // A label shows its text as it is, never as markup; left-aligned text wraps.
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setWordWrap(true);
}

// A colour set by SetTextColor wins; otherwise the palette's window text colour is converted to
// the 0x00BBGGRR form.
int CLabel::TextColor() const {
  return m_textColor.value_or(ToColorRef(palette().color(QPalette::WindowText)));
}

QUrl CLabel::ClickUrl() const {
  return LinkUrl(m_linkKind, m_linkTarget, text());
}

CLabel& CLabel::SetBackgroundColors(int color, int secondColor, int gradient) {
  m_backColor = color;
  m_secondColor = secondColor;
  m_gradient = gradient;
  // Any gradient other than 0 paints bands and leaves m_hasBackBrush false, so the hidden flash
  // phase falls back to the default background. Before any call, the default background is used as
  // well.
  m_hasBackBrush = gradient == 0;
  Redraw();
  return *this;
}

CLabel& CLabel::SetTextColor(int color) {
  m_textColor = color;
  Redraw();
  return *this;
}

CLabel& CLabel::SetLabelText(const QString& text) {
  setText(text);
  Redraw();
  return *this;
}

CLabel& CLabel::SetBold(bool bold) {
  ChangeFont([bold](QFont& f) { f.setWeight(bold ? QFont::Bold : QFont::Normal); });
  return *this;
}

CLabel& CLabel::SetFaceName(const QString& faceName) {
  // The family list holds only the given name and replaces any fallback families.
  ChangeFont([&faceName](QFont& f) { f.setFamilies({faceName}); });
  return *this;
}

CLabel& CLabel::SetUnderline(bool underline) {
  ChangeFont([underline](QFont& f) { f.setUnderline(underline); });
  return *this;
}

CLabel& CLabel::SetItalic(bool italic) {
  ChangeFont([italic](QFont& f) { f.setItalic(italic); });
  return *this;
}

CLabel& CLabel::SetPointSize(int points) {
  // A font needs a size; zero or less keeps the one it has.
  if (points > 0) ChangeFont([points](QFont& f) { f.setPointSize(points); });
  return *this;
}

CLabel& CLabel::SetSunken(bool sunken) {
  m_sunken = sunken;
  UpdateFrame();
  return *this;
}

CLabel& CLabel::SetBorder(bool border) {
  m_border = border;
  UpdateFrame();
  return *this;
}

CLabel& CLabel::SetTransparent(bool transparent) {
  m_transparent = transparent;
  Redraw();
  return *this;
}

CLabel& CLabel::FlashText(bool flash) {
  StartFlashing(kFlashText, flash);
  return *this;
}

CLabel& CLabel::FlashBackground(bool flash) {
  StartFlashing(kFlashBackground, flash);
  return *this;
}

CLabel& CLabel::SetWebLink(bool link, bool notifyParent) {
  m_linkKind = link ? LinkKind::Web : LinkKind::None;
  m_notifyParent = notifyParent;
  return *this;
}

CLabel& CLabel::SetLinkCursor(const QCursor& cursor) {
  setCursor(cursor);
  return *this;
}

CLabel& CLabel::SetRaised3D(bool on, bool raised) {
  m_text3D = on;
  m_raised = raised;
  Redraw();
  return *this;
}

CLabel& CLabel::SetRotation(int degrees, bool on) {
  m_angle = degrees;
  m_rotation = on;
  Redraw();
  return *this;
}

CLabel& CLabel::SetHighlightColor(int color) {
  m_highlightColor = color;
  Redraw();
  return *this;
}

CLabel& CLabel::SetLogFont(const QFont& font) {
  setFont(font);
  Redraw();
  return *this;
}

CLabel& CLabel::SetMailLink(bool link, bool notifyParent) {
  m_linkKind = link ? LinkKind::Mail : LinkKind::None;
  m_notifyParent = notifyParent;
  return *this;
}

CLabel& CLabel::SetLinkTarget(const QString& target) {
  m_linkTarget = target;
  return *this;
}

void CLabel::StartFlashing(FlashKind kind, bool flash) {
  m_timer.stop();
  // Each start begins in the hidden phase, so the text or colour disappears at once and returns
  // with the first tick after 500 ms.
  m_flashPhase = false;
  // Stopping either kind ends flashing altogether, so the text can never stay hidden.
  m_flashKind = flash ? kind : kNoFlash;
  if (flash) m_timer.start(kFlashIntervalMs, this);
  Redraw();
}

void CLabel::Redraw() {
  update();
}

// A border wins over sunken: with both set, the label gets a plain box.
void CLabel::UpdateFrame() {
  if (m_border) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
  } else if (m_sunken) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
  } else {
    setFrameStyle(QFrame::NoFrame);
  }
  setLineWidth(1);
}

// Works on a copy of the current font, so each setter changes one attribute and keeps all the
// others.
void CLabel::ChangeFont(const std::function<void(QFont&)>& change) {
  QFont changed = font();
  change(changed);
  setFont(changed);
  Redraw();
}

QColor CLabel::DefaultBackground() const {
  return palette().color(backgroundRole());
}

void CLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The frame is drawn first, and the contents stay inside contentsRect so that the background
  // does not cover the frame.
  drawFrame(&painter);
  const QRect area = contentsRect();
  // Without width there is nothing to paint into, and no band width to divide by.
  if (area.width() <= 0 || area.height() <= 0) return;
  if (!m_transparent) PaintBackground(painter, area);
  PaintText(painter, area);
}

void CLabel::PaintBackground(QPainter& painter, const QRect& area) const {
  // A flashing background shows the dialog's colour in every other phase.
  const bool hidden = m_flashKind == kFlashBackground && !m_flashPhase;
  if (m_gradient != 0 && !hidden) {
    // Each band is filled over the full content height, from its left edge to its right edge.
    for (const GradientBand& band : GradientBands(area.left(), area.width(), m_backColor, m_secondColor)) {
      painter.fillRect(QRect(band.left, area.top(), band.right - band.left, area.height()),
                       ToQColor(band.color));
    }
    return;
  }
  painter.fillRect(area, m_hasBackBrush && !hidden ? ToQColor(m_backColor) : DefaultBackground());
}

// Example: AlignLeft|AlignVCenter with text "12,5" and word wrap on first gives
// AlignTop|AlignLeft|TextWordWrap. AlignVCenter then swaps the horizontal part for AlignHCenter
// and, with no CR LF present, replaces AlignTop and wrapping with AlignVCenter|TextSingleLine.
int CLabel::TextFlags() const {
  const Qt::Alignment align = alignment();
  const QString shown = text();
  int flags = Qt::AlignTop;
  if (align & Qt::AlignHCenter) {
    flags |= Qt::AlignHCenter | Qt::TextWordWrap;
  } else if (align & Qt::AlignRight) {
    flags |= Qt::AlignRight | Qt::TextWordWrap;
  } else if (wordWrap()) {
    flags |= Qt::AlignLeft | Qt::TextWordWrap;
  } else {
    flags |= Qt::AlignLeft;
  }
  if (shown.contains(u'\t')) flags |= Qt::TextExpandTabs;
  if (align & Qt::AlignVCenter) {
    flags = (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignHCenter;
    // A text containing CR LF keeps AlignTop and wrapping, so its lines start at the top.
    if (!shown.contains(QLatin1String("\r\n"))) {
      flags = (flags & ~(Qt::AlignVertical_Mask | Qt::TextWordWrap)) | Qt::AlignVCenter | Qt::TextSingleLine;
    }
  }
  return flags;
}

void CLabel::PaintText(QPainter& painter, const QRect& area) const {
  // The text vanishes in every other phase while it flashes.
  if (m_flashKind == kFlashText && !m_flashPhase) return;
  const QString shown = text();
  painter.setFont(font());
  painter.setPen(ToQColor(TextColor()));
  // Rotated text is drawn as one line starting at the centre of the area, without the alignment
  // flags and without the 3-D copy.
  if (m_rotation) {
    painter.save();
    painter.translate(QRectF(area).center());
    painter.rotate(-m_angle);  // counter-clockwise, as the angle is meant
    painter.drawText(QPointF(0, 0), shown);
    painter.restore();
    return;
  }
  const int flags = TextFlags();
  painter.drawText(area, flags, shown);
  // The highlight copy is drawn over the text, one pixel down-right when raised and one pixel
  // up-left otherwise.
  if (m_text3D) {
    painter.setPen(ToQColor(m_highlightColor));
    painter.drawText(area.translated(m_raised ? QPoint(1, 1) : QPoint(-1, -1)), flags, shown);
  }
}

// Notifying the parent takes precedence over opening the link, even with no link kind set. The
// base handler still runs for every press.
void CLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    if (m_notifyParent) {
      emit Notification(this, kLinkNotification);
    } else if (m_linkKind != LinkKind::None) {
      const QUrl url = ClickUrl();
      if (url.isValid() && m_opener) m_opener(url);
    }
  }
  QLabel::mousePressEvent(event);
}

void CLabel::timerEvent(QTimerEvent* event) {
  // Only ticks of the flash timer toggle the phase; all other timers go to QLabel.
  if (event->timerId() != m_timer.timerId()) {
    QLabel::timerEvent(event);
    return;
  }
  m_flashPhase = !m_flashPhase;
  Redraw();
}

void CLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // The default background follows the system's colours.
  if (event->type() == QEvent::PaletteChange) Redraw();
}
