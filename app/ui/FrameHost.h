#pragma once

#include <QString>

class QWidget;

// What a run window's view asks of the main window it lives in. The main window implements
// it, so the view needs no knowledge of the frame above it.
class FrameHost {
 public:
  virtual ~FrameHost() = default;

  // The host a widget lives in; null outside one.
  static FrameHost* Of(QWidget* widget);

  // Runs the command once the current event is done (a view closing its own window).
  virtual void PostCommand(int id) = 0;
  // Shows the two newest clicked stations of the active run (dm texts).
  virtual void ShowStationMarks(const QString& newest, const QString& previous) = 0;
};
