#pragma once

#include <QBasicTimer>
#include <QLabel>
#include <QUrl>
#include <functional>
#include <optional>

#include "app/LinkAddress.h"

// A text label that paints itself: text and background colours, a horizontal colour
// gradient, font changes, a raised or sunken 3-D copy of the text, rotated text,
// flashing, and web and mail links. Colours are 0x00BBGGRR. Every setter returns the
// label, so calls can be chained.
//
// The text layout follows the label's alignment: centred or right-aligned text wraps;
// left-aligned text wraps only with word wrap on; AlignVCenter centres the text, and
// centres a single line (no CR LF) vertically as well.
class CLabel : public QLabel {
  Q_OBJECT

 public:
  enum FlashKind { kNoFlash = 0, kFlashText = 1, kFlashBackground = 2 };
  // The code a click sends to the parent instead of opening the link.
  static constexpr int kLinkNotification = 0x8200;
  static constexpr int kFlashIntervalMs = 500;
  // Opens an address for a link click; false when it could not.
  using LinkOpener = std::function<bool(const QUrl&)>;

  explicit CLabel(QWidget* parent = nullptr);
  explicit CLabel(const QString& text, QWidget* parent = nullptr);

  // With gradient 0 the background is the colour; else a gradient from it to the second.
  CLabel& SetBackgroundColors(int color, int secondColor, int gradient);
  CLabel& SetTextColor(int color);
  CLabel& SetLabelText(const QString& text);
  CLabel& SetBold(bool bold);
  CLabel& SetFaceName(const QString& faceName);
  CLabel& SetUnderline(bool underline);
  CLabel& SetItalic(bool italic);
  CLabel& SetPointSize(int points);
  CLabel& SetSunken(bool sunken);
  CLabel& SetBorder(bool border);
  // Paints no background, so the parent shows through.
  CLabel& SetTransparent(bool transparent);
  CLabel& FlashText(bool flash);
  CLabel& FlashBackground(bool flash);
  CLabel& SetWebLink(bool link, bool notifyParent);
  CLabel& SetLinkCursor(const QCursor& cursor);
  CLabel& SetRaised3D(bool on, bool raised);
  CLabel& SetRotation(int degrees, bool on);
  CLabel& SetHighlightColor(int color);
  CLabel& SetLogFont(const QFont& font);
  CLabel& SetMailLink(bool link, bool notifyParent);
  // What a web link opens; empty: the label's text.
  CLabel& SetLinkTarget(const QString& target);

  // Tests replace the system's opener.
  void SetLinkOpener(LinkOpener opener) { m_opener = std::move(opener); }

  int TextColor() const;
  int BackgroundColor() const { return m_backColor; }
  LinkKind GetLinkKind() const { return m_linkKind; }
  bool NotifiesParent() const { return m_notifyParent; }
  FlashKind GetFlashKind() const { return m_flashKind; }
  bool IsFlashing() const { return m_timer.isActive(); }
  const QString& LinkTarget() const { return m_linkTarget; }

  // What a click would open now; invalid when nothing.
  QUrl ClickUrl() const;

 signals:
  // Sent instead of opening the link when the label notifies its parent.
  void Notification(CLabel* label, int code);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Redraw();
  void UpdateFrame();
  void ChangeFont(const std::function<void(QFont&)>& change);
  void PaintBackground(QPainter& painter, const QRect& area) const;
  void PaintText(QPainter& painter, const QRect& area) const;
  int TextFlags() const;
  QColor DefaultBackground() const;
  void StartFlashing(FlashKind kind, bool flash);

  std::optional<int> m_textColor;  // none: the system's text colour
  int m_highlightColor = 0xFFFFFF;
  bool m_hasBackBrush = false;
  bool m_flashPhase = false;
  QBasicTimer m_timer;
  LinkKind m_linkKind = LinkKind::None;
  bool m_transparent = false;
  bool m_text3D = false;
  bool m_notifyParent = false;
  bool m_rotation = false;
  int m_angle = 0;
  FlashKind m_flashKind = kNoFlash;
  bool m_raised = false;
  bool m_sunken = false;
  bool m_border = false;
  int m_gradient = 0;
  int m_secondColor = 0;
  int m_backColor = 0;
  QString m_linkTarget;
  LinkOpener m_opener;
};
