#pragma once

#include <QDialog>

// The small "Moment bitte ..." window shown while a run loads. Modeless: the caller
// creates it, does its work and destroys it.
class CSplashDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CSplashDlg(QWidget* parent = nullptr);

  // Shows the window centred on the screen and paints it at once, since the load that
  // follows keeps the event loop from doing so.
  bool Create();
  bool DestroyWindow();
};
