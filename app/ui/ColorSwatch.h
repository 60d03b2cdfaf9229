#pragma once

#include <QWidget>

// A small field filled and outlined in one colour (0x00BBGGRR), shown beside the
// button that changes it.
class ColorSwatch : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 30;
  static constexpr int kHeight = 8;

  explicit ColorSwatch(QWidget* parent = nullptr);

  void SetColor(int color);
  int Color() const { return m_color; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int m_color = 0;
};
