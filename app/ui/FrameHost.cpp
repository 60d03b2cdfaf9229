/*
 * Walks from the widget up through its parent widgets to the first one that is a FrameHost.
 */
#include "app/ui/FrameHost.h"

#include <QWidget>

FrameHost* FrameHost::Of(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* host = dynamic_cast<FrameHost*>(w)) return host;
  return nullptr;
}
