/*
 * Builds the application object; both orientation setters share one helper that changes the shared
 * QPrinter and reports whether any printer is installed.
 */
#include "app/ui/FooApp.h"

#include <QPrinterInfo>

CFooApp::CFooApp()
    : m_profile(Title()), m_services(m_profile, m_messages), m_printer(QPrinter::HighResolution) {}

bool CFooApp::SetPrinterLandscape() {
  return SetPrinterOrientation(QPageLayout::Landscape);
}

bool CFooApp::SetPrinterPortrait() {
  return SetPrinterOrientation(QPageLayout::Portrait);
}

bool CFooApp::SetPrinterOrientation(QPageLayout::Orientation orientation) {
  m_printer.setPageOrientation(orientation);
  return !QPrinterInfo::availablePrinterNames().isEmpty();
}
